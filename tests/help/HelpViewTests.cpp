// The help panel in its two hosts' starting states, its toggle rows, and the
// FAQ and help page sheets on the Mac and on the tablet.
#include "help/HelpView.h"

#include "browser/CustomWKWebView.h"
#include "browser/WebViewHelp.h"
#include "foundation/Clock.h"
#include "foundation/Settings.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

const QColor blue = Color::blue.value;
const QColor gray = Color::gray.value;

struct PanelState : ObservableObject {
  Published<bool> showHelpRow{false};
  Published<bool> showAskHuman{false};
  Published<bool> showOrvelUpdates{false};
  Published<QString> userEmail;
  Published<QString> suggestionMail;
  Published<bool> isShowingMailView{false};
};

struct PanelHost {
  std::shared_ptr<PanelState> state;
  Element body() const {
    const auto s = state;
    return VStack({HelpView{bind(s, &PanelState::showHelpRow), bind(s, &PanelState::showAskHuman),
                            bind(s, &PanelState::showOrvelUpdates), bind(s, &PanelState::userEmail),
                            bind(s, &PanelState::suggestionMail), bind(s, &PanelState::isShowingMailView)},
                   Spacer()});
  }
};

const QString helpDeskText =
    "For any questions, contact the help desk by emailing help@orvel.example and we will respond promptly.";

class HelpPanelTest : public testing::Test {
protected:
  std::unique_ptr<TestHost> mount(bool expanded, Idiom idiom = Idiom::mac, QSizeF size = {1280, 1000}) {
    state->showHelpRow.set(expanded);
    state->showAskHuman.set(expanded);
    auto host = std::make_unique<TestHost>(PanelHost{state}, TestHost::Options{.size = size, .idiom = idiom});
    host->settle();
    return host;
  }
  static Node* page(const TestHost& host) {
    const auto pages = host.all([](const Node& n) { return n.primitive().type() == typeid(WebViewHelp); });
    return pages.empty() ? nullptr : pages.front();
  }

  foundation::ManualClock clock;
  foundation::ScopedSetting site{"helpSiteHost", "127.0.0.1:9"};
  foundation::ScopedSetting desk{"helpDeskAddress", "help@orvel.example"};
  std::shared_ptr<PanelState> state = std::make_shared<PanelState>();
};

} // namespace

TEST_F(HelpPanelTest, OnTheHomeTabItOpensFromAGrayRowAndKeepsAskHumanAcrossACollapse) {
  const auto host = mount(false);
  EXPECT_EQ(host->texts(), QStringList{"Help"});
  EXPECT_EQ(host->color(host->text("Help")), gray);

  host->tap("Help");
  EXPECT_TRUE(state->showHelpRow.get());
  EXPECT_EQ(host->color(host->text("Help")), blue);
  EXPECT_NE(host->text("FAQs"), nullptr);
  EXPECT_EQ(host->color(host->text("Ask Human")), gray);
  EXPECT_EQ(host->text(helpDeskText), nullptr);

  host->tap("Ask Human");
  EXPECT_EQ(host->color(host->text("Ask Human")), blue);
  EXPECT_NE(host->text(helpDeskText), nullptr);
  host->tap(host->all([](const Node& n) { return n.primitive().label() == "Help"; }).front());
  EXPECT_FALSE(state->showHelpRow.get());
  EXPECT_EQ(host->text(helpDeskText), nullptr);
  host->tap("Help");
  EXPECT_NE(host->text(helpDeskText), nullptr) << "Ask Human stays open";
  EXPECT_TRUE(state->showAskHuman.get());
}

TEST_F(HelpPanelTest, InTheHelpSheetItStartsOpenWithTheHelpDeskText) {
  const auto host = mount(true);
  EXPECT_EQ(host->color(host->text("Help")), blue);
  EXPECT_EQ(host->color(host->text("Ask Human")), blue);
  EXPECT_NE(host->text(helpDeskText), nullptr);
}

TEST_F(HelpPanelTest, WithoutAHelpDeskAddressTheSentenceLeavesOutTheEmail) {
  for (const char* address : {"", "  "}) {
    foundation::ScopedSetting noDesk{"helpDeskAddress", address};
    const auto host = mount(true);
    EXPECT_NE(host->text("For any questions, contact the help desk and we will respond promptly."), nullptr)
        << host->texts().join(" | ").toStdString();
  }
}

struct SheetCase {
  const char* button;
  const char* title;
  const char* address;
};

