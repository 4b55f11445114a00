#pragma once
// The new-project form of the new-entry screen: a title and a project
// category; "Start Project" records the new project in the caller's state
// (`selectedProject`, a "title:category" item in `projectTags`,
// `isProjectSelected`) and calls `onSelectionComplete`. A title already in
// the caller's items or naming a project of the journal is refused.

#include "topics/SymbolTable.h"
#include "ui/Views.h"

#include <QStringList>

#include <functional>
#include <optional>

struct allProjectsShort {
  ui::Binding<bool> isProjectSelected;
  ui::Binding<QStringList> projectTags;
  ui::Binding<QStringList> subprojectTags;
  ui::Binding<QStringList> subSubprojectTags;
  ui::Binding<std::optional<QString>> selectedProject;
  ui::Binding<std::optional<QString>> selectedSubproject;
  ui::Binding<std::optional<QString>> selectedSubSubproject;
  ui::Binding<QString> projectTitle;
  ui::Binding<QString> subprojectTitle;
  ui::Binding<QString> subsubprojectTitle;
  std::function<void()> onSelectionComplete;

  SymbolTable projectIcons = defaultProjectIcons();
  ui::State<std::optional<QString>> selectedIcon{};
  ui::State<bool> showAlert{false};
  ui::State<bool> showIconAlert{false};

  ui::Element body() const;
  ui::Element newProjectInput() const;
  void startProject() const;

private:
  static SymbolTable defaultProjectIcons();
};
