// The Home tab's Music row over real MP3 and FLAC files: its cards, playing a
// song, handing it to the editor for the open entry, and the card variants.

#include "EntryAdditionWritten.h"
#include "media/HorizontalMusicScrollView.h"

#include "SongFiles.h"
#include "TestEnvironment.h"

#include "eventkit/EventStore.h"
#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/Settings.h"
#include "mediaplayer/MPMusicPlayerController.h"
#include "store/AuthorizationManager.h"
#include "ui/TestHost.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

using eventkit::AuthorizationStatus;
using eventkit::EntityType;
using testsongs::Cover;
using testsongs::Format;
using testsongs::Tags;

namespace {

// The lines of two of addSongs()'s files: the identifier is the song's
// persistent one in decimal, the same in every process; a line feed in a
// title is a space, so the line stays one line.
const QString blueSongLine = "SongUID: 3356817820126741748|Blue|Moon Rising|Ada Band";
const QString untaggedSongLine = "SongUID: 17658016415046113740|Unknown Title|Unknown Artist";

// The editor's side as the strip sees it: its screen, and the additions
// handed to it, answered by the test.
struct EntryState : ui::ObservableObject {
  ui::Published<int> screenNumber{2};
  std::vector<EntryAddition> additions;
  int saves = 0;
};

using testsupport::written;

class MusicStripTest : public testing::Test {
protected:
  MusicStripTest() {
    QDir().mkpath(library);
    eventkit::EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::fullAccess);
    AuthorizationManager::shared()->checkCalendarAuthorizationStatus();
    clock.runUntilIdle();
  }
  ~MusicStripTest() override {
    state->additions.clear(); // each holds the strip, whose callback holds the state
    host.reset();
    mediaplayer::MPMusicPlayerController::applicationMusicPlayer().stop();
    foundation::Background::waitForIdle();
    eventkit::EventStore::clearInjectedAuthorizationStatuses();
  }

  void addSongs() {
    testsongs::writeSong(library + "/blue.mp3", Format::mp3,
                         {"Blue|Moon\nRising", "Ada Band", "", Cover{QColor(30, 90, 200), {300, 300}}, {}});
    testsongs::writeSong(library + "/green.flac", Format::flac, {"Green", "Cy", "", {}, {}});
    testsongs::writeSong(library + "/untagged.flac", Format::flac);
  }
  // A model whose first reading of the library is in.
  void loadModel() {
    model = std::make_shared<MusicViewModel>();
    ASSERT_TRUE(clock.runUntil([&] { return !model->tracks.get().empty(); }, 60));
  }
  void mount(ui::Idiom idiom = ui::Idiom::mac, bool withEditor = true) {
    auto s = state;
    host = std::make_unique<ui::TestHost>(
        HorizontalMusicScrollView{.musicViewModel = model,
                                  .screenNumber = ui::bind(s, &EntryState::screenNumber),
                                  .addToEntry = withEditor ? AddToEntry([s](EntryAddition addition) {
                                    s->additions.push_back(std::move(addition));
                                  })
                                                           : AddToEntry(),
                                  .onSave = [s] { ++s->saves; }},
        ui::TestHost::Options{.size = {700, 200}, .idiom = idiom});
    host->settle();
  }
  // The add button of a card, in the row's order.
  bool pressAdd(int card) { return host->tap(addButtons().at(size_t(card))); }
  std::vector<ui::Node*> addButtons() const {
    return host->all([](const ui::Node& node) { return node.primitive().label() == "plus"; });
  }

  const QString library = testsupport::temporaryHome() + "/Music";
  foundation::ScopedSetting musicFolder{"musicFolder", library};
  foundation::ManualClock clock;
  foundation::LogCapture log;
  std::shared_ptr<EntryState> state = std::make_shared<EntryState>();
  std::shared_ptr<MusicViewModel> model;
  std::unique_ptr<ui::TestHost> host;
};

