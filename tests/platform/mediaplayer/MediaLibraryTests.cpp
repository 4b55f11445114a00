#include "SongFiles.h"
#include "TestEnvironment.h"
#include "foundation/Clock.h"
#include "foundation/Settings.h"
#include "mediaplayer/MPMediaLibrary.h"
#include "mediaplayer/MPMediaQuery.h"

#include <QDir>
#include <QFile>
#include <gmock/gmock.h>

namespace mediaplayer {
namespace {

using testing::ElementsAre;
using testing::Optional;
using testsongs::Cover;
using testsongs::Format;
using testsongs::Tags;
using testsongs::writeSong;

class MediaLibraryTest : public testing::Test {
protected:
  std::optional<QList<MPMediaItem>> loadSongs(MPMediaQuery query = MPMediaQuery::songs()) {
    std::optional<std::optional<QList<MPMediaItem>>> answer;
    query.loadItems([&](std::optional<QList<MPMediaItem>> items) { answer = std::move(items); });
    EXPECT_FALSE(answer) << "the answer comes later, on the main queue";
    EXPECT_TRUE(clock.runUntil([&] { return answer.has_value(); }, 60));
    return answer.value_or(std::nullopt);
  }

  QString song(const QString& relativePath) const { return library + "/" + relativePath; }

  static QStringList titles(const QList<MPMediaItem>& items) {
    QStringList list;
    for (const auto& item : items) list << item.title().value_or("(none)");
    return list;
  }

