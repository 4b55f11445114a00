/*
 * Builds a MusicViewModel over FLAC files written into a temporary folder and checks what it
 * publishes and logs. The fixture points the musicFolder setting at that folder, and a manual
 * clock decides when access answers and scan results are delivered. Songs are therefore written
 * first, then a model is built or told to fetch, then the clock is run until the list arrives. A
 * parameterized suite repeats the start under each access status, and the last test compares
 * hand-built tracks without the fixture.
 */
#include "media/MusicViewModel.h"

#include "SongFiles.h"
#include "TestEnvironment.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "mediaplayer/MPMediaLibrary.h"
#include "mediaplayer/MPMusicPlayerController.h"

#include <QDir>

#include <gmock/gmock.h>

using mediaplayer::MPMediaLibraryAuthorizationStatus;
using testsongs::Cover;
using testsongs::Format;
using testsongs::Tags;

namespace {

class MusicViewModelTest : public testing::Test {
protected:
  // The status override is static and would outlast the test, so it is lifted here, where it also
  // happens after a failed assertion.
  ~MusicViewModelTest() override { mediaplayer::MPMediaLibrary::setAuthorizationStatusOverride(std::nullopt); }

  // The file is written as FLAC whatever extension relativePath carries.
  void addSong(const QString& relativePath, const Tags& tags) {
    testsongs::writeSong(library + '/' + relativePath, Format::flac, tags);
  }
  // A new model, once its access answer and the library scan it starts are in.
  std::unique_ptr<MusicViewModel> loadedModel() {
    QDir().mkpath(library);
    auto model = std::make_unique<MusicViewModel>();
    // Needs at least one song: with an empty folder the list stays empty, the wait runs to its
    // limit and the expectation fails. ASSERT_TRUE cannot be used here because it returns void
    // from a function that has a result.
    EXPECT_TRUE(clock.runUntil([&] { return !model->tracks.get().empty(); }, 60));
    return model;
  }
  static QStringList describe(const std::vector<MusicTrack>& tracks) {
    QStringList list;
    for (const MusicTrack& track : tracks) list << track.title + " by " + track.artistName;
    return list;
  }

