#pragma once
// The save of the home strips: the selected entry with a reference line added.

#include "foundation/Error.h"
#include "store/DiaryEntry.h"

#include <QString>

#include <functional>

// Saves a copy of `entry` whose text is `editingText`, "\n" and `references`,
// joined exactly so, through the shared journal store. Answers on the main
// queue, after the caller has returned, once it has logged "Updated entry: "
// and the saved entry, or "Error saving entry: " and the error.
void saveEntryWithReferences(DiaryEntry entry, const QString& editingText, const QString& references,
                             std::function<void(const foundation::Result<DiaryEntry>&)> done);
