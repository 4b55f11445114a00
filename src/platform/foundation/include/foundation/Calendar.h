#pragma once
// The Gregorian calendar rules of a locale, a time zone and a first weekday,
// through ICU: reading the fields of a date, building a date from fields,
// calendar arithmetic, day and week boundaries, and differences in whole units.
//
// Calendar::current() is the user's: their locale (and its first weekday) and
// their time zone (see Locale.h, TimeZone.h). A test fixes all three with a
// ScopedCalendarPreferences. A Calendar may be used from any thread.

#include "foundation/Date.h"
#include "foundation/DateComponents.h"
#include "foundation/Locale.h"
#include "foundation/TimeZone.h"

#include <initializer_list>
#include <memory>
#include <optional>

namespace foundation {

struct DateInterval {
  Date start;
  Date end;
  TimeInterval duration() const { return end.timeIntervalSince(start); }
  // Start included, end excluded.
  bool contains(Date date) const { return date >= start && date < end; }
};

class Calendar {
public:
  enum class Component : unsigned {
    year = 1u << 0,
    month = 1u << 1,
    day = 1u << 2,
    hour = 1u << 3,
    minute = 1u << 4,
    second = 1u << 5,
    weekday = 1u << 6,
    weekOfYear = 1u << 7,
    yearForWeekOfYear = 1u << 8,
  };
  class Components {
  public:
    Components(std::initializer_list<Component> components);
    bool contains(Component component) const { return (bits_ & static_cast<unsigned>(component)) != 0; }

  private:
    unsigned bits_ = 0;
  };

  // `firstWeekday` (1 = Sunday ... 7 = Saturday) replaces the locale's own.
  Calendar(const Locale& locale, const TimeZone& timeZone, std::optional<int> firstWeekday = std::nullopt);
  static Calendar current();

  const Locale& locale() const;
  const TimeZone& timeZone() const;
  int firstWeekday() const;
  // Days of the new year that the first week of the year must hold (1 in
  // en_US, 4 in de_DE and en_GB).
  int minimumDaysInFirstWeek() const;

  DateComponents dateComponents(Components components, Date date) const;
  int component(Component component, Date date) const;
  // The difference from `from` to `to` in the given units, largest first, each
  // in whole units truncated towards zero, in local time (so a day is a
  // calendar day, 23 or 25 hours long across a daylight saving change).
  // Weekday and yearForWeekOfYear are not differences and stay absent.
  DateComponents dateComponents(Components components, Date from, Date to) const;

  // The date the components name in this calendar; fields out of range carry
  // over (month 13 is January of the next year). Weeks: yearForWeekOfYear and
  // weekOfYear alone name 00:00 of that week's first day. An absent year is
  // year 1, absent fields below it their first value. A local time that does
  // not exist moves forward by the length of the gap; one that occurs twice is
  // its first occurrence. None when ICU cannot form the date.
  std::optional<Date> date(const DateComponents& components) const;
  // Adds the components, largest unit first, without wrapping: a day added to
  // the last day of a month gives the first of the next; a month added to
  // 31 January gives the last day of February. Days keep the time of day.
  std::optional<Date> dateByAdding(const DateComponents& components, Date date) const;
  std::optional<Date> dateByAdding(Component component, int value, Date date) const;
  // The same day at hour:minute:second; a time that does not exist that day is
  // the first time after the gap, one that occurs twice its first occurrence.
  // None for values out of range.
  std::optional<Date> dateBySettingHour(int hour, int minute, int second, Date date) const;

  // The first moment of the day holding `date` (00:00, or the end of a gap).
  Date startOfDay(Date date) const;
  bool isDateInSameDayAs(Date date, Date other) const;
  bool isDateInToday(Date date) const;
  // The day, week (from the first weekday), month or year holding `date`.
  // None for another component.
  std::optional<DateInterval> dateInterval(Component component, Date date) const;

private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

// Fixes the user's locale, time zone and first weekday while it lives, for
// Calendar::current(), Locale::current(), TimeZone::current() and new date
// formatters (tests). Nests; destroy in reverse order.
class ScopedCalendarPreferences {
public:
  ScopedCalendarPreferences(const Locale& locale, const TimeZone& timeZone,
                            std::optional<int> firstWeekday = std::nullopt);
  ~ScopedCalendarPreferences();
  ScopedCalendarPreferences(const ScopedCalendarPreferences&) = delete;
  ScopedCalendarPreferences& operator=(const ScopedCalendarPreferences&) = delete;

  struct Preferences {
    Locale locale;
    TimeZone timeZone;
    std::optional<int> firstWeekday;
  };
  // The innermost live preferences, if any.
  static std::optional<Preferences> active();

private:
  std::optional<Preferences> previous_;
};

} // namespace foundation
