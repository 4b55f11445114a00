#pragma once
// The state of a project or sub-project card: its sizes, the task column,
// the split of the entry's text into the user's lines and the reference
// lines, the save under way, its alert and the way out of a refusal.

#include "appstate/EntrySwitch.h"
#include "appstate/WayOut.h"
#include "ui/Views.h"

#include <QString>

#include <memory>

// The sizes a card starts at and moves between.
struct CardSizes {
  double fontSize;
  int narrowWidth;
  int wideWidth;
  int startHeight; // at creation
  int shortHeight;
  int tallHeight;
  int phoneWidth; // the open card's width on a phone, whatever `isWide` says
};

struct ProjectCardState {
  explicit ProjectCardState(const CardSizes& sizes)
      : fontSize(sizes.fontSize), textEditorWidth(sizes.narrowWidth), textEditorHeight(sizes.startHeight) {}

  ui::State<double> fontSize;
  ui::State<int> textEditorWidth;
  ui::State<bool> isWide{false};
  ui::State<int> textEditorHeight;
  ui::State<bool> isMagnified{false};
  ui::State<bool> refreshListSub{false};
  ui::State<bool> refreshList{false};
  ui::State<bool> isRemindersOn{false};
  // The entry's text as the card last split it, and that split.
  ui::State<QString> text{};
  ui::State<QString> editingText{};
  ui::State<QString> extractedReferences{};
  ui::State<QString> splitEditingText{}; // the user's lines as split
  ui::State<bool> isLoadingSave{false};
  ui::State<QString> errorMessage{};
  ui::State<bool> showErrorAlert{false};
  ui::State<std::shared_ptr<WayOut>> wayOut{}; // offered while its alert shows
  ui::State<bool> isOnScreen{false}; // the open card shows
  ui::StateObject<EntrySwitch::Keeper> switchKeeper{};
};
