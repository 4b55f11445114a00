#include "SongFiles.h"
#include "TestEnvironment.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/Modules.h"
#include "foundation/Settings.h"
#include "mediaplayer/MPMediaQuery.h"
#include "mediaplayer/MPMusicPlayerController.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>
#include <gmock/gmock.h>

namespace mediaplayer {
namespace {

using testsongs::Format;

// Audio output may be missing where the tests run: the player's own state is
// what is checked, not the sound.
class MusicPlayerTest : public testing::Test {
protected:
  MusicPlayerTest() {
    testsongs::writeSong(library + "/first.mp3", Format::mp3,
                         {"First", "Band", "", std::nullopt, std::nullopt});
    testsongs::writeSong(library + "/second.flac", Format::flac,
                         {"Second", "", "", std::nullopt, std::nullopt});
    MPMediaQuery::songs().loadItems([this](std::optional<QList<MPMediaItem>> items) {
      ASSERT_TRUE(items) << "the music folder is readable";
      songs = std::move(*items);
    });
    EXPECT_TRUE(clock.runUntil([this] { return songs.size() == 2; }));
  }
  // A song left playing would go on decoding into the next test's set-up.
  ~MusicPlayerTest() override { player.stop(); }

  MPMusicPlayerController& player = MPMusicPlayerController::applicationMusicPlayer();
  const QString library = testsupport::temporaryHome() + "/Music";
  foundation::ScopedSetting musicFolder{"musicFolder", library};
  foundation::ManualClock clock;
  QList<MPMediaItem> songs;
};

TEST_F(MusicPlayerTest, PlaysTheQueuedSongUntilStopped) {
  EXPECT_EQ(player.playbackState(), MPMusicPlaybackState::stopped);
  EXPECT_FALSE(player.nowPlayingItem());

  player.setQueue(MPMediaItemCollection({songs[0]}));
  EXPECT_FALSE(player.nowPlayingItem()) << "queued is not yet playing";
  player.play();

  EXPECT_EQ(player.playbackState(), MPMusicPlaybackState::playing);
  ASSERT_TRUE(player.nowPlayingItem());
  EXPECT_EQ(player.nowPlayingItem()->title(), "First");

  player.stop();
  EXPECT_EQ(player.playbackState(), MPMusicPlaybackState::stopped);
  EXPECT_FALSE(player.nowPlayingItem());
}

TEST_F(MusicPlayerTest, ANewQueueReplacesWhatWasPlaying) {
  player.setQueue(MPMediaItemCollection({songs[0]}));
  player.play();

  player.setQueue(MPMediaItemCollection({songs[1]}));
  EXPECT_EQ(player.playbackState(), MPMusicPlaybackState::stopped);
  player.play();

  ASSERT_TRUE(player.nowPlayingItem());
  EXPECT_EQ(*player.nowPlayingItem(), songs[1]);
}

TEST_F(MusicPlayerTest, PlaysTheSongsOfTheQueueOneAfterTheOtherThenStops) {
  player.setQueue(MPMediaItemCollection({songs[0], songs[1]}));
  player.play();

  EXPECT_TRUE(clock.runUntil([&] { return player.nowPlayingItem() == songs[1]; }, 30));
  EXPECT_EQ(player.playbackState(), MPMusicPlaybackState::playing);
  EXPECT_TRUE(clock.runUntil([&] { return player.playbackState() == MPMusicPlaybackState::stopped; }, 30));
  EXPECT_FALSE(player.nowPlayingItem());
}

// Each new queue starts its song while the one before is still starting; the
// pauses of a few milliseconds let the decoder reach different points of its
// set-up when the next song replaces it. This froze in the player's backend.
TEST_F(MusicPlayerTest, QueuesReplacedInQuickSuccessionEachPlayTheirSong) {
  for (int round = 0; round < 40; ++round) {
    const MPMediaItem& song = songs[round % 2];
    player.setQueue(MPMediaItemCollection({song}));
    player.play();
    ASSERT_TRUE(player.nowPlayingItem());
    EXPECT_EQ(*player.nowPlayingItem(), song);
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 8));
  }
  player.stop();
  EXPECT_EQ(player.playbackState(), MPMusicPlaybackState::stopped);
}

TEST_F(MusicPlayerTest, AnEmptyQueuePlaysNothing) {
  player.setQueue(MPMediaItemCollection({}));
  player.play();

  EXPECT_EQ(player.playbackState(), MPMusicPlaybackState::stopped);
  EXPECT_FALSE(player.nowPlayingItem());
}

TEST_F(MusicPlayerTest, ASongThatCannotBePlayedEndsAndTheQueueMovesOn) {
  ASSERT_TRUE(QFile::remove(library + "/first.mp3"));
  player.setQueue(MPMediaItemCollection({songs[0]}));
  player.play();

  EXPECT_TRUE(clock.runUntil([&] { return player.playbackState() == MPMusicPlaybackState::stopped; }, 30));
  EXPECT_FALSE(player.nowPlayingItem());
}

TEST_F(MusicPlayerTest, WithoutTheMediaModuleNoSongIsReadOrPlayedAndWhyIsLoggedOnce) {
  QTemporaryDir noModules;
  foundation::Modules::ScopedFolders folders({noModules.path()});
  foundation::LogCapture log;

  std::optional<QList<MPMediaItem>> read;
  MPMediaQuery::songs().loadItems([&](std::optional<QList<MPMediaItem>> items) { read = std::move(items); });
  ASSERT_TRUE(clock.runUntil([&] { return read.has_value(); }));
  EXPECT_TRUE(read->isEmpty());

  MPMusicPlayerController withoutModule;
  withoutModule.setQueue(MPMediaItemCollection({songs[0], songs[1]}));
  withoutModule.play();
  EXPECT_EQ(withoutModule.playbackState(), MPMusicPlaybackState::stopped);
  EXPECT_FALSE(withoutModule.nowPlayingItem());
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const QString& line) { return line.startsWith("Module unavailable: "); }),
            1);
}

} // namespace
} // namespace mediaplayer