TEST_F(MusicStripTest, ShowsACardPerSongAndPlayingOneReplacesThePlayersQueue) {
  addSongs();
  loadModel();
  for (const ui::Idiom idiom : {ui::Idiom::mac, ui::Idiom::pad, ui::Idiom::phone}) {
    mount(idiom);
    EXPECT_EQ(addButtons().size(), 3u);
    for (const QString title : {"Blue|Moon\nRising", "Green", "Unknown Title", "Unknown Artist"})
      EXPECT_NE(host->text(title), nullptr) << title.toStdString();
    const ui::Node* card = host->text("Green");
    while (card && card->primitive().type() != typeid(TrackItemView)) card = card->parent();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(host->frame(card).size(), QSizeF(75, 105)) << "70 wide and its trailing 5";
  }

  auto& player = mediaplayer::MPMusicPlayerController::applicationMusicPlayer();
  const std::vector<ui::Node*> plays =
      host->all([](const ui::Node& node) { return node.primitive().label() == "play.fill"; });
  ASSERT_EQ(plays.size(), 3u);
  ASSERT_TRUE(host->tap(plays[0]));
  EXPECT_EQ(player.nowPlayingItem(), model->tracks.get()[0].mediaItem);
  EXPECT_EQ(model->currentSongTitle.get(), "Blue|Moon\nRising - Ada Band");
  ASSERT_TRUE(host->tap(plays[2]));
  EXPECT_EQ(player.nowPlayingItem(), model->tracks.get()[2].mediaItem);
  EXPECT_EQ(model->currentSongTitle.get(), "Unknown Title - Unknown Artist");
  EXPECT_TRUE(log.lines().isEmpty());
}

// A title and an artist far wider than a card are cut within it, and the
// strip is as tall as its cards, however much height it is offered.
TEST_F(MusicStripTest, LongTextsStayWithinTheirCardAndTheStripHugsItsCards) {
  testsongs::writeSong(library + "/long.mp3", Format::mp3,
                       {"A Very Long Song Title That Goes On And On Past Every Edge Of Its Card",
                        "The Band With An Equally Long Name",
                        "",
                        Cover{QColor(30, 90, 200), {300, 300}},
                        {}});
  testsongs::writeSong(library + "/green.mp3", Format::mp3, {"Green", "Cy", "", {}, {}});
  loadModel();
  for (const ui::Idiom idiom : {ui::Idiom::mac, ui::Idiom::pad, ui::Idiom::phone}) {
    SCOPED_TRACE(int(idiom));
    mount(idiom);
    for (const MusicTrack& track : model->tracks.get()) {
      SCOPED_TRACE(track.title.toStdString());
      for (const QString& shown : {track.title, track.artistName}) {
        const ui::Node* text = host->text(shown);
        ASSERT_NE(text, nullptr);
        const ui::Node* card = text;
        while (card && card->primitive().type() != typeid(TrackItemView)) card = card->parent();
        ASSERT_NE(card, nullptr);
        const QRectF cardFrame = host->frame(card).adjusted(0, 0, -5, 0); // less its trailing 5
        EXPECT_TRUE(cardFrame.contains(host->frame(text))) << shown.toStdString();
        for (const ui::Node* other :
             host->all([](const ui::Node& node) { return node.primitive().role() == "text"; }))
          if (other != text) {
            EXPECT_FALSE(host->frame(other).intersects(host->frame(text)));
          }
      }
    }
    const ui::Node* strip = host->role("scrollView");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(host->frame(strip).height(), 120) << "105-point cards and the 15 below them, offered 200";
  }
}

