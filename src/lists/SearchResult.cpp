#include "lists/SearchResult.h"

#include "entrytext/ProjectBlock.h"
#include "entrytext/TopicBlock.h"

#include <QHashFunctions>

size_t qHash(const SearchResult& result, size_t seed) { return qHash(result.id, seed); }

TagRecord extractTags(const QString& text) {
  const ProjectTags projects = extractProjectTagsFromNotes(text);
  TopicTags topics = extractCategoryTagsFromNotes(text, TopicReaderLog::none);
  return {projects.projectTags,
          std::move(topics.categoryTags),
          std::move(topics.subcategoryTags),
          std::move(topics.subSubcategoryTags),
          std::move(topics.topLevelTags),
          projects.projectTitle,
          projects.subprojectTitle,
          projects.subsubprojectTitle};
}

ChipColumn chipColumn(const TagRecord& record) {
  const bool categories = !record.categoryTags.isEmpty();
  const bool projects = !record.projectTags.isEmpty();
  if (projects) return categories ? ChipColumn::none : ChipColumn::project;
  if (categories) return ChipColumn::topic;
  return record.topLevelTags.isEmpty() ? ChipColumn::none : ChipColumn::topLevelTopic;
}
