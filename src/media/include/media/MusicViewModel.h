#pragma once
// The songs of the music library for the music strip, and the title of the
// song last started in the application's player. Main thread only; answers
// of the library arrive on the main queue and are dropped once the model is
// released.

#include "media/MusicTrack.h"
#include "ui/ObservableObject.h"

#include <QString>

#include <memory>
#include <vector>

class MusicViewModel : public ui::ObservableObject {
public:
  // Asks for media-library access, as requestMediaLibraryAuthorization().
  MusicViewModel();

  ui::Published<std::vector<MusicTrack>> tracks;  // in the library query's order
  ui::Published<QString> currentSongTitle;        // "title - artist", empty when nothing plays

  // When access is granted, loads the songs; otherwise logs "Media library
  // access not authorized" and leaves `tracks` as it is.
  void requestMediaLibraryAuthorization();
  // Reads the library in the background and replaces `tracks` in one
  // assignment when done; no list (no access) counts as no songs. A call
  // while a reading is under way joins it.
  void fetchLocalSongs();
  // Sets `currentSongTitle` from the application player's now-playing item.
  void updateNowPlaying();
  // Logs "User tapped track: <title> by <artist>".
  void addTrackToOrvel(const MusicTrack& track);

private:
  bool scanning_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
