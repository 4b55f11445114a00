/*
 * Tests PhotoLibrary against a real picture folder and a SQLite index, both in temporary places.
 * Tests write files, open a library whose refresh reads them into the index, and then query
 * assets, albums and counts. Changes, authorization requests and observer calls answer through the
 * main queue, which the fixture's ManualClock drives, so a test has to run the clock before it
 * reads such an answer. Opening a second library on the same index stands for a restart, and on
 * another index path for a rebuild from the files alone.
 */
#include "PhotoFiles.h"
#include "TestEnvironment.h"
#include "foundation/MainQueue.h"
#include "foundation/Paths.h"
#include "photos/PhotoLibrary.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace photos;
using foundation::Date;
using phototest::Exif;
using phototest::writeJpeg;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

// 2024-05-01 08:00:00 UTC
constexpr Date base = Date::since1970(1714550400);

// Keeps the order of the result, so tests can check sorting as well as content.
QStringList namesOf(const FetchResult& result) {
  QStringList names;
  for (const Asset& asset : result) names.append(asset.originalFilename);
  return names;
}

// The explicit offset keeps the creation date independent of the machine's time zone. The text has
// whole seconds, so dates compare exactly when the input has no fraction.
Exif utcExif(Date date) { return {phototest::exifDateText(date), "+00:00", {}, 0}; }

// Registered by address and declared after the library in the tests, so it is destroyed first;
// each test therefore unregisters it before it ends.
class Recorder : public PhotoLibraryChangeObserver {
public:
  void photoLibraryDidChange(const PhotoLibraryChange& change) override { changes.push_back(change); }
  std::vector<PhotoLibraryChange> changes;
};

class PhotoLibraryTest : public testing::Test {
protected:
  QString folder = testsupport::temporaryHome() + "/Pictures";
  QString indexPath = foundation::Paths::dataDirectory() + "/photos/index.sqlite";
  foundation::ManualClock clock;
  // Work still running (a decode for the cache, a refresh) must not outlive the clock.
  void TearDown() override { foundation::Background::waitForIdle(); }

  // Returns a library that already knows the files written so far, because refreshNow() has
  // finished before the return. Without an argument it uses the fixture's index, so a second call
  // in one test reopens the same one. The check is an EXPECT since a gtest ASSERT cannot be used
  // in a function that returns a value.
  std::unique_ptr<PhotoLibrary> open(const QString& index = {}) {
    QDir().mkpath(folder);
    auto library = std::make_unique<PhotoLibrary>(folder, index.isEmpty() ? indexPath : index);
    EXPECT_TRUE(library->refreshNow().ok());
    return library;
  }
  QString file(const QString& relativePath) const { return folder + '/' + relativePath; }

  // Lets folder events arrive and moves time past the coalescing interval
  // until `done` holds.
  bool waitFor(const std::function<bool()>& done) {
    // At most 100 rounds, so a condition that is not met fails the test instead of hanging it.
    // Each round waits for the background work that the clock has set off and only then drains the
    // main queue, where that work reports.
    for (int round = 0; round < 100 && !done(); ++round) {
      clock.runUntil(done, 0.05);
      clock.advance(0.5);
      foundation::Background::waitForIdle();
      clock.runUntilIdle();
    }
    // Asked once more because the last round may have been the one that fulfilled it.
    return done();
  }
};

