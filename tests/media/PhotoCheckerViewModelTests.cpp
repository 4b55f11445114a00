/*
 * Runs PhotoCheckerViewModel against JPEG files whose EXIF dates the tests choose. The base
 * fixture looks photos up by "name|date" identifiers, one derived fixture finds an entry's
 * thumbnail by date, and the other records what a model registered for library changes publishes.
 * They share PhotoLibrary::shared(), so a written file counts once that library has read the
 * folder, and an injected authorization has to be lifted again. Waiting comes in a fixed order:
 * background work first, then the manual clock, which delivers its results on the main queue.
 */
#include "media/PhotoCheckerViewModel.h"

#include "PhotoFiles.h"
#include "TestEnvironment.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/Settings.h"
#include "photos/PhotoLibrary.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// Lives in the global namespace beside QString so that GoogleTest finds it; without it a failure
// would show the string as a container of characters.
inline void PrintTo(const QString& string, std::ostream* os) { *os << '"' << string.toStdString() << '"'; }

using foundation::Date;
using photos::AuthorizationStatus;
using phototest::Exif;

namespace {

// 2024-05-01 08:47:33.120 UTC
constexpr Date taken = Date::since1970(1714553253.12);

class PhotoCheckerTest : public testing::Test {
protected:
  void SetUp() override { QDir().mkpath(folder); }
  // The shared library outlives the test. Background work is finished while the test's folder and
  // settings still exist, and the injected authorization is lifted so that the next test starts
  // without it.
  void TearDown() override {
    foundation::Background::waitForIdle();
    photos::PhotoLibrary::shared().injectAuthorization(std::nullopt);
  }

  // EXIF date text holds whole seconds and the sub-second field is left empty, so `taken` is
  // stored as 08:47:33, without its .120.
  void write(const QString& name, Date date) {
    phototest::writeJpeg(folder + '/' + name, {8, 8}, Exif{phototest::exifDateText(date), "+00:00", {}, 0});
  }
  // The shared library, the journal store's too, with the folder's files
  // indexed and its change notices delivered.
  photos::PhotoLibrary& library() {
    // The order matters: the refresh indexes the files, the wait lets background readings finish,
    // and the clock then delivers the notices they queued. A model built afterwards does not
    // receive these changes as new ones.
    photos::PhotoLibrary& shared = photos::PhotoLibrary::shared();
    EXPECT_TRUE(shared.refreshNow().ok());
    foundation::Background::waitForIdle();
    clock.runUntilIdle();
    return shared;
  }
  // Runs one identifier lookup on a fresh model and returns the file names found, in published
  // order. On the way it checks the clearing that happens inside the call and the identifiers
  // recorded with the answer.
  QStringList lookUp(const QStringList& identifiers) {
    photos::PhotoLibrary& opened = library();
    PhotoCheckerViewModel model(std::make_shared<AuthorizationManager>(), opened);
    // Stale values in both properties, so that the two checks right after the call can tell
    // clearing from having been empty all along.
    model.photoAssets.set({photos::Asset{}});
    model.lookedUpIdentifiers.set({"IMG_0.jpg|2024-05-01T08:47:33.120Z"});
    model.fetchPhotosByIdentifiers(identifiers);
    EXPECT_TRUE(model.photoAssets.get().empty()); // cleared at once
    EXPECT_TRUE(model.lookedUpIdentifiers.get().isEmpty());
    clock.runUntilIdle();
    // The whole request is recorded, including identifiers that were malformed or matched nothing.
    EXPECT_EQ(model.lookedUpIdentifiers.get(), identifiers); // what the assets answer
    QStringList names;
    for (const photos::Asset& asset : model.photoAssets.get()) names << asset.originalFilename;
    return names;
  }

