#pragma once
// The sub-project form of the Projects tab: a title and a category of the
// parent project's category. Shown, it rebuilds the caller's tag items from
// the journal's entries; "Done" records the sub-project in the caller's state
// (`selectedSubproject`, a "title:category" item in `subprojectTags`,
// `projectTag`, `subprojectTag`, `isProjectSelected`) and calls
// `onSelectionComplete`.

#include "store/DiaryEntry.h"
#include "topics/SymbolTable.h"
#include "ui/Views.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

struct allProjectsShortProjectTab {
  ui::Binding<bool> isProjectSelected;
  ui::Binding<std::optional<QString>> selectedProject;
  ui::Binding<std::optional<QString>> selectedSubproject;
  ui::Binding<std::optional<QString>> selectedSubSubproject;
  ui::Binding<QString> projectTitle;
  ui::Binding<QString> subprojectTitle;
  ui::Binding<QString> subsubprojectTitle;
  ui::Binding<QStringList> projectTags;
  ui::Binding<QStringList> subprojectTags;
  ui::Binding<QStringList> subSubprojectTags;
  ui::Binding<QString> projectTag;
  ui::Binding<QString> subprojectTag;
  std::function<void()> onSelectionComplete;

  SymbolTables subprojectIcons = defaultSubprojectIcons();
  ui::State<std::vector<DiaryEntry>> entries{};
  ui::State<std::optional<QString>> selectedIcon{};
  ui::State<bool> showIconAlert{false};

  ui::Element body() const;
  // The parent project's category: the last part of the first project item
  // whose first part is the parent's title; "" when none is.
  QString parentCategory() const;
  void selectCategory(const QString& name) const;
  void done() const;
  // Fills the three tag lists from the store's entries, each item once, in
  // the order the entries first give it.
  void extractProjectTitlesAll() const;

private:
  static SymbolTables defaultSubprojectIcons();
  ui::Element newSubprojectInput() const;
  ui::Element categoryGrid() const;
};
