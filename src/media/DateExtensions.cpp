#include "media/DateExtensions.h"

#include "foundation/ISO8601DateFormatter.h"
#include "foundation/Log.h"

using foundation::logLine;

namespace {

const foundation::ISO8601DateFormatter& internetDateWithFraction() {
  static const foundation::ISO8601DateFormatter formatter(
      foundation::ISO8601DateFormatter::withInternetDateTime |
      foundation::ISO8601DateFormatter::withFractionalSeconds);
  return formatter;
}

} // namespace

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