// The index names the user's pictures: it and its write-ahead file are the
// owner's alone, whatever the umask, also where an older index was wider.
TEST_F(PhotoLibraryTest, TheIndexIsTheOwnersAlone) {
  const QString index = foundation::Paths::dataDirectory() + "/photos/private.sqlite";
  // With a umask of 0 nothing is masked out, so the narrow mode can only come from the library
  // itself.
  const testsupport::ScopedUmask umask(0);
  writeJpeg(file("one.jpg"));
  {
    // The inner scope closes this library before the modes are widened and the index is opened
    // again.
    auto library = open(index);
    EXPECT_EQ(testsupport::fileMode(index), 0600u);
    EXPECT_EQ(testsupport::fileMode(index + "-wal"), 0600u);
  }
  for (const QString& path : {index, index + "-wal"}) {
    // SQLite normally deletes the write-ahead file when the last connection closes, so it may be
    // missing here.
    if (QFile::exists(path)) {
      ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    }
  }
  auto reopened = open(index);
  // A new picture gives the refresh something to write, so that the write-ahead file is in use
  // when its mode is checked.
  writeJpeg(file("two.jpg"));
  ASSERT_TRUE(reopened->refreshNow().ok());
  EXPECT_EQ(testsupport::fileMode(index), 0600u);
  EXPECT_EQ(testsupport::fileMode(index + "-wal"), 0600u);
}

TEST_F(PhotoLibraryTest, CreationDateComesFromExifThenFileTimes) {
  // The cases step down in what the file offers: a date with offset, one with a fraction as well,
  // one without offset that is read as local time, an all-zero date that counts as none, and no
  // EXIF at all.
  writeJpeg(file("offset.jpg"), {8, 8}, Exif{"2024:05:01 10:47:33", "+02:00", {}, 0});
  writeJpeg(file("subseconds.jpg"), {8, 8}, Exif{"2024:05:01 10:47:33", "-03:30", "120", 0});
  writeJpeg(file("local.jpg"), {8, 8}, Exif{"2024:05:01 10:47:33", {}, {}, 0});
  writeJpeg(file("zero.jpg"), {8, 8}, Exif{"0000:00:00 00:00:00", {}, {}, 0});
  writeJpeg(file("plain.jpg"));
  // A date in the past, so that the file's modification time cannot be mistaken for the time of
  // the test run.
  const QDateTime modified = QDateTime::fromSecsSinceEpoch(1577880000, Qt::UTC); // 2020-01-01 12:00 UTC
  for (const char* name : {"zero.jpg", "plain.jpg"}) {
    QFile touched(file(name));
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(modified, QFileDevice::FileModificationTime));
  }

  // Birth time where the file system records it, else the modification time.
  const auto fileDate = [&](const char* name) {
    // setFileTime() changes the modification time but not the birth time, so the expected date
    // depends on the file system. The kernel sets STATX_BTIME in stx_mask only if it filled in a
    // birth time.
    struct statx times {};
    EXPECT_EQ(statx(AT_FDCWD, QFile::encodeName(file(name)).constData(), 0, STATX_BTIME, &times), 0);
    return (times.stx_mask & STATX_BTIME)
               ? Date::since1970(double(times.stx_btime.tv_sec) + times.stx_btime.tv_nsec / 1e9)
               : Date::fromQDateTime(modified);
  };
  const Date localWallClock =
      Date::fromQDateTime(QDateTime(QDate(2024, 5, 1), QTime(10, 47, 33), Qt::LocalTime));

  // Opened only after the file times are set, since the refresh in open() reads them.
  auto library = open();
  std::map<QString, Date> dates;
  for (const Asset& asset : library->fetchAssets(MediaType::image))
    dates[asset.originalFilename] = asset.creationDate;

  EXPECT_EQ(dates.at("offset.jpg"), Date::since1970(1714553253));                       // 08:47:33 UTC
  EXPECT_NEAR(dates.at("subseconds.jpg").timeIntervalSince1970(), 1714573053.12, 1e-6); // 14:17:33.12 UTC
  EXPECT_EQ(dates.at("local.jpg"), localWallClock);
  EXPECT_NEAR(dates.at("zero.jpg").timeIntervalSince(fileDate("zero.jpg")), 0, 1e-6);
  EXPECT_NEAR(dates.at("plain.jpg").timeIntervalSince(fileDate("plain.jpg")), 0, 1e-6);
}

