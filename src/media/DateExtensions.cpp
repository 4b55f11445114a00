#include "media/DateExtensions.h"

#include "entrytext/AttachmentLines.h"

#include "foundation/Log.h"

using foundation::logLine;

QString iso8601String(foundation::Date date) {
  const QString text = photoIdentifierDate(date);
  logLine("Formatted date string: ", text);
  return text;
}

std::optional<foundation::Date> fromISO8601String(const QString& text) {
  const std::optional<foundation::Date> date = photoIdentifierDate(text);
  // The text comes from an entry; the date read from it is no more than a date.
  logLine("Parsed date from string '", foundation::Private(text),
          "': ", date ? photoIdentifierDate(*date) : QStringLiteral("nil"));
  return date;
}
