// The right column: its two faces and title over the shared AI flags, the
// wake and sign-in transitions, the title row's toggle on each idiom, and
// what closing the column drops.
#include "help/RightSidebar.h"

#include "assistant/TokenManager.h"
#include "auth/AuthorizationAppleIDProvider.h"
#include "controls/Logo.h"
#include "discuss/InteractiveViews.h"
#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "ui/TestHost.h"

#include "TestEnvironment.h"
#include "URLRecorder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// What the main screen owns and binds into the column.
struct MainValues : ObservableObject {
  Published<bool> showRightColumn{true};
  Published<bool> showMiddleColumn{true};
  Published<bool> isSignedIn{false};
  Published<bool> isWake{false};
  Published<QString> newQuestion;
  Published<std::optional<DiaryEntry>> entry;
};

// The column as the main screen shows it: only while `showRightColumn` is
// true, unless `alwaysShown`, seeded with the card flag and the privacy flag.
struct ColumnHost {
  std::shared_ptr<MainValues> values{};
  bool showSignInPopover = false;
  bool showPrivacyPolicy = false;
  bool alwaysShown = false;
  Element body() const {
    const auto v = values;
    const Element column = RightSidebar{.showPrivacyPolicy = showPrivacyPolicy,
                                        .newQuestion = bind(v, &MainValues::newQuestion),
                                        .entry = bind(v, &MainValues::entry),
                                        .showRightColumn = bind(v, &MainValues::showRightColumn),
                                        .showMiddleColumn = bind(v, &MainValues::showMiddleColumn),
                                        .isSignedIn = bind(v, &MainValues::isSignedIn),
                                        .showSignInPopover = showSignInPopover,
                                        .isWake = bind(v, &MainValues::isWake)};
    return VStack({If(alwaysShown || v->showRightColumn.get(), column), Spacer()});
  }
};

enum class Title { sleep, logo, none };

struct Face {
  bool discuss, wakeAI, card, signOut;
  Title title;
  bool operator==(const Face&) const = default;
};

class RightSidebarTest : public testing::Test {
protected:
  ~RightSidebarTest() override {
    host.reset();
    foundation::Background::waitForIdle();
  }

  void mount(ColumnHost column = {}, Idiom idiom = Idiom::mac) {
    column.values = values;
    host = std::make_unique<TestHost>(column, TestHost::Options{.size = {900, 800}, .idiom = idiom});
    host->settle();
  }

  // The title's image, told apart by its colours: the image drawn nearest to
  // the one shown at 25 points.
  Title title() const {
    if (!host->text("Discuss")) return Title::none;
    const auto images = host->all([](const Node& n) {
      return n.primitive().role() == u"image" && n.primitive().label().isEmpty() &&
             n.frame().size() == QSizeF(25, 25);
    });
    if (images.size() != 1) return Title::none;
    const QImage shown = host->render().copy(images.front()->frame().toRect());
    const auto distance = [&](const QImage& asset) {
      const QImage drawn = asset.scaled(25, 25, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      double sum = 0;
      for (int y = 4; y < 21; ++y)
        for (int x = 4; x < 21; ++x) {
          const QColor a = shown.pixelColor(x, y), b = drawn.pixelColor(x, y);
          sum +=
              std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        }
      return sum;
    };
    return distance(logoImage()) < distance(sleepImage()) ? Title::logo : Title::sleep;
  }
  Face face() const {
    return {host->tree().view<InteractiveViews>() != nullptr, host->text("Wake AI") != nullptr,
            host->text("Orvel Security") != nullptr, host->text("Sign out of Apple") != nullptr, title()};
  }
  // Taps Sign in with Apple and waits for the sign-in and what follows it.
  void signIn(const std::function<bool()>& done) {
    ASSERT_TRUE(host->tap("Sign in with Apple"));
    ASSERT_TRUE(clock.runUntil(done, 60));
    host->settle();
  }
  // The local account exists and the allowance holds 4200 tokens for it.
  void accountWithAllowance() {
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
  }
  static QString accountIdentifier() {
    const auto read = foundation::readFile(auth::AuthorizationAppleIDProvider::accountFilePath());
    return QJsonDocument::fromJson(read.data).object().value("userIdentifier").toString();
  }

  foundation::ManualClock clock;
  foundation::LogCapture log;
  std::shared_ptr<MainValues> values = std::make_shared<MainValues>();
  std::unique_ptr<TestHost> host;
};

struct FaceCase {
  bool isSignedIn, isWake, showSignInPopover;
  Face face;
};

} // namespace

