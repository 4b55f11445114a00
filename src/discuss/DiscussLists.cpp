#include "discuss/DiscussLists.h"

#include "entrytext/ProjectBlock.h"
#include "entrytext/TopicBlock.h"
#include "entrytext/Uniqued.h"

#include <QSet>

#include <algorithm>

bool isTopicEntry(const DiaryEntry& entry, QStringView topic, foundation::Date periodStart) {
  if (entry.date < periodStart) return false;
  return std::ranges::any_of(readTopicLines(entry.text), [&](const TopicLine& line) { return line.value == topic; });
}

bool isTaggedEntry(const DiaryEntry& entry, foundation::Date periodStart) {
  return entry.date >= periodStart && carriesTopicHeading(entry.text);
}

namespace {

bool countsAsProject(const ProjectMembership& membership, bool showArchives) {
  return membership.hasProjectLine && (showArchives || !membership.archived);
}

} // namespace

bool isEntryOfProject(const DiaryEntry& entry, QStringView project, bool showArchives,
                      foundation::Date periodStart) {
  if (entry.date < periodStart) return false;
  const ProjectMembership membership = readProjectMembership(entry.text);
  return countsAsProject(membership, showArchives) && membership.project == project;
}

bool isProjectEntryOfPeriod(const DiaryEntry& entry, bool showArchives, foundation::Date periodStart) {
  return entry.date >= periodStart && countsAsProject(readProjectMembership(entry.text), showArchives);
}

bool isReminderListOfProject(const QString& title, const QString& project) {
  return title == project || title.startsWith(project + u'/');
}

DiscussLists readDiscussLists(const std::vector<DiaryEntry>& entries, const QStringList& topicNames,
                              foundation::Date periodStart, bool showArchives) {
  QSet<QString> topics;
  QStringList projects;
  for (const DiaryEntry& entry : entries) {
    if (entry.date >= periodStart)
      for (TopicLine& line : readTopicLines(entry.text)) topics.insert(std::move(line.value));
    ProjectMembership membership = readProjectMembership(entry.text);
    if (countsAsProject(membership, showArchives)) projects.append(std::move(membership.project));
  }
  DiscussLists lists;
  for (const QString& name : topicNames)
    if (topics.contains(name)) lists.topicsWithEntries.append(name);
  lists.projectNames = uniqued(projects);
  std::ranges::sort(lists.projectNames, [](const QString& a, const QString& b) {
    const QList<uint> left = a.toUcs4(), right = b.toUcs4();
    return std::ranges::lexicographical_compare(left, right);
  });
  return lists;
}

const DiscussLists& DiscussListsCache::lists(const std::shared_ptr<const std::vector<DiaryEntry>>& entries,
                                             const QStringList& topicNames, foundation::Date periodStart,
                                             bool showArchives) {
  if (entries != entries_ || topicNames != topicNames_ || showArchives != showArchives_) {
    lists_ = readDiscussLists(*entries, topicNames, periodStart, showArchives);
    entries_ = entries;
    topicNames_ = topicNames;
    showArchives_ = showArchives;
  }
  return lists_;
}
