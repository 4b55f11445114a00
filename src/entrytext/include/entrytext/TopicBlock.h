#pragma once
// The topic lines of an entry (" >>>> #" top-level type, " > #" category,
// " >> #" sub-category, " >>> #" sub-sub-category): the reader and the
// writer of the topic block.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What a new entry is about.
enum class EntryFlavor { blankName, project, topic };
QString flavorName(EntryFlavor flavor);
// The flavour whose name is exactly `name`, else none.
std::optional<EntryFlavor> flavorFromName(const QString& name);
// The three flavours in declaration order.
const std::vector<EntryFlavor>& allFlavors();

struct TopicTags {
  QStringList topLevelTags;
  QStringList categoryTags;
  QStringList subcategoryTags;
  QStringList subSubcategoryTags;
  bool operator==(const TopicTags&) const = default;
};

enum class TopicLevel { topLevel, category, subcategory, subSubcategory };

struct TopicLine {
  TopicLevel level;
  QString value;
  bool operator==(const TopicLine&) const = default;
};

// The topic tag one line carries, read without logging: a category line's
// value drops every "> #", the other levels' every occurrence of their own
// prefix; blanks are trimmed at both ends. None for any other line.
std::optional<TopicLine> readTopicLine(QStringView line);

// Whether the text files the entry under `name` at `level`: one of its lines
// (split as the tag readers split) is a topic line of that level whose value,
// as `readTopicLine` reads it, is exactly `name`. A name inside another name
// ("Health" in "Healthy Habits"), at another level or in the user's own
// words does not count.
bool carriesTopic(QStringView text, TopicLevel level, QStringView name);
// The same test over lines read before with `readTopicLines`.
bool carriesTopic(const std::vector<TopicLine>& lines, TopicLevel level, QStringView name);
// Whether a line of the text begins with the topic block's heading.
bool carriesTopicHeading(QStringView text);
// Every topic line of the text, in text order, as `readTopicLine` reads it.
std::vector<TopicLine> readTopicLines(QStringView text);

// What the topic reader logs as it reads.
enum class TopicReaderLog {
  none,
  tagsAndOtherLines, // "Extracted ... tag: " per tag, every other line as it is
  alsoCategoryLines, // as above, and a category line as it is before its tag
};

// Every topic line of the text, in text order, repeated ones too.
TopicTags extractCategoryTagsFromNotes(const QString& text,
                                       TopicReaderLog log = TopicReaderLog::tagsAndOtherLines);

struct TopicSelection {
  std::optional<QString> topLevel;
  std::optional<QString> category;
  std::optional<QString> subcategory;
  std::optional<QString> subSubcategory;
};

// `text` with the topic block of the chosen path appended, down to the first
// level that is not chosen; unchanged when the entry already carries a project
// (`projectTitle` not empty) or no top-level type is chosen.
QString appendToText(const QString& text, const TopicSelection& selection, const QString& projectTitle,
                     EntryFlavor flavor);
