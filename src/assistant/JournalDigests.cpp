#include "assistant/JournalDigests.h"

#include "foundation/Calendar.h"

#include <QStringList>

using foundation::Calendar;
using foundation::Date;

namespace {

template <class InPeriod> QString joinedTexts(const Entries& entries, InPeriod inPeriod) {
  QStringList texts;
  for (const DiaryEntry& entry : entries)
    if (inPeriod(entry.date)) texts << entry.text;
  return texts.join('\n');
}

Date daysLater(const Calendar& calendar, Date date, int days) {
  return calendar.dateByAdding(Calendar::Component::day, days, date)
      .value_or(date.addingTimeInterval(days * 86400.0));
}

} // namespace

QString summarizeEntriesForDay(const Entries& entries, Date date) {
  const Calendar calendar = Calendar::current();
  const Date start = calendar.startOfDay(date);
  const Date end = daysLater(calendar, start, 1);
  return joinedTexts(entries, [&](Date entryDate) { return entryDate >= start && entryDate < end; });
}

QString summarizeEntriesForWeek(const Entries& entries, Date ending) {
  const Date start = daysLater(Calendar::current(), ending, -7);
  return joinedTexts(entries, [&](Date entryDate) { return entryDate >= start && entryDate <= ending; });
}

QString summarizeEntriesForMonth(const Entries& entries, Date ending) {
  const Calendar calendar = Calendar::current();
  foundation::DateComponents first =
      calendar.dateComponents({Calendar::Component::year, Calendar::Component::month}, ending);
  first.day = 1;
  const Date monthStart = calendar.date(first).value_or(calendar.startOfDay(ending));
  QStringList digests;
  for (Date step = monthStart; step < ending; step = daysLater(calendar, step, 7))
    digests << summarizeEntriesForWeek(entries, std::min(daysLater(calendar, step, 6), ending));
  return digests.join(QStringLiteral("\n\n"));
}

QString summarizeEntriesForQuarter(const Entries& entries, Date ending) {
  return summarizeEntriesForWeek(entries, ending);
}

QString summarizeEntriesForYear(const Entries& entries, Date ending) {
  return summarizeEntriesForWeek(entries, ending);
}
