#pragma once
// The title of the entry a binding holds, as a binding of its own: a write
// changes only the entry's event name, and a view reads the title alone, so
// a key typed into a title field evaluates only the views that read the
// title (the entry's other views read the parts they show).

#include "store/DiaryEntry.h"
#include "ui/Binding.h"

inline ui::Binding<QString> entryTitleBinding(const ui::Binding<DiaryEntry>& entry) {
  return ui::Binding<QString>([entry] { return entry.part(&DiaryEntry::eventName); },
                              [entry](const QString& name) {
                                DiaryEntry changed = entry.get();
                                changed.eventName = name;
                                entry.set(changed);
                              });
}
