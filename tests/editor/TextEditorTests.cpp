// The entry's text editor as the editor screen hosts it: its displays, the AI
// slot and its switch, the magnifier, the AI-used notice, the split as the
// column appears, and the sign-in sheet with its three ways out.
#include "editor/TextEditorView.h"

#include "EditorFixture.h"

#include "assistant/InteractiveViewsMini.h"
#include "assistant/TokenManager.h"
#include "auth/AuthorizationAppleIDProvider.h"
#include "foundation/Files.h"
#include "foundation/Settings.h"
#include "store/SettingsManager.h"

#include "TestEnvironment.h"
#include "URLRecorder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>

using namespace ui;

namespace {

const QString topicBlock = "Orvel Reference Topic Tags:   \n >>>> #Journal\n > #Health\n_____________________";

// What the editor screen owns and hands to the text editor.
struct ScreenValues : ObservableObject {
  Published<QString> text;
  Published<QString> editingText;
  Published<QString> extractedReferences;
  Published<bool> isMagnified{false};
  Published<double> textEditorHeight{300};
  Published<double> fontSize{18};
  Published<bool> setCover{false};
  Published<bool> isSignedIn{false};
  Published<bool> isAiOn{false};
  Published<std::optional<JournalItem>> selectedTop;
  Published<std::optional<JournalItem>> selectedSub;
  Published<bool> modeChosen{false};
  Published<bool> AiUsed{false};
  Published<bool> isLoadingSave{false};
  Published<bool> aiHelp{false};
};

// The text editor framed at the screen's height, as the editor screen lays it out.
struct Column {
  std::shared_ptr<ScreenValues> values;
  Element body() const {
    const auto v = values;
    return VStack({TextEditorView{.showTextBox = Binding<bool>::constant(true),
                                  .text = bind(v, &ScreenValues::text),
                                  .editingText = bind(v, &ScreenValues::editingText),
                                  .isMagnified = bind(v, &ScreenValues::isMagnified),
                                  .textEditorHeight = bind(v, &ScreenValues::textEditorHeight),
                                  .fontSize = bind(v, &ScreenValues::fontSize),
                                  .isPresentingSheet = Binding<bool>::constant(false),
                                  .setCover = bind(v, &ScreenValues::setCover),
                                  .extractedReferences = bind(v, &ScreenValues::extractedReferences),
                                  .isSignedIn = bind(v, &ScreenValues::isSignedIn),
                                  .isAiOn = bind(v, &ScreenValues::isAiOn),
                                  .selectedTop = bind(v, &ScreenValues::selectedTop),
                                  .selectedSub = bind(v, &ScreenValues::selectedSub),
                                  .selectedSubSub = Binding<std::optional<JournalItem>>::constant(std::nullopt),
                                  .selectedSubSubSub = Binding<std::optional<JournalItem>>::constant(std::nullopt),
                                  .modeChosen = bind(v, &ScreenValues::modeChosen),
                                  .AiUsed = bind(v, &ScreenValues::AiUsed),
                                  .isLoadingSave = bind(v, &ScreenValues::isLoadingSave),
                                  .aiHelp = bind(v, &ScreenValues::aiHelp)}})
        .frame(FixedFrame{.height = v->textEditorHeight.get()})
        .frame(FlexibleFrame{.maxWidth = infinity})
        .background(Color::blue);
  }
};

class TextEditorTest : public testing::Test {
protected:
  TextEditorTest() {
    // The compact chat asks for a name when the profile has none.
    UserSettings profile;
    profile.username = "Robin";
    SettingsManager::shared()->save(profile);
  }
  ~TextEditorTest() override {
    host.reset();
    foundation::Background::waitForIdle();
  }

  void mount(const QString& text = "Walk\n" + topicBlock) {
    values->text.set(text);
    host = std::make_unique<TestHost>(Column{values}, TestHost::Options{.size = {900, 700}});
    host->settle();
  }
  // The entry's own text field (the compact chat has a field of its own).
  Node* entryField() const {
    for (Node* node : host->all([](const Node& n) { return n.primitive().role() == u"textEditor"; }))
      if (host->font(node) == Font::system(values->fontSize.get(), FontWeight::regular, FontDesign::rounded).qfont())
        return node;
    return nullptr;
  }
  bool showsChat() const { return host->tree().view<InteractiveViewsMini>() != nullptr; }
  bool sheetShows(const QString& text) const {
    return host->presentations().size() == 1 && host->text(text) != nullptr;
  }
  // Taps Sign in with Apple and waits until the sign-in and what follows it end.
  void signIn(const std::function<bool()>& done) {
    ASSERT_TRUE(host->tap("Sign in with Apple"));
    ASSERT_TRUE(clock.runUntil(done, 60));
    host->settle();
  }
  static QString accountIdentifier() {
    const auto read = foundation::readFile(auth::AuthorizationAppleIDProvider::accountFilePath());
    return QJsonDocument::fromJson(read.data).object().value("userIdentifier").toString();
  }

