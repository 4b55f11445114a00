#include "media/HorizontalMusicScrollView.h"

#include "entrytext/AttachmentLines.h"
#include "foundation/Log.h"
#include "media/AttachmentNotice.h"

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
      .popover(showNoEntryNotice.binding(),
               [flag = showNoEntryNotice] { return attachmentNotice(noOpenEntryNotice, [flag] { flag.set(false); }); })
      .id("HorizontalMusicScrollView");
}

void HorizontalMusicScrollView::addToOrvel(const MusicTrack& track) const {
  if (isLoadingSave.get()) return;
  if (screenNumber.get() == 1) {
    showNoEntryNotice.set(true);
    return;
  }
  if (!addToEntry) {
    logLine("No entry selected to update.");
    return;
  }
  isLoadingSave.set(true);
  const HorizontalMusicScrollView self = *this;
  addToEntry(EntryAddition{
      .add = EntryAddition::appending(songLine(track.mediaItem.persistentID(), track.title, track.artistName)),
      .answered = [self](EntryAddition::Outcome outcome, const QString&) {
        self.isLoadingSave.set(false);
        if (outcome == EntryAddition::Outcome::saved && self.onSave) self.onSave();
      }});
}
