// The browser's card over time, with real JPEGs with EXIF dates, a local web
// page and the shared store's search: its photo and cover, an attach, a
// hashtag search and its chosen result, its web page, and what it does with
// values it cannot use.
#include "BrowserFixture.h"
#include "CalendarFiles.h"
#include "LocalHttpServer.h"
#include "PhotoFiles.h"

#include "entrytext/AttachmentLines.h"
#include "foundation/MainQueue.h"
#include "foundation/Settings.h"
#include "photos/PhotoLibrary.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

using ui::Idiom;

// These tests save entries to the fixture's store, mount the browser and read the single card
// filed under "Well-Being" through its state, the log and the drawn nodes. Photos go into the
// shared library's folder, and a PhotoUID line in an entry's text ties the two together. Photo
// lookups finish in the background, so a test mounts first, then calls finishWork(), and only then
// looks at the cover. The web tests add a local server and wait until a page has been requested
// from it. The tag lines below are what files an entry under the group that onlyCard() reads.
const QString topic = QStringLiteral("\nOrvel Reference Topic Tags:   \n >>>> #Well-Being\n > #Health");
// 2025-12-31 10:00 UTC
constexpr foundation::Date taken = foundation::Date::since1970(1767175200);

class BrowserCardLifeTest : public BrowserFixture {
protected:
  // Writes the JPEG with its EXIF time at offset +00:00 and rescans the library at once, so the
  // photo can be found before any card asks for it. The returned identifier joins name and date
  // and belongs after "PhotoUID: " in an entry's text.
  QString addPhoto(const QString& name, foundation::Date date) {
    phototest::writeJpeg(photos::PhotoLibrary::shared().folder() + '/' + name, {64, 48},
                         phototest::Exif{phototest::exifDateText(date), "+00:00", "", 0});
    EXPECT_TRUE(photos::PhotoLibrary::shared().refreshNow().ok());
    return photoIdentifier(name, date);
  }
  // One wait is not enough: settling the screen can start new background work, such as loading a
  // cover after its photo is found. Three rounds let such a chain finish.
  void finishWork() {
    for (int i = 0; i < 3; ++i) {
      foundation::Background::waitForIdle();
      settle();
    }
  }
  const EntryViewTopics& onlyCard() {
    const auto cards = cardsOf("Well-Being");
    EXPECT_EQ(cards.size(), 1u);
    return cardView(cards.at(0));
  }
  // The event block's height: its colour strip's, the tallest colour within
  // the column's width (a block with a cover may stand taller than its column).
  double eventBlockHeight(const ui::Node* card) {
    // Stays 0 when no colour lies within the column, so a missing block fails the caller's
    // minimum. The one-point margin on either side absorbs rounding in the layout.
    double height = 0;
    const QRectF column = columnFrame(card);
    for (const ui::Node* node : host->all([](const ui::Node& n) { return n.primitive().role() == "color"; })) {
      const QRectF frame = node->frame();
      if (frame.left() >= column.left() - 1 && frame.right() <= column.right() + 1)
        height = std::max(height, frame.height());
    }
    return height;
  }
};

TEST_F(BrowserCardLifeTest, APhotoFoundByFileNameAndDateIsTheCoverOnEveryIdiom) {
  // A second photo, an hour later and added first, makes sure the lookup goes by the identifier
  // and does not simply take whatever the library holds.
  addPhoto("IMG_2.jpg", taken.addingTimeInterval(3600));
  const QString identifier = addPhoto("IMG_1.jpg", taken);
  savedEvent("Morning light" + topic + "\nPhotoUID: " + identifier, "Light");
  // The same saved entry is mounted anew for each idiom, and the block must reach at least 220
  // points on the Mac and pad and 320 on the phone.
  for (const auto& [idiom, minimum] : {std::pair{Idiom::mac, 220.0}, {Idiom::pad, 220.0}, {Idiom::phone, 320.0}}) {
    mount(idiom, {idiom == Idiom::phone ? 390.0 : 1000.0, 1600});
    finishWork();
    const EntryViewTopics& card = onlyCard();
    ASSERT_TRUE(card.state.selectedPhoto.get());
    EXPECT_EQ(card.state.selectedPhoto.get()->originalFilename, "IMG_1.jpg");
    EXPECT_TRUE(card.state.setCover.get());
    EXPECT_TRUE(card.state.fetchedCoverImage.get());
    EXPECT_EQ(host->role("progress"), nullptr);
    EXPECT_GE(eventBlockHeight(cardsOf("Well-Being").front()), minimum) << int(idiom);
  }
}

TEST_F(BrowserCardLifeTest, AnAttachForTheCardsEntryLooksItsPhotoUpAgain) {
  const QString identifier = addPhoto("IMG_1.jpg", taken);
  const DiaryEntry before = savedEvent("Walk" + topic, "Walk");
  DiaryEntry edited = before;
  edited.text += "\nPhotoUID: " + identifier;
  // Only the selected copy carries the PhotoUID line; the saved file does not. The first lookup
  // therefore finds nothing, and a photo that appears later must come from the lookup the attach
  // sets off.
  creator->selectedEntry.set(edited);
  mount();
  finishWork();
  ASSERT_EQ(onlyCard().state.selectedPhoto.get(), std::nullopt);
  // An attach for a different entry id must leave this card alone, which the absence of the log
  // line shows.
  appStatePhoto->photoAttached(QString("another entry"));
  host->advance(0.5);
  EXPECT_FALSE(log.contains("entry and refreshID match"));
  appStatePhoto->photoAttached(before.id);
  host->advance(0.5);
  finishWork();
  EXPECT_TRUE(log.contains("entry and refreshID match"));
  EXPECT_TRUE(onlyCard().state.setCover.get());
  ASSERT_TRUE(onlyCard().state.selectedPhoto.get());
  EXPECT_EQ(onlyCard().state.selectedPhoto.get()->originalFilename, "IMG_1.jpg");
  // The refresh request is down again once it has been handled.
  EXPECT_FALSE(appStatePhoto->refreshEntryView.get());
}