  // Declared before musicFolder, whose initializer reads it; members are initialized in
  // declaration order.
  const QString library = testsupport::temporaryHome() + "/Music";
  foundation::ScopedSetting musicFolder{"musicFolder", library};
  foundation::ManualClock clock;
  foundation::LogCapture log;
};

TEST_F(MusicViewModelTest, ListsTheLibrarysSongsWithTheirTagsArtworkAndIdentifiers) {
  addSong("a.flac", {"Apple tree", "Orchard", "", Cover{QColor(200, 30, 40), {300, 200}}, std::nullopt});
  addSong("b.flac", {"Same", "Twins", "", std::nullopt, std::nullopt});
  addSong("c.flac", {"Same", "Twins", "", std::nullopt, std::nullopt});
  // Empty tags lead to the placeholders "Unknown Title" and "Unknown Artist" expected below.
  addSong("untagged.flac", {});

  const auto model = loadedModel();
  const std::vector<MusicTrack>& tracks = model->tracks.get();

  ASSERT_THAT(describe(tracks), testing::ElementsAre("Apple tree by Orchard", "Same by Twins", "Same by Twins",
                                                     "Unknown Title by Unknown Artist"));
  for (const MusicTrack& track : tracks) EXPECT_EQ(track.id, QString::number(track.mediaItem.persistentID()));
  // Two files with equal tags stay two tracks, and only the identifier tells them apart.
  EXPECT_NE(tracks[1].id, tracks[2].id);
  ASSERT_TRUE(tracks[0].artwork);
  // The width is the limiting side: 300 x 200 scaled to a width of 70 gives a height of 200 * 70 /
  // 300 = 46.7, rounded to 47. Pixel (35, 23) below is the middle of that image.
  EXPECT_EQ(tracks[0].artwork->size(), QSize(70, 47)) << "fitted into 70 x 70";
  EXPECT_EQ(tracks[0].artwork->pixelColor(35, 23), QColor(200, 30, 40));
  EXPECT_FALSE(tracks[1].artwork);
  EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(MusicViewModelTest, ALoadReplacesTheListInOneAssignment) {
  addSong("a.flac", {"First", "Band", "", std::nullopt, std::nullopt});
  const auto model = loadedModel();
  addSong("b.flac", {"Second", "Band", "", std::nullopt, std::nullopt});

  std::vector<QStringList> published;
  const ui::Cancellable subscription =
      model->tracks.publisher().sink([&](const std::vector<MusicTrack>& tracks) { published.push_back(describe(tracks)); });
  // The first entry in the record is the list as it stood, so a count of 2 means that the load has
  // published once.
  model->fetchLocalSongs();
  ASSERT_TRUE(clock.runUntil([&] { return published.size() == 2; }, 60));
  // Lets a further publication show up. A list emptied first, or filled song by song, would add
  // entries and break the comparison.
  clock.runUntilIdle();

  EXPECT_EQ(published, (std::vector<QStringList>{{"First by Band"}, {"First by Band", "Second by Band"}}));
}

struct AccessCase {
  const char* name;
  MPMediaLibraryAuthorizationStatus status;
  bool logsRefusal;
};

// GoogleTest finds this through the namespace of AccessCase and prints the name in failure
// messages instead of the raw bytes.
void PrintTo(const AccessCase& accessCase, std::ostream* os) { *os << accessCase.name; }

class MusicAccessTest : public MusicViewModelTest, public testing::WithParamInterface<AccessCase> {};

TEST_P(MusicAccessTest, WithoutAccessTheListStaysEmptyAndTheRefusalIsLoggedOncePerRequest) {
  QDir().mkpath(library);
  // Must come before the model is built, because construction already makes the first access
  // request.
  mediaplayer::MPMediaLibrary::setAuthorizationStatusOverride(GetParam().status);

  MusicViewModel model;
  clock.runUntilIdle();
  model.requestMediaLibraryAuthorization();
  clock.runUntilIdle();
  // A granted request starts a scan in the background. Its result reaches the model only through
  // the clock, hence the second run after this wait.
  foundation::Background::waitForIdle();
  clock.runUntilIdle();

  EXPECT_TRUE(model.tracks.get().empty());
  // One line for the request made at construction and one for the explicit call, so 2 copies when
  // access is refused and an empty list otherwise.
  const QStringList refusals(GetParam().logsRefusal ? 2 : 0, "Media library access not authorized");
  EXPECT_EQ(log.lines(), refusals);
}

// The authorized case also ends with an empty list, but because the folder holds no songs, so the
// log is what tells it from a refusal. The lambda's results become part of the test names and may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Statuses, MusicAccessTest,
    testing::Values(AccessCase{"Denied", MPMediaLibraryAuthorizationStatus::denied, true},
                    AccessCase{"Restricted", MPMediaLibraryAuthorizationStatus::restricted, true},
                    AccessCase{"NotDetermined", MPMediaLibraryAuthorizationStatus::notDetermined, true},
                    AccessCase{"AuthorizedButEmpty", MPMediaLibraryAuthorizationStatus::authorized, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicViewModelTest, AReleasedModelIgnoresTheAnswers) {
  addSong("a.flac", {"First", "Band", "", std::nullopt, std::nullopt});
  QDir().mkpath(library);
  // The answer is still queued at this point; the clock run below delivers it after its model is
  // gone.
  std::make_unique<MusicViewModel>().reset(); // before its access answer

  auto model = std::make_unique<MusicViewModel>();
  clock.runUntilIdle(); // access granted, the scan has started
  model.reset();
  foundation::Background::waitForIdle();
  clock.runUntilIdle();

  EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(MusicViewModelTest, TheNowPlayingTitleFollowsTheApplicationPlayer) {
  addSong("a.flac", {"Solo", "", "", std::nullopt, std::nullopt});
  const auto model = loadedModel();
  auto& player = mediaplayer::MPMusicPlayerController::applicationMusicPlayer();

  // The title is not pushed by the player: each change of the player is followed by a call to
  // updateNowPlaying before the title is read.
  player.setQueue(mediaplayer::MPMediaItemCollection({model->tracks.get().front().mediaItem}));
  player.play();
  model->updateNowPlaying();
  EXPECT_EQ(model->currentSongTitle.get(), "Solo - Unknown Artist");

  player.stop();
  model->updateNowPlaying();
  EXPECT_EQ(model->currentSongTitle.get(), "");
}

TEST_F(MusicViewModelTest, ATappedTrackIsOnlyLoggedWithItsNamesMasked) {
  addSong("a.flac", {"Solo", "Band", "", std::nullopt, std::nullopt});
  const auto model = loadedModel();
  // A copy, since a reference would follow the model's list and make the later comparison compare
  // it with itself.
  const std::vector<MusicTrack> before = model->tracks.get();

  model->addTrackToOrvel(before.front());

  EXPECT_EQ(log.lines(), QStringList{"User tapped track: <private: 4 chars> by <private: 4 chars>"});
  EXPECT_EQ(model->tracks.get(), before);
  EXPECT_EQ(model->currentSongTitle.get(), "");
}

TEST(MusicTrack, TracksAreEqualWithTheSameFieldsAndTheSameArtworkImage) {
  const mediaplayer::MPMediaItem item({7, "Title", "Artist", {}, {}, {}});
  const mediaplayer::MPMediaItem otherItem({8, "Title", "Artist", {}, {}, {}});
  QImage artwork(70, 70, QImage::Format_RGB32);
  artwork.fill(Qt::red);
  // Assigning or copy-constructing a QImage shares its pixel data, while copy() allocates its own.
  // Tracks compare artwork by that shared identity, so this image makes a track unequal although
  // QImage's own comparison would call the two equal.
  QImage samePixels = artwork.copy();
  const MusicTrack track{"7", "Title", "Artist", artwork, item};

  struct Case {
    const char* name;
    MusicTrack other;
    bool equal;
  };
  const Case cases[] = {
      {"copy", track, true},
      {"shared artwork", {"7", "Title", "Artist", QImage(artwork), item}, true},
      {"artwork with the same pixels", {"7", "Title", "Artist", samePixels, item}, false},
      {"no artwork", {"7", "Title", "Artist", std::nullopt, item}, false},
      {"other item", {"7", "Title", "Artist", artwork, otherItem}, false},
      {"other title", {"7", "Other", "Artist", artwork, item}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(track == c.other, c.equal) << c.name;
    // Equal tracks must hash alike. Unequal ones may collide, so nothing is expected of their
    // hashes.
    if (c.equal) {
      EXPECT_EQ(qHash(track), qHash(c.other)) << c.name;
    }
  }
}

} // namespace