  const QString library = testsupport::temporaryHome() + "/Music";
  foundation::ScopedSetting musicFolder{"musicFolder", library};
  foundation::ManualClock clock;
};

TEST_F(MediaLibraryTest, ListsTheSongFilesOfTheFolderTreeByTitleWithTheirTags) {
  writeSong(song("Roads/Zebra.mp3"), Format::mp3,
            {"Zebra crossing", "The Walkers", "Roads", Cover{Qt::red}, std::nullopt});
  writeSong(song("apple.flac"), Format::flac,
            {"apple tree", "Orchard", "Seasons", std::nullopt, std::nullopt});
  writeSong(song("a/b/middle.oga"), Format::oggFlac, {"Middle", "", "", std::nullopt, std::nullopt});
  writeSong(song("untagged.mp3"), Format::mp3);
  QDir().mkpath(library);
  for (const char* other : {"cover.jpg", "notes.txt", "broken.mp3"}) {
    QFile file(song(other));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a song\n");
  }

  const auto songs = loadSongs();

  ASSERT_TRUE(songs);
  ASSERT_THAT(titles(*songs), ElementsAre("apple tree", "Middle", "Zebra crossing", "(none)"));
  EXPECT_THAT(songs->at(0).artist(), Optional(QString("Orchard")));
  EXPECT_THAT(songs->at(0).albumTitle(), Optional(QString("Seasons")));
  EXPECT_FALSE(songs->at(0).artwork());
  EXPECT_FALSE(songs->at(1).artist());
  EXPECT_FALSE(songs->at(1).albumTitle());
  EXPECT_THAT(songs->at(2).artist(), Optional(QString("The Walkers")));
  EXPECT_TRUE(songs->at(2).artwork());
  EXPECT_EQ(songs->at(2).assetURL(), QUrl::fromLocalFile(song("Roads/Zebra.mp3")));
  EXPECT_FALSE(songs->at(3).title());
  EXPECT_FALSE(songs->at(3).artist());
  EXPECT_FALSE(songs->at(3).artwork());

  QSet<MPMediaEntityPersistentID> ids;
  for (const auto& item : *songs) {
    EXPECT_NE(item.persistentID(), 0u);
    ids.insert(item.persistentID());
  }
  EXPECT_EQ(ids.size(), 4);
}

TEST_F(MediaLibraryTest, SongsWithTheSameTagsAreTwoSongs) {
  writeSong(song("one.mp3"), Format::mp3, {"Same", "Artist", "", std::nullopt, std::nullopt});
  writeSong(song("two.mp3"), Format::mp3, {"Same", "Artist", "", std::nullopt, std::nullopt});

  const auto songs = loadSongs();

  ASSERT_TRUE(songs);
  ASSERT_EQ(songs->size(), 2);
  EXPECT_NE(songs->at(0).persistentID(), songs->at(1).persistentID());
  EXPECT_NE(songs->at(0), songs->at(1));
}

TEST_F(MediaLibraryTest, PersistentIDsFollowThePathInsideTheLibrary) {
  writeSong(song("Albums/kept.mp3"), Format::mp3, {"Kept", "", "", std::nullopt, std::nullopt});
  writeSong(song("renamed.mp3"), Format::mp3, {"Renamed", "", "", std::nullopt, std::nullopt});
  const auto before = loadSongs();
  ASSERT_TRUE(before);
  ASSERT_EQ(before->size(), 2);

  const QString moved = testsupport::temporaryHome() + "/Moved music";
  ASSERT_TRUE(QDir().rename(library, moved));
  ASSERT_TRUE(QFile::rename(moved + "/renamed.mp3", moved + "/now renamed.mp3"));
  foundation::ScopedSetting movedFolder("musicFolder", moved);
  const auto after = loadSongs();

  ASSERT_TRUE(after);
  ASSERT_THAT(titles(*after), ElementsAre("Kept", "Renamed"));
  EXPECT_EQ(after->at(0).persistentID(), before->at(0).persistentID()) << "the same song after a move";
  EXPECT_NE(after->at(1).persistentID(), before->at(1).persistentID()) << "a renamed file is another song";
}

struct ArtworkCase {
  const char* name;
  const char* fileName;
  Format format;
  bool marksTheFrontCover; // else the first picture is the cover
};

void PrintTo(const ArtworkCase& artworkCase, std::ostream* os) { *os << artworkCase.name; }

class ArtworkTest : public MediaLibraryTest, public testing::WithParamInterface<ArtworkCase> {};

TEST_P(ArtworkTest, TheFrontCoverAtTheRequestedSizeKeepingItsAspect) {
  // Where the format marks the front cover, another picture comes first.
  const auto otherPicture =
      GetParam().marksTheFrontCover ? std::optional(Cover{QColor(20, 160, 60), {100, 100}}) : std::nullopt;
  writeSong(song(GetParam().fileName), GetParam().format,
            {"With cover", "", "", Cover{QColor(200, 30, 40), {300, 200}}, otherPicture});

  const auto songs = loadSongs();

  ASSERT_TRUE(songs);
  ASSERT_EQ(songs->size(), 1);
  ASSERT_TRUE(songs->first().artwork());
  const QImage image = songs->first().artwork()->image(QSize(70, 70));
  EXPECT_EQ(image.size(), QSize(70, 47));
  EXPECT_EQ(image.pixelColor(35, 23), QColor(200, 30, 40));
  EXPECT_EQ(songs->first().artwork()->image(QSize(600, 600)).size(), QSize(600, 400));
}

INSTANTIATE_TEST_SUITE_P(Formats, ArtworkTest,
                         testing::Values(ArtworkCase{"Id3v2", "song.mp3", Format::mp3, true},
                                         ArtworkCase{"FlacPicture", "song.flac", Format::flac, true},
                                         ArtworkCase{"XiphPicture", "song.oga", Format::oggFlac, true},
                                         ArtworkCase{"Mp4Cover", "song.m4a", Format::mp4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaLibraryTest, PreparedArtworkNeedsTheFileNoMore) {
  writeSong(song("song.flac"), Format::flac, {"Cover", "", "", Cover{Qt::blue, {80, 80}}, std::nullopt});
  MPMediaQuery query = MPMediaQuery::songs();
  query.artworkSizeToPrepare = QSize(70, 70);
  const auto songs = loadSongs(query);
  ASSERT_TRUE(songs);
  ASSERT_EQ(songs->size(), 1);
  ASSERT_TRUE(QFile::remove(song("song.flac")));

  const auto artwork = *songs->first().artwork();
  EXPECT_EQ(artwork.image(QSize(70, 70)).size(), QSize(70, 70));
  EXPECT_EQ(artwork.image(QSize(70, 70)).pixelColor(10, 10), QColor(Qt::blue));
  EXPECT_TRUE(artwork.image(QSize(40, 40)).isNull()) << "another size is read from the file, which is gone";
}

struct AccessCase {
  const char* name;
  bool folderExists;
  std::optional<MPMediaLibraryAuthorizationStatus> injected;
  MPMediaLibraryAuthorizationStatus expected;
};

void PrintTo(const AccessCase& accessCase, std::ostream* os) { *os << accessCase.name; }

class MediaLibraryAccessTest : public MediaLibraryTest, public testing::WithParamInterface<AccessCase> {
protected:
  ~MediaLibraryAccessTest() override { MPMediaLibrary::setAuthorizationStatusOverride(std::nullopt); }
};

TEST_P(MediaLibraryAccessTest, SongsAreListedOnlyWhileAccessIsAuthorized) {
  if (GetParam().folderExists) QDir().mkpath(library);
  MPMediaLibrary::setAuthorizationStatusOverride(GetParam().injected);

  std::optional<MPMediaLibraryAuthorizationStatus> answered;
  MPMediaLibrary::requestAuthorization([&](MPMediaLibraryAuthorizationStatus status) { answered = status; });
  EXPECT_FALSE(answered) << "the answer comes later, on the main queue";
  clock.runUntilIdle();

  EXPECT_EQ(answered, GetParam().expected);
  EXPECT_EQ(MPMediaLibrary::authorizationStatus(), GetParam().expected);
  const auto songs = loadSongs();
  if (GetParam().expected == MPMediaLibraryAuthorizationStatus::authorized)
    EXPECT_THAT(songs, Optional(testing::IsEmpty())) << "an empty library is a list without songs";
  else
    EXPECT_FALSE(songs) << "no list without access";
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, MediaLibraryAccessTest,
    testing::Values(
        AccessCase{"ReadableFolder", true, std::nullopt, MPMediaLibraryAuthorizationStatus::authorized},
        AccessCase{"MissingFolder", false, std::nullopt, MPMediaLibraryAuthorizationStatus::denied},
        AccessCase{"InjectedDenied", true, MPMediaLibraryAuthorizationStatus::denied,
                   MPMediaLibraryAuthorizationStatus::denied},
        AccessCase{"InjectedRestricted", true, MPMediaLibraryAuthorizationStatus::restricted,
                   MPMediaLibraryAuthorizationStatus::restricted},
        AccessCase{"InjectedNotDetermined", true, MPMediaLibraryAuthorizationStatus::notDetermined,
                   MPMediaLibraryAuthorizationStatus::notDetermined},
        AccessCase{"InjectedAuthorized", false, MPMediaLibraryAuthorizationStatus::authorized,
                   MPMediaLibraryAuthorizationStatus::authorized}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mediaplayer