TEST_F(RightSidebarTest, TheFlagsChooseTheFaceAndTheTitle) {
  const FaceCase cases[] = {
      {false, false, false, {false, true, false, false, Title::sleep}},
      {true, false, false, {false, true, false, true, Title::sleep}},
      {true, true, false, {true, false, false, false, Title::logo}},
      {false, true, false, {false, true, false, false, Title::none}},
      {false, true, true, {false, false, true, false, Title::none}},
      {true, false, true, {false, false, true, true, Title::sleep}},
  };
  for (const FaceCase& c : cases) {
    values->isSignedIn.set(c.isSignedIn);
    values->isWake.set(c.isWake);
    mount({.showSignInPopover = c.showSignInPopover});
    EXPECT_EQ(face(), c.face) << c.isSignedIn << c.isWake << c.showSignInPopover;
  }
}

TEST_F(RightSidebarTest, WakeAIFollowsTheTransitionTable) {
  // Asleep, signed out: "Wake AI" waits for a sign-in with the card up.
  mount();
  host->tap("Wake AI");
  EXPECT_TRUE(values->isWake.get());
  EXPECT_EQ(face(), (Face{false, false, true, false, Title::none}));

  // Waiting with the card hidden: "Wake AI" puts the AI to sleep.
  mount();
  EXPECT_EQ(face(), (Face{false, true, false, false, Title::none}));
  host->tap("Wake AI");
  EXPECT_FALSE(values->isWake.get());
  EXPECT_EQ(face(), (Face{false, true, false, false, Title::sleep}));

  // Asleep, signed in: "Wake AI" goes straight to the Discuss panel.
  values->isSignedIn.set(true);
  mount();
  host->tap("Wake AI");
  EXPECT_EQ(face(), (Face{true, false, false, false, Title::logo}));

  // Awake, then the Discuss panel signs out: waiting, "Wake AI" alone, which sleeps.
  values->isSignedIn.set(false);
  host->settle();
  EXPECT_EQ(face(), (Face{false, true, false, false, Title::none}));
  host->tap("Wake AI");
  EXPECT_EQ(face(), (Face{false, true, false, false, Title::sleep}));
}

TEST_F(RightSidebarTest, SignOutOnlyClearsTheSignedInFlag) {
  values->isSignedIn.set(true);
  mount();
  const std::optional<QString> owner = TokenManager::shared()->userID;
  log.clear();
  host->tap("Sign out of Apple");
  clock.runUntilIdle();
  EXPECT_FALSE(values->isSignedIn.get());
  EXPECT_FALSE(values->isWake.get());
  EXPECT_EQ(face(), (Face{false, true, false, false, Title::sleep}));
  EXPECT_EQ(TokenManager::shared()->userID, owner);
  EXPECT_TRUE(log.lines().isEmpty()) << "no allowance call, nothing revoked";
}

TEST_F(RightSidebarTest, TheTextEditorsSignInReachesTheShownColumn) {
  values->isWake.set(true);
  mount();
  values->isSignedIn.set(true);
  host->settle();
  EXPECT_EQ(face(), (Face{true, false, false, false, Title::logo}));
  values->isSignedIn.set(false);
  host->settle();
  EXPECT_EQ(face(), (Face{false, true, false, false, Title::none}));
}

TEST_F(RightSidebarTest, ASignInHandsTheAccountToTheAllowanceAndWakesTheWaitingColumn) {
  accountWithAllowance();
  mount();
  host->tap("Wake AI");
  signIn([&] { return !log.lines().filter("Token balance loaded: ").isEmpty(); });
  EXPECT_TRUE(values->isSignedIn.get());
  EXPECT_EQ(face(), (Face{true, false, false, false, Title::logo}));
  ASSERT_FALSE(accountIdentifier().isEmpty());
  EXPECT_EQ(TokenManager::shared()->userID, accountIdentifier());
  EXPECT_EQ(log.lines().filter("Token balance loaded: "), QStringList{"Token balance loaded: 4200"});
  EXPECT_FALSE(log.contains("[DEBUG] loadTokenBalance: Missing userID"))
      << "the identifier is set before the load";
  for (const QString& line : log.lines())
    EXPECT_FALSE(line.contains(accountIdentifier())) << line.toStdString();
}

TEST_F(RightSidebarTest, ASignInWhileAsleepClosesTheCardAndLeavesTheAISleeping) {
  accountWithAllowance();
  mount({.showSignInPopover = true});
  signIn([&] { return !log.lines().filter("Token balance loaded: ").isEmpty(); });
  EXPECT_TRUE(values->isSignedIn.get());
  EXPECT_FALSE(values->isWake.get());
  EXPECT_EQ(face(), (Face{false, true, false, true, Title::sleep}));
}