TEST_F(MusicStripTest, AnEmptyListIsReadOnceWhenShownAndACallDuringTheReadingJoinsIt) {
  addSongs();
  model = std::make_shared<MusicViewModel>(); // its access answer is still to come
  int lists = 0;
  const ui::Cancellable counting =
      model->tracks.publisher().sink([&](const std::vector<MusicTrack>&) { ++lists; });
  mount();
  ASSERT_TRUE(clock.runUntil([&] { return !model->tracks.get().empty(); }, 60));
  foundation::Background::waitForIdle();
  clock.runUntilIdle();
  EXPECT_EQ(lists, 2) << "the empty list at subscription, then one reading";

  // Shown again with songs: nothing is read.
  mount();
  foundation::Background::waitForIdle();
  clock.runUntilIdle();
  EXPECT_EQ(lists, 2);
  EXPECT_EQ(addButtons().size(), 3u);
}

TEST_F(MusicStripTest, WithoutSongsTheStripIsAnEmptyRow) {
  model = std::make_shared<MusicViewModel>();
  clock.runUntilIdle();
  foundation::Background::waitForIdle();
  clock.runUntilIdle();
  mount();
  foundation::Background::waitForIdle();
  host->settle();
  EXPECT_TRUE(host->texts().isEmpty());
  EXPECT_NE(host->identity("HorizontalMusicScrollView"), nullptr);
}

// The strip hands the song's line to the editor, which adds it after the
// reference lines with one line feed and saves; until it answers, presses
// do nothing.
TEST_F(MusicStripTest, AddingASongHandsItsLineToTheEditorOnePressAtATime) {
  addSongs();
  loadModel();
  mount();
  const HorizontalMusicScrollView* strip = host->view<HorizontalMusicScrollView>();
  strip->addToOrvel(model->tracks.get()[0]);
  strip->addToOrvel(model->tracks.get()[1]);
  ASSERT_EQ(state->additions.size(), 1u);
  const EntryAddition& first = state->additions[0];
  EXPECT_FALSE(first.holdsOne) << "a song may come again";
  EXPECT_EQ(written(first, "URLID: https://example.org"),
            std::pair("URLID: https://example.org\n" + blueSongLine, true));
  EXPECT_EQ(written(first, ""), std::pair(blueSongLine, true)) << "no line feed before the first line";

  first.answered(EntryAddition::Outcome::saved, "entry");
  host->settle();
  EXPECT_EQ(state->saves, 1);
  // Answered, and not saved: the next press is handed over, and saves nothing here.
  ASSERT_TRUE(pressAdd(2));
  ASSERT_EQ(state->additions.size(), 2u);
  EXPECT_EQ(written(state->additions[1], "").first, untaggedSongLine);
  state->additions[1].answered(EntryAddition::Outcome::notSaved, {});
  host->settle();
  EXPECT_EQ(state->saves, 1);
  ASSERT_TRUE(pressAdd(2));
  EXPECT_EQ(state->additions.size(), 3u);
  EXPECT_TRUE(host->presentations().empty());
}

// The editor's new-entry screen has no entry open: the photo strip's notice,
// until "Ok"; nothing is handed over.
TEST_F(MusicStripTest, OnTheNewEntryScreenAPressIsRefusedWithTheNotice) {
  addSongs();
  loadModel();
  mount();
  state->screenNumber.set(1);
  host->settle();
  ASSERT_TRUE(pressAdd(0));
  EXPECT_NE(host->text("Open or Create a Orvel to add a Photo."), nullptr);
  EXPECT_TRUE(state->additions.empty());
  ASSERT_TRUE(host->tap("Ok"));
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_EQ(state->saves, 0);
}

TEST_F(MusicStripTest, WithoutAnEditorNothingIsAppendedOrSaved) {
  addSongs();
  loadModel();
  mount(ui::Idiom::mac, false);
  ASSERT_TRUE(pressAdd(0));
  clock.runUntilIdle();
  EXPECT_EQ(log.lines(), QStringList{"No entry selected to update."});
  EXPECT_EQ(state->saves, 0);
}

