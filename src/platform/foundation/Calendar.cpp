/*
 * Translates between instants and calendar fields, adds and subtracts calendar units and finds
 * where days, weeks, months and years begin, all on one ICU Gregorian calendar per `Impl`. That
 * ICU object works as a cursor: a method locks the mutex, loads a time or clears the fields,
 * changes or reads them, and leaves whatever time it ended on. Only the settings (zone, week
 * start, wall time options) carry over between calls, so a method that alters one puts it back.
 * `Calendar::current()` takes its settings from the active scoped preferences, which hold for the
 * whole process, and otherwise from the environment.
 */
#include "foundation/Calendar.h"

#include "IcuSupport.h"

#include <unicode/gregocal.h>

#include <array>
#include <mutex>

namespace foundation {

using icusupport::fromUDate;
using icusupport::toUDate;

namespace icusupport {

// Overrides the calendar a locale would bring by itself: th_TH, for one, counts Buddhist years,
// 543 ahead of the Gregorian ones.
icu::Locale gregorianLocale(const Locale& locale) {
  icu::Locale result = icu::Locale::createFromName(locale.identifier().toUtf8().constData());
  UErrorCode status = U_ZERO_ERROR;
  result.setKeywordValue("calendar", "gregorian", status);
  return result;
}

std::unique_ptr<icu::Calendar> makeCalendar(const Locale& locale, const TimeZone& timeZone,
                                            std::optional<int> firstWeekday) {
  UErrorCode status = U_ZERO_ERROR;
  auto calendar =
      std::make_unique<icu::GregorianCalendar>(*timeZone.impl().zone, gregorianLocale(locale), status);
  if (U_FAILURE(status)) calendar = std::make_unique<icu::GregorianCalendar>(*timeZone.impl().zone, status);
  // ICU numbers the days from Sunday, 1, to Saturday, 7. An absent or out-of-range value leaves
  // the week start of the locale in place.
  if (firstWeekday && *firstWeekday >= 1 && *firstWeekday <= 7)
    calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(*firstWeekday));
  // When clocks go back, a time that occurs twice means its first occurrence. When they go
  // forward, a time in the gap is counted on from before it: with a jump from 2:00 to 3:00, 2:30
  // becomes 3:30. `moveToStartOfDay` and `dateBySettingHour` switch the second rule for a moment
  // and rely on this value as the one to restore.
  calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
  return calendar;
}

} // namespace icusupport

namespace {

// Ties a component to its ICU field and to the member that holds its value, so the methods below
// can loop over one table. A component without a row there is passed over by those loops.
struct Field {
  Calendar::Component component;
  UCalendarDateFields icuField;
  std::optional<int> DateComponents::*member;
};

// Largest unit first: the order of reading, building, adding and differences.
constexpr std::array fields{
    Field{Calendar::Component::yearForWeekOfYear, UCAL_YEAR_WOY, &DateComponents::yearForWeekOfYear},
    Field{Calendar::Component::year, UCAL_YEAR, &DateComponents::year},
    Field{Calendar::Component::month, UCAL_MONTH, &DateComponents::month},
    Field{Calendar::Component::weekOfYear, UCAL_WEEK_OF_YEAR, &DateComponents::weekOfYear},
    Field{Calendar::Component::weekday, UCAL_DAY_OF_WEEK, &DateComponents::weekday},
    Field{Calendar::Component::day, UCAL_DATE, &DateComponents::day},
    Field{Calendar::Component::hour, UCAL_HOUR_OF_DAY, &DateComponents::hour},
    Field{Calendar::Component::minute, UCAL_MINUTE, &DateComponents::minute},
    Field{Calendar::Component::second, UCAL_SECOND, &DateComponents::second},
};

// ICU months count from 0.
int toIcuValue(UCalendarDateFields field, int value) { return field == UCAL_MONTH ? value - 1 : value; }
int fromIcuValue(UCalendarDateFields field, int value) { return field == UCAL_MONTH ? value + 1 : value; }

// A weekday or a week-based year names a position, not an amount, so differences and additions
// skip both even when they are given.
bool isDifference(Calendar::Component component) {
  return component != Calendar::Component::weekday && component != Calendar::Component::yearForWeekOfYear;
}

std::mutex& preferencesMutex() {
  static std::mutex mutex;
  return mutex;
}

// Empty while no scope is active. Callers hold `preferencesMutex()` around each use of the
// returned reference.
std::optional<ScopedCalendarPreferences::Preferences>& activePreferences() {
  static std::optional<ScopedCalendarPreferences::Preferences> preferences;
  return preferences;
}

} // namespace