TEST_F(PhotoLibraryTest, TopLevelFoldersAreAlbums) {
  // Belongs to no album but still appears among all images.
  writeJpeg(file("loose.jpg"));
  writeJpeg(file("Holidays/beach.jpg"));
  // A picture in a nested folder counts towards the top-level album, and its extension is matched
  // whatever the case.
  writeJpeg(file("Holidays/Day 2/dunes.JPG"));
  // Both kinds of quote in the folder name check that it passes through the index and its queries
  // unchanged.
  writeJpeg(file("Bob's \"work\"/board.jpeg"));
  // Names starting with a dot are skipped, both as a folder and as a file inside a visible album.
  writeJpeg(file(".cache/hidden.jpg"));
  writeJpeg(file("Holidays/.secret.jpg"));
  QDir().mkpath(file("Empty"));
  QFile notes(file("Holidays/notes.txt"));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));

  auto library = open();
  const auto albums = library->fetchTopLevelUserCollections();
  // Albums come sorted by title and include empty ones. The count is asserted because the lines
  // below index into the list.
  ASSERT_EQ(albums.size(), 3u);
  EXPECT_EQ(albums[0].localizedTitle, "Bob's \"work\"");
  EXPECT_EQ(albums[1].localizedTitle, "Empty");
  EXPECT_EQ(albums[2].localizedTitle, "Holidays");

  EXPECT_THAT(namesOf(library->fetchAssetsInAssetCollection(albums[2])),
              UnorderedElementsAre("beach.jpg", "dunes.JPG"));
  EXPECT_THAT(namesOf(library->fetchAssetsInAssetCollection(albums[0])), ElementsAre("board.jpeg"));
  EXPECT_TRUE(library->fetchAssetsInAssetCollection(albums[1]).isEmpty());
  EXPECT_THAT(namesOf(library->fetchAssets(MediaType::image)),
              UnorderedElementsAre("loose.jpg", "beach.jpg", "dunes.JPG", "board.jpeg"));
  EXPECT_EQ(library->fetchAssetsInAssetCollection(albums[2]).objectAt(0).albumName, "Holidays");
}

TEST_F(PhotoLibraryTest, DateWindowsAtTheSecondEdges) {
  // One picture on each edge of a minute around `base`, and one a second to either side of it.
  for (const int offset : {-61, -60, -1, 0, 1, 60, 61})
    writeJpeg(file(QString("at%1.jpg").arg(offset)), {8, 8}, utcExif(base.addingTimeInterval(offset)));
  auto library = open();

  struct Case {
    int from, to;
    CreationDateRange::End end;
    QStringList expected;
  };
  // `end` decides only about the upper edge: with -60 to 60 excluded, at-60.jpg stays and at60.jpg
  // goes. From 0 to 0 therefore finds one picture when the end is included and none when it is
  // excluded.
  const Case cases[] = {
      {-60,
       60,
       CreationDateRange::End::included,
       {"at-60.jpg", "at-1.jpg", "at0.jpg", "at1.jpg", "at60.jpg"}},
      {-60, 60, CreationDateRange::End::excluded, {"at-60.jpg", "at-1.jpg", "at0.jpg", "at1.jpg"}},
      {-1, 1, CreationDateRange::End::included, {"at-1.jpg", "at0.jpg", "at1.jpg"}},
      {0, 0, CreationDateRange::End::included, {"at0.jpg"}},
      {0, 0, CreationDateRange::End::excluded, {}},
      {2, 59, CreationDateRange::End::included, {}},
  };
  for (const Case& c : cases) {
    FetchOptions options;
    options.predicate = {base.addingTimeInterval(c.from), base.addingTimeInterval(c.to), c.end};
    // `true` sorts oldest first, which fixes the order the expected lists are written in.
    options.sortDescriptors = {{SortDescriptor::Key::creationDate, true}};
    EXPECT_EQ(namesOf(library->fetchAssets(MediaType::image, options)), c.expected)
        << c.from << " to " << c.to;
    // Counting takes the same options as fetching and has to agree with it in every window.
    EXPECT_EQ(library->countOfAssets({MediaType::image, {}, {}, options}), c.expected.size());
  }
}

