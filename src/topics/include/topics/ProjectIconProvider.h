#pragma once
// The fixed catalogue of project types, sub-projects and sub-sub-projects, each
// name with its symbol. One immutable shared instance, created on first use.

#include "topics/SymbolTable.h"

class ProjectIconProvider {
public:
  static const ProjectIconProvider& shared();

  const SymbolTable projectIcons;              // project type → symbol
  const SymbolTables subprojectIcons;          // project type → sub-project → symbol
  const NestedSymbolTables subSubprojectIcons; // project type → sub-project → sub-sub-project → symbol

  ProjectIconProvider(const ProjectIconProvider&) = delete;
  ProjectIconProvider& operator=(const ProjectIconProvider&) = delete;

private:
  ProjectIconProvider();
};
