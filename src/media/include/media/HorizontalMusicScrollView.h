#pragma once
// The Home tab's Music row: one card per song of the shared model, in its
// order. A card's play button starts its song in the application player; its
// add button hands a "SongUID: " line to the editor, which adds it to the
// open entry's reference lines and saves them (a failed save is the
// editor's to tell). A press while a save is under way does nothing; on the
// editor's new-entry screen a press is refused with a notice.

#include "appstate/EntryAddition.h"
#include "media/MusicViewModel.h"
#include "media/TrackItemView.h"
#include "ui/Views.h"

#include <functional>
#include <memory>
#include <optional>

struct HorizontalMusicScrollView {
  std::shared_ptr<MusicViewModel> musicViewModel;
  ui::Binding<int> screenNumber; // 1: no entry is open for editing
  // The editor's way to add the song's line to its open entry and save it.
  AddToEntry addToEntry;
  // After a song added by the strip was saved.
  std::function<void()> onSave = {};
  ui::State<bool> isLoadingSave{false};
  ui::State<bool> showNoEntryNotice{false};

  ui::Element body() const;

  // The add button of a card.
  void addToOrvel(const MusicTrack& track) const;
};
