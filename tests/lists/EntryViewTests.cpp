// The entry card in the headless host: its kinds on the three idioms, its
// menu and confirmation, its buttons and its web panel.
#include "CardFixture.h"

#include "LocalHttpServer.h"

#include "foundation/Settings.h"

#include <QImage>

namespace {

using ui::Idiom;

// Each test puts an entry into the fixture's creator, mounts the card in the headless host, then
// looks up texts, symbols and roles in the drawn tree and taps them. Results are read back from
// the host, the creator's values or the log. The entry is set before mount(); when a test changes
// a creator value on a mounted card, settle() has to run before the tree is read again. One suite
// repeats its tests for three idioms, another repeats one test for a table of entry texts, and the
// web panel tests load their pages from a local server.
class CardIdioms : public CardFixture, public testing::WithParamInterface<Idiom> {
protected:
  // The card's own frame, inside its padding of 10 on both sides.
  QRectF cardFrame() const {
    const auto views =
        host->all([](const ui::Node& node) { return node.primitive().type() == typeid(EntryView); });
    // With no card in the tree this gives an empty rectangle instead of calling front() on an
    // empty list. Only the sides are inset: a view at x 0 and 440 wide gives a frame at x 10 and
    // 420 wide.
    return views.empty() ? QRectF() : views.front()->frame().adjusted(10, 0, -10, 0);
  }
};

TEST_P(CardIdioms, AnEventShowsItsChipDateTitleTextAndButtons) {
  creator->entry.set(savedEvent("Morning run #trip", "Run"));
  mount({.idiom = GetParam()});
  EXPECT_NE(host->text("Event"), nullptr);
  EXPECT_NE(host->symbol("calendar.day.timeline.left"), nullptr);
  EXPECT_NE(host->text("9:05am - 9:20am"), nullptr);
  EXPECT_NE(host->text("Run"), nullptr);
  EXPECT_NE(host->text("Morning run #trip"), nullptr);
  EXPECT_NE(host->text("trip"), nullptr);
  EXPECT_NE(host->symbol("trash"), nullptr);
  EXPECT_NE(host->symbol("lock.open"), nullptr);
  EXPECT_EQ(host->color(host->text("9:05am - 9:20am")), ui::Color::blue.value);
  // With reminder cards on, no empty caption follows.
  EXPECT_FALSE(host->tree().texts().contains(""));
  // The flag changes on the card that is already mounted, so this also checks that the card
  // follows its binding.
  creator->isReminderOn.set(false);
  settle();
  EXPECT_TRUE(host->tree().texts().contains("")); // of no size: only the tree holds it
}

TEST_P(CardIdioms, AnOpenReminderShowsItsCardACompletedOneNothing) {
  const DiaryEntry reminder = savedReminder("Call mum");
  creator->entry.set(reminder);
  mount({.idiom = GetParam()});
  ASSERT_NE(host->text("Call mum"), nullptr);
  EXPECT_NE(host->symbol("circle.fill"), nullptr);
  EXPECT_NE(host->symbol("checklist"), nullptr);
  EXPECT_NE(host->text("Reminders"), nullptr); // the list's title
  EXPECT_NE(host->text("10:00 AM"), nullptr);
  host->tap("Call mum");
  EXPECT_TRUE(creator->showReminder.get());
  // The tap above needs the card on screen, so the flag goes off only after it.
  creator->isReminderOn.set(false);
  settle();
  EXPECT_EQ(host->text("Call mum"), nullptr);
  // The whole list is compared, so a leftover title, time or list name would fail here too.
  EXPECT_EQ(host->tree().texts(), QStringList{""});
}

TEST_P(CardIdioms, TheCoverCaseSetsTheHeightAndThePhoneRoundsWider) {
  const bool phone = GetParam() == Idiom::phone;
  creator->entry.set(DiaryEntry{.id = "e1",
                                .date = clock.now(),
                                .text = "Walk\nPhotoUID: a.jpg|x",
                                .eventName = "Walk",
                                .associatedColor = QColor(255, 0, 0)});
  mount({.idiom = GetParam()});
  // The height and corner checks below hold for the cover case only, so the test stops here if the
  // card did not enter it.
  ASSERT_TRUE(card().state.setCover.get());
  // These are lower bounds: a taller card passes as well.
  EXPECT_GE(cardFrame().height(), phone ? 320 : 220);
  // The tint at 0.2 over white shows just inside a corner of 15 and not
  // inside one of 20.
  const QImage image = host->render();
  const QPoint corner = cardFrame().topLeft().toPoint();
  // A pixel is inside a rounded corner when its distance to the arc's centre is at most the
  // radius. For radius 15, point (5,5) is about 14.1 from (15,15), so it is tinted. For radius 20,
  // point (4,4) is about 22.6 from (20,20), so it stays background.
  const QColor probe = image.pixelColor(corner + (phone ? QPoint(4, 4) : QPoint(5, 5)));
  // Pure red at 0.2 over white leaves green at 255 * 0.8 = 204, while the untinted background
  // stays near 255. The limit of 240 separates the two and leaves room for smoothed edges.
  EXPECT_EQ(probe.green() < 240, !phone) << probe.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Idioms, CardIdioms, testing::Values(Idiom::mac, Idiom::pad, Idiom::phone),
                         [](const testing::TestParamInfo<Idiom>& info) {
                           // Whatever is neither mac nor pad is named "phone". A further idiom in
                           // the list needs its own branch, because googletest does not accept two
                           // equal names in a suite.
                           return info.param == Idiom::mac   ? "mac"
                                  : info.param == Idiom::pad ? "pad"
                                                             : "phone";
                         });

class CardTest : public CardFixture {};

// One row of the tap table. `name` becomes the end of the test's name, so it may hold only
// letters, digits and underscores.
struct TapCase {
  const char* name;
  QString text;
  QString shown; // a text or symbol the block shows
  QString tapped;
  // The value expected in selectedTab after the tap.
  int tab;
};
// Without this, googletest would print the row as raw bytes in its failure messages.
void PrintTo(const TapCase& example, std::ostream* out) { *out << example.name; }

class TopRowTaps : public CardFixture, public testing::WithParamInterface<TapCase> {};

TEST_P(TopRowTaps, EachBlockShowsItsPartsAndItsTapSetsTheTab) {
  creator->entry.set(
      DiaryEntry{.id = "e1", .date = clock.now(), .text = GetParam().text, .eventName = "Walk"});
  mount({.size = {600, 900}});
  // The table does not say whether `shown` is a text or a symbol name, so a hit in either lookup
  // is enough.
  EXPECT_TRUE(host->text(GetParam().shown) || host->symbol(GetParam().shown))
      << GetParam().shown.toStdString();
  // A missing target ends the test here, before the tab is compared.
  ASSERT_TRUE(host->tap(GetParam().tapped));
  EXPECT_EQ(creator->selectedTab.get(), GetParam().tab);
}

// Only the project row expects tab 2; the others expect 1. The productivity row starts its
// reference line with "x" and still expects its block. The last two rows differ in their marks:
// the AI journal has a single " >>>> " line, the topic adds a " > " line and is tapped by that
// line's tag.
INSTANTIATE_TEST_SUITE_P(
    Blocks, TopRowTaps,
    testing::Values(TapCase{"project", "OrvelProject: Garden\nOrvelProjectTag: Garden",
                            "list.bullet.clipboard", "Garden", 2},
                    TapCase{"well_being", "Orvel Reference: Well-Being", "Well-Being", "Orvel Web", 1},
                    TapCase{"productivity", "x Reference: Productivity", "Productivity", "Orvel Web", 1},
                    TapCase{"ai_journal", " >>>> #Journal\nOrvelGJ\nselectedTop:Gratitude", "laurel.leading",
                            "AI Journal", 1},
                    TapCase{"topic", " >>>> #Productivity\n > #Goals", "leaf", "Goals", 1}),
    [](const testing::TestParamInfo<TapCase>& info) { return info.param.name; });

TEST_F(CardTest, TheContextMenuAsksBeforeDeletingAndNoKeepsTheEntry) {
  // Kept in a variable because its id is needed later to look up the stored file.
  const DiaryEntry event = savedEvent("Walk");
  creator->entry.set(event);
  mount();
  ASSERT_TRUE(host->secondaryClick(host->text("9:05am - 9:20am")));
  ASSERT_NE(host->text("Menu"), nullptr);
  ASSERT_TRUE(host->tap("Delete"));
  ASSERT_NE(host->text("Are you sure? This action cannot be undone."), nullptr);
  ASSERT_TRUE(host->tap("No"));
  // The first dialog must be gone by now; otherwise the check after the trash button would find
  // its old text and prove nothing.
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_FALSE(fileOf(event.id).isEmpty());
  // The trash button raises the same dialog.
  ASSERT_TRUE(host->tap(host->symbol("trash")));
  EXPECT_NE(host->text("Are you sure? This action cannot be undone."), nullptr);
}

TEST_F(CardTest, LockAndPhotoButtonsSwitchThePhotoRow) {
  creator->entry.set(savedEvent("Walk by the river\nPhotoUID: a.jpg|2026-01-01T00:00:00.000Z"));
  mount();
  ASSERT_NE(host->symbol("photo"), nullptr);
  EXPECT_EQ(host->symbol("globe"), nullptr);
  ASSERT_NE(host->text("Walk by the river"), nullptr) << "the text without its photo line";
  // Locking swaps the symbol, turns it gray and hides the entry's text. The later steps start from
  // this state.
  ASSERT_TRUE(host->tap(host->symbol("lock.open")));
  ASSERT_NE(host->symbol("lock"), nullptr);
  EXPECT_EQ(host->color(host->symbol("lock")), ui::Color::gray.value);
  EXPECT_EQ(host->text("Walk by the river"), nullptr);
  // The photo button works on the same switch as the lock: tapped while locked, it brings back the
  // open lock and the text.
  ASSERT_TRUE(host->tap(host->symbol("photo")));
  EXPECT_NE(host->symbol("lock.open"), nullptr);
  EXPECT_NE(host->text("Walk by the river"), nullptr);
  // The binding's change resets every card's switch.
  creator->isNoteIcon.set(false);
  settle();
  // The card was unlocked just before, so the closed lock can come only from the binding's change.
  EXPECT_NE(host->symbol("lock"), nullptr);
}

TEST_F(CardTest, OnlyThePhotoLineOfThePhotoStripGivesThePhotoButton) {
  // "PhotoID:" lacks the U of "PhotoUID:", so it counts as ordinary typed text and gives no photo
  // button.
  creator->entry.set(savedEvent("Walk\nPhotoID: typed"));
  mount();
  EXPECT_EQ(host->symbol("photo"), nullptr);
  EXPECT_NE(host->symbol("lock.open"), nullptr);
  // The mounted card receives a new entry, so its buttons must be worked out again without a
  // second mount().
  creator->entry.set(savedEvent("URLID: https://a.test"));
  settle();
  // Only reference lines: the web button, no lock switch group without it.
  EXPECT_NE(host->symbol("globe"), nullptr);
}

TEST_F(CardTest, MarkupInATitleShowsAsTyped) {
  // If the tags or the entity were interpreted, the title would read "Walk &" and the lookup of
  // the typed string would find nothing.
  creator->entry.set(savedEvent("Walk", "<b>Walk</b> &amp;"));
  mount();
  EXPECT_NE(host->text("<b>Walk</b> &amp;"), nullptr);
}

class WebPanelTest : public CardFixture {
protected:
  void SetUp() override {
    server.serve("/page", "<!DOCTYPE html><html><body>Page</body></html>");
    server.serve("/home", "<!DOCTYPE html><html><body>Home</body></html>");
  }
  // googletest builds a new fixture for each test, so the request counts start from zero every
  // time.
  testsupport::LocalHttpServer server;
};

TEST_F(WebPanelTest, TheGlobeOpensTheEntrysPageAndThePanelsGlobeClosesIt) {
  creator->entry.set(savedEvent("Walk\nURLID: " + server.url("/page").toString()));
  mount();
  ASSERT_TRUE(host->tap(host->symbol("globe")));
  ASSERT_NE(host->role("webView"), nullptr);
  EXPECT_TRUE(log.contains("BottomRowEntry Fetching Page"));
  EXPECT_GE(host->frame(host->role("webView")).height(), 100);
  // The web view exists before its page is fetched, so the test waits for the request to arrive,
  // up to the limit of 30.
  ASSERT_TRUE(clock.runUntil([&] { return server.requestsFor("/page").size() == 1; }, 30));
  // The panel's bar has the second globe.
  const auto globes = host->all([](const ui::Node& node) { return node.primitive().label() == "globe"; });
  // One globe belongs to the card and one to the panel. The count is checked first because back()
  // below relies on the panel's globe coming last in the tree.
  ASSERT_EQ(globes.size(), 2u);
  ASSERT_TRUE(host->tap(globes.back()));
  EXPECT_EQ(host->role("webView"), nullptr);
}

TEST_F(WebPanelTest, AnAddressThatIsNoWebAddressOpensTheDefaultPage) {
  // The setting lasts as long as this object, so it must stay in scope until the globe has been
  // tapped and the page requested.
  foundation::ScopedSetting fallback("cardDefaultPageURL", server.url("/home").toString());
  creator->entry.set(savedEvent("Walk\nURLID: ftp://files.test/a"));
  mount();
  ASSERT_TRUE(host->tap(host->symbol("globe")));
  ASSERT_NE(host->role("webView"), nullptr);
  // A request for /home shows that the ftp address was replaced by the default page; an open web
  // view alone would not tell which address it loads.
  ASSERT_TRUE(clock.runUntil([&] { return server.requestsFor("/home").size() == 1; }, 30));
}

TEST_F(WebPanelTest, WithoutADefaultPageThePanelStaysEmpty) {
  creator->entry.set(savedEvent("Walk\nURLID: ftp://files.test/a"));
  mount();
  ASSERT_TRUE(host->tap(host->symbol("globe")));
  // The tap itself succeeds, but no web view is created; the log line gives the reason.
  EXPECT_EQ(host->role("webView"), nullptr);
  EXPECT_TRUE(log.contains("No default page: the setting cardDefaultPageURL is empty."));
}

} // namespace
