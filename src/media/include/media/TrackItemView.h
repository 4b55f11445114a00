#pragma once
// The cards of one song. `TrackItemView` is the music strip's: its artwork
// with an add and a play button over it, then its title and artist. The four
// variants show the song at other sizes; the add callback is theirs to keep
// but they show no add button, and their stop button stops the application
// player and empties their own model's now-playing title.

#include "media/MusicTrack.h"
#include "media/MusicViewModel.h"
#include "ui/Views.h"

#include <functional>

// Starts the song in the application player, in place of whatever it had
// queued, and names it in the model's now-playing title.
void playTrack(const MusicTrack& track, MusicViewModel& model);
// Stops the application player and empties the model's now-playing title.
void stopPlayback(MusicViewModel& model);

struct TrackItemView {
  MusicTrack track;
  std::function<void()> onAddToOrvel;
  std::function<void()> onPlay;
  ui::Element body() const;
};

// The song at 200 points, its texts in the caption style.
struct TrackItemViewEmbed {
  MusicTrack track;
  std::function<void()> onAddToOrvel;
  std::function<void()> onPlay;
  ui::StateObject<MusicViewModel> musicViewModel{};
  ui::Element body() const;
};

// The artwork filling the space it is offered, as a cover.
struct TrackItemViewEmbedScreen1Cover {
  MusicTrack track;
  std::function<void()> onAddToOrvel;
  std::function<void()> onPlay;
  ui::StateObject<MusicViewModel> musicViewModel{};
  ui::Element body() const;
};

// The artwork alone, filling the space it is offered.
struct TrackItemViewEntry {
  MusicTrack track;
  std::function<void()> onAddToOrvel;
  std::function<void()> onPlay;
  ui::StateObject<MusicViewModel> musicViewModel{};
  ui::Element body() const;
};

// A row of the play and stop buttons and the two texts, without artwork.
struct TrackItemViewEntryText {
  MusicTrack track;
  std::function<void()> onAddToOrvel;
  std::function<void()> onPlay;
  ui::StateObject<MusicViewModel> musicViewModel{};
  ui::Element body() const;
};
