#include "entrytext/TopicBlock.h"

#include "entrytext/ReferenceLines.h"

#include "Lines.h"

#include "foundation/Log.h"

#include <algorithm>

using foundation::logLine;
using foundation::Private;

const std::vector<EntryFlavor>& allFlavors() {
  static const std::vector<EntryFlavor> flavors = {EntryFlavor::blankName, EntryFlavor::project,
                                                   EntryFlavor::topic};
  return flavors;
}

std::optional<EntryFlavor> flavorFromName(const QString& name) {
  for (EntryFlavor flavor : allFlavors())
    if (flavorName(flavor) == name) return flavor;
  return std::nullopt;
}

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

std::optional<TopicLine> readTopicLine(QStringView line) {
  if (line.startsWith(ReferenceLine::category)) return TopicLine{TopicLevel::category, lineValue(line, u"> #")};
  if (line.startsWith(ReferenceLine::subcategory))
    return TopicLine{TopicLevel::subcategory, lineValue(line, ReferenceLine::subcategory)};
  if (line.startsWith(ReferenceLine::subSubcategory))
    return TopicLine{TopicLevel::subSubcategory, lineValue(line, ReferenceLine::subSubcategory)};
  if (line.startsWith(ReferenceLine::topLevel))
    return TopicLine{TopicLevel::topLevel, lineValue(line, ReferenceLine::topLevel)};
  return std::nullopt;
}

namespace {

// Calls `visit` with each line that begins with " >", the only lines that can
// be topic lines (cut where the readers cut); the others are passed over
// unread. Stops early when `visit` returns false.
template <class Visit> void forEachArrowLine(QStringView text, Visit visit) {
  constexpr QStringView arrow = u" >";
  forEachLineStartingWith(text, arrow, [&](QStringView rest) {
    return visit(QStringView(rest.data() - arrow.size(), rest.size() + arrow.size()));
  });
}

} // namespace

bool carriesTopic(QStringView text, TopicLevel level, QStringView name) {
  bool found = false;
  forEachArrowLine(text, [&](QStringView line) {
    const std::optional<TopicLine> topic = readTopicLine(line);
    found = topic && topic->level == level && topic->value == name;
    return !found;
  });
  return found;
}

bool carriesTopic(const std::vector<TopicLine>& lines, TopicLevel level, QStringView name) {
  return std::ranges::any_of(lines, [&](const TopicLine& line) { return line.level == level && line.value == name; });
}

bool carriesTopicHeading(QStringView text) {
  return hasLineStartingWith(text, u"Orvel Reference Topic Tags");
}

std::vector<TopicLine> readTopicLines(QStringView text) {
  std::vector<TopicLine> lines;
  forEachArrowLine(text, [&](QStringView line) {
    if (std::optional<TopicLine> topic = readTopicLine(line)) lines.push_back(std::move(*topic));
    return true;
  });
  return lines;
}

TopicTags extractCategoryTagsFromNotes(const QString& text, TopicReaderLog log) {
  TopicTags tags;
  const bool logs = log != TopicReaderLog::none;
  forEachReaderLine(text, [&](QStringView line) {
    std::optional<TopicLine> topic = readTopicLine(line);
    if (!topic) {
      if (logs) logLine(Private(line.toString()));
      return true;
    }
    if (topic->level == TopicLevel::category && log == TopicReaderLog::alsoCategoryLines)
      logLine(Private(line.toString()));
    QStringList* list = nullptr;
    const char* message = nullptr;
    switch (topic->level) {
    case TopicLevel::topLevel:
      list = &tags.topLevelTags;
      message = "Extracted top-level tag: ";
      break;
    case TopicLevel::category:
      list = &tags.categoryTags;
      message = "Extracted category tag: ";
      break;
    case TopicLevel::subcategory:
      list = &tags.subcategoryTags;
      message = "Extracted subcategory tag: ";
      break;
    case TopicLevel::subSubcategory:
      list = &tags.subSubcategoryTags;
      message = "Extracted sub-subcategory tag: ";
      break;
    }
    if (logs) logLine(message, Private(topic->value));
    list->append(std::move(topic->value));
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
