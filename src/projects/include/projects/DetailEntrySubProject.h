#pragma once
// The card of a sub-project's reference entry in the Projects tab: closed,
// one row of its symbol and name with a lock; open, the project card's
// editor, task column and buttons at its own sizes, and the "Created:" date.
// Opening shows the entry's stored text again. Switching the main tab,
// closing the window and quitting save an edited open card.

#include "projects/ProjectCardInputs.h"
#include "projects/ProjectCardState.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

namespace projectcard {
struct Messages;
}

struct DetailEntrySubProject {
  ProjectCardInputs inputs{};
  ui::Binding<DiaryEntry> entry{};
  QString project{};
  ui::Binding<bool> isSubProjectOpen{};

  static constexpr CardSizes sizes{
      .fontSize = 14, .narrowWidth = 360, .wideWidth = 540, .startHeight = 360,
      .shortHeight = 360, .tallHeight = 500, .phoneWidth = 220};
  ProjectCardState state{sizes};

  ui::Element body() const;

  void SaveorUpdate() const;
  void archive() const;
  void unarchive() const;

  // Where the sub-project card differs from the project card.
  static const projectcard::Messages messages;
  // The saved entry goes to the tab through `entry`.
  void handOnSaved(const DiaryEntry& saved) const;
  static void restorePressed() {}
  static void taskListRefreshed() {}

private:
  ui::Element titleButton(bool open) const;
  ui::Element openCard() const;
};
