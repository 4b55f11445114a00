#pragma once
// The title of the entry a binding holds, as a binding of its own: a write
// changes only the entry's event name.

#include "store/DiaryEntry.h"
#include "ui/Binding.h"

inline ui::Binding<QString> entryTitleBinding(const ui::Binding<DiaryEntry>& entry) {
  return ui::Binding<QString>([entry] { return entry.get().eventName; },
                              [entry](const QString& name) {
                                DiaryEntry changed = entry.get();
                                changed.eventName = name;
                                entry.set(changed);
                              });
}
