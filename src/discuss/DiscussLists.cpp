#include "discuss/DiscussLists.h"

#include "entrytext/ProjectBlock.h"
#include "entrytext/TopicBlock.h"
#include "entrytext/Uniqued.h"

#include "foundation/DateFormatter.h"

#include <QSet>

#include <algorithm>

QString longDate(foundation::Date date) {
  foundation::DateFormatter formatter;
  formatter.setDateStyle(foundation::DateFormatter::Style::longStyle);
  formatter.setTimeStyle(foundation::DateFormatter::Style::noStyle);
  return formatter.string(date);
}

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

QStringList topicsWithEntries(const std::vector<DiaryEntry>& entries, const QStringList& topicNames,
                              foundation::Date periodStart) {
  QSet<QString> carried;
  for (const DiaryEntry& entry : entries)
    if (entry.date >= periodStart)
      for (TopicLine& line : readTopicLines(entry.text)) carried.insert(std::move(line.value));
  QStringList rows;
  for (const QString& name : topicNames)
    if (carried.contains(name)) rows.append(name);
  return rows;
}

QStringList projectNames(const std::vector<DiaryEntry>& entries, bool showArchives) {
  QStringList names;
  for (const DiaryEntry& entry : entries) {
    ProjectMembership membership = readProjectMembership(entry.text);
    if (countsAsProject(membership, showArchives)) names.append(std::move(membership.project));
  }
  names = uniqued(names);
  std::ranges::sort(names, [](const QString& a, const QString& b) {
    const QList<uint> left = a.toUcs4(), right = b.toUcs4();
    return std::ranges::lexicographical_compare(left, right);
  });
  return names;
}

const QStringList& DiscussListsCache::topicsWithEntries(const Entries& entries, const QStringList& topicNames,
                                                        foundation::Date periodStart) {
  if (entries != topics_.entries || topicNames != topics_.topicNames)
    topics_ = {entries, topicNames, ::topicsWithEntries(*entries, topicNames, periodStart)};
  return topics_.rows;
}

const QStringList& DiscussListsCache::projectNames(const Entries& entries, bool showArchives) {
  if (entries != projects_.entries || showArchives != projects_.showArchives)
    projects_ = {entries, showArchives, ::projectNames(*entries, showArchives)};
  return projects_.names;
}
