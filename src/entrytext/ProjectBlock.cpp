#include "entrytext/ProjectBlock.h"

#include "entrytext/ArchiveMarker.h"
#include "entrytext/ReferenceLines.h"
#include "entrytext/Uniqued.h"

#include "Lines.h"

#include "foundation/Log.h"

#include <algorithm>
#include <utility>

using foundation::logLine;
using foundation::Private;

ProjectTags extractProjectTagsFromNotes(const QString& text) {
  ProjectTags tags;
  forEachReaderLine(text, [&](QStringView line) {
    if (line.startsWith(ReferenceLine::projectTag)) {
      tags.projectTags.append(lineValue(line, ReferenceLine::projectTag));
    } else if (line.startsWith(ReferenceLine::project)) {
      tags.projectTitle = lineValue(line, ReferenceLine::project);
      tags.isProjectSelected = true;
    } else if (line.startsWith(ReferenceLine::subprojectTag)) {
      tags.subprojectTags.append(lineValue(line, ReferenceLine::subprojectTag));
    } else if (line.startsWith(ReferenceLine::subproject)) {
      tags.subprojectTitle = lineValue(line, ReferenceLine::subproject);
      tags.hasSubprojectLine = true;
    } else if (line.startsWith(ReferenceLine::subSubprojectTag)) {
      tags.subSubprojectTags.append(lineValue(line, ReferenceLine::subSubprojectTag));
    } else if (line.startsWith(ReferenceLine::subSubproject)) {
      tags.subsubprojectTitle = lineValue(line, ReferenceLine::subSubproject);
      tags.hasSubSubprojectLine = true;
    }
    return true;
  });
  return tags;
}

ProjectMembership readProjectMembership(const QString& text) {
  ProjectTags tags = extractProjectTagsFromNotes(text);
  return {.project = std::move(tags.projectTitle),
          .subproject = std::move(tags.subprojectTitle),
          .hasProjectLine = tags.isProjectSelected,
          .hasSubprojectLine = tags.hasSubprojectLine,
          .hasSubSubprojectLine = tags.hasSubSubprojectLine,
          .archived = isArchived(text)};
}

namespace {

bool isOfProject(const ProjectMembership& entry, QStringView project, ArchiveState state) {
  return entry.hasProjectLine && entry.project == project && entry.archived == (state == ArchiveState::archived);
}

// UTF-16 code units reordered so that comparing them orders by code point:
// surrogates (U+D800 to U+DFFF) sort after every unit from U+E000 on.
char32_t codePointOrder(char16_t unit) {
  if (unit >= 0xE000) return unit - 0x800;
  if (unit >= 0xD800) return unit + 0x2000;
  return unit;
}

bool codePointLess(QStringView a, QStringView b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](QChar x, QChar y) {
    return codePointOrder(x.unicode()) < codePointOrder(y.unicode());
  });
}

} // namespace

bool isProjectEntry(const ProjectMembership& entry, QStringView project, ArchiveState state) {
  return isOfProject(entry, project, state) && !entry.hasSubprojectLine;
}

bool isSubprojectEntry(const ProjectMembership& entry, QStringView project, QStringView subproject,
                       ArchiveState state) {
  return isOfProject(entry, project, state) && entry.hasSubprojectLine && !entry.hasSubSubprojectLine &&
         (subproject.isEmpty() || entry.subproject == subproject);
}

QStringList projectMenu(const std::vector<const ProjectMembership*>& entries, bool showArchives) {
  QStringList titles;
  for (const ProjectMembership* entry : entries)
    if (entry->hasProjectLine && (showArchives || !entry->archived)) titles.push_back(entry->project);
  titles = uniqued(titles);
  struct Keyed {
    QString key;
    QString title;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(titles.size());
  for (QString& title : titles) keyed.push_back({title.normalized(QString::NormalizationForm_C), std::move(title)});
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const Keyed& a, const Keyed& b) { return codePointLess(a.key, b.key); });
  QStringList menu;
  menu.reserve(qsizetype(keyed.size()));
  for (Keyed& item : keyed) menu.push_back(std::move(item.title));
  return menu;
}