TEST_F(BrowserCardLifeTest, AMalformedPhotoValueGivesNoCoverAndOneLine) {
  // The library does hold a photo of that name, so the missing cover is due to the unreadable date
  // alone.
  addPhoto("IMG_1.jpg", taken);
  savedEvent("Walk" + topic + "\nPhotoUID: IMG_1.jpg|yesterday", "Walk");
  mount();
  finishWork();
  EXPECT_EQ(onlyCard().state.selectedPhoto.get(), std::nullopt);
  EXPECT_FALSE(onlyCard().state.fetchedCoverImage.get());
  // One line each time the value is read (the photo model reads it again
  // once the library's access is confirmed).
  EXPECT_GE(log.lines().count("Invalid date string: <private: 9 chars>"), 1);
  // The log gives lengths in place of values: "yesterday" has 9 characters, and
  // "IMG_1.jpg|yesterday" has 9 + 1 + 9 = 19. Equal counts mean that each reading of the
  // identifier reports its bad date once.
  EXPECT_EQ(log.lines().count("Invalid date string: <private: 9 chars>"),
            log.lines().count("Processing identifier: <private: 19 chars>"));
}

TEST_F(BrowserCardLifeTest, AHashtagSearchShowsItsResultsAndAChosenOneBecomesTheSelection) {
  savedEvent("Morning run #trip" + topic, "Run");
  // This entry has the word without a hashtag and no topic lines, so it has no card in a group;
  // "Pack" can be tapped only in the search results.
  savedEvent("Packing for the trip", "Pack", 2);
  mount();
  ASSERT_TRUE(host->tap("trip"));
  ASSERT_EQ(host->presentations().size(), 1u);
  EXPECT_NE(host->text("Search Results for: 'trip'"), nullptr);
  ASSERT_TRUE(host->tap("Pack"));
  host->advance(0.1);
  ASSERT_TRUE(creator->selectedEntry.get());
  EXPECT_EQ(creator->selectedEntry.get()->eventName, "Pack");
  // The selection is already set after 0.1 seconds, while the results get a further half second to
  // close.
  host->advance(0.5);
  EXPECT_TRUE(host->presentations().empty());
}

// The server is a member, so each test gets its own, with both pages in place before anything is
// mounted and with a request list that starts empty.
class BrowserCardWebTest : public BrowserCardLifeTest {
protected:
  void SetUp() override {
    server.serve("/page", "<!DOCTYPE html><html><body>Page</body></html>");
    server.serve("/home", "<!DOCTYPE html><html><body>Home</body></html>");
  }
  testsupport::LocalHttpServer server;
};

TEST_F(BrowserCardWebTest, TheGlobeOpensTheEntrysPage) {
  savedEvent("Walk" + topic + "\nURLID: " + server.url("/page").toString(), "Walk");
  mount();
  ASSERT_TRUE(host->tap(host->symbol("globe")));
  ASSERT_NE(host->role("webView"), nullptr);
  EXPECT_TRUE(log.contains("BottomRowEntry Fetching Page"));
  // The page loads asynchronously, so the clock runs until the server has seen the request; the
  // web view alone would not show that the right address was asked for.
  ASSERT_TRUE(clock.runUntil([&] { return server.requestsFor("/page").size() == 1; }, 30));
}

TEST_F(BrowserCardWebTest, AnAddressThatIsNoWebAddressOpensTheDefaultPage) {
  // Points the default page at the local server for the length of this test. The object needs a
  // name, as a temporary would restore the setting at once.
  foundation::ScopedSetting fallback("cardDefaultPageURL", server.url("/home").toString());
  savedEvent("Walk" + topic + "\nURLID: javascript:alert(1)", "Walk");
  mount();
  ASSERT_TRUE(host->tap(host->symbol("globe")));
  ASSERT_NE(host->role("webView"), nullptr);
  ASSERT_TRUE(clock.runUntil([&] { return server.requestsFor("/home").size() == 1; }, 30));
  EXPECT_TRUE(log.contains("No valid WebPageURL found in entry.text."));
}

TEST_F(BrowserCardLifeTest, AnUnreadableCalendarFileIsSkippedAndTheGroupsStillShow) {
  const DiaryEntry kept = savedEvent("Walk" + topic, "Walk");
  // The broken file lies in the same folder as the good one, so a single scan meets both. Its
  // title is not valid UTF-8, its date is no date, and neither block is closed.
  QFile broken(QFileInfo(fileOf(kept.id)).path() + "/broken.ics");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:\xff\xfe\nDTSTART:nonsense\n");
  // Closing flushes the bytes to disk before the store reads the folder.
  broken.close();
  fetchStore();
  mount();
  ASSERT_EQ(cardsOf("Well-Being").size(), 1u);
  EXPECT_EQ(onlyCard().state.entry.get().id, kept.id);
}

} // namespace