  foundation::ManualClock clock;
  foundation::LogCapture log;
  std::shared_ptr<ScreenValues> values = std::make_shared<ScreenValues>();
  std::unique_ptr<TestHost> host;
};

struct DisplayCase {
  bool isAiOn, isSignedIn, isLoadingSave;
  bool field, progress, chat, bar;
};

TEST_F(TextEditorTest, ShowsOneOfFourDisplaysFromTheScreensFlags) {
  const DisplayCase cases[] = {
      {false, false, false, true, false, false, true}, {false, true, false, true, false, false, true},
      {false, true, true, false, true, false, true},   {true, true, false, false, false, true, true},
      {true, true, true, false, false, true, true},    {true, false, false, false, true, false, false},
  };
  for (const DisplayCase& c : cases) {
    values = std::make_shared<ScreenValues>();
    values->isAiOn.set(c.isAiOn);
    values->isSignedIn.set(c.isSignedIn);
    values->isLoadingSave.set(c.isLoadingSave);
    mount();
    const std::string row = std::to_string(c.isAiOn) + std::to_string(c.isSignedIn) + std::to_string(c.isLoadingSave);
    EXPECT_EQ(entryField() != nullptr, c.field) << row;
    EXPECT_EQ(host->tree().role("progress") != nullptr, c.progress) << row;
    EXPECT_EQ(showsChat(), c.chat) << row;
    EXPECT_EQ(host->tree().symbol("plus.magnifyingglass") != nullptr, c.bar) << row;
  }
}

TEST_F(TextEditorTest, TheFieldShowsTheUsersLinesInTheScreensFontAndColour) {
  values->fontSize.set(24);
  mount("Walk\nBy the river\n" + topicBlock);
  Node* field = entryField();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(hostedWidget(*field))->toPlainText(), "Walk\nBy the river");
  EXPECT_EQ(hostedWidget(*field)->palette().color(QPalette::Text).rgba(), QColor::fromRgbF(0, 0, 0, 0.8).rgba());

  host->type(field, "Today: ");
  EXPECT_EQ(values->editingText.get(), "Today: Walk\nBy the river");
  EXPECT_EQ(values->text.get(), "Walk\nBy the river\n" + topicBlock) << "the screen alone saves";
}

TEST_F(TextEditorTest, ACoverMakesTheFieldsSurroundTranslucent) {
  for (const bool cover : {false, true}) {
    values = std::make_shared<ScreenValues>();
    values->setCover.set(cover);
    mount();
    const QRectF field = host->frame(entryField());
    const QColor surround = host->render().pixelColor(QPoint(int(field.left() - 5), int(field.center().y())));
    // White, or white at 0.8 over the column's white at 0.3 over the blue behind it.
    EXPECT_EQ(surround, cover ? QColor(219, 236, 255) : QColor(Qt::white)) << cover;
  }
}

struct SlotCase {
  QString text;
  bool options, aiUsed;
};

TEST_F(TextEditorTest, TheBarOffersTheAiOptionsForATopicEntryAndTheNoticeOnceAiWasUsed) {
  const SlotCase cases[] = {
      {"Walk", false, false},
      {"Walk\n" + topicBlock, true, false},
      {"Walk\nOrvel AI Conversation - \nOrvelCW\n" + topicBlock, false, true},
      {"Walk\n" + topicBlock + "\nOrvelPE", false, true},
      {"Walk\nOrvel AI Conversation - \nOrvelCW", false, false},
      {"Walk\nOrvel Reference Project\nOrvelProject: Garden", false, false},
  };
  for (const SlotCase& c : cases) {
    values = std::make_shared<ScreenValues>();
    values->isSignedIn.set(true);
    mount(c.text);
    EXPECT_EQ(host->role("toggle", "Wake AI") != nullptr, c.options) << c.text.toStdString();
    EXPECT_EQ(host->symbol("questionmark.circle") != nullptr, c.options) << c.text.toStdString();
    EXPECT_EQ(host->symbol("sleep") != nullptr, c.aiUsed) << c.text.toStdString();
    EXPECT_NE(host->symbol("plus.magnifyingglass"), nullptr) << c.text.toStdString();
  }
}

