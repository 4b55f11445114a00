#pragma once
// The Home tab's Music row: one card per song of the shared model, in its
// order. A card's play button starts its song in the application player; its
// add button attaches the song to the selected entry as a "SongUID: " line
// and saves the entry at once. A press while a save is under way does
// nothing; the line joins the reference lines only once the entry is saved,
// and a failed save shows its error.

#include "media/MusicViewModel.h"
#include "media/TrackItemView.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <functional>
#include <memory>
#include <optional>

struct HorizontalMusicScrollView {
  std::shared_ptr<MusicViewModel> musicViewModel;
  ui::Binding<QString> editingText;
  ui::Binding<QString> extractedReferences;
  ui::Binding<QString> text;
  ui::Binding<std::optional<DiaryEntry>> selectedEntry;
  std::function<void()> onSave = {};
  ui::State<bool> isLoadingSave{false};
  ui::State<bool> showSaveError{false};
  ui::State<QString> saveErrorMessage{};

  ui::Element body() const;

  // The add button of a card.
  void addToOrvel(const MusicTrack& track) const;
};
