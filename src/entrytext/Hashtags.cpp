#include "entrytext/Hashtags.h"

#include "entrytext/ReferenceLines.h"

#include "Lines.h"

#include <QSet>

QStringList extractTagsFromNotes(const QString& text, TagRepeats repeats) {
  QStringList tags;
  QSet<QString> seen;
  forEachReaderLine(text, [&](QStringView line) {
    if (line.startsWith(ReferenceLine::category) || line.startsWith(ReferenceLine::subcategory) ||
        line.startsWith(ReferenceLine::subSubcategory) || !line.contains(u'#'))
      return true;
    for (QStringView word : line.tokenize(u' ', Qt::SkipEmptyParts)) {
      if (!word.startsWith(u'#')) continue;
      QString tag = word.sliced(1).toString();
      if (repeats == TagRepeats::kept) {
        tags.append(tag);
      } else if (!seen.contains(tag)) {
        seen.insert(tag);
        tags.append(tag);
      }
    }
    return true;
  });
  return tags;
}

QString hashtagLine(const QString& tagInput) {
  QStringList hashtags;
  for (QStringView piece : QStringView(tagInput).tokenize(u',', Qt::SkipEmptyParts)) {
    QString tag = piece.trimmed().toString();
    tag.remove(u' ');
    hashtags.append(u'#' + tag);
  }
  return u'\n' + hashtags.join(u' ');
}
