#pragma once
// The photo refresh signal between the photo strip and the entry cards. After
// attaching a photo the strip calls `photoAttached`: it sets
// `refreshTriggerEntryID` to the entry, then raises `refreshEntryView`, then
// sends the entry's `id` to every subscriber of `attaches()`. Cards react to
// the event, not to the flag, so an attach that no card lowers the flag for
// never hides the next one. Main thread only.

#include "ui/ObservableObject.h"

#include <QString>

#include <optional>

class AppStatePhoto : public ui::ObservableObject {
public:
  ui::Published<bool> refreshEntryView{false};
  // The `id` of the entry whose photo changed; none when no entry was selected.
  ui::Published<std::optional<QString>> refreshTriggerEntryID;

  void photoAttached(const std::optional<QString>& entryID) {
    refreshTriggerEntryID.set(entryID);
    refreshEntryView.set(true);
    attached_.send(entryID);
  }
  ui::Publisher<std::optional<QString>> attaches() const { return attached_.publisher(); }

private:
  ui::Subject<std::optional<QString>> attached_;
};
