#pragma once
// The project lines of the Projects tab's entries, read once per entry id
// and text, and what the tab derives from them at every redraw: the menu's
// titles and the entries of one project's row.

#include "entrytext/ProjectBlock.h"
#include "store/DiaryEntry.h"

#include <QHash>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

using Entries = std::vector<DiaryEntry>;
using OpenStates = std::map<QString, bool>;

class ProjectIndex {
public:
  // The memberships of `entries`, one per element, in its order. A list
  // read last time answers at once; a new list reads only the entries whose
  // id or text is new.
  const std::vector<ProjectMembership>& read(const std::shared_ptr<const Entries>& entries);
  // The menu's titles for `entries`, archived projects only when `showArchives`.
  const QStringList& menu(const std::shared_ptr<const Entries>& entries, bool showArchives);

private:
  struct Reading {
    QString text;
    ProjectMembership membership;
  };
  QHash<QString, Reading> byId_;
  std::shared_ptr<const Entries> read_;
  std::vector<ProjectMembership> memberships_;
  std::shared_ptr<const Entries> menuEntries_;
  std::optional<bool> menuShowsArchives_;
  QStringList menu_;
};

// One half of a project's row: its project cards, and its sub-project cards
// for the column or the strip. Positions are into the tab's entries; each id
// gives at most one card of each kind.
struct ProjectRowHalf {
  std::vector<size_t> projectEntries;    // in the tab's order
  std::vector<size_t> subprojectEntries; // newest first, equal dates in the tab's order
  bool hasClosedEntry = false;           // the sub-project column is shown
  bool operator==(const ProjectRowHalf&) const = default;
};

struct ProjectRowEntries {
  ProjectRowHalf closed; // sub-project cards stand in the column
  ProjectRowHalf open;   // opened sub-project cards, shown in the strip
  bool operator==(const ProjectRowEntries&) const = default;
};

// An entry is open when `openStates` holds true under its id.
ProjectRowEntries projectRowEntries(const Entries& entries, const std::vector<ProjectMembership>& memberships,
                                    const QString& project, ArchiveState state, const OpenStates& openStates);
