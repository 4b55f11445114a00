// The browser panel without a page: the card, the header, the address field,
// zoom, the page check's outcomes, the scripts and the bookmark names.

#include "PanelFixture.h"

#include "browser/PageScripts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringList>

namespace {

using PanelTest = PanelFixture;

const QString helpText = "Loads the Orvel web browser where you can surf the web and add pages to a Orvel.";

TEST_F(PanelTest, ANewPanelIsTheCollapsedCardAndItsHelpButtonOnlySetsTheFlag) {
  mount();
  EXPECT_EQ(host->color(host->symbol("globe")), QColor(142, 142, 147));
  EXPECT_EQ(host->color(host->text("Browser")), QColor(142, 142, 147));
  EXPECT_EQ(host->color(host->symbol("questionmark.circle")), QColor(142, 142, 147));
  EXPECT_NE(host->role("help", helpText), nullptr);
  EXPECT_EQ(host->role("textField"), nullptr);

  ASSERT_TRUE(host->tap(host->symbol("questionmark.circle")));
  EXPECT_TRUE(editor->browserHelp.get());
  EXPECT_FALSE(panel().showBrowser.get());
  EXPECT_EQ(host->role("textField"), nullptr);
}

TEST_F(PanelTest, BrowserExpandsTheCardAndTheHeadersBrowserCollapsesIt) {
  mount();
  expand();
  ASSERT_NE(host->role("textField"), nullptr);
  EXPECT_EQ(host->color(host->text("Browser")), QColor(0, 122, 255));
  EXPECT_EQ(host->role("help", helpText), nullptr);
  EXPECT_NE(host->text("Add Page to Orvel"), nullptr);
  EXPECT_NE(host->text("100%"), nullptr);
  EXPECT_NE(host->text("Saved"), nullptr);
  EXPECT_NE(host->symbol("bookmark.circle.fill"), nullptr) << "the bar is hidden";
  expand();
  EXPECT_EQ(host->role("textField"), nullptr);
  EXPECT_NE(host->symbol("questionmark.circle"), nullptr);
}

TEST_F(PanelTest, TheHeightButtonSwitchesBetweenTheTallAndTheShortArea) {
  mount();
  expand();
  const auto height = [&] { return host->frame(host->identity("BrowserView")).height(); };
  struct Step {
    const char* symbol;
    double atLeast;
  };
  for (const Step& step : {Step{"minus.magnifyingglass", 800}, Step{"plus.magnifyingglass", 400},
                           Step{"minus.magnifyingglass", 800}}) {
    ui::Node* button = host->symbol(step.symbol);
    ASSERT_NE(button, nullptr) << step.symbol;
    EXPECT_GE(height(), step.atLeast + 40) << step.symbol;
    EXPECT_LT(height(), step.atLeast + 140) << step.symbol;
    EXPECT_EQ(panel().BrowserHeight.get(), step.atLeast);
    host->tap(button);
  }
}

TEST_F(PanelTest, TheAddressFieldFollowsTheAddressOnlyWithoutFocus) {
  editor->currentURL.set("http://127.0.0.1:9/start");
  mount();
  expand();
  EXPECT_EQ(panel().inputURL.get(), "") << "empty until the address changes";
  editor->currentURL.set("not a page");
  host->settle();
  EXPECT_EQ(panel().inputURL.get(), "not a page");

  ui::Node* field = host->role("textField");
  host->tap(field); // focuses the field
  ASSERT_TRUE(host->type(field, " typed"));
  editor->currentURL.set("still not a page");
  host->settle();
  EXPECT_EQ(panel().inputURL.get(), "not a page typed");
}

// Return in the field opens what was typed as an address: blanks at the ends
// go and "https://" comes in front of a text without a scheme.
TEST_F(PanelTest, ATypedAddressOpensWithTheSecureSchemeInFront) {
  mount();
  expand();
  ui::Node* field = host->role("textField");
  host->tap(field); // focuses the field
  ASSERT_TRUE(host->type(field, "  127.0.0.1:9/page  "));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(ui::hostedWidget(*field), &enter);
  host->settle();
  EXPECT_EQ(editor->currentURL.get(), "https://127.0.0.1:9/page");
  EXPECT_EQ(panel().selectedWebsite.get(), "https://127.0.0.1:9/page");
  EXPECT_EQ(panel().inputURL.get(), "https://127.0.0.1:9/page");
  const qsizetype selected = log.lines().indexOf("Selected Website: <private: 24 chars>");
  ASSERT_GE(selected, 0) << log.lines().join('\n').toStdString();
  EXPECT_EQ(log.lines().value(selected + 1), "Current URL: <private: 24 chars>");
}

TEST_F(PanelTest, EveryAppearanceSetsTheSelectedEntryToTheOpenOne) {
  struct Shell {
    std::function<ui::Element()> panel;
    ui::State<bool> shown{true};
    ui::Element body() const {
      auto shown = this->shown;
      return ui::VStack({ui::Button("Switch", [shown] { shown.set(!shown.get()); }),
                         shown.get() ? panel() : ui::Element(ui::Text("Elsewhere"))});
    }
  };
  editor->entry.set(DiaryEntry{.id = "first", .text = "First"});
  host = std::make_unique<ui::TestHost>(ui::Element(Shell{[this] { return ui::Element(panelView()); }}));
  EXPECT_EQ(editor->selectedEntry.get()->id, "first");
  editor->selectedEntry.set(std::nullopt);
  editor->entry.set(DiaryEntry{.id = "second", .text = "Second"});
  host->tap("Switch");
  EXPECT_EQ(editor->selectedEntry.get(), std::nullopt);
  host->tap("Switch");
  ASSERT_TRUE(editor->selectedEntry.get());
  EXPECT_EQ(editor->selectedEntry.get()->id, "second");
}

TEST_F(PanelTest, AnAddressThatFormsNoURLHasNoWebViewUntilOneDoes) {
  server.serve("/page", "<!DOCTYPE html><html><body>Page</body></html>");
  editor->currentURL.set("not a url");
  mount();
  expand();
  EXPECT_EQ(pageView(), nullptr);
  editor->currentURL.set(server.url("/page").toString());
  host->settle();
  EXPECT_NE(pageView(), nullptr);
  editor->currentURL.set("not a url");
  host->settle();
  EXPECT_EQ(pageView(), nullptr);
}

TEST_F(PanelTest, ThePhoneShowsTheAddPageButtonAsItsSymbol) {
  mount(ui::Idiom::phone);
  expand();
  EXPECT_EQ(host->text("Add Page to Orvel"), nullptr);
  ui::Node* add = host->symbol("plus.circle");
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(host->tap(add));
  EXPECT_TRUE(log.contains("Add Page started"));
}

class ZoomTest : public PanelFixture {
protected:
  void SetUp() override {
    mount();
    expand();
  }
  int tap(const char* symbol, int times) {
    log.clear();
    for (int i = 0; i < times; ++i) host->tap(host->symbol(symbol));
    return int(log.lines().filter("Applying zoom with scale: ").size());
  }
};

TEST_F(ZoomTest, OutStopsAtFiftyAndInAtTwoHundredPercent) {
  EXPECT_EQ(tap("minus.circle.fill", 5), 5);
  EXPECT_EQ(panel().zoomScale.get(), 0.5);
  EXPECT_NE(host->text("50%"), nullptr);
  EXPECT_EQ(log.lines().last(), "Applying zoom with scale: 0.5");
  EXPECT_EQ(tap("minus.circle.fill", 1), 0) << "no script at 0.5";
  EXPECT_EQ(panel().zoomScale.get(), 0.5);

  EXPECT_EQ(tap("arrow.down.left.and.arrow.up.right.circle.fill", 1), 1);
  EXPECT_EQ(tap("plus.circle.fill", 10), 10);
  EXPECT_EQ(panel().zoomScale.get(), 2.0);
  EXPECT_NE(host->text("200%"), nullptr);
  EXPECT_EQ(tap("plus.circle.fill", 1), 0);
}

TEST_F(ZoomTest, StepsKeepOneDecimalAndResetAtOneStillApplies) {
  tap("plus.circle.fill", 2);
  tap("minus.circle.fill", 1);
  EXPECT_EQ(panel().zoomScale.get(), 1.1);
  EXPECT_EQ(log.lines(), QStringList{"Applying zoom with scale: 1.1"});
  EXPECT_NE(host->text("110%"), nullptr);
  tap("arrow.down.left.and.arrow.up.right.circle.fill", 1);
  EXPECT_EQ(tap("arrow.down.left.and.arrow.up.right.circle.fill", 1), 1);
  EXPECT_EQ(log.lines(), QStringList{"Applying zoom with scale: 1.0"});
}

// The check's answer, for each agent and zoom: what is logged and where the zoom ends.
TEST_F(ZoomTest, ThePageChecksAnswerDecidesTheNextStep) {
  const QString failed = "Validation failed — page looks blank or has minimal content.";
  const QString succeeded = "Validation succeeded — page is non-blank or has enough content.";
  struct Case {
    const char* name;
    foundation::Result<QVariant> answer;
    bool mobile;
    double zoom;
    QStringList lines;
    double zoomAfter;
  };
  const Case cases[] = {
      {"error",
       foundation::Error{"WKErrorDomain", 4, "A JavaScript exception occurred"},
       false,
       1.3,
       {"Validation script error: A JavaScript exception occurred"},
       1.3},
      {"true", QVariant(true), true, 1.3, {succeeded}, 1.3},
      {"none", QVariant(), false, 1.0, {succeeded}, 1.0},
      {"a text", QVariant(QStringLiteral("false")), true, 1.0, {succeeded}, 1.0},
      {"a number", QVariant(0), true, 1.0, {succeeded}, 1.0},
      {"false on the desktop agent", QVariant(false), false, 1.5, {failed}, 1.5},
      {"false, phone agent, zoomed",
       QVariant(false),
       true,
       1.5,
       {failed, "Applying zoom with scale: 1.0", "Applying zoom with scale: 1.0"},
       1.0},
      {"false, phone agent, at 1.0",
       QVariant(false),
       true,
       1.0,
       {failed, "Already mobile + 1.0 zoom. Stopping further attempts."},
       1.0},
  };
  for (const Case& c : cases) {
    panel().isUsingMobileUserAgent.set(c.mobile);
    panel().zoomScale.set(c.zoom);
    log.clear();
    panel().pageChecked(c.answer);
    EXPECT_EQ(log.lines(), c.lines) << c.name;
    EXPECT_EQ(panel().zoomScale.get(), c.zoomAfter) << c.name;
  }
}

TEST(PageScripts, TheZoomScriptAndThePageCheckAreExact) {
  EXPECT_EQ(zoomScript(1.1), "(function() {\n"
                             "    // Remove existing zoom\n"
                             "    document.documentElement.style.transform = \"\";\n"
                             "    document.documentElement.style.transformOrigin = \"\";\n"
                             "    document.documentElement.style.width = \"\";\n"
                             "    document.documentElement.style.height = \"\";\n"
                             "    \n"
                             "    // Apply new zoom\n"
                             "    const scale = 1.1;\n"
                             "    document.documentElement.style.transformOrigin = \"0 0\";\n"
                             "    document.documentElement.style.transform = \"scale(\" + scale + \")\";\n"
                             "    document.documentElement.style.width = (100 / scale) + \"%\";\n"
                             "    document.documentElement.style.height = (100 / scale) + \"%\";\n"
                             "})();");
  EXPECT_TRUE(zoomScript(1).contains("\n    const scale = 1.0;\n"));
  EXPECT_EQ(pageCheckScript,
            "(function() {\n"
            "    const body = document.body;\n"
            "    if (!body) return false;\n"
            "    if (body.children.length === 0) return false;\n"
            "    if (body.clientWidth < 300 || body.clientHeight < 300) return false;\n"
            "    const visibleElements = Array.from(body.getElementsByTagName('*')).filter(el => {\n"
            "        const style = window.getComputedStyle(el);\n"
            "        return style.display !== 'none' && style.visibility !== 'hidden' && "
            "parseFloat(style.opacity) > 0;\n"
            "    });\n"
            "    if (visibleElements.length === 0) return false;\n"
            "    const textLength = body.innerText.trim().length;\n"
            "    if (textLength === 0) return false;\n"
            "    const scrollHeight = body.scrollHeight;\n"
            "    if (scrollHeight < 300) return false;\n"
            "    if (window.innerWidth < 300) return false;\n"
            "    return true;\n"
            "})();");
}

TEST(BookmarkName, TheHostsSecondToLastLabel) {
  struct Case {
    const char* address;
    const char* name;
  };
  for (const Case& c : {Case{"https://www.example.com/path", "example"},
                        Case{"https://news.bbc.co.uk/", "co"}, Case{"http://localhost:8080/x", "localhost"},
                        Case{"http://Intranet", "Intranet"}, Case{"file:///tmp/page.html", ""},
                        Case{"about:blank", ""}, Case{"not a url", "Bookmark"}, Case{"", "Bookmark"}})
    EXPECT_EQ(BrowserView::extractWebsiteName(c.address), c.name) << c.address;
}

} // namespace
