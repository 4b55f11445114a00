#pragma once
// The photo refresh signal between the photo strip and the entry cards. The
// strip sets `refreshTriggerEntryID` to the entry it attached a photo to, then
// raises `refreshEntryView`; a card showing that entry reloads its photo and
// lowers the flag. The identifier is set first because the cards react to the
// flag and read the identifier at that moment. Main thread only.

#include "ui/ObservableObject.h"

#include <QString>

#include <optional>

class AppStatePhoto : public ui::ObservableObject {
public:
  ui::Published<bool> refreshEntryView{false};
  // The `id` of the entry whose photo changed; none when no entry was selected.
  ui::Published<std::optional<QString>> refreshTriggerEntryID;
};
