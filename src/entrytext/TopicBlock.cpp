#include "entrytext/TopicBlock.h"

#include "entrytext/ReferenceLines.h"

#include "Lines.h"

#include "foundation/Log.h"

using foundation::logLine;
using foundation::Private;

QString flavorName(EntryFlavor flavor) {
  switch (flavor) {
  case EntryFlavor::blankName:
    return QStringLiteral("blankName");
  case EntryFlavor::project:
    return QStringLiteral("project");
  case EntryFlavor::topic:
    return QStringLiteral("topic");
  }
  return {};
}

TopicTags extractCategoryTagsFromNotes(const QString& text, TopicReaderLog log) {
  TopicTags tags;
  const bool logs = log != TopicReaderLog::none;
  auto add = [logs](QStringList& list, QString tag, const char* message) {
    if (logs) logLine(message, Private(tag));
    list.append(std::move(tag));
  };
  forEachReaderLine(text, [&](QStringView line) {
    if (line.startsWith(ReferenceLine::category)) {
      if (log == TopicReaderLog::alsoCategoryLines) logLine(Private(line.toString()));
      // The category's value drops every "> #", without the leading blank.
      add(tags.categoryTags, lineValue(line, u"> #"), "Extracted category tag: ");
    } else if (line.startsWith(ReferenceLine::subcategory)) {
      add(tags.subcategoryTags, lineValue(line, ReferenceLine::subcategory), "Extracted subcategory tag: ");
    } else if (line.startsWith(ReferenceLine::subSubcategory)) {
      add(tags.subSubcategoryTags, lineValue(line, ReferenceLine::subSubcategory),
          "Extracted sub-subcategory tag: ");
    } else if (line.startsWith(ReferenceLine::topLevel)) {
      add(tags.topLevelTags, lineValue(line, ReferenceLine::topLevel), "Extracted top-level tag: ");
    } else if (logs) {
      logLine(Private(line.toString()));
    }
    return true;
  });
  return tags;
}

QString appendToText(const QString& text, const TopicSelection& selection, const QString& projectTitle,
                     EntryFlavor flavor) {
  logLine("appendToText called with selectedFlavor: ", flavorName(flavor));
  if (!projectTitle.isEmpty()) {
    logLine("Skipping appendToText due to incorrect conditions.");
    return text;
  }
  if (!selection.topLevel) return text;
  QString result = text;
  result += concat({u"\n", ReferenceLine::topicHeading, u"\n", ReferenceLine::topLevel,
                    singleLineValue(*selection.topLevel)});
  if (!selection.category) return result;
  result += concat({u"\n", ReferenceLine::category, singleLineValue(*selection.category)});
  if (!selection.subcategory) return result;
  result += concat({u"\n", ReferenceLine::subcategory, singleLineValue(*selection.subcategory)});
  if (!selection.subSubcategory) return result;
  result += concat({u"\n", ReferenceLine::subSubcategory, singleLineValue(*selection.subSubcategory), u"\n",
                    ReferenceLine::rule, u"\n"});
  return result;
}