TEST_F(TextEditorTest, WakeAiTurnsTheSwitchOnAndTheHelpButtonAsksForTheExplanation) {
  values->isSignedIn.set(true);
  mount();
  host->tap(host->symbol("questionmark.circle"));
  EXPECT_TRUE(values->aiHelp.get());

  ASSERT_TRUE(host->tap(host->role("toggle", "Wake AI")));
  EXPECT_TRUE(values->isAiOn.get());
  EXPECT_TRUE(showsChat());
  EXPECT_EQ(entryField(), nullptr);
  EXPECT_TRUE(host->presentations().empty()) << "signed in: no sign-in sheet";
}

TEST_F(TextEditorTest, TheMagnifierSwitchesBetweenTallAndNormalHeights) {
  mount();
  host->tap(host->symbol("plus.magnifyingglass"));
  EXPECT_TRUE(values->isMagnified.get());
  EXPECT_EQ(values->textEditorHeight.get(), 550);
  host->tap(host->symbol("minus.magnifyingglass"));
  EXPECT_FALSE(values->isMagnified.get());
  EXPECT_EQ(values->textEditorHeight.get(), 300);
  EXPECT_EQ(values->fontSize.get(), 18);
  EXPECT_NE(host->symbol("plus.magnifyingglass"), nullptr);
}

TEST_F(TextEditorTest, TheAiUsedIndicatorOpensTheNoticeUntilItIsClosed) {
  mount("Walk\nOrvelGJ\n" + topicBlock);
  host->tap(host->symbol("sleep"));
  EXPECT_TRUE(values->AiUsed.get());
  EXPECT_TRUE(log.contains("AiUsed Pressed"));
  EXPECT_TRUE(sheetShows("AI can only be used once per Orvel Entry"));
  EXPECT_NE(host->text("For privacy, you can only use AI once per Orvel; Orvel does not retain past conversations. "
                       "However, you can use Orvel Discuss (top right button) to analyse past conversations that "
                       "you authorize. To start a new conversation with AI, close this Orvel and create a New Orvel "
                       "and select Wake AI as before."),
            nullptr);
  host->tap("Close");
  EXPECT_FALSE(values->AiUsed.get());
  EXPECT_TRUE(host->presentations().empty());

  host->tap(host->symbol("sleep"));
  ASSERT_EQ(host->presentations().size(), 1u);
  host->dismissTop();
  EXPECT_FALSE(values->AiUsed.get()) << "any other way of closing it resets the flag too";
}

struct SplitCase {
  const char* name;
  QString text, references;
  QString editingText, extractedReferences;
};

TEST_F(TextEditorTest, TheColumnSplitsTheEntrysTextAsItAppears) {
  const SplitCase cases[] = {
      {"a user line, a category and a photo", "Walk\n > #Health\nPhotoUID: IMG_1", "", "Walk",
       " > #Health\nPhotoUID: IMG_1"},
      {"a reference in both and one only held", "Walk\nURLID: http://a.example", "URLID: http://a.example\nSongUID: 7",
       "Walk", "URLID: http://a.example\nSongUID: 7"},
      {"repeated user lines are all kept", "Same\nSame\nOther", "PhotoUID: p", "Same\nSame\nOther", "PhotoUID: p"},
      {"CRLF lines are cut", "One\r\nTwo\r\n > #Health", "", "One\nTwo", " > #Health"},
      {"leading blanks go, later blanks stay", "\n\nA\n\n   \nB", "", "A\n\n\nB", ""},
      {"an indented photo line is the user's", "  PhotoUID: x\n > #Health", "", "  PhotoUID: x", " > #Health"},
      {"third-level project lines are references", "Plan\nOrvelSubSubproject: Beds\nOrvelSubSubprojectTag: leaf",
       "", "Plan", "OrvelSubSubproject: Beds\nOrvelSubSubprojectTag: leaf"},
      {"label lines are references", "Talk\nselectedTopSymbol: star\nselectedColor: blue", "", "Talk",
       "selectedTopSymbol: star\nselectedColor: blue"},
      {"nothing at all", "", "", "", ""},
  };
  for (const SplitCase& c : cases) {
    values = std::make_shared<ScreenValues>();
    values->extractedReferences.set(c.references);
    mount(c.text);
    EXPECT_EQ(values->editingText.get(), c.editingText) << c.name;
    EXPECT_EQ(values->extractedReferences.get(), c.extractedReferences) << c.name;
  }
}

