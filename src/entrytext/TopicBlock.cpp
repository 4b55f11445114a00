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

TopicTags extractCategoryTagsFromNotes(const QString& text) {
  TopicTags tags;
  forEachReaderLine(text, [&](QStringView line) {
    if (line.startsWith(ReferenceLine::category)) {
      // The category's value drops every "> #", without the leading blank.
      QString tag = lineValue(line, u"> #");
      logLine("Extracted category tag: ", Private(tag));
      tags.categoryTags.append(tag);
    } else if (line.startsWith(ReferenceLine::subcategory)) {
      QString tag = lineValue(line, ReferenceLine::subcategory);
      logLine("Extracted subcategory tag: ", Private(tag));
      tags.subcategoryTags.append(tag);
    } else if (line.startsWith(ReferenceLine::subSubcategory)) {
      QString tag = lineValue(line, ReferenceLine::subSubcategory);
      logLine("Extracted sub-subcategory tag: ", Private(tag));
      tags.subSubcategoryTags.append(tag);
    } else if (line.startsWith(ReferenceLine::topLevel)) {
      QString tag = lineValue(line, ReferenceLine::topLevel);
      logLine("Extracted top-level tag: ", Private(tag));
      tags.topLevelTags.append(tag);
    } else {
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