// Every variant mounted over a song with artwork and one without.
TEST_F(MusicStripTest, TheCardVariantsShowTheirPartsAndStopThePlayer) {
  addSongs();
  loadModel();
  auto& player = mediaplayer::MPMusicPlayerController::applicationMusicPlayer();
  const struct {
    const char* name;
    std::function<ui::Element(const MusicTrack&, std::shared_ptr<MusicViewModel>)> make;
    bool buttons;
    bool texts;
    std::optional<QSizeF> artworkSize;
  } cases[] = {
      {"Embed",
       [](const MusicTrack& t, auto m) {
         return TrackItemViewEmbed{
             t, {}, [t, m] { playTrack(t, *m); }, ui::StateObject<MusicViewModel>([m] { return m; })};
       },
       true, true, QSizeF(200, 200)},
      {"EmbedScreen1Cover",
       [](const MusicTrack& t, auto m) {
         return TrackItemViewEmbedScreen1Cover{
             t, {}, [t, m] { playTrack(t, *m); }, ui::StateObject<MusicViewModel>([m] { return m; })};
       },
       true, true, std::nullopt},
      {"Entry",
       [](const MusicTrack& t, auto m) {
         return TrackItemViewEntry{t, {}, {}, ui::StateObject<MusicViewModel>([m] { return m; })};
       },
       false, false, std::nullopt},
      {"EntryText",
       [](const MusicTrack& t, auto m) {
         return TrackItemViewEntryText{
             t, {}, [t, m] { playTrack(t, *m); }, ui::StateObject<MusicViewModel>([m] { return m; })};
       },
       true, true, std::nullopt},
  };
  for (const auto& c : cases) {
    for (const size_t track : {size_t(0), size_t(1)}) {
      SCOPED_TRACE(std::string(c.name) + (track == 0 ? " with artwork" : " without"));
      const MusicTrack& song = model->tracks.get()[track];
      ui::TestHost card(c.make(song, model), ui::TestHost::Options{.size = {400, 400}});
      card.settle();
      EXPECT_EQ(card.symbol("plus"), nullptr);
      EXPECT_EQ(card.text(song.title) != nullptr, c.texts);
      EXPECT_EQ(card.symbol("stop.fill") != nullptr, c.buttons);
      const std::vector<ui::Node*> images = card.all([](const ui::Node& node) {
        return node.primitive().role() == "image" && node.primitive().label().isEmpty(); // not a symbol
      });
      if (c.artworkSize && track == 0) {
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(card.frame(images[0]).size(), *c.artworkSize);
      }
      if (!c.buttons) continue;
      ASSERT_TRUE(card.tap(card.symbol("play.fill")));
      EXPECT_EQ(player.nowPlayingItem(), song.mediaItem);
      ASSERT_TRUE(card.tap(card.symbol("stop.fill")));
      EXPECT_EQ(player.nowPlayingItem(), std::nullopt);
      EXPECT_EQ(model->currentSongTitle.get(), "");
    }
  }
  // A variant left to itself has a model of its own.
  ui::TestHost own(TrackItemViewEntryText{model->tracks.get()[1], {}, {}},
                   ui::TestHost::Options{.size = {300, 80}});
  own.settle();
  EXPECT_NE(own.text("Green"), nullptr);
}

// A picture for a person to look at, <build>/tests/media/music-strip.png; it
// checks no behaviour.
class MusicStripScreenshot : public MusicStripTest {};

TEST_F(MusicStripScreenshot, DrawsTheStripOverRealFiles) {
  addSongs();
  testsongs::writeSong(library + "/red.flac", Format::flac,
                       {"Red", "Dee", "", Cover{QColor(200, 40, 40), {200, 300}}, {}});
  loadModel();
  mount();
  const QImage image = host->render(2);
  ASSERT_FALSE(image.isNull());
  const QString path = QStringLiteral(MEDIA_TEST_OUTPUT_DIR "/music-strip.png");
  ASSERT_TRUE(image.save(path)) << path.toStdString();
}

} // namespace
