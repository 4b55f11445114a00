// Splits arbitrary text and composes it back as every save does, and checks
// that nothing the user wrote is lost or turned into a reference line, that
// every distinct reference line survives, and that a second save changes
// nothing. The same text as an AI reply gives no reader a reference line.
#include "entrytext/AiConversation.h"
#include "entrytext/ArchiveMarker.h"
#include "entrytext/AttachmentLines.h"
#include "entrytext/EntryText.h"
#include "entrytext/ProjectBlock.h"
#include "entrytext/ReferenceLines.h"
#include "entrytext/TopicBlock.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct ExpectedLines {
  QStringList userLines;      // the lines with content, as written
  QStringList referenceLines; // first occurrences, in order
};

// What a save must keep of `text`, cut into lines at line feeds, carriage
// returns and their pairs.
ExpectedLines expectedLines(const QString& text) {
  ExpectedLines expected;
  QString unified = text;
  unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  for (const QString& line : unified.split(u'\n')) {
    if (line.trimmed().isEmpty()) continue;
    if (!isReferenceLine(line))
      expected.userLines.append(line);
    else if (!expected.referenceLines.contains(line))
      expected.referenceLines.append(line);
  }
  return expected;
}

QStringList contentLines(const QString& userText, bool trimmed) {
  QStringList lines;
  for (const QString& line : userText.split(u'\n')) {
    if (!line.trimmed().isEmpty()) lines.append(trimmed ? line.trimmed() : line);
  }
  return lines;
}

QStringList trimmedAll(const QStringList& lines) {
  QStringList result;
  for (const QString& line : lines) result.append(line.trimmed());
  return result;
}

QStringList referenceLinesOf(const QString& references) {
  return references.isEmpty() ? QStringList() : references.split(u'\n');
}

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "entry text property failed: %s\n", what);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const ExpectedLines expected = expectedLines(text);

  const SplitEntryText first = updateEditingText(text, QString());
  require(contentLines(first.editingText, false) == expected.userLines,
          "the split keeps every user line as written");
  require(referenceLinesOf(first.extractedReferences) == expected.referenceLines,
          "the split keeps every distinct reference line in order");

  const QString saved = composeEntryText(first.editingText, first.extractedReferences);
  const SplitEntryText second = updateEditingText(saved, QString());
  require(contentLines(second.editingText, true) == trimmedAll(expected.userLines),
          "a save keeps every user line in order and as user text");
  require(second.extractedReferences == first.extractedReferences, "a save keeps the reference lines");

  require(composeEntryText(second.editingText, second.extractedReferences) == saved,
          "a second save changes nothing");

  const QString block = aiConversationBlock(AiMode::planAnalyse, {{text, text}});
  const SplitEntryText blockSplit = updateEditingText(block, QString());
  require(blockSplit.extractedReferences == QStringLiteral("OrvelPA"),
          "a conversation's only reference line is its mode code");
  require(aiModesIn(block) == QList<AiMode>{AiMode::planAnalyse}, "a reply names no mode");
  require(!hasPhotos(block) && !containsPhotoIdentifiers(block) && photoIdentifiers(block).isEmpty(),
          "a reply holds no photo line");
  require(!hasSongLine(block) && !isArchived(block) && !containsWebPageIdentifiers(block),
          "a reply holds no song, archive or web page line");
  require(extractCategoryTagsFromNotes(block, TopicReaderLog::none) == TopicTags{} &&
              extractProjectTagsFromNotes(block) == ProjectTags{} && extractedSelectedTop(block).isEmpty(),
          "a reply holds no topic, project or label line");
  return 0;
}