TEST_F(PhotoLibraryTest, SortLimitAndMediaType) {
  for (int i = 0; i < 5; ++i)
    writeJpeg(file(QString("photo%1.jpg").arg(i)), {8, 8}, utcExif(base.addingTimeInterval(i * 3600)));
  // An empty file is enough, so the media type has to come from the name rather than the contents.
  QFile video(file("clip.mp4"));
  ASSERT_TRUE(video.open(QIODevice::WriteOnly));
  video.close();
  auto library = open();

  FetchOptions newest;
  newest.sortDescriptors = {{SortDescriptor::Key::creationDate, false}};
  // The limit applies after sorting: of photo0 to photo4, an hour apart, the newest three remain.
  newest.fetchLimit = 3;
  EXPECT_THAT(namesOf(library->fetchAssets(MediaType::image, newest)),
              ElementsAre("photo4.jpg", "photo3.jpg", "photo2.jpg"));
  // The video's date is its file time, now: newer than every photo.
  EXPECT_THAT(namesOf(library->fetchAssets(newest)), ElementsAre("clip.mp4", "photo4.jpg", "photo3.jpg"));
  EXPECT_EQ(library->fetchAssets(MediaType::video).firstObject()->mediaType, MediaType::video);
  EXPECT_EQ(library->countOfAssets({MediaType::image, {}, {}, {}}), 5);
  // A query without a media type counts the five photos and the video.
  EXPECT_EQ(library->countOfAssets({}), 6);
}

TEST_F(PhotoLibraryTest, IdentifiersSurviveRestartsAndRebuilds) {
  writeJpeg(file("a.jpg"), {8, 8}, utcExif(base));
  writeJpeg(file("Trips/b.jpg"), {8, 8}, utcExif(base.addingTimeInterval(1)));
  QStringList identifiers;
  {
    // The scope ends this library before the same index is opened again below.
    auto library = open();
    for (const Asset& asset : library->fetchAssets(MediaType::image))
      identifiers.append(asset.localIdentifier);
  }
  // The default order puts a.jpg, the older picture, first, so identifiers[1] is that of
  // Trips/b.jpg, which the rest of the test relies on.
  ASSERT_EQ(identifiers.size(), 2);
  EXPECT_NE(identifiers[0], identifiers[1]);

  auto reopened = open();
  // This index starts out empty, so finding the picture by its old identifier shows that the
  // identifier can be worked out again without the first index.
  auto rebuilt = open(foundation::Paths::dataDirectory() + "/other-index.sqlite");
  // Editing the file keeps its identifier.
  writeJpeg(file("Trips/b.jpg"), {16, 16}, utcExif(base.addingTimeInterval(5)));
  ASSERT_TRUE(rebuilt->refreshNow().ok());
  for (PhotoLibrary* library : {reopened.get(), rebuilt.get()}) {
    // The second identifier matches nothing and is left out of the result, so two identifiers give
    // one asset.
    const FetchResult found =
        library->fetchAssetsWithLocalIdentifiers({identifiers[1], "00000000-0000-0000-0000-000000000000"});
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found.objectAt(0).originalFilename, "b.jpg");
  }
  // Only `rebuilt` was refreshed after the edit, so the new date is expected from it alone.
  EXPECT_EQ(rebuilt->fetchAssetsWithLocalIdentifiers({identifiers[1]}).objectAt(0).creationDate,
            base.addingTimeInterval(5));
}

TEST_F(PhotoLibraryTest, RefreshFollowsChangedAndRemovedFiles) {
  writeJpeg(file("kept.jpg"), {8, 8}, utcExif(base));
  writeJpeg(file("gone.jpg"), {8, 8}, utcExif(base));
  auto library = open();
  // The picture size stays the same and only the EXIF date moves back an hour, so the refresh has
  // to read the file again to notice.
  writeJpeg(file("kept.jpg"), {8, 8}, utcExif(base.addingTimeInterval(-3600)));
  ASSERT_TRUE(QFile::remove(file("gone.jpg")));
  ASSERT_TRUE(library->refreshNow().ok());

  const FetchResult all = library->fetchAssets(MediaType::image);
  ASSERT_EQ(all.count(), 1);
  EXPECT_EQ(all.objectAt(0).originalFilename, "kept.jpg");
  EXPECT_EQ(all.objectAt(0).creationDate, base.addingTimeInterval(-3600));
}

