#pragma once
// Which entries and reminder lists the Discuss screen takes for a topic, for
// all topics or for a project, read from the entries' reference lines:
// - topic T: a topic line of any level whose value is T ("Work-Life Balance"
//   is not "Work");
// - all topics: a line that begins with the topic block's heading;
// - project P: the entry's project line (the last one) reads P ("Home
//   Renovation" is not "Home"); archived projects count only when asked;
// - P's reminder lists: titled P, or P + "/" and a sub-project.
// Topic and project tests also need the entry dated at or after the period's
// start; the list of project names takes every date.

#include "store/DiaryEntry.h"

#include "foundation/Date.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A date as the analysis prompts write it: the long date style, no time, in
// the user's locale, calendar and time zone.
QString longDate(foundation::Date date);

bool isTopicEntry(const DiaryEntry& entry, QStringView topic, foundation::Date periodStart);
bool isTaggedEntry(const DiaryEntry& entry, foundation::Date periodStart);
bool isEntryOfProject(const DiaryEntry& entry, QStringView project, bool showArchives,
                      foundation::Date periodStart);
bool isProjectEntryOfPeriod(const DiaryEntry& entry, bool showArchives, foundation::Date periodStart);
bool isReminderListOfProject(const QString& title, const QString& project);

// The names of `topicNames` (in their order) that some entry of the period
// carries.
QStringList topicsWithEntries(const std::vector<DiaryEntry>& entries, const QStringList& topicNames,
                              foundation::Date periodStart);
// The project names of the entries, each once, by code point.
QStringList projectNames(const std::vector<DiaryEntry>& entries, bool showArchives);

// The topic rows and the project names of the last entries given, each read
// again only for another list (by identity of the shared value, which it
// keeps) or other options.
class DiscussListsCache {
public:
  using Entries = std::shared_ptr<const std::vector<DiaryEntry>>;
  const QStringList& topicsWithEntries(const Entries& entries, const QStringList& topicNames,
                                       foundation::Date periodStart);
  const QStringList& projectNames(const Entries& entries, bool showArchives);

private:
  struct Topics {
    Entries entries;
    QStringList topicNames;
    QStringList rows;
  } topics_;
  struct Projects {
    Entries entries;
    bool showArchives = false;
    QStringList names;
  } projects_;
};