TEST_F(RightSidebarTest, AFailedSignInKeepsTheCardForAnotherAttempt) {
  mount();
  host->tap("Wake AI");
  testsupport::replaceFolderWithFile(
      QFileInfo(auth::AuthorizationAppleIDProvider::accountFilePath()).absolutePath());
  signIn([&] { return !log.lines().filter("Sign in with Apple failed: ").isEmpty(); });
  const QStringList failures = log.lines().filter("Sign in with Apple failed: ");
  ASSERT_EQ(failures.size(), 1);
  EXPECT_GT(failures.front().size(), QString("Sign in with Apple failed: ").size()) << "with the error";
  EXPECT_FALSE(values->isSignedIn.get());
  EXPECT_TRUE(values->isWake.get());
  EXPECT_EQ(face(), (Face{false, false, true, false, Title::none}));
  EXPECT_TRUE(log.lines().filter("Token balance").isEmpty());
}

struct ToggleCase {
  Idiom idiom;
  bool symbol;
  bool middleAfterClose;
};

TEST_F(RightSidebarTest, TheTitleRowClosesTheColumnAndOnAPhoneShowsTheMiddleColumn) {
  const ToggleCase cases[] = {
      {Idiom::mac, false, false}, {Idiom::pad, true, false}, {Idiom::phone, true, true}};
  for (const ToggleCase& c : cases) {
    values->showRightColumn.set(true);
    values->showMiddleColumn.set(false);
    mount({}, c.idiom);
    EXPECT_EQ(host->symbol("sidebar.right") != nullptr, c.symbol) << int(c.idiom);
    ASSERT_TRUE(host->tap("Discuss")) << int(c.idiom);
    EXPECT_FALSE(values->showRightColumn.get()) << int(c.idiom);
    EXPECT_EQ(host->identity("RightSidebar"), nullptr) << int(c.idiom);
    EXPECT_EQ(values->showMiddleColumn.get(), c.middleAfterClose) << int(c.idiom);
  }
}

TEST_F(RightSidebarTest, TheToggleDropsTheCardOnlyWhenSignedOutAndAsleep) {
  struct Case {
    bool isSignedIn, cardAfter;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    values->isSignedIn.set(c.isSignedIn);
    mount({.showSignInPopover = true, .alwaysShown = true});
    host->tap("Discuss");
    EXPECT_EQ(host->text("Orvel Security") != nullptr, c.cardAfter) << c.isSignedIn;
  }
}

TEST_F(RightSidebarTest, ReopeningTheColumnStartsANewChatAndDropsAPendingCard) {
  mount();
  host->tap("Wake AI");
  ASSERT_NE(host->text("Orvel Security"), nullptr);
  values->showRightColumn.set(false);
  host->settle();
  values->showRightColumn.set(true);
  host->settle();
  EXPECT_EQ(face(), (Face{false, true, false, false, Title::none})) << "the card is gone, the AI still awake";

  values->isSignedIn.set(true);
  host->settle();
  const std::shared_ptr<InteractiveSessionData> first =
      host->tree().view<RightSidebar>()->interactiveSession.shared();
  first->chatHistory.set({ChatInteraction{
      .question = "How was my week?", .response = "Calm.", .timestamp = clock.now(), .searchResults = {}}});
  values->showRightColumn.set(false);
  host->settle();
  values->showRightColumn.set(true);
  host->settle();
  const std::shared_ptr<InteractiveSessionData> second =
      host->tree().view<RightSidebar>()->interactiveSession.shared();
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->chatHistory.get().empty());
}

TEST_F(RightSidebarTest, TheFacesKeepTo220To280PointsOffAPhone) {
  for (const Idiom idiom : {Idiom::mac, Idiom::phone}) {
    mount({}, idiom);
    const QRectF wake = host->frame(host->text("Wake AI"));
    const Node* face = host->text("Wake AI");
    while (face && face->frame().width() < 200) face = face->parent();
    ASSERT_NE(face, nullptr);
    if (idiom == Idiom::phone)
      EXPECT_GT(face->frame().width(), 800) << "unbounded";
    else
      EXPECT_LE(face->frame().width(), 280);
    EXPECT_GT(wake.width(), 0);
  }
}

TEST_F(RightSidebarTest, TheCardsPrivacyLinkAndItsSheet) {
  testsupport::URLRecorder desktop;
  QDesktopServices::setUrlHandler("https", &desktop, "handle");
  foundation::ScopedSetting page("privacyPageURL", "https://orvel.example/privacy/");
  mount({.showSignInPopover = true});
  host->tap("Privacy Policy");
  clock.runUntilIdle();
  EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl("https://orvel.example/privacy/")});
  QDesktopServices::unsetUrlHandler("https");

  // No control opens the privacy sheet; the column seeded with it open shows it.
  mount({.showSignInPopover = true, .showPrivacyPolicy = true});
  ASSERT_EQ(host->presentations().size(), 1u);
  EXPECT_NE(host->text("Privacy Policy Content Goes Here"), nullptr);
  host->tap("Close");
  EXPECT_TRUE(host->presentations().empty());
}