TEST_F(PhotoLibraryTest, DamagedIndexIsKeptAsideAndRebuilt) {
  writeJpeg(file("a.jpg"), {8, 8}, utcExif(base));
  // No library has run yet in this test, so the index folder may not exist.
  QDir().mkpath(QFileInfo(indexPath).absolutePath());
  QFile damaged(indexPath);
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // A SQLite database begins with a fixed header text, so a file of nothing but x cannot be opened
  // as one.
  damaged.write(QByteArray(8192, 'x'));
  damaged.close();

  auto library = open();
  EXPECT_EQ(library->fetchAssets(MediaType::image).count(), 1);
  // The damaged file is renamed with a suffix instead of being deleted, and exactly one such copy
  // is left.
  EXPECT_EQ(QDir(QFileInfo(indexPath).absolutePath()).entryList({"index.sqlite.unreadable-*"}).size(), 1);
}

TEST_F(PhotoLibraryTest, AccessFollowsTheFolder) {
  const QString missing = folder + "/not yet";
  PhotoLibrary library(missing, indexPath);
  // A folder that does not exist yet counts as not asked for, rather than as denied.
  EXPECT_EQ(library.authorizationStatus(AccessLevel::readWrite), AuthorizationStatus::notDetermined);
  std::optional<AuthorizationStatus> answer;
  library.requestAuthorization(AccessLevel::readWrite, [&](AuthorizationStatus status) { answer = status; });
  // The answer must not come inside the call; it waits for the main queue.
  EXPECT_FALSE(answer);
  clock.runUntilIdle();
  EXPECT_EQ(answer, AuthorizationStatus::authorized);
  // Granting access creates the folder.
  EXPECT_TRUE(QFileInfo(missing).isDir());

  const QString notAFolder = folder + "/file.jpg";
  // A file where the folder should be cannot be turned into one, hence denied.
  writeJpeg(notAFolder);
  EXPECT_EQ(PhotoLibrary(notAFolder, indexPath).authorizationStatus(AccessLevel::readWrite),
            AuthorizationStatus::denied);
}

TEST_F(PhotoLibraryTest, InjectedAccessGatesFetchesAndChanges) {
  writeJpeg(file("Album/a.jpg"), {8, 8}, utcExif(base));
  auto library = open();
  // Authorized and limited both grant access. Denied and notDetermined share an error code, while
  // restricted has its own.
  const struct {
    AuthorizationStatus status;
    bool granted;
    int errorCode;
  } cases[] = {
      {AuthorizationStatus::authorized, true, 0},
      {AuthorizationStatus::limited, true, 0},
      {AuthorizationStatus::denied, false, photosErrorAccessUserDenied},
      {AuthorizationStatus::notDetermined, false, photosErrorAccessUserDenied},
      {AuthorizationStatus::restricted, false, photosErrorAccessRestricted},
  };
  for (const auto& c : cases) {
    library->injectAuthorization(c.status);
    EXPECT_EQ(library->authorizationStatus(AccessLevel::readWrite), c.status);
    // Without access a fetch gives an empty result instead of an error; only performChanges()
    // reports one.
    EXPECT_EQ(library->fetchAssets(MediaType::image).count(), c.granted ? 1 : 0);
    EXPECT_EQ(library->fetchTopLevelUserCollections().size(), c.granted ? 1u : 0u);
    std::optional<foundation::Result<void>> saved;
    // The change block is empty, so the outcome depends on the authorization alone.
    library->performChanges([](PhotoLibraryChangeRequests&) {},
                            [&](foundation::Result<void> r) { saved = r; });
    clock.runUntilIdle();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->ok(), c.granted);
    if (!c.granted) {
      EXPECT_EQ(saved->error().code, c.errorCode);
    }
  }

  // The first status applies now, the second is the answer to the next authorization request and
  // remains in force after it.
  library->injectAuthorization(AuthorizationStatus::notDetermined, AuthorizationStatus::limited);
  std::optional<AuthorizationStatus> answer;
  library->requestAuthorization(AccessLevel::readWrite, [&](AuthorizationStatus status) { answer = status; });
  clock.runUntilIdle();
  EXPECT_EQ(answer, AuthorizationStatus::limited);
  EXPECT_EQ(library->authorizationStatus(AccessLevel::readWrite), AuthorizationStatus::limited);
}

