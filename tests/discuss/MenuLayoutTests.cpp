#include "DiscussFixture.h"

#include "appstate/NotificationNames.h"
#include "discuss/SelectableTextView.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"

namespace {

TEST_F(DiscussTest, AFreshScreenShowsTheMenuOpenWithItsTwoFlavoursAndTheOtherCardsClosed) {
  auto host = mount();
  EXPECT_NE(host->text("Select Journals or Projects"), nullptr);
  const ui::Node* journals = host->text("Journals");
  const ui::Node* projects = host->text("Projects");
  ASSERT_NE(journals, nullptr);
  ASSERT_NE(projects, nullptr);
  EXPECT_LT(host->frame(journals).left(), host->frame(projects).left());
  EXPECT_EQ(host->text("Orvel Security"), nullptr);
  for (const char* header : {"Chat with Orvel", "Useful Prompts", "Profile"}) EXPECT_NE(host->text(header), nullptr);
  EXPECT_EQ(host->text("Ask Orvel"), nullptr);
  EXPECT_EQ(host->text("Tokens Balance"), nullptr);
}

TEST_F(DiscussTest, HeadersOpenOneCardAndAnOpenHeaderDoesNothing) {
  auto host = mount();
  ASSERT_TRUE(host->tap("Chat with Orvel"));
  EXPECT_NE(host->text("Ask Orvel"), nullptr);
  EXPECT_EQ(host->text("Select Journals or Projects"), nullptr);
  host->tap("Chat with Orvel");
  EXPECT_TRUE(*screen(*host).isChatOpen);
  ASSERT_TRUE(host->tap("Profile"));
  EXPECT_EQ(host->text("Ask Orvel"), nullptr);
  EXPECT_NE(host->text("Tokens Balance"), nullptr);
  ASSERT_TRUE(host->tap("Orvel Discuss"));
  EXPECT_NE(host->text("Journals"), nullptr);
  EXPECT_FALSE(*screen(*host).isProfileOpen);
}

TEST_F(DiscussTest, TheMenuMovesBetweenTheChooserThePickersAndTheChosenTopic) {
  setEntries({entryAt(december(17), "Work day" + topicBlock("Work"))});
  auto host = mount();
  screen(*host).openOnlyOneSection(2);
  screen(*host).isAssistantMenuExpanded.set(true);
  host->settle();
  ASSERT_TRUE(host->tap("Journals"));
  EXPECT_FALSE(*screen(*host).isChatOpen) << "choosing a flavour closes the chat";
  EXPECT_NE(host->text("What journal topic?"), nullptr);
  EXPECT_NE(host->text("Orvel Security"), nullptr);
  EXPECT_EQ(host->text("Journals"), nullptr);
  EXPECT_EQ(host->text("What project?"), nullptr);

  host->tap("Work");
  consent(*host);
  waitFor(*host, [&] { return session->chatHistory->size() == 1; });
  screen(*host).openOnlyOneSection(1);
  host->settle();
  EXPECT_NE(host->text("What journal topic?"), nullptr) << "the picker of the flavour in use";
  EXPECT_EQ(host->tree().all([](const ui::Node& node) { return node.primitive().label() == "Work"; }).size(), 2u)
      << "the topic row and the chosen topic";
  ASSERT_TRUE(host->tap(host->symbol("chevron.left"))); // the picker's back button
  EXPECT_NE(host->text("Journals"), nullptr);
  EXPECT_NE(host->text("Work"), nullptr) << "the chosen topic stays with the chooser";

  ASSERT_TRUE(host->tap(host->symbol("chevron.left"))); // the chosen-topic row's back button
  EXPECT_EQ(host->text("Work"), nullptr);
  EXPECT_EQ(*screen(*host).selectedTopic, QString(""));
  EXPECT_TRUE(*screen(*host).AssistantChooseWhat);

  ASSERT_TRUE(host->tap("Projects"));
  ASSERT_TRUE(host->tap(host->symbol("chevron.left")));
  EXPECT_EQ(*screen(*host).selectedTopic, QString("Goals"));
}

TEST_F(DiscussTest, OnAPhoneATapOnTheEditorOpensItsSheetElsewhereItStaysInPlace) {
  for (const ui::Idiom idiom : {ui::Idiom::phone, ui::Idiom::pad, ui::Idiom::mac}) {
    SCOPED_TRACE(int(idiom));
    auto host = mount(idiom);
    screen(*host).openOnlyOneSection(2);
    host->settle();
    ASSERT_NE(host->role("textEditor"), nullptr);
    host->tap(host->role("textEditor"));
    EXPECT_EQ(host->presentations().size(), idiom == ui::Idiom::phone ? 1u : 0u);
    EXPECT_EQ(*screen(*host).isTextEditorFocusediPhone, idiom == ui::Idiom::phone);
  }
}

TEST_F(DiscussTest, TheTokenBoxWritesPlainFiguresAndLoadsTheBalanceWhenItsDaysLineShows) {
  TokenManager::shared()->tokenBalance = 100000;
  TokenManager::shared()->lastResetDate = std::nullopt;
  foundation::LogCapture log;
  auto host = mount();
  screen(*host).openOnlyOneSection(4);
  host->settle();
  EXPECT_FALSE(log.contains("Token balance loaded: 100000")) << "the box is still closed";
  ASSERT_TRUE(host->tap("Tokens Balance"));
  EXPECT_NE(host->text("Tokens Balance: 100000"), nullptr);
  EXPECT_NE(host->text("Days Left Till Reset: 0"), nullptr);
  EXPECT_TRUE(log.contains("Token balance loaded: 100000"));
  EXPECT_NE(host->text("Sign out of Apple"), nullptr);
  model->isSignedIn = false;
  host->settle();
  EXPECT_EQ(host->text("Sign out of Apple"), nullptr);
  EXPECT_NE(host->text("Delete Account"), nullptr);
}

TEST_F(DiscussTest, DeletingTheRecordClosesTheSheetAtOnceThenSignsOutOrSaysWhyNot) {
  auto host = mount();
  screen(*host).openOnlyOneSection(4);
  screen(*host).isTokensLeft.set(true);
  host->settle();
  ASSERT_TRUE(host->tap("Delete Account"));
  ASSERT_NE(host->text("Delete Token Balance Account"), nullptr);
  ASSERT_TRUE(host->tap("Delete"));
  EXPECT_EQ(host->text("Delete Token Balance Account"), nullptr) << "closed before the deletion finished";
  waitFor(*host, [&] { return !*model->isSignedIn; });
  EXPECT_TRUE(host->presentations().empty());

  // The record is gone now, so the manager knows none to delete.
  ASSERT_TRUE(host->tap("Delete Account"));
  ASSERT_TRUE(host->tap("Delete"));
  waitFor(*host, [&] { return alertShown(*host, "Account Deletion Failed"); });
  EXPECT_NE(host->text("Account deletion did not succeed, but no error was returned."), nullptr);
}

TEST_F(DiscussTest, TheSettingsNotificationIsObservedFromTheTokenBoxUntilTheScreenGoes) {
  auto host = mount();
  screen(*host).openOnlyOneSection(4);
  host->settle();
  screen(*host).showingSettings.set(false);
  UserSettings profile = SettingsManager::shared()->userSettings.get();
  profile.username = "Renamed";
  SettingsManager::shared()->userSettings = profile;
  foundation::NotificationCenter::defaultCenter().post(NotificationName::openSettings);
  host->settle();
  EXPECT_TRUE(*screen(*host).showingSettings);
  EXPECT_EQ(screen(*host).userSettings->username, "Renamed");
  EXPECT_TRUE(screen(*host).openSettingsObserver->isActive());

  screen(*host).openOnlyOneSection(1);
  host->settle();
  screen(*host).openOnlyOneSection(4);
  host->settle();
  std::weak_ptr<foundation::NotificationCenter::Observer> observer = screen(*host).openSettingsObserver.shared();
  model->shown = false;
  host->settle();
  EXPECT_TRUE(observer.expired()) << "the registration goes with the screen";
  foundation::NotificationCenter::defaultCenter().post(NotificationName::openSettings);
  host->settle();
}

TEST(SelectableText, ShowsItsTextReadOnlyInsetAndRoundedAndFollowsOnlyTheText) {
  foundation::ManualClock clock;
  struct Holder : ui::ObservableObject {
    ui::Published<QString> text{QString("First reply")};
    ui::Published<QColor> background{QColor(Qt::white)};
  };
  auto model = std::make_shared<Holder>();
  struct Shown {
    std::shared_ptr<Holder> model;
    ui::Element body() const { return SelectableTextView{*model->text, *model->background, Qt::black}; }
  };
  ui::TestHost host(Shown{model}, {{300, 200}});
  host.settle();
  const ui::Node* hosted = host.role("hosted");
  ASSERT_NE(hosted, nullptr);
  auto* view = static_cast<uikit::UITextView*>(static_cast<uikit::UIViewHost*>(ui::hostedWidget(*hosted))->view());
  EXPECT_EQ(view->text(), "First reply");
  EXPECT_FALSE(view->isEditable());
  EXPECT_TRUE(view->isSelectable());
  EXPECT_EQ(view->textContainerInset(), (uikit::UIEdgeInsets{10, 10, 10, 10}));
  EXPECT_EQ(view->cornerRadius(), 15);
  model->text = "Second reply";
  model->background = QColor(Qt::red);
  host.settle();
  EXPECT_EQ(view->text(), "Second reply");
  EXPECT_EQ(view->backgroundColor(), QColor(Qt::white)) << "colours are taken once";
}

} // namespace
