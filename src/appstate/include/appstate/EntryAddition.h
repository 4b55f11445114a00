#pragma once
// A reference line that a screen outside the editor adds to the entry open
// in it: the Home tab's song and photo strips and the browser's "Add Page to
// Orvel". The editor takes it once its opening has read the entry, lets
// `add` write it into the reference lines it holds for that entry, and saves
// them through its own save, under the entry those texts belong to; nothing
// but the editor writes its texts.

#include "ui/Binding.h"

#include <QString>

#include <functional>

struct EntryAddition {
  enum class Outcome {
    saved,    // the line is in the entry's file
    holdsOne, // refused: the entry holds such a line already
    notSaved, // the save failed (the editor says why), or the entry was left first
  };

  // Whether the entry holds such a line already, from its reference lines
  // and its whole text as opened or last saved; none refuses nothing.
  std::function<bool(const QString& references, const QString& text)> holdsOne = {};
  // Writes the line into `references`, then runs `save`.
  std::function<void(const ui::Binding<QString>& references, const std::function<void()>& save)> add;
  // Called once, on the main thread, with the identifier of the entry saved.
  std::function<void(Outcome, const QString& entryId)> answered;

  // The usual `add`: `line`, which begins with its line feed, after the
  // reference lines, with no line feed before the first.
  static auto appending(QString line) {
    return [line = std::move(line)](const ui::Binding<QString>& references, const std::function<void()>& save) {
      const QString held = references.get();
      references.set(held.isEmpty() ? line.mid(1) : held + line);
      save();
    };
  }
};

// What the editor hands out to add a line to its open entry.
using AddToEntry = std::function<void(EntryAddition)>;
