#include "app/TimeOfDay.h"

using foundation::Calendar;

TwelveHourTime twelveHourTime(foundation::Date date, const Calendar& calendar) {
  const auto components =
      calendar.dateComponents({Calendar::Component::hour, Calendar::Component::minute}, date);
  const int hour = components.hour.value_or(0);
  const int minute = components.minute.value_or(0);
  return {
      .hour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour), .minute = minute / 15 * 15, .isAM = hour < 12};
}

int twentyFourHour(int hour, bool isAM) {
  if (isAM) return hour == 12 ? 0 : hour;
  return hour == 12 ? 12 : hour + 12;
}

std::optional<foundation::Date> dateAtTime(foundation::Date date, const TwelveHourTime& time,
                                           const Calendar& calendar) {
  auto components = calendar.dateComponents(
      {Calendar::Component::year, Calendar::Component::month, Calendar::Component::day}, date);
  components.hour = twentyFourHour(time.hour, time.isAM);
  components.minute = time.minute;
  return calendar.date(components);
}