TEST_F(PhotoLibraryTest, SavedImageIsFoundByTheNextQuery) {
  auto library = open();
  Recorder recorder;
  library->registerChangeObserver(&recorder);
  QImage drawing(120, 80, QImage::Format_ARGB32);
  drawing.fill(Qt::white);
  // The temporary painter ends with this statement, so the picture is complete before it is handed
  // over.
  QPainter(&drawing).fillRect(10, 10, 30, 30, Qt::blue);
  const Date created = Date::since1970(1709647629.123); // 2024-03-05 14:07:09.123 UTC

  std::optional<foundation::Result<void>> saved;
  // Both lambdas capture locals by reference, so those have to live until the clock has run the
  // completion.
  library->performChanges(
      [&](PhotoLibraryChangeRequests& requests) {
        requests.creationRequestForAsset(drawing).creationDate = created;
      },
      [&](foundation::Result<void> result) { saved = result; });
  ASSERT_TRUE(clock.runUntil([&] { return saved.has_value(); }));
  ASSERT_TRUE(saved->ok());
  EXPECT_EQ(recorder.changes.size(), 1u);

  FetchOptions window;
  // A minute to either side of the creation date, so the picture is found only if it was stored
  // with the requested date and not the time of saving.
  window.predicate = {created.addingTimeInterval(-60), created.addingTimeInterval(60),
                      CreationDateRange::End::included};
  const FetchResult found = library->fetchAssets(MediaType::image, window);
  ASSERT_EQ(found.count(), 1);
  const Asset asset = found.objectAt(0);
  EXPECT_EQ(asset.albumName, PhotoLibrary::drawingsAlbumName());
  EXPECT_TRUE(asset.originalFilename.endsWith(".png"));
  // Half a millisecond of tolerance: the date must keep its .123 seconds but need be no finer than
  // that.
  EXPECT_NEAR(asset.creationDate.timeIntervalSince(created), 0, 0.0005);
  // (20, 20) lies inside the blue square, which covers 10 to 39 both ways.
  EXPECT_EQ(QImage(asset.filePath).pixelColor(20, 20), QColor(Qt::blue));

  // The date is in the file itself: a new index reads it back.
  auto rebuilt = open(foundation::Paths::dataDirectory() + "/other-index.sqlite");
  EXPECT_NEAR(rebuilt->fetchAssets(MediaType::image).objectAt(0).creationDate.timeIntervalSince(created), 0,
              0.0005);
  library->unregisterChangeObserver(&recorder);
}

TEST_F(PhotoLibraryTest, SavingReportsAWriteFailure) {
  auto library = open();
  // Written after open(), so the library starts normally and fails only when it needs the album
  // folder.
  writeJpeg(file(PhotoLibrary::drawingsAlbumName())); // a file where the folder belongs
  std::optional<foundation::Result<void>> saved;
  library->performChanges(
      [](PhotoLibraryChangeRequests& requests) {
        requests.creationRequestForAsset(QImage(4, 4, QImage::Format_RGB32));
      },
      [&](foundation::Result<void> result) { saved = result; });
  ASSERT_TRUE(clock.runUntil([&] { return saved.has_value(); }));
  ASSERT_FALSE(saved->ok());
  EXPECT_EQ(saved->error().domain, photosErrorDomain);
  EXPECT_FALSE(saved->error().message.isEmpty());
}