// ICU calendars are not thread-safe: every use holds the mutex.
struct Calendar::Impl {
  Impl(const Locale& locale, const TimeZone& timeZone, std::optional<int> firstWeekday)
      : locale(locale), timeZone(timeZone),
        calendar(icusupport::makeCalendar(locale, timeZone, firstWeekday)) {}

  Locale locale;
  TimeZone timeZone;
  std::mutex mutex;
  std::unique_ptr<icu::Calendar> calendar;

  // Sets the calendar to midnight of the day it holds and returns that
  // instant (the end of the gap when midnight does not exist).
  UDate moveToStartOfDay(UErrorCode& status) {
    // ICU resolves the fields only in `getTime`, so the option has to be in force at that call and
    // can be restored right after it. If clocks jump from 23:30 to 0:30, the day starts at 0:30;
    // the usual option would make it 1:00.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    for (auto field : {UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND, UCAL_MILLISECOND}) calendar->set(field, 0);
    const UDate start = calendar->getTime(status);
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    return start;
  }
};

// Components combine as bits, so naming one twice changes nothing.
Calendar::Components::Components(std::initializer_list<Component> components) {
  for (Component component : components) bits_ |= static_cast<unsigned>(component);
}

Calendar::Calendar(const Locale& locale, const TimeZone& timeZone, std::optional<int> firstWeekday)
    : impl_(std::make_shared<Impl>(locale, timeZone, firstWeekday)) {}

Calendar Calendar::current() {
  const auto preferences = ScopedCalendarPreferences::active();
  const Locale locale = preferences ? preferences->locale : Locale::fromEnvironment();
  const TimeZone timeZone = preferences ? preferences->timeZone : TimeZone::current();
  const std::optional<int> firstWeekday = preferences ? preferences->firstWeekday : std::nullopt;
  // Building an ICU calendar is costly; the last one is reused while the
  // preferences stay the same.
  static std::mutex mutex;
  static std::optional<Calendar> cached;
  // Kept apart because the calendar itself reports a concrete day even when no preference was
  // given, so the unset case could not be recognised from `cached`.
  static std::optional<int> cachedFirstWeekday;
  // Covers the comparison, the replacement and the copy made on return, so no thread sees a
  // calendar paired with another's week start.
  std::lock_guard lock(mutex);
  if (!cached || cached->locale() != locale || cached->timeZone() != timeZone ||
      cachedFirstWeekday != firstWeekday) {
    cached = Calendar(locale, timeZone, firstWeekday);
    cachedFirstWeekday = firstWeekday;
  }
  return *cached;
}

const Locale& Calendar::locale() const { return impl_->locale; }

const TimeZone& Calendar::timeZone() const { return impl_->timeZone; }

int Calendar::firstWeekday() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->calendar->getFirstDayOfWeek();
}

int Calendar::minimumDaysInFirstWeek() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->calendar->getMinimalDaysInFirstWeek();
}

// Components not asked for stay empty. After an ICU failure the status stays failed, so the
// remaining fields stay empty too.
DateComponents Calendar::dateComponents(Components components, Date date) const {
  DateComponents result;
  std::lock_guard lock(impl_->mutex);
  UErrorCode status = U_ZERO_ERROR;
  impl_->calendar->setTime(toUDate(date), status);
  for (const Field& field : fields) {
    if (!components.contains(field.component)) continue;
    const int value = impl_->calendar->get(field.icuField, status);
    if (U_SUCCESS(status)) result.*field.member = fromIcuValue(field.icuField, value);
  }
  return result;
}