TEST_F(HelpPanelTest, EachWebButtonShowsItsPageInASheetThatDoneCloses) {
  const SheetCase cases[] = {{"FAQs", "Orvel FAQs via:", "https://127.0.0.1:9/faqs"},
                             {"Help", "Orvel Help via:", "https://127.0.0.1:9/help"}};
  const auto host = mount(true);
  for (const SheetCase& c : cases) {
    const Node* button = host->all([&](const Node& n) { return n.primitive().label() == c.button; }).back();
    ASSERT_TRUE(host->tap(button)) << c.button;
    ASSERT_EQ(host->presentations().size(), 1u) << c.button;
    EXPECT_NE(host->text(c.title), nullptr) << c.button;
    EXPECT_NE(host->text("127.0.0.1:9"), nullptr) << c.button;
    ASSERT_NE(host->tree().view<WebViewHelp>(), nullptr) << c.button;
    EXPECT_EQ(host->tree().view<WebViewHelp>()->url, QUrl(c.address)) << c.button;
    const QSizeF size = host->frame(page(*host)).size();
    EXPECT_EQ(size, QSizeF(594, 794)) << c.button << ": 600 × 800 within its 3-point padding";

    const bool faqs = QString(c.button) == "FAQs";
    host->tap("Done");
    EXPECT_TRUE(host->presentations().empty()) << c.button;
    EXPECT_TRUE(state->showHelpRow.get()) << "the panel stays as it was";
    EXPECT_NE(host->text(helpDeskText), nullptr);
    ASSERT_TRUE(host->tap(button));
    host->dismissTop();
    EXPECT_TRUE(host->presentations().empty()) << c.button << ": the platform's dismissal clears the flag";
    ASSERT_TRUE(host->tap(button)) << (faqs ? "FAQs" : "Help") << " opens again";
    EXPECT_EQ(host->presentations().size(), 1u);
    host->tap("Done");
  }
}

// On the Mac the page is 800 points high, so in an 800-point window its
// sheet scrolls to bring "Done" into sight.
TEST_F(HelpPanelTest, InAnEightHundredPointWindowThePageSheetScrollsToDone) {
  const auto host = mount(true, Idiom::mac, {1280, 800});
  ASSERT_TRUE(host->tap(host->all([](const Node& n) { return n.primitive().label() == "FAQs"; }).back()));
  ASSERT_EQ(host->presentations().size(), 1u);
  const QRectF sheet = host->presentations().front()->frame();
  EXPECT_LE(sheet.bottom(), 800);
  EXPECT_EQ(host->text("Done"), nullptr) << "below the window at first";
  host->scroll(host->text("Orvel FAQs via:"), 400);
  ASSERT_NE(host->text("Done"), nullptr);
  EXPECT_LE(host->frame(host->text("Done")).bottom(), sheet.bottom());
  host->tap("Done");
  EXPECT_TRUE(host->presentations().empty());
}

TEST_F(HelpPanelTest, APagesCloseRequestClosesItsSheetAndNothingElse) {
  const auto host = mount(true);
  for (const char* button : {"FAQs", "Help"}) {
    ASSERT_TRUE(host->tap(host->all([&](const Node& n) { return n.primitive().label() == button; }).back()));
    ASSERT_EQ(host->presentations().size(), 1u) << button;
    auto* view = dynamic_cast<CustomWKWebView*>(hostedWidget(*host->role("webView")));
    ASSERT_NE(view, nullptr) << button;
    view->webViewDidClose(*view);
    host->settle();
    EXPECT_TRUE(host->presentations().empty()) << button;
    EXPECT_TRUE(state->showHelpRow.get()) << button;
    EXPECT_TRUE(state->showAskHuman.get()) << button;
  }
  host->tap("FAQs");
  EXPECT_EQ(host->presentations().size(), 1u) << "each flag was cleared, so a tap opens its sheet again";
}

TEST_F(HelpPanelTest, OnTheTabletThePageFollowsTheSheetsSize) {
  const auto host = mount(true, Idiom::pad);
  host->tap("FAQs");
  ASSERT_EQ(host->presentations().size(), 1u);
  const QSizeF before = host->frame(page(*host)).size();
  host->resize({1000, 800});
  const QSizeF after = host->frame(page(*host)).size();
  EXPECT_NE(before, QSizeF(594, 794));
  EXPECT_NE(after, before);
  EXPECT_LT(after.height(), before.height());
}

TEST_F(HelpPanelTest, AHostThatFormsNoAddressShowsALineInPlaceOfThePage) {
  for (const char* setting : {"", "not a host", "orvel.example/elsewhere?x="}) {
    foundation::ScopedSetting unset("helpSiteHost", setting);
    const auto host = mount(true);
    host->tap("FAQs");
    ASSERT_EQ(host->presentations().size(), 1u) << setting;
    EXPECT_NE(host->text("No help site is set: the setting helpSiteHost is empty or not a host name."),
              nullptr)
        << setting;
    EXPECT_EQ(host->tree().view<WebViewHelp>(), nullptr) << setting;
    host->tap("Done");
    EXPECT_TRUE(host->presentations().empty()) << setting;
  }
}
