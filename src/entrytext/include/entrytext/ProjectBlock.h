#pragma once
// The project lines of an entry ("OrvelProject: ", "OrvelProjectTag: " and the
// sub-project and sub-sub-project forms): the reader and the two writers of
// the project block.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct ProjectTags {
  QStringList projectTags; // values of the tag lines, in text order
  QStringList subprojectTags;
  QStringList subSubprojectTags;
  QString projectTitle; // the last line of each kind wins
  QString subprojectTitle;
  QString subsubprojectTitle;
  bool isProjectSelected = false; // the text has a project line
  bool hasSubprojectLine = false;
  bool hasSubSubprojectLine = false;
  bool operator==(const ProjectTags&) const = default;
};

ProjectTags extractProjectTagsFromNotes(const QString& text);

// What places an entry in a project's lists, read once from its text with
// `extractProjectTagsFromNotes` and `isArchived`.
struct ProjectMembership {
  QString project; // the project title as the reader reads it
  QString subproject;
  bool hasProjectLine = false;
  bool hasSubprojectLine = false;
  bool hasSubSubprojectLine = false;
  bool archived = false;
  bool operator==(const ProjectMembership&) const = default;
};

ProjectMembership readProjectMembership(const QString& text);

enum class ArchiveState { active, archived };

// Whether the entry is `project`'s own reference entry: its project line
// reads exactly `project`, it has no sub-project line, and its archive state
// is `state`. A title that merely begins another ("Home" in "Homework") does
// not count.
bool isProjectEntry(const ProjectMembership& entry, QStringView project, ArchiveState state);
// Whether the entry belongs to `subproject` of `project`: its project line
// reads `project`, a sub-project line reads `subproject` (any sub-project line
// when `subproject` is empty), it has no sub-sub-project line, and its archive
// state is `state`.
bool isSubprojectEntry(const ProjectMembership& entry, QStringView project, QStringView subproject,
                       ArchiveState state);

// The Projects tab's menu: the project titles of the entries that have a
// project line, archived ones only when `showArchives`, first occurrences
// kept, sorted by code point after canonical normalisation.
QStringList projectMenu(const std::vector<const ProjectMembership*>& entries, bool showArchives);

struct ProjectSelection {
  std::optional<QString> project;
  std::optional<QString> subproject;
  std::optional<QString> subSubproject;
};

// The project chooser's tag items: title path and icon joined by ":", such as
// "Garden:Home" or "Garden:Seeds:Gardening".
struct ProjectTagItems {
  QStringList projectTags;
  QStringList subprojectTags;
  QStringList subSubprojectTags;
};

// Appends the tag items one entry's text gives, in line order: a project tag
// line after a project line gives project ":" icon; a sub-project or
// sub-sub-project tag line after a project line and a sub-project or
// sub-sub-project line gives project ":" title ":" icon (the two title kinds
// share one current title). A tag line before the titles it needs gives
// nothing.
void appendProjectTagItems(const QString& text, ProjectTagItems& items);

// The icon of the first item that begins with `titlePath` + ":": its last
// non-empty ":"-separated part; "" when no item matches.
QString tagItemIcon(const QStringList& items, const QString& titlePath);

// `text` with the entry editor's project block for the chosen path appended;
// unchanged when no project is chosen.
QString appendProjectToText(const QString& text, const ProjectSelection& selection,
                            const ProjectTagItems& items);

// The block the Projects tab writes into a new sub-project's entry.
QString subprojectEntryBlock(const QString& project, const QString& projectTag, const QString& subproject,
                             const QString& subprojectTag);