// Gives 0 when ICU fails or the component has no row in the table, which a caller cannot tell from
// a real 0 such as midnight's hour.
int Calendar::component(Component component, Date date) const {
  const DateComponents components = dateComponents({component}, date);
  for (const Field& field : fields)
    if (field.component == component) return (components.*field.member).value_or(0);
  return 0;
}

// Counts whole units, each field taking what the larger ones left over. From 15 January to 20
// March 2023 at the same time of day, month and day give 2 and 5, while day alone gives 64. The
// results are negative when `to` lies before `from`.
DateComponents Calendar::dateComponents(Components components, Date from, Date to) const {
  DateComponents result;
  std::lock_guard lock(impl_->mutex);
  UErrorCode status = U_ZERO_ERROR;
  impl_->calendar->setTime(toUDate(from), status);
  for (const Field& field : fields) {
    if (!components.contains(field.component) || !isDifference(field.component)) continue;
    // Moves the calendar on by the whole units found, for the next field.
    const int difference = impl_->calendar->fieldDifference(toUDate(to), field.icuField, status);
    if (U_SUCCESS(status)) result.*field.member = difference;
  }
  return result;
}

std::optional<Date> Calendar::date(const DateComponents& components) const {
  std::lock_guard lock(impl_->mutex);
  icu::Calendar& calendar = *impl_->calendar;
  // Drops the time left by the previous call, which would otherwise fill in the fields not given
  // here. Cleared fields fall back to their lowest ordinary values, so an hour of 9 alone means
  // 9:00 on 1 January of year 1.
  calendar.clear();
  if (!components.year && !components.yearForWeekOfYear) calendar.set(UCAL_YEAR, 1);
  for (const Field& field : fields) {
    // ICU is lenient here and carries values that are too large: month 13 of 2024 is January 2025.
    if (const auto value = components.*field.member)
      calendar.set(field.icuField, toIcuValue(field.icuField, *value));
  }
  // A week alone names its first day. (Time fields resolve apart from date
  // fields, so setting the day of the week last does not disturb them.)
  if (components.weekOfYear && !components.weekday && !components.day)
    calendar.set(UCAL_DAY_OF_WEEK, calendar.getFirstDayOfWeek());
  UErrorCode status = U_ZERO_ERROR;
  const UDate result = calendar.getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return fromUDate(result);
}

// The order of the fields matters because ICU shortens a day the new month lacks. 30 January 2023
// plus one month and one day goes to 28 February and then 1 March; adding the day first would end
// on 28 February.
std::optional<Date> Calendar::dateByAdding(const DateComponents& components, Date date) const {
  std::lock_guard lock(impl_->mutex);
  icu::Calendar& calendar = *impl_->calendar;
  UErrorCode status = U_ZERO_ERROR;
  calendar.setTime(toUDate(date), status);
  for (const Field& field : fields) {
    if (const auto value = components.*field.member; value && isDifference(field.component))
      calendar.add(field.icuField, *value, status);
  }
  const UDate result = calendar.getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return fromUDate(result);
}

// A component that `isDifference` rejects leaves the date as it was.
std::optional<Date> Calendar::dateByAdding(Component component, int value, Date date) const {
  DateComponents components;
  for (const Field& field : fields)
    if (field.component == component) components.*field.member = value;
  return dateByAdding(components, date);
}

std::optional<Date> Calendar::dateBySettingHour(int hour, int minute, int second, Date date) const {
  // Checked up front because the lenient calendar would turn 25:00 into 1:00 of the next day
  // instead of failing.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  std::lock_guard lock(impl_->mutex);
  icu::Calendar& calendar = *impl_->calendar;
  UErrorCode status = U_ZERO_ERROR;
  calendar.setTime(toUDate(date), status);
  // A time inside a gap moves to the gap's end: with a jump from 2:00 to 3:00, 2:30 gives 3:00,
  // whereas `date` gives 3:30.
  calendar.setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  calendar.set(UCAL_HOUR_OF_DAY, hour);
  calendar.set(UCAL_MINUTE, minute);
  calendar.set(UCAL_SECOND, second);
  calendar.set(UCAL_MILLISECOND, 0);
  const UDate result = calendar.getTime(status);
  // Restored before the status is looked at, so the failing path does not leave the option changed
  // for the next call.
  calendar.setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
  if (U_FAILURE(status)) return std::nullopt;
  return fromUDate(result);
}