  // Declared before picturesFolder, which is initialized from it.
  QString folder = testsupport::temporaryHome() + "/Pictures";
  foundation::ScopedSetting picturesFolder{"picturesFolder", folder};
  foundation::ManualClock clock;
  foundation::LogCapture log;
};

TEST_F(PhotoCheckerTest, FindsPhotosOfTheSameNameWithinAMinuteOfTheDate) {
  // Stored as 08:48:33, this is 59.88 seconds from the requested 08:47:33.120 and matches.
  // IMG_2.jpg is stored as 08:46:32, 61.12 seconds away, and does not.
  write("IMG_1.jpg", taken.addingTimeInterval(60));
  write("IMG_2.jpg", taken.addingTimeInterval(-61));
  // The date fits but the case of the name differs, so it must not appear in the answer.
  write("img_1.JPG", taken);
  write("IMG_3.jpg", taken.addingTimeInterval(-30));
  // Results follow the order of the request, and an identifier given twice yields its photo twice.
  // The doubled bar in the third one is accepted because the empty part between the bars does not
  // count.
  EXPECT_EQ(lookUp({"IMG_1.jpg|2024-05-01T08:47:33.120Z", "IMG_2.jpg|2024-05-01T08:47:33.120Z",
                    "IMG_3.jpg||2024-05-01T08:47:33.120Z", "IMG_1.jpg|2024-05-01T08:47:33.120Z"}),
            (QStringList{"IMG_1.jpg", "IMG_3.jpg", "IMG_1.jpg"}));
}

TEST_F(PhotoCheckerTest, SkipsIdentifiersThatDoNotSplitOrWhoseDateDoesNotParse) {
  write("IMG_1.jpg", taken);
  struct Case {
    QString identifier;
    QString logLine;
  };
  // Two non-empty parts are required: the first case has three, the next two have one each. The
  // last one splits well but its date lacks fractional seconds, so the log masks the 20 characters
  // of the date alone, not the 30 of the identifier.
  const Case cases[] = {
      {"IMG_1.jpg|2024-05-01T08:47:33.120Z|x", "Invalid identifier format: <private: 36 chars>"},
      {"|2024-05-01T08:47:33.120Z", "Invalid identifier format: <private: 25 chars>"},
      {"IMG_1.jpg|", "Invalid identifier format: <private: 10 chars>"},
      {"IMG_1.jpg|2024-05-01T08:47:33Z", "Invalid date string: <private: 20 chars>"},
  };
  for (const Case& c : cases) {
    // Otherwise a line left by an earlier case could satisfy the check.
    log.clear();
    EXPECT_TRUE(lookUp({c.identifier}).isEmpty()) << c.identifier.toStdString();
    EXPECT_TRUE(log.contains(c.logLine)) << log.lines().join("\n").toStdString();
  }
}

TEST_F(PhotoCheckerTest, AnEmptyListPublishesNoAssets) { EXPECT_TRUE(lookUp({}).isEmpty()); }

TEST_F(PhotoCheckerTest, EachLookupHearsItsOwnAnswer) {
  write("IMG_1.jpg", taken);
  PhotoCheckerViewModel model(std::make_shared<AuthorizationManager>(), library());
  // Sized up front because the callbacks index it. Each appends "answered" last, which tells an
  // empty answer from a callback that never ran.
  std::vector<QStringList> answers(2);
  auto names = [&](int lookup) {
    // The lookup number is captured by value, since the parameter of `names` no longer exists when
    // the answer arrives.
    return [&answers, lookup](const std::vector<photos::Asset>& assets) {
      for (const photos::Asset& asset : assets) answers[lookup] << asset.originalFilename;
      answers[lookup] << "answered";
    };
  };
  model.fetchPhotosByIdentifiers({"IMG_1.jpg|2024-05-01T08:47:33.120Z"}, names(0));
  // Started before the first lookup has answered. The first callback still gets its own match,
  // while the published list ends as this lookup's empty result.
  model.fetchPhotosByIdentifiers({}, names(1));
  clock.runUntilIdle();
  EXPECT_EQ(answers[0], (QStringList{"IMG_1.jpg", "answered"}));
  EXPECT_EQ(answers[1], (QStringList{"answered"}));
  EXPECT_TRUE(model.photoAssets.get().empty()); // the later lookup's answer
}

// The date lookup of an entry dated `taken`, with photo access granted to its store.
class PhotoDateLookupTest : public PhotoCheckerTest {
protected:
  // The base version creates the folder, so it has to run too. Access is set on the store
  // directly, without a request.
  void SetUp() override {
    PhotoCheckerTest::SetUp();
    store->isPhotoLibraryAuthorized.set(true);
  }
  std::unique_ptr<PhotoCheckerViewModel> model(photos::PhotoLibrary& opened) {
    return std::make_unique<PhotoCheckerViewModel>(store, opened);
  }
  // Runs the lookup's decoding and main-queue answers to their end.
  void settle(const PhotoCheckerViewModel& checker, bool thumbnailExpected = true) {
    // Tests that expect no thumbnail pass false, as this wait would run to its limit for them. Its
    // result is not checked here: a thumbnail that fails to appear shows up in the caller's
    // assertions.
    if (thumbnailExpected) clock.runUntil([&] { return checker.hasThumbnail(entry.id); }, 5);
    foundation::Background::waitForIdle();
    clock.runUntilIdle();
  }
  std::shared_ptr<AuthorizationManager> store = std::make_shared<AuthorizationManager>();
  const Date at = Date::since1970(1714553253); // a whole second, as EXIF dates without sub-seconds are
  DiaryEntry entry{.id = "entry-1", .date = at};
};

TEST_F(PhotoDateLookupTest, TheEarliestImageWithinASecondGivesTheThumbnail) {
  // Written first although it is the later photo, so taking the first file written would give a
  // landscape thumbnail. Both photos lie exactly one second from the entry, which makes the bounds
  // of the range inclusive.
  phototest::writeJpeg(folder + "/IMG_late.jpg", {300, 200},
                       Exif{phototest::exifDateText(at.addingTimeInterval(1)), "+00:00", {}, 0});
  phototest::writeJpeg(folder + "/IMG_early.jpg", {200, 300},
                       Exif{phototest::exifDateText(at.addingTimeInterval(-1)), "+00:00", {}, 0});
  auto checker = model(library());
  checker->refreshPhotos(entry);
  settle(*checker);

  // Has to stop the test on failure, because at() below throws for a missing entry.
  ASSERT_TRUE(checker->hasThumbnail("entry-1"));
  const QImage thumbnail = checker->thumbnails.get().at("entry-1");
  EXPECT_LT(thumbnail.width(), thumbnail.height()) << "the earliest, portrait image";
  EXPECT_TRUE(checker->hasPhotosInRange.get());
  EXPECT_EQ(checker->startDate.get(), at.addingTimeInterval(-1));
  EXPECT_EQ(checker->endDate.get(), at.addingTimeInterval(1));
  EXPECT_TRUE(log.contains("Photos found: 2")) << log.lines().join("\n").toStdString();

  // Without forcing, an entry that has its thumbnail is only logged.
  log.clear();
  // Serves as a probe: a lookup that ran would find the two photos and set it back to true.
  checker->hasPhotosInRange.set(false);
  checker->refreshPhotos(entry);
  settle(*checker);
  EXPECT_EQ(log.lines().size(), 1);
  EXPECT_TRUE(log.lines().value(0).startsWith("Refreshing photos for entry date: "));
  EXPECT_FALSE(checker->hasPhotosInRange.get());

  checker->refreshPhotos(entry, true);
  // The thumbnail is already there, so the wait for it ends at once and the background wait covers
  // the forced lookup.
  settle(*checker);
  EXPECT_TRUE(checker->hasPhotosInRange.get());
}

TEST_F(PhotoDateLookupTest, AnImageOneAndAHalfSecondsAwayIsIgnored) {
  // One second plus the sub-second text "500" puts the photo at 1.5 seconds, outside the range of
  // one second either way.
  phototest::writeJpeg(folder + "/IMG_1.jpg", {8, 8},
                       Exif{phototest::exifDateText(at.addingTimeInterval(1)), "+00:00", "500", 0});
  auto checker = model(library());
  checker->refreshPhotos(entry);
  settle(*checker, false);
  EXPECT_FALSE(checker->hasThumbnail("entry-1"));
  EXPECT_FALSE(checker->hasPhotosInRange.get());
  EXPECT_TRUE(log.contains("Photos found: 0"));
}

TEST_F(PhotoDateLookupTest, WithoutPhotoAccessTheStoreIsAsked) {
  write("IMG_1.jpg", taken);
  // Takes back the grant made in SetUp. The file's stored second equals the entry's date, so only
  // the missing access keeps it from being found.
  store->isPhotoLibraryAuthorized.set(false);
  auto checker = model(library());
  checker->refreshPhotos(entry);
  settle(*checker, false);
  EXPECT_TRUE(log.contains("Photo library authorization not granted 2."));
  EXPECT_FALSE(checker->hasThumbnail("entry-1"));
  EXPECT_FALSE(checker->hasPhotosInRange.get());
  // A refused lookup leaves the range unset instead of publishing an empty one.
  EXPECT_EQ(checker->startDate.get(), std::nullopt);
}


// Models registered with the library: what they publish, and when.
class PhotoLibraryModelTest : public PhotoCheckerTest {
protected:
  // Every publication of `photoAssets` from now on, as file names.
  void record(PhotoCheckerViewModel& model) {
    subscription = model.photoAssets.publisher().sink([this](const std::vector<photos::Asset>& assets) {
      QStringList names;
      for (const photos::Asset& asset : assets) names << asset.originalFilename;
      published.push_back(names);
    });
    // Drops the current list, which the subscription may deliver as soon as it is made.
    published.clear();
  }
  // The library notices a file written since the last look. A background
  // reading still running (one the last settle started, say) may take the
  // change first and find nothing left for this one: its answer is waited for too.
  void deliverChanges() {
    // On failure this leaves only the helper: the calling test goes on, marked as failed.
    ASSERT_TRUE(photos::PhotoLibrary::shared().refreshNow().ok());
    settle();
  }
  // The content is plain text, so the name alone makes the library list it as a video.
  void addVideo(const QString& name) {
    QFile file(folder + '/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("listed, never decoded");
  }
  // The access answer and the folder reading that the access request starts
  // are in, so no later write is caught half done.
  void settle() {
    foundation::Background::waitForIdle();
    clock.runUntilIdle();
  }
  // For tests that need a model past its first publication; the files written so far are indexed
  // before it is built.
  std::unique_ptr<PhotoCheckerViewModel> startedModel() {
    auto model = std::make_unique<PhotoCheckerViewModel>(std::make_shared<AuthorizationManager>(), library());
    settle();
    return model;
  }

  std::vector<QStringList> published;
  ui::Cancellable subscription;
};

TEST_F(PhotoLibraryModelTest, AModelWithoutALookupShowsTheNewestImagesAndFollowsChanges) {
  write("IMG_1.jpg", taken);
  write("IMG_2.jpg", taken.addingTimeInterval(60));
  addVideo("clip.mp4");
  auto model = std::make_unique<PhotoCheckerViewModel>(std::make_shared<AuthorizationManager>(), library());
  // Subscribed before settling so that the very first publication is caught, which startedModel()
  // would already have let pass.
  record(*model);
  settle();
  EXPECT_EQ(published, (std::vector<QStringList>{{"IMG_2.jpg", "IMG_1.jpg"}})) << "newest first, no video";
  EXPECT_EQ(model->loadMostRecentPhotos(1), std::vector<photos::Asset>{model->photoAssets.get().front()});

  published.clear();
  write("IMG_3.jpg", taken.addingTimeInterval(120));
  deliverChanges();
  // A change publishes an empty list and then the full one, so a subscriber sees both steps.
  EXPECT_EQ(published, (std::vector<QStringList>{{}, {"IMG_3.jpg", "IMG_2.jpg", "IMG_1.jpg"}}));
  EXPECT_TRUE(model->lookedUpIdentifiers.get().isEmpty());

  // A model that ended hears nothing more.
  model.reset();
  // No expectation follows; the point is that delivering this change must not reach the destroyed
  // model.
  write("IMG_4.jpg", taken.addingTimeInterval(180));
  deliverChanges();
}

TEST_F(PhotoLibraryModelTest, AModelThatLookedUpKeepsItsEntrysPhotosThroughAccessChangesAndResets) {
  write("IMG_1.jpg", taken);
  // Never matches the identifier, so it would give away a fall back to the newest images.
  write("IMG_2.jpg", taken.addingTimeInterval(10));
  const QStringList identifiers{"IMG_1.jpg|2024-05-01T08:47:33.120Z"};
  auto model = std::make_unique<PhotoCheckerViewModel>(std::make_shared<AuthorizationManager>(), library());
  record(*model);
  // Looked up before the access answer: the answer runs the lookup again.
  model->fetchPhotosByIdentifiers(identifiers);
  settle();
  // Only the last publication is compared, because the lookup ran twice and each run empties the
  // list first.
  EXPECT_EQ(published.back(), QStringList{"IMG_1.jpg"});
  EXPECT_EQ(model->lookedUpIdentifiers.get(), identifiers);

  // A lookup empties the list at once and publishes its matches a turn later.
  published.clear();
  // Queued ahead of the lookup as a marker. The empty list lands before it, which shows the
  // clearing is immediate, and the matches land after it, which shows they wait for a later turn.
  foundation::MainQueue::async([this] { published.push_back({"the turn queued before"}); });
  model->fetchPhotosByIdentifiers(identifiers);
  clock.runUntilIdle();
  EXPECT_EQ(published, (std::vector<QStringList>{{}, {"the turn queued before"}, {"IMG_1.jpg"}}));

  // A change runs the lookup again.
  published.clear();
  // The same file name in a subfolder, 30 seconds later and so within the minute. Identifiers
  // match on the name without its folder, hence two results.
  write("Trips/IMG_1.jpg", taken.addingTimeInterval(30));
  deliverChanges();
  EXPECT_EQ(published, (std::vector<QStringList>{{}, {"IMG_1.jpg", "IMG_1.jpg"}}));

  published.clear();
  model->resetPhotoLibraryReference();
  // The reset may publish an empty list first, so the wait is for one with content. The size is
  // tested first because back() on an empty vector is undefined.
  ASSERT_TRUE(clock.runUntil([&] { return !published.empty() && !published.back().isEmpty(); }, 5));
  EXPECT_EQ(published.back(), (QStringList{"IMG_1.jpg", "IMG_1.jpg"}));
  EXPECT_EQ(model->lookedUpIdentifiers.get(), identifiers);
}

TEST_F(PhotoLibraryModelTest, RefusedAccessAtStartLeavesTheModelUnregistered) {
  write("IMG_1.jpg", taken);
  photos::PhotoLibrary& shared = library();
  shared.injectAuthorization(AuthorizationStatus::denied, AuthorizationStatus::denied);
  auto model = startedModel();
  EXPECT_TRUE(log.contains("Authorization to photo library was denied."));

  // With access back, silence after the next change can only come from the missing registration,
  // not from the refusal.
  shared.injectAuthorization(std::nullopt);
  record(*model);
  write("IMG_2.jpg", taken.addingTimeInterval(60));
  deliverChanges();
  EXPECT_TRUE(published.empty());
}

// The forced reinit is logged only when domain and code both match: the last two cases each change
// one of them. In every case the model must still find the unseen file and hear the next change.
TEST_F(PhotoLibraryModelTest, AResetRenewsTheRegistrationWhateverTheEmptyChangeAnswers) {
  const struct {
    const char* name;
    std::optional<foundation::Error> changeError;
    bool logsForcedReinit;
  } cases[] = {
      {"success", std::nullopt, false},
      {"stale library", foundation::Error{"com.apple.photos.error", 41015, "stale"}, true},
      {"another code", foundation::Error{"com.apple.photos.error", 41016, "other"}, false},
      {"another domain", foundation::Error{"PHPhotosErrorDomain", 41015, "other"}, false},
  };
  // Counts on across the cases, which share one folder. Each case adds three files, so the first
  // uses IMG_0 to IMG_2 and the second starts at IMG_3. Dates grow by 60 seconds per file, so the
  // file added last is the newest.
  int added = 0;
  const auto addNext = [&] {
    const QString name = QString("IMG_%1.jpg").arg(added);
    write(name, taken.addingTimeInterval(60 * added));
    ++added;
    return name;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    addNext();
    auto model = startedModel();
    // Written unseen: the reset has the library read its folder again.
    const QString unseen = addNext();
    // Has to be in place before the reset, whose library change takes this result.
    if (c.changeError) photos::PhotoLibrary::shared().injectNextChangeResult(*c.changeError);
    log.clear();
    model->resetPhotoLibraryReference();
    // Gives an empty string for an empty list, since front() would be undefined there and the list
    // can be empty during the reset.
    const auto newest = [&] {
      return model->photoAssets.get().empty() ? QString() : model->photoAssets.get().front().originalFilename;
    };
    ASSERT_TRUE(clock.runUntil([&] { return newest() == unseen; }, 20));
    settle(); // the folder readings the reset started are over
    EXPECT_EQ(log.contains("Detected 41015 error from Photos library. Attempting forced reinit."),
              c.logsForcedReinit);

    // Registered again: the next change reaches the model.
    const QString next = addNext();
    deliverChanges();
    EXPECT_EQ(newest(), next);
  }
}

TEST_F(PhotoLibraryModelTest, AResetWithoutAccessLeavesTheModelUnregistered) {
  write("IMG_1.jpg", taken);
  auto model = startedModel();
  ASSERT_EQ(model->photoAssets.get().size(), 1u);
  photos::PhotoLibrary::shared().injectAuthorization(AuthorizationStatus::denied, AuthorizationStatus::denied);
  // The reset ends the old registration and, with access denied, makes no new one. Restoring
  // access afterwards does not register the model by itself.
  model->resetPhotoLibraryReference();
  clock.runUntilIdle();
  EXPECT_TRUE(log.contains("Photo library authorization denied."));

  photos::PhotoLibrary::shared().injectAuthorization(std::nullopt);
  record(*model);
  write("IMG_2.jpg", taken.addingTimeInterval(60));
  deliverChanges();
  EXPECT_TRUE(published.empty());
}

TEST_F(PhotoLibraryModelTest, GroupsADaysImagesByTheLocalHalfHourAsReadInGMT) {
  // Must be in force before the model works out days and half hours. With local time two hours
  // ahead, d.jpg at 00:10 is still the previous day in UTC, yet belongs to this day.
  foundation::ScopedCalendarPreferences twoHoursEast(foundation::Locale("en_US"),
                                                     foundation::TimeZone("Africa/Johannesburg"));
  const auto local = [](const char* time) { return Exif{QString("2024:05:01 ") + time, "+02:00", {}, 0}; };
  phototest::writeJpeg(folder + "/a.jpg", {8, 8}, local("10:47:33"));
  phototest::writeJpeg(folder + "/b.jpg", {8, 8}, local("10:30:00"));
  phototest::writeJpeg(folder + "/c.jpg", {8, 8}, local("11:02:00"));
  phototest::writeJpeg(folder + "/d.jpg", {8, 8}, local("00:10:00"));
  // Midnight of the next day is already outside, while 23:59:59 of the day before is not yet
  // inside.
  phototest::writeJpeg(folder + "/next-day.jpg", {8, 8}, Exif{"2024:05:02 00:00:00", "+02:00", {}, 0});
  phototest::writeJpeg(folder + "/day-before.jpg", {8, 8}, Exif{"2024:04:30 23:59:59", "+02:00", {}, 0});
  auto store = std::make_shared<AuthorizationManager>();
  PhotoCheckerViewModel model(store, library());
  const Date day = Date::since1970(1714553253); // 10:47:33 local

  // The map is read as soon as the call returns, so the callback must run within the call or not
  // at all. A later callback would write to a local that is gone.
  const auto groupsOf = [&] {
    std::map<QString, QStringList> named;
    model.fetchAndGroupPhotos(day, [&](const PhotoCheckerViewModel::PhotoGroups& groups) {
      for (const auto& [start, assets] : groups)
        for (const photos::Asset& asset : assets) named[start.toQDateTime().toUTC().toString(Qt::ISODate)] << asset.originalFilename;
    });
    return named;
  };
  EXPECT_TRUE(groupsOf().empty()) << "without the store's photo access";
  store->isPhotoLibraryAuthorized.set(true);
  // Keys carry local clock time labelled as GMT: a.jpg at 10:47:33 local falls under 10:30Z, not
  // 08:30Z. A photo exactly on the half hour opens its group, and within a group the oldest comes
  // first.
  const std::map<QString, QStringList> expected{{"2024-05-01T00:00:00Z", {"d.jpg"}},
                                                {"2024-05-01T10:30:00Z", {"b.jpg", "a.jpg"}},
                                                {"2024-05-01T11:00:00Z", {"c.jpg"}}};
  EXPECT_EQ(groupsOf(), expected);
  EXPECT_TRUE(log.contains("Found 3 groups of photos."));
  EXPECT_TRUE(log.contains("Group on 2024-05-01T10:30:00.000Z: 2 photos."));

  QStringList day1;
  for (const photos::Asset& asset : model.loadAssetsForDay(DiaryEntry{.date = day})) day1 << asset.originalFilename;
  // Sorted because the test makes no demand on the order of a day's assets.
  day1.sort();
  EXPECT_EQ(day1, (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
}

} // namespace
