#pragma once
// What the search results list reads of an entry: the tag record of its
// text, the chip column that record asks for, and the small result record.

#include <QString>
#include <QStringList>
#include <QUuid>

// A search result by identifier and title; compared whole, hashed by `id`.
struct SearchResult {
  QUuid id;
  QString title;
  bool operator==(const SearchResult&) const = default;
};
size_t qHash(const SearchResult& result, size_t seed = 0);

// The project and topic lines of a text, read without log lines: lists in
// line order with repeats, the titles of the last line of their kind.
struct TagRecord {
  QStringList projectTags;
  QStringList categoryTags;
  QStringList subcategoryTags;
  QStringList subSubcategoryTags;
  QStringList topLevelTags;
  QString projectTitle;
  QString subprojectTitle;
  QString subsubprojectTitle;
  bool operator==(const TagRecord&) const = default;
};
TagRecord extractTags(const QString& text);

// The chip column of a result card: projects without topic categories, or
// topics without projects (lifted 5 points when only top-level types), or none.
enum class ChipColumn { none, project, topic, topLevelTopic };
ChipColumn chipColumn(const TagRecord& record);
