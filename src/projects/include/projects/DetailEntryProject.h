#pragma once
// The card of a project's reference entry in the Projects tab: the
// project's symbol and name, an editor for the user's lines with a font-size
// slider, the task column with the project's task list, Archive or Restore,
// Save, and the entry's dates. Switching the main tab, leaving the screen,
// closing the window and quitting save an edited card.

#include "projects/ProjectCardInputs.h"
#include "projects/ProjectCardState.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

namespace projectcard {
struct Messages;
}

struct DetailEntryProject {
  ProjectCardInputs inputs{};
  ui::Binding<DiaryEntry> entry{};
  QString project{};

  static constexpr CardSizes sizes{
      .fontSize = 16, .narrowWidth = 420, .wideWidth = 600, .startHeight = 600,
      .shortHeight = 420, .tallHeight = 600, .phoneWidth = 280};
  ProjectCardState state{sizes};

  ui::Element body() const;

  void SaveorUpdate() const;
  void archive() const;
  void unarchive() const;

  // Where the project card differs from the sub-project card.
  static const projectcard::Messages messages;
  // The tab's list takes a saved text from the store.
  void handOnSaved(const DiaryEntry& saved) const;
  static void restorePressed();
  static void taskListRefreshed();

private:
  ui::Element headerRow() const;
  ui::Element datesBlock() const;
};