TEST_F(TextEditorTest, TypedLinesSurviveTheSignedOutDisplay) {
  mount("Walk\n" + topicBlock);
  host->type(entryField(), "Typed ");
  ASSERT_EQ(values->editingText.get(), "Typed Walk");

  values->isAiOn.set(true); // the switch on while signed out
  host->settle();
  EXPECT_NE(host->tree().role("progress"), nullptr);
  values->text.set("Walk\n" + topicBlock + "\nPhotoUID: IMG_2"); // a save elsewhere added a line
  values->isSignedIn.set(true);
  host->settle();
  EXPECT_TRUE(showsChat());
  EXPECT_EQ(values->editingText.get(), "Typed Walk");
  EXPECT_EQ(values->extractedReferences.get(), topicBlock + "\nPhotoUID: IMG_2");

  values->isAiOn.set(false);
  host->settle();
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(hostedWidget(*entryField()))->toPlainText(), "Typed Walk");
}

// --- the sign-in sheet ------------------------------------------------------------

// Each way the AI switch meets a signed-out user opens the sign-in sheet, and
// the column waits behind it.
TEST_F(TextEditorTest, ASignedOutSwitchOpensTheSignInSheet) {
  enum class Way { switchTurnedOn, switchFoundOn, signedOutWhileTheChatShows };
  const struct {
    const char* what;
    Way way;
  } cases[] = {
      {"the switch turned on while signed out", Way::switchTurnedOn},
      {"the switch found on while signed out", Way::switchFoundOn},
      {"a sign-out while the chat shows", Way::signedOutWhileTheChatShows},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.reset();
    values = std::make_shared<ScreenValues>();
    values->isAiOn.set(c.way != Way::switchTurnedOn);
    values->isSignedIn.set(c.way == Way::signedOutWhileTheChatShows);
    mount();
    if (c.way != Way::switchFoundOn) {
      EXPECT_TRUE(host->presentations().empty());
      if (c.way == Way::switchTurnedOn) {
        ASSERT_TRUE(host->tap(host->role("toggle", "Wake AI")));
      } else {
        values->isSignedIn.set(false);
      }
      host->settle();
    }
    EXPECT_TRUE(sheetShows("Orvel Security"));
    EXPECT_NE(host->text("Guided Journaling uses AI. All Orvel's AI features require secure Sign In."),
              nullptr);
    EXPECT_NE(host->symbol("lock"), nullptr);
    EXPECT_NE(host->text("Privacy Policy"), nullptr);
    EXPECT_NE(host->text("Sign in with Apple"), nullptr);
    EXPECT_NE(host->symbol("apple.logo"), nullptr);
    EXPECT_FALSE(showsChat());
    EXPECT_NE(host->tree().role("progress"), nullptr) << "the column waits behind the sheet";
  }
}

TEST_F(TextEditorTest, ASuccessfulSignInRegistersTheAccountAndShowsTheChatTall) {
  // The local account exists, and the allowance holds a record of 4200 tokens for it.
  std::optional<QString> user;
  auth::AuthorizationAppleIDProvider().signIn([&](const auto& result) { user = result.value().user; });
  clock.runUntilIdle();
  ASSERT_TRUE(user);
  cloudkit::CKRecord record("Tokens", cloudkit::CKRecordID{"tokens-of-robin"});
  record.set("userID", *user);
  record.set("tokenBalance", qint64(4200));
  record.set("lastResetDate", clock.now());
  bool saved = false;
  cloudkit::CKContainer::defaultContainer().privateCloudDatabase().save(
      record, [&](const auto& stored, const auto&) { saved = stored.has_value(); });
  ASSERT_TRUE(clock.runUntil([&] { return saved; }));

  values->isAiOn.set(true);
  mount();
  signIn([&] { return log.lines().filter("Token balance loaded: ").size() == 1; });
  EXPECT_TRUE(log.contains("Token balance loaded: 4200"));
  EXPECT_EQ(accountIdentifier(), *user);
  EXPECT_TRUE(values->isSignedIn.get());
  EXPECT_EQ(values->textEditorHeight.get(), 550);
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_TRUE(showsChat());
  ASSERT_FALSE(accountIdentifier().isEmpty());
  EXPECT_EQ(TokenManager::shared()->userID, accountIdentifier());
  EXPECT_FALSE(log.contains("[DEBUG] loadTokenBalance: Missing userID")) << "the identifier is set before the load";
}

