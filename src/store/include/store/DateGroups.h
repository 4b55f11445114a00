#pragma once
// The date tree of entries: years > months > weeks of the year > weekdays, in
// the user's calendar and language.

#include "store/DiaryEntry.h"

#include <QString>

#include <vector>

struct WeekInfo {
  int year;
  QString month;     // the full month name
  QString weekRange; // days of the week's first and last day, as "28 - 3"

  bool operator==(const WeekInfo&) const = default;
};

struct DayGroup {
  QString id; // the weekday name, such as "Monday"
  std::vector<DiaryEntry> entries;
  bool operator==(const DayGroup&) const = default;
};

struct WeekGroup {
  QString id; // the week range of WeekInfo
  std::vector<DayGroup> days;
  bool operator==(const WeekGroup&) const = default;
};

struct MonthGroup {
  QString id; // the full month name
  std::vector<WeekGroup> weeks;
  std::vector<DiaryEntry> entries; // never filled: entries live in the days
  bool operator==(const MonthGroup&) const = default;
};

struct YearGroup {
  int id;
  std::vector<MonthGroup> months;
  bool operator==(const YearGroup&) const = default;
};

// The week of the year holding `date` starts on the calendar's first weekday,
// so one week can straddle two months or years and keeps one label.
WeekInfo extractWeekInfo(foundation::Date date);

// Years ascending; months, weeks and days in the order their first entry
// comes; a day's entries in input order. Callers wanting calendar order pass
// the entries sorted by date.
std::vector<YearGroup> groupEntriesByDate(const std::vector<DiaryEntry>& entries);

// The weekday name of `date` ("EEEE" in the current locale and time zone).
QString getWeekday(foundation::Date date);
