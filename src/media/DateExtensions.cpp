#include "media/DateExtensions.h"

#include "foundation/Calendar.h"
#include "foundation/ISO8601DateFormatter.h"
#include "foundation/Log.h"

using foundation::Calendar;
using foundation::logLine;

namespace {

const foundation::ISO8601DateFormatter& internetDateWithFraction() {
  static const foundation::ISO8601DateFormatter formatter(
      foundation::ISO8601DateFormatter::withInternetDateTime |
      foundation::ISO8601DateFormatter::withFractionalSeconds);
  return formatter;
}

} // namespace

foundation::Date roundedDownToNearestThirtyMinutes(foundation::Date date) {
  const Calendar calendar = Calendar::current();
  foundation::DateComponents components = calendar.dateComponents(
      {Calendar::Component::year, Calendar::Component::month, Calendar::Component::day,
       Calendar::Component::hour, Calendar::Component::minute},
      date);
  components.minute = components.minute.value_or(0) / 30 * 30;
  // Every date the calendar can split into fields it can also build again.
  return calendar.date(components).value_or(date);
}

QString iso8601String(foundation::Date date) {
  const QString text = internetDateWithFraction().string(date);
  logLine("Formatted date string: ", text);
  return text;
}

std::optional<foundation::Date> fromISO8601String(const QString& text) {
  const std::optional<foundation::Date> date = internetDateWithFraction().date(text);
  // The text comes from an entry; the date read from it is no more than a date.
  logLine("Parsed date from string '", foundation::Private(text), "': ",
          date ? internetDateWithFraction().string(*date) : QStringLiteral("nil"));
  return date;
}