TEST_F(TextEditorTest, AFailedSignInKeepsTheSheetAndCloseTurnsTheSwitchOff) {
  values->isAiOn.set(true);
  values->textEditorHeight.set(550);
  mount();
  testsupport::replaceFolderWithFile(QFileInfo(auth::AuthorizationAppleIDProvider::accountFilePath()).absolutePath());
  signIn([&] { return !log.lines().filter("Sign in with Apple failed: ").isEmpty(); });
  const QStringList failures = log.lines().filter("Sign in with Apple failed: ");
  ASSERT_EQ(failures.size(), 1);
  EXPECT_GT(failures.front().size(), QStringLiteral("Sign in with Apple failed: ").size()) << "with the error";
  EXPECT_FALSE(values->isSignedIn.get());
  EXPECT_TRUE(sheetShows("Orvel Security"));
  EXPECT_TRUE(log.lines().filter("Token balance").isEmpty());

  host->tap("Close");
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_FALSE(values->isAiOn.get());
  EXPECT_EQ(values->textEditorHeight.get(), 300);
  EXPECT_NE(entryField(), nullptr) << "the column is back with its text field";
}

TEST_F(TextEditorTest, ClosingTheSignInSheetAnyOtherWayIsAClose) {
  values->isAiOn.set(true);
  values->textEditorHeight.set(550);
  mount();
  ASSERT_EQ(host->presentations().size(), 1u);
  host->dismissTop();
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_FALSE(values->isAiOn.get());
  EXPECT_EQ(values->textEditorHeight.get(), 300);
  EXPECT_NE(entryField(), nullptr) << "the column does not wait behind a closed sheet";
}

struct PrivacyCase {
  const char* setting;
  bool opens;
};

TEST_F(TextEditorTest, PrivacyPolicyHandsTheSettingsPageToTheDesktop) {
  testsupport::URLRecorder desktop;
  for (const char* scheme : {"http", "https", "ftp"}) QDesktopServices::setUrlHandler(scheme, &desktop, "handle");
  const PrivacyCase cases[] = {
      {"https://orvel.example/privacy/", true}, {"http://127.0.0.1:9/privacy/", true}, {"", false},
      {"ftp://orvel.example/privacy/", false},  {"not an address", false},
  };
  values->isAiOn.set(true);
  mount();
  for (const PrivacyCase& c : cases) {
    foundation::ScopedSetting setting("privacyPageURL", c.setting);
    desktop.opened.clear();
    log.clear();
    ASSERT_TRUE(host->tap("Privacy Policy")) << c.setting;
    clock.runUntilIdle();
    EXPECT_EQ(desktop.opened, c.opens ? QList<QUrl>{QUrl(c.setting)} : QList<QUrl>{}) << c.setting;
    EXPECT_EQ(log.contains("The setting privacyPageURL holds no http or https address: the link does nothing."),
              !c.opens)
        << c.setting;
    EXPECT_TRUE(sheetShows("Orvel Security")) << c.setting;
  }
  for (const char* scheme : {"http", "https", "ftp"}) QDesktopServices::unsetUrlHandler(scheme);
}

// --- in the editor screen -----------------------------------------------------------

class TextEditorInScreenTest : public EditorFixture {};

TEST_F(TextEditorInScreenTest, TypedLinesSurviveThePadsKeyboardToggle) {
  mount(ui::Idiom::pad);
  host->resize({1200, 1600}); // the drawing canvas is tall
  open("Walk\n" + topicBlock);
  ASSERT_TRUE(host->tap("Keyboard"));
  Node* field = host->role("textEditor");
  ASSERT_NE(field, nullptr);
  host->type(field, "Typed ");
  ASSERT_EQ(creator->editingText.get(), "Typed Walk");

  host->tap("Apple Pencil");
  EXPECT_EQ(host->view<TextEditorView>(), nullptr);
  ASSERT_TRUE(host->tap("Keyboard"));
  ASSERT_NE(host->view<TextEditorView>(), nullptr);
  ASSERT_NE(host->role("textEditor"), nullptr);
  EXPECT_EQ(creator->editingText.get(), "Typed Walk");
  EXPECT_EQ(creator->extractedReferences.get(), topicBlock);
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(hostedWidget(*host->role("textEditor")))->toPlainText(), "Typed Walk");
}

} // namespace