TEST_F(PhotoLibraryTest, AnInjectedChangeResultAnswersTheNextChangeOnlyAndPerformsNothing) {
  auto library = open();
  const foundation::Error refused{"com.apple.photos.error", 41015, "The library is busy."};
  library->injectNextChangeResult(refused);
  std::vector<foundation::Result<void>> answers;
  // Both saves are the same, so only the injected result can make their outcomes differ.
  const auto saveDrawing = [&] {
    library->performChanges(
        [](PhotoLibraryChangeRequests& requests) {
          requests.creationRequestForAsset(QImage(4, 4, QImage::Format_RGB32));
        },
        [&](foundation::Result<void> result) { answers.push_back(result); });
  };
  saveDrawing();
  EXPECT_TRUE(answers.empty()) << "answered on the main queue";
  ASSERT_TRUE(clock.runUntil([&] { return answers.size() == 1; }));
  ASSERT_FALSE(answers[0].ok());
  EXPECT_EQ(answers[0].error(), refused);
  // Waits for anything the refused change might have started, so that a picture written in spite
  // of it would be seen by the count.
  foundation::Background::waitForIdle();
  EXPECT_EQ(library->fetchAssets(MediaType::image).count(), 0);

  // The injected result was used up by the first change, so this one is really carried out.
  saveDrawing();
  ASSERT_TRUE(clock.runUntil([&] { return answers.size() == 2; }));
  EXPECT_TRUE(answers[1].ok());
  EXPECT_EQ(library->fetchAssets(MediaType::image).count(), 1);
}

TEST_F(PhotoLibraryTest, AddedFilesAreSeenAsOneCoalescedChange) {
  writeJpeg(file("Trips/first.jpg"), {8, 8}, utcExif(base));
  auto library = open();
  Recorder recorder;
  library->registerChangeObserver(&recorder);
  // Fetched before the files are added; changeDetails() takes such an older result and gives its
  // state before and after the change.
  const FetchResult images = library->fetchAssets(MediaType::image);
  const FetchResult videos = library->fetchAssets(MediaType::video);
  // Delivers whatever opening the library left in the queue; the record is then cleared so that it
  // holds only what the new files cause.
  clock.runUntilIdle();
  recorder.changes.clear();

  // The added pictures are dated 1 to 5 seconds after `base`, which the window further down makes
  // use of.
  for (int i = 0; i < 5; ++i)
    writeJpeg(file(QString("Trips/added%1.jpg").arg(i)), {8, 8}, utcExif(base.addingTimeInterval(i + 1)));
  ASSERT_TRUE(waitFor([&] { return !recorder.changes.empty(); }));
  // Runs on past the first notification, so that a second one for the same files would be recorded
  // and fail the count.
  clock.advance(2);
  EXPECT_EQ(recorder.changes.size(), 1u);

  const PhotoLibraryChange& change = recorder.changes.front();
  const auto details = change.changeDetails(images);
  ASSERT_TRUE(details);
  // One picture before and five added make six.
  EXPECT_EQ(details->fetchResultAfterChanges.count(), 6);
  EXPECT_EQ(details->fetchResultBeforeChanges.count(), 1);
  // A result fetched after the change is told of it as well.
  EXPECT_TRUE(change.changeDetails(library->fetchAssets(MediaType::image)));
  // Results that select none of the added images are not.
  EXPECT_FALSE(change.changeDetails(videos));
  FetchOptions earlier;
  // The window ends at `base` itself, so it holds first.jpg but none of the added pictures, the
  // earliest of which is a second later.
  earlier.predicate = {base.addingTimeInterval(-10), base, CreationDateRange::End::included};
  EXPECT_FALSE(change.changeDetails(library->fetchAssets(MediaType::image, earlier)));
  library->unregisterChangeObserver(&recorder);
}

} // namespace
