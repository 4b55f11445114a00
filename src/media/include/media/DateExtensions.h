#pragma once
// Date helpers of the photo and music attachments.

#include "foundation/Date.h"

#include <QString>

#include <optional>

// The date as the photo identifier writes it (photoIdentifierDate: an ISO
// 8601 internet date-time with milliseconds in UTC, 2024-05-01T08:47:33.120Z);
// logs "Formatted date string: " and the text.
QString iso8601String(foundation::Date date);

// Reads exactly that form (fractional seconds required, "Z" or an offset);
// logs "Parsed date from string '<text>': " and the date, or "nil".
std::optional<foundation::Date> fromISO8601String(const QString& text);
