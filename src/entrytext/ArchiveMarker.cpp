#include "entrytext/ArchiveMarker.h"

#include "entrytext/ReferenceLines.h"

#include "Lines.h"

bool isArchived(const QString& text) { return text.contains(ReferenceLine::archiveStatus); }

QString appendArchiveMarker(const QString& text) {
  return concat({text, u"\n", ReferenceLine::rule, u"\n", ReferenceLine::archiveStatus, u"\n",
                 ReferenceLine::rule, u"\n"});
}

QString removeArchiveStatus(const QString& text) {
  QString restored = text;
  restored.remove(ReferenceLine::archiveStatus.toString());
  return restored;
}