void appendProjectTagItems(const QString& text, ProjectTagItems& items) {
  std::optional<QString> project;
  std::optional<QString> subproject;
  const auto item = [&](QStringView line, QStringView prefix) {
    return concat({*project, u":", *subproject, u":", lineValue(line, prefix)});
  };
  forEachReaderLine(text, [&](QStringView line) {
    if (line.startsWith(ReferenceLine::projectTag)) {
      if (project) items.projectTags.append(*project + u':' + lineValue(line, ReferenceLine::projectTag));
    } else if (line.startsWith(ReferenceLine::project)) {
      project = lineValue(line, ReferenceLine::project);
    } else if (line.startsWith(ReferenceLine::subprojectTag)) {
      if (project && subproject) items.subprojectTags.append(item(line, ReferenceLine::subprojectTag));
    } else if (line.startsWith(ReferenceLine::subproject)) {
      subproject = lineValue(line, ReferenceLine::subproject);
    } else if (line.startsWith(ReferenceLine::subSubprojectTag)) {
      if (project && subproject) items.subSubprojectTags.append(item(line, ReferenceLine::subSubprojectTag));
    } else if (line.startsWith(ReferenceLine::subSubproject)) {
      subproject = lineValue(line, ReferenceLine::subSubproject);
    }
    return true;
  });
}

QString tagItemIcon(const QStringList& items, const QString& titlePath) {
  const QString itemPrefix = titlePath + u':';
  for (const QString& item : items) {
    if (item.startsWith(itemPrefix)) {
      const QStringList parts = item.split(u':', Qt::SkipEmptyParts);
      return parts.isEmpty() ? QString() : parts.last();
    }
  }
  return {};
}

namespace {

QString titleAndTagLines(QStringView titlePrefix, const QString& title, QStringView tagPrefix,
                         const QString& icon) {
  return concat({u"\n", titlePrefix, singleLineValue(title), u"\n", tagPrefix, singleLineValue(icon)});
}

} // namespace

QString appendProjectToText(const QString& text, const ProjectSelection& selection,
                            const ProjectTagItems& items) {
  if (!selection.project) {
    logLine("Project is nil when trying to append");
    return text;
  }
  const QString& project = *selection.project;
  logLine("Project selected: ", Private(project));
  QString result = concat({text, u"\n", ReferenceLine::projectHeading}) +
                   titleAndTagLines(ReferenceLine::project, project, ReferenceLine::projectTag,
                                    tagItemIcon(items.projectTags, project));
  logLine("appending project to text");
  if (!selection.subproject) return result;
  const QString& subproject = *selection.subproject;
  logLine("Subproject selected: ", Private(subproject));
  const QString subprojectPath = project + u':' + subproject;
  result += titleAndTagLines(ReferenceLine::subproject, subproject, ReferenceLine::subprojectTag,
                             tagItemIcon(items.subprojectTags, subprojectPath));
  if (!selection.subSubproject) return result;
  const QString& subSubproject = *selection.subSubproject;
  logLine("SubSubproject selected: ", Private(subSubproject));
  result += titleAndTagLines(ReferenceLine::subSubproject, subSubproject, ReferenceLine::subSubprojectTag,
                             tagItemIcon(items.subSubprojectTags, subprojectPath + u':' + subSubproject));
  result += concat({u"\n\n", ReferenceLine::rule});
  return result;
}

QString subprojectEntryBlock(const QString& project, const QString& projectTag, const QString& subproject,
                             const QString& subprojectTag) {
  return concat({u"\n\n", ReferenceLine::projectHeading}) +
         titleAndTagLines(ReferenceLine::project, project, ReferenceLine::projectTag, projectTag) +
         titleAndTagLines(ReferenceLine::subproject, subproject, ReferenceLine::subprojectTag, subprojectTag);
}
