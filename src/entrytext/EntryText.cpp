#include "entrytext/EntryText.h"

#include "entrytext/ReferenceLines.h"

#include "Lines.h"

#include <QSet>

namespace {

void appendLine(QString& joined, QStringView line, bool& first) {
  if (!first) joined.append(u'\n');
  joined.append(line);
  first = false;
}

// The user text trimmed at both ends; the indentation of the first line stays
// when that line would otherwise begin with a reference prefix.
QStringView trimmedUserText(QStringView text) {
  const QStringView trimmed = text.trimmed();
  if (!isReferenceLine(trimmed)) return trimmed;
  const qsizetype contentStart = trimmed.data() - text.data();
  const qsizetype lineStart = contentStart == 0 ? 0 : text.lastIndexOf(u'\n', contentStart - 1) + 1;
  return text.sliced(lineStart, contentStart + trimmed.size() - lineStart);
}

QStringView lastLine(QStringView text) { return text.sliced(text.lastIndexOf(u'\n') + 1); }

} // namespace

SplitEntryText updateEditingText(const QString& text, const QString& extractedReferences) {
  const QString working = text + u'\n' + extractedReferences;
  SplitEntryText split;
  split.editingText.reserve(working.size());
  bool firstUserLine = true;
  bool firstReferenceLine = true;
  QSet<QStringView> seenReferences;
  forEachSplitterLine(working, [&](QStringView line) {
    if (trimBlanks(line).isEmpty()) {
      if (!firstUserLine) appendLine(split.editingText, {}, firstUserLine);
    } else if (isReferenceLine(line)) {
      if (!seenReferences.contains(line)) {
        seenReferences.insert(line);
        appendLine(split.extractedReferences, line, firstReferenceLine);
      }
    } else {
      appendLine(split.editingText, line, firstUserLine);
    }
  });
  split.editingText.squeeze();
  return split;
}

QString composeEntryText(const QString& editingText, const QString& extractedReferences) {
  const QStringView userText = trimmedUserText(editingText);
  QString composed;
  composed.reserve(userText.size() + 1 + extractedReferences.size());
  composed.append(userText);
  if (!userText.isEmpty()) composed.append(u'\n');
  composed.append(extractedReferences);
  return composed;
}

QString composeEntryText(const QString& editingText, const QString& extractedReferences, const QString& stored) {
  QString composed = composeEntryText(editingText, extractedReferences);
  const bool storedEnds = stored.endsWith(u'\n');
  const QStringView storedBody = QStringView(stored).chopped(storedEnds ? 1 : 0);
  const bool composedEnds = composed.endsWith(u'\n');
  const QStringView composedBody = QStringView(composed).chopped(composedEnds ? 1 : 0);
  if (stored.isEmpty() || composedEnds == storedEnds || lastLine(composedBody) != lastLine(storedBody))
    return composed;
  return storedEnds ? composed + u'\n' : composedBody.toString();
}
