#pragma once
// The project lines of an entry ("OrvelProject: ", "OrvelProjectTag: " and the
// sub-project and sub-sub-project forms): the reader and the two writers of
// the project block.

#include <QString>
#include <QStringList>

#include <optional>

struct ProjectTags {
  QStringList projectTags; // values of the tag lines, in text order
  QStringList subprojectTags;
  QStringList subSubprojectTags;
  QString projectTitle; // the last line of each kind wins
  QString subprojectTitle;
  QString subsubprojectTitle;
  bool isProjectSelected = false; // the text has a project line
  bool operator==(const ProjectTags&) const = default;
};

ProjectTags extractProjectTagsFromNotes(const QString& text);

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
