#include "entrytext/ArchiveMarker.h"

#include "entrytext/ReferenceLines.h"

#include "Lines.h"

bool isArchived(const QString& text) { return hasLineStartingWith(text, ReferenceLine::archiveStatus); }

QString appendArchiveMarker(const QString& text) {
  return concat({text, u"\n", ReferenceLine::rule, u"\n", ReferenceLine::archiveStatus, u"\n",
                 ReferenceLine::rule, u"\n"});
}

QString removeArchiveStatus(const QString& text) {
  const QStringView status = ReferenceLine::archiveStatus;
  QString restored;
  restored.reserve(text.size());
  qsizetype copied = 0;
  forEachLineStartingWith(text, status, [&](QStringView rest) {
    const qsizetype statusAt = rest.data() - text.data() - status.size();
    restored.append(QStringView(text).sliced(copied, statusAt - copied));
    copied = statusAt + status.size();
    return true;
  });
  restored.append(QStringView(text).sliced(copied));
  return restored;
}
