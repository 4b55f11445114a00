#pragma once
// Journal digests: the texts of the entries of one period joined into one
// text for the chat service, in the order of `entries` (the store's list as
// last fetched). Day arithmetic uses the user's calendar and time zone.

#include "store/DiaryEntry.h"

#include <QString>

#include <vector>

using Entries = std::vector<DiaryEntry>;

// From midnight of the day of `date` to the next midnight (excluded), joined by "\n".
QString summarizeEntriesForDay(const Entries& entries, foundation::Date date);
// From `ending` minus 7 calendar days to `ending`, both included, joined by "\n".
QString summarizeEntriesForWeek(const Entries& entries, foundation::Date ending);
// The week digests of 7-day steps from the month's first midnight while a
// step starts before `ending`, each ending 6 days after its start (or at
// `ending`), joined by "\n\n".
QString summarizeEntriesForMonth(const Entries& entries, foundation::Date ending);
// The week digest of `ending`.
QString summarizeEntriesForQuarter(const Entries& entries, foundation::Date ending);
QString summarizeEntriesForYear(const Entries& entries, foundation::Date ending);
