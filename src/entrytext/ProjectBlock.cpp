#include "entrytext/ProjectBlock.h"

#include "entrytext/ReferenceLines.h"

#include "Lines.h"

#include "foundation/Log.h"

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
    } else if (line.startsWith(ReferenceLine::subSubprojectTag)) {
      tags.subSubprojectTags.append(lineValue(line, ReferenceLine::subSubprojectTag));
    } else if (line.startsWith(ReferenceLine::subSubproject)) {
      tags.subsubprojectTitle = lineValue(line, ReferenceLine::subSubproject);
    }
    return true;
  });
  return tags;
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
