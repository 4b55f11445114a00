#include "media/HorizontalMusicScrollView.h"

#include "entrytext/AttachmentLines.h"
#include "foundation/Log.h"
#include "media/AttachmentSave.h"

using namespace ui;
using foundation::logLine;

Element HorizontalMusicScrollView::body() const {
  const HorizontalMusicScrollView self = *this;
  const std::shared_ptr<const std::vector<MusicTrack>> tracks = musicViewModel->tracks.shared();
  const auto model = musicViewModel;
  const Element row =
      HStack(VerticalAlignment::center, 5,
             {ForEach(
                 *tracks, [](const MusicTrack& track) { return track.id; },
                 [self, model](const MusicTrack& track) {
                   return TrackItemView{.track = track,
                                        .onAddToOrvel = [self, track] { self.addToOrvel(track); },
                                        .onPlay = [model, track] { playTrack(track, *model); }};
                 })})
          .padding(Edge::leading, 10)
          .padding(Edge::trailing, 10)
          .padding(Edge::bottom, 15);
  // As tall as its cards: a scroll view takes all the height offered otherwise.
  return VStack({ScrollView(row, Axis::horizontal).fixedSize(false, true)})
      .onAppear([model] {
        if (model->tracks.get().empty()) model->fetchLocalSongs();
      })
      .alert("Could not save the entry", showSaveError.binding(), {}, saveErrorMessage.get())
      .id("HorizontalMusicScrollView");
}

void HorizontalMusicScrollView::addToOrvel(const MusicTrack& track) const {
  if (isLoadingSave.get()) return;
  const std::optional<DiaryEntry> entry = selectedEntry.get();
  if (!entry) {
    logLine("No entry selected to update.");
    return;
  }
  const QString line = songLine(track.mediaItem.persistentID(), track.title, track.artistName);
  isLoadingSave.set(true);
  const HorizontalMusicScrollView self = *this;
  saveEntryWithReferences(*entry, editingText.get(), extractedReferences.get() + line,
                          [self, line](const foundation::Result<DiaryEntry>& result) {
                            self.isLoadingSave.set(false);
                            if (!result) {
                              self.saveErrorMessage.set(result.error().localizedDescription());
                              self.showSaveError.set(true);
                              return;
                            }
                            self.extractedReferences.set(self.extractedReferences.get() + line);
                            self.selectedEntry.set(result.value());
                            self.text.set(result.value().text);
                            if (self.onSave) self.onSave();
                          });
}
