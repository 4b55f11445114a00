// The entry card over time, on the manual clock with real calendar files and
// real JPEGs: its cover photo, the photo signal, completion, delete and the
// hashtag search.
#include "CalendarFiles.h"
#include "CardFixture.h"
#include "PhotoFiles.h"
#include "ReadOnlyFolder.h"

#include "lists/CardBehaviour.h"

#include "entrytext/AttachmentLines.h"
#include "foundation/MainQueue.h"
#include "photos/PhotoLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>

namespace {

// 2024-05-01 08:47:33.120 UTC
constexpr foundation::Date taken = foundation::Date::since1970(1714553253.12);

class CardPhotoTest : public CardFixture {
protected:
  // A JPEG with an EXIF date in the photo library; its identifier as the
  // photo strip writes it.
  QString addPhoto(const QString& name, foundation::Date date, QSize size = {64, 48}) {
    phototest::writeJpeg(library().folder() + '/' + name, size,
                         phototest::Exif{phototest::exifDateText(date), "+00:00", "120", 0});
    EXPECT_TRUE(library().refreshNow().ok());
    return photoIdentifier(name, date);
  }
  photos::PhotoLibrary& library() { return photos::PhotoLibrary::shared(); }
  std::optional<photos::Asset> assetNamed(const QString& name) {
    for (const photos::Asset& asset : library().fetchAssets(photos::FetchOptions{}))
      if (asset.originalFilename == name) return asset;
    return std::nullopt;
  }
  DiaryEntry withText(const QString& text) {
    return DiaryEntry{.id = "entry-1", .date = clock.now(), .text = text, .eventName = "Walk"};
  }
};

TEST_F(CardPhotoTest, APhotoFoundByFileNameAndDateBecomesTheCover) {
  addPhoto("IMG_2.jpg", taken.addingTimeInterval(3600));
  const QString identifier = addPhoto("IMG_1.jpg", taken);
  creator->entry.set(withText("Walk\nPhotoUID: " + identifier));
  mount();
  finishWork();
  ASSERT_TRUE(card().state.selectedPhoto.get());
  EXPECT_EQ(card().state.selectedPhoto.get()->originalFilename, "IMG_1.jpg");
  ASSERT_TRUE(card().state.fetchedCoverImage.get());
  EXPECT_FALSE(card().state.isFetchingCoverImage.get());
  EXPECT_EQ(host->role("progress"), nullptr);
  // With the switch on, the photo row shows it too.
  finishWork();
  EXPECT_TRUE(card().state.thumbnailImage.get());
}

TEST_F(CardPhotoTest, ANewPhotoLineLoadsItsCoverAndNoLineClearsIt) {
  const QString first = addPhoto("IMG_1.jpg", taken);
  const QString second = addPhoto("IMG_2.jpg", taken.addingTimeInterval(3600));
  creator->entry.set(withText("Walk\nPhotoUID: " + first));
  mount();
  finishWork();
  ASSERT_TRUE(card().state.fetchedCoverImage.get());
  const qint64 firstKey = card().state.fetchedCoverImage.get()->cacheKey();
  creator->entry.set(withText("Walk\nPhotoUID: " + second));
  finishWork();
  ASSERT_TRUE(card().state.selectedPhoto.get());
  EXPECT_EQ(card().state.selectedPhoto.get()->originalFilename, "IMG_2.jpg");
  ASSERT_TRUE(card().state.fetchedCoverImage.get());
  EXPECT_NE(card().state.fetchedCoverImage.get()->cacheKey(), firstKey);
  EXPECT_FALSE(card().state.isFetchingCoverImage.get());
  creator->entry.set(withText("Walk"));
  finishWork();
  EXPECT_FALSE(card().state.setCover.get());
  EXPECT_EQ(card().state.selectedPhoto.get(), std::nullopt);
  EXPECT_FALSE(card().state.fetchedCoverImage.get());
  EXPECT_FALSE(card().state.isFetchingCoverImage.get());
}

// Keeps every worker of the background pool busy until released, so image
// requests wait undecoded.
class HeldWorkers {
public:
  HeldWorkers() {
    for (int i = 0; i < workers; ++i)
      foundation::Background::run([this] {
        started.release();
        gate.acquire();
      });
    started.acquire(workers);
  }
  ~HeldWorkers() { release(); }
  void release() {
    gate.release(workers - released);
    released = workers;
  }

private:
  const int workers = foundation::Background::pool().maxThreadCount();
  int released = 0;
  QSemaphore started, gate;
};

// The photo changes while the first cover is still being decoded: the new
// photo's cover loads, and the first one's late answer is dropped.
TEST_F(CardPhotoTest, ACoverChangedWhileTheFirstDecodesLoadsTheNewOne) {
  const QString first = addPhoto("IMG_1.jpg", taken, {64, 48});
  const QString second = addPhoto("IMG_2.jpg", taken.addingTimeInterval(3600), {30, 40});
  HeldWorkers held;
  creator->entry.set(withText("Walk\nPhotoUID: " + first));
  mount();
  ASSERT_EQ(card().state.selectedPhoto.get()->originalFilename, "IMG_1.jpg");
  ASSERT_TRUE(card().state.isFetchingCoverImage.get());
  creator->entry.set(withText("Walk\nPhotoUID: " + second));
  settle();
  ASSERT_EQ(card().state.selectedPhoto.get()->originalFilename, "IMG_2.jpg");
  held.release();
  finishWork();
  ASSERT_TRUE(card().state.fetchedCoverImage.get());
  EXPECT_EQ(card().state.fetchedCoverImage.get()->size(), QSize(30, 40));
  EXPECT_FALSE(card().state.isFetchingCoverImage.get());
  EXPECT_EQ(host->role("progress"), nullptr);
}

TEST_F(CardPhotoTest, ALocalIdentifierIsTheFallback) {
  addPhoto("IMG_1.jpg", taken);
  const auto asset = assetNamed("IMG_1.jpg");
  ASSERT_TRUE(asset);
  creator->entry.set(withText("Walk\nPhotoUID: " + asset->localIdentifier));
  mount();
  finishWork();
  EXPECT_EQ(card().state.selectedPhoto.get(), asset);
}

TEST_F(CardPhotoTest, ACardWithoutAPhotoLineNeverTakesTheNewestPhoto) {
  addPhoto("IMG_1.jpg", taken);
  creator->entry.set(withText("Walk"));
  mount();
  finishWork();
  EXPECT_FALSE(card().state.setCover.get());
  EXPECT_EQ(card().state.selectedPhoto.get(), std::nullopt);
  // Another card's model publishing the library's photos changes nothing here.
  card().state.photoChecker->photoAssets.set({*assetNamed("IMG_1.jpg")});
  settle();
  EXPECT_EQ(card().state.selectedPhoto.get(), std::nullopt);
}

TEST_F(CardPhotoTest, UnreadableValuesAreLoggedAndSkipped) {
  addPhoto("IMG_1.jpg", taken);
  creator->entry.set(withText("Walk\nPhotoUID: nobar"));
  mount();
  finishWork();
  EXPECT_TRUE(log.contains("Invalid identifier format: <private: 5 chars>"));
  EXPECT_TRUE(log.contains("Failed to fetch asset for identifier: <private: 5 chars>"));
  EXPECT_EQ(card().state.selectedPhoto.get(), std::nullopt);
  creator->entry.set(withText("Walk\nPhotoUID: IMG_1.jpg|yesterday"));
  finishWork();
  EXPECT_TRUE(log.contains("Invalid date string: <private: 9 chars>"));
  EXPECT_EQ(card().state.selectedPhoto.get(), std::nullopt);
  EXPECT_TRUE(card().state.setCover.get());
}

TEST_F(CardPhotoTest, AnImageThatDoesNotDecodeShowsBlue) {
  QDir().mkpath(library().folder());
  QFile broken(library().folder() + "/IMG_9.jpg");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a jpeg");
  broken.close();
  ASSERT_TRUE(library().refreshNow().ok());
  const auto asset = assetNamed("IMG_9.jpg");
  ASSERT_TRUE(asset);
  creator->entry.set(
      withText("Walk\nPhotoUID: " + photoIdentifier(asset->originalFilename, asset->creationDate)));
  mount();
  finishWork();
  ASSERT_EQ(card().state.selectedPhoto.get(), asset);
  EXPECT_TRUE(card().state.showCoverImageError.get());
  EXPECT_FALSE(card().state.fetchedCoverImage.get());
  EXPECT_EQ(host->role("progress"), nullptr);
  EXPECT_NE(host->role("image"), nullptr); // the blue picture
}

TEST_F(CardPhotoTest, AnAttachReloadsAtTwoAndThreeTenthsOfASecondAndTwoInARowBothAct) {
  const QString identifier = addPhoto("IMG_1.jpg", taken);
  const DiaryEntry before = withText("Walk");
  creator->entry.set(before);
  DiaryEntry edited = before;
  edited.text += "\nPhotoUID: " + identifier;
  creator->selectedEntry.set(edited);
  mount();
  finishWork();
  ASSERT_EQ(card().state.selectedPhoto.get(), std::nullopt);
  appStatePhoto->photoAttached(before.id);
  advance(0.1);
  EXPECT_TRUE(card().state.setCover.get());
  EXPECT_TRUE(log.contains("entry and refreshID match"));
  advance(0.1);
  EXPECT_TRUE(log.contains("selected selectedEntry.text:"));
  EXPECT_EQ(log.lines().count("done refresh"), 1);
  EXPECT_FALSE(appStatePhoto->refreshEntryView.get());
  advance(0.1);
  EXPECT_EQ(log.lines().count("done refresh"), 2);
  ASSERT_TRUE(card().state.selectedPhoto.get());
  EXPECT_TRUE(log.contains("Updated selectedPhoto: " + card().state.selectedPhoto.get()->localIdentifier));
  // An attach for an entry without a card leaves the flag raised; the next
  // attach for this card still acts.
  log.clear();
  appStatePhoto->photoAttached(QString("other"));
  advance(0.5);
  EXPECT_TRUE(appStatePhoto->refreshEntryView.get());
  EXPECT_FALSE(log.contains("entry and refreshID match"));
  appStatePhoto->photoAttached(before.id);
  appStatePhoto->photoAttached(before.id);
  advance(0.5);
  // Two attaches in a row: each runs both handlers.
  EXPECT_EQ(log.lines().count("done refresh"), 4);
  EXPECT_FALSE(appStatePhoto->refreshEntryView.get());
}

class CardCompletionTest : public CardFixture {};

// Only a reminder can be completed: an event's card asks the calendar store
// nothing when it appears, so a window's first cards do not wait for the
// store to read every item file.
TEST_F(CardCompletionTest, AnEventCardReadsNoItemFileWhenItAppears) {
  QDir().mkpath(eventStore->calendarsFolder() + "/home");
  QFile file(eventStore->calendarsFolder() + "/home/walk.ics");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:walk\r\nSUMMARY:Walk\r\n"
             "DTSTART:20260101T090000Z\r\nDTEND:20260101T091500Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  file.close();
  // The store's own read of both roots, which a journal store the card makes would begin on a worker.
  for (const auto type : {eventkit::EntityType::event, eventkit::EntityType::reminder}) eventStore->changeCount(type);
  const quint64 parsed = eventkit::EventStore::statistics().filesParsed;
  creator->entry.set(DiaryEntry{.id = "walk", .date = clock.now(), .eventName = "Walk"});
  mount();
  EXPECT_EQ(eventkit::EventStore::statistics().filesParsed, parsed);
  EXPECT_FALSE(card().state.isReminderCompleted.get());
  EXPECT_EQ(card().state.reminderListTitle.get(), std::nullopt);
}

TEST_F(CardCompletionTest, TheCircleWritesCompletedToTheFileAndTheCardGoes) {
  const DiaryEntry reminder = savedReminder("Call mum");
  creator->entry.set(reminder);
  mount();
  ASSERT_TRUE(host->tap(host->symbol("circle.fill")));
  EXPECT_TRUE(fileContents(fileOf(reminder.id)).contains("STATUS:COMPLETED"));
  EXPECT_EQ(host->text("Call mum"), nullptr);
  EXPECT_TRUE(host->presentations().empty());
}

TEST_F(CardCompletionTest, ARefusedSaveRevertsWithAnAlert) {
  const DiaryEntry reminder = savedReminder("Call mum");
  creator->entry.set(reminder);
  mount();
  const QString path = fileOf(reminder.id);
  ReadOnlyFolder list(QFileInfo(path).path());
  if (!list.works()) GTEST_SKIP() << "this file system lets every write through";
  ASSERT_TRUE(host->tap(host->symbol("circle.fill")));
  EXPECT_FALSE(card().state.isReminderCompleted.get());
  ASSERT_EQ(host->presentations().size(), 1u);
  EXPECT_NE(host->text("Error"), nullptr);
  EXPECT_NE(host->text("Call mum"), nullptr);
  EXPECT_FALSE(fileContents(path).contains("STATUS:COMPLETED"));
  EXPECT_TRUE(log.lines().filter("Error saving reminder: ").size() == 1);
}

// A card's deletion, by the trash menu of a selected card or the context menu
// of another: what reaches the store, the card's handler and the app-wide flag.
struct DeleteCase {
  const char* name;
  enum class Shown { savedEvent, savedReminder, missing, withoutIdentifier } shown;
  bool selected;
  int deletions;
  bool raisesFlag;
  const char* alert; // none: no alert
  const char* logged;
};

void PrintTo(const DeleteCase& deleteCase, std::ostream* os) { *os << deleteCase.name; }

class CardDeleteTest : public CardFixture, public testing::WithParamInterface<DeleteCase> {
protected:
  DiaryEntry shownEntry() {
    switch (GetParam().shown) {
    case DeleteCase::Shown::savedEvent:
      return savedEvent("Walk");
    case DeleteCase::Shown::savedReminder:
      return savedReminder("Walk");
    case DeleteCase::Shown::missing:
      return DiaryEntry{.id = "missing", .date = clock.now(), .text = "Walk", .eventName = "Walk"};
    case DeleteCase::Shown::withoutIdentifier:
      return DiaryEntry{.date = clock.now(), .text = "Walk", .eventName = "Walk"};
    }
    return {};
  }
  int deletions = 0;
};

TEST_P(CardDeleteTest, DeletesThroughTheStoreAndTellsWhoNeedsToKnow) {
  const DeleteCase& c = GetParam();
  const DiaryEntry entry = shownEntry();
  const bool saved = c.shown == DeleteCase::Shown::savedEvent || c.shown == DeleteCase::Shown::savedReminder;
  const QString path = saved ? fileOf(entry.id) : QString();
  creator->entry.set(entry);
  mount({.isSelected = c.selected, .onDelete = [this] { ++deletions; }});
  if (c.selected) {
    ASSERT_TRUE(host->tap(host->symbol("trash")));
  } else {
    ASSERT_TRUE(host->secondaryClick(host->text("Walk")));
    ASSERT_TRUE(host->tap("Delete"));
  }
  ASSERT_TRUE(host->tap("Yes"));

  if (saved) {
    EXPECT_FALSE(QFile::exists(path));
  }
  EXPECT_EQ(deletions, c.deletions);
  EXPECT_EQ(deleteTriggered->deleteTriggered.get(), c.raisesFlag);
  EXPECT_FALSE(card().state.isLoading.get());
  if (c.alert) {
    EXPECT_NE(host->text(c.alert), nullptr);
  }
  if (c.logged) {
    EXPECT_TRUE(log.contains(c.logged)) << log.lines().join('\n').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Deletions, CardDeleteTest,
                         testing::Values(
                             // The selected card's event: the flag goes up once the store has answered.
                             DeleteCase{"SelectedEvent", DeleteCase::Shown::savedEvent, true, 1, true,
                                        nullptr, nullptr},
                             DeleteCase{"AnotherCardsReminder", DeleteCase::Shown::savedReminder, false, 1,
                                        false, nullptr, nullptr},
                             DeleteCase{"Refused", DeleteCase::Shown::missing, true, 0, false,
                                        "Event not found", "Error deleting entry: Event not found"},
                             DeleteCase{"WithoutIdentifier", DeleteCase::Shown::withoutIdentifier, true, 0,
                                        false, nullptr, "Entry does not have a valid ID for deletion."}),
                         [](const auto& info) { return std::string(info.param.name); });

class CardSearchTest : public CardFixture {};

TEST_F(CardSearchTest, AChipSearchOpensOneSheetAndAChosenResultClosesIt) {
  const DiaryEntry shown = savedEvent("Morning run #trip #Journal", "Run");
  savedEvent("Packing for the trip", "Pack");
  creator->entry.set(shown);
  mount();
  ASSERT_TRUE(host->tap("trip"));
  ASSERT_EQ(host->presentations().size(), 1u);
  EXPECT_NE(host->text("Search Results for: 'trip'"), nullptr);
  ASSERT_NE(host->text("Pack"), nullptr);
  ASSERT_TRUE(host->tap("Pack"));
  EXPECT_EQ(creator->selectedEntry.get(), std::nullopt);
  advance(0.1);
  ASSERT_TRUE(creator->selectedEntry.get());
  EXPECT_EQ(creator->selectedEntry.get()->eventName, "Pack");
  EXPECT_EQ(host->presentations().size(), 1u);
  advance(0.5);
  EXPECT_TRUE(host->presentations().empty());
}

TEST_F(CardSearchTest, ASearchWithoutResultsOpensNoSheetAndOnlyTheLatestSearchApplies) {
  // An entry outside the store's window: its own words are found nowhere.
  creator->entry.set(
      DiaryEntry{.id = "unsaved", .date = clock.now(), .text = "Run #nowhere", .eventName = "Run"});
  savedEvent("Run", "Run");
  mount();
  ASSERT_TRUE(host->tap("nowhere"));
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_EQ(card().state.searchText.get(), "nowhere");
  EXPECT_TRUE(card().state.searchResults.get().empty());
  // Two searches under way, answered out of order: the first reads the
  // store's files and answers after the second, which is refused at once for
  // want of access. The earlier one's answer is dropped.
  cardbehaviour::performSearch(card().state, "Run");
  eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::event,
                                                  eventkit::AuthorizationStatus::denied);
  cardbehaviour::performSearch(card().state, "Walk");
  settle();
  EXPECT_TRUE(log.contains("Failed to fetch entries: Calendar access not granted."));
  EXPECT_TRUE(log.contains("Match found: <private: 3 chars>")) << "the first search found its entry";
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_TRUE(card().state.searchResults.get().empty());
  EXPECT_EQ(card().state.searchText.get(), "Walk");
}

} // namespace
