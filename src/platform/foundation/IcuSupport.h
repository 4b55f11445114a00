#pragma once
// Conversions between Qt, foundation and ICU values (inside the layer only).

#include "foundation/Date.h"
#include "foundation/Locale.h"
#include "foundation/TimeZone.h"

#include <QString>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <optional>

namespace foundation {

struct TimeZone::Impl {
  std::unique_ptr<const icu::TimeZone> zone;
};

namespace icusupport {

inline icu::UnicodeString toUnicode(const QString& text) {
  return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()),
                            static_cast<int32_t>(text.size()));
}

inline QString fromUnicode(const icu::UnicodeString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// ICU counts milliseconds since 1970.
inline UDate toUDate(Date date) { return date.timeIntervalSince1970() * 1000.0; }
inline Date fromUDate(UDate milliseconds) { return Date::since1970(milliseconds / 1000.0); }

// The locale with the Gregorian calendar's names and week data.
icu::Locale gregorianLocale(const Locale& locale);

// A Gregorian calendar of the locale and zone; `firstWeekday` replaces the
// locale's first day of the week.
std::unique_ptr<icu::Calendar> makeCalendar(const Locale& locale, const TimeZone& timeZone,
                                            std::optional<int> firstWeekday);

} // namespace icusupport
} // namespace foundation