// Falls back to the date it was given when ICU fails.
Date Calendar::startOfDay(Date date) const {
  std::lock_guard lock(impl_->mutex);
  UErrorCode status = U_ZERO_ERROR;
  impl_->calendar->setTime(toUDate(date), status);
  const UDate start = impl_->moveToStartOfDay(status);
  return U_SUCCESS(status) ? fromUDate(start) : date;
}

// Compares days as seen in this calendar's time zone, so two instants an hour apart can differ
// while two that are 23 hours apart match.
bool Calendar::isDateInSameDayAs(Date date, Date other) const {
  const Components day{Component::year, Component::month, Component::day};
  return dateComponents(day, date) == dateComponents(day, other);
}

bool Calendar::isDateInToday(Date date) const { return isDateInSameDayAs(date, Date::now()); }

std::optional<DateInterval> Calendar::dateInterval(Component component, Date date) const {
  std::lock_guard lock(impl_->mutex);
  icu::Calendar& calendar = *impl_->calendar;
  UErrorCode status = U_ZERO_ERROR;
  // Moves the calendar to the first day of the unit holding `date`, then
  // returns the unit's first moment and that of the next one.
  UCalendarDateFields unit = UCAL_DATE;
  calendar.setTime(toUDate(date), status);
  switch (component) {
  case Component::day:
    break;
  case Component::weekOfYear: {
    // Adding 7 keeps the remainder from going negative: for a Sunday (1) in a week that starts on
    // Monday (2), (1 - 2 + 7) % 7 is 6, so the calendar steps back six days.
    const int daysIntoWeek = (calendar.get(UCAL_DAY_OF_WEEK, status) - calendar.getFirstDayOfWeek() + 7) % 7;
    calendar.add(UCAL_DATE, -daysIntoWeek, status);
    unit = UCAL_WEEK_OF_YEAR;
    break;
  }
  case Component::month:
    calendar.set(UCAL_DATE, 1);
    unit = UCAL_MONTH;
    break;
  case Component::year:
    // The day of the year reaches 1 January in one step, without setting month and day separately.
    calendar.set(UCAL_DAY_OF_YEAR, 1);
    unit = UCAL_YEAR;
    break;
  default:
    // Other components have no interval here. The time already loaded does no harm, as later calls
    // load their own.
    return std::nullopt;
  }
  // The first call leaves the calendar on the start, from which `add` reaches the next unit. The
  // second is needed because the start may not be 0:00: if clocks skip from 0:00 to 1:00, one day
  // later is 1:00, and the next day still begins at 0:00. A day can therefore last 23 or 25 hours.
  const UDate start = impl_->moveToStartOfDay(status);
  calendar.add(unit, 1, status);
  const UDate end = impl_->moveToStartOfDay(status);
  if (U_FAILURE(status)) return std::nullopt;
  return DateInterval{fromUDate(start), fromUDate(end)};
}

ScopedCalendarPreferences::ScopedCalendarPreferences(const Locale& locale, const TimeZone& timeZone,
                                                     std::optional<int> firstWeekday) {
  std::lock_guard lock(preferencesMutex());
  // Saving the outer value lets scopes nest. They have to end in reverse order, or an older value
  // replaces one that is still in use.
  previous_ = activePreferences();
  activePreferences() = Preferences{locale, timeZone, firstWeekday};
}

ScopedCalendarPreferences::~ScopedCalendarPreferences() {
  std::lock_guard lock(preferencesMutex());
  activePreferences() = previous_;
}

// Returns a copy, so the caller works on it without holding the lock.
std::optional<ScopedCalendarPreferences::Preferences> ScopedCalendarPreferences::active() {
  std::lock_guard lock(preferencesMutex());
  return activePreferences();
}

} // namespace foundation
