#pragma once
// Dates as text in a locale, through ICU: either a pattern in ICU's syntax
// ("EEEE", "d", "MMMM", "h:mm a, EEEE d MMMM", "MMM d, yyyy", "HH:mm, dd MMM ''yy")
// or the locale's date and time styles. A new formatter has the current
// locale, time zone and first weekday (see Calendar.h) and no format, so it
// gives the empty text until a pattern or a style is set. Whichever of the
// pattern and the styles was set last applies.
//
// A formatter is for one thread at a time; make one per use or per thread.

#include "foundation/Date.h"
#include "foundation/Locale.h"
#include "foundation/TimeZone.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace foundation {

class DateFormatter {
public:
  enum class Style { noStyle, shortStyle, mediumStyle, longStyle, fullStyle };

  DateFormatter();
  ~DateFormatter();
  DateFormatter(const DateFormatter& other);
  DateFormatter& operator=(const DateFormatter& other);

  QString dateFormat() const; // the pattern in use, also when it comes from the styles
  void setDateFormat(const QString& pattern);
  Style dateStyle() const;
  void setDateStyle(Style style);
  Style timeStyle() const;
  void setTimeStyle(Style style);
  const Locale& locale() const;
  void setLocale(const Locale& locale);
  const TimeZone& timeZone() const;
  void setTimeZone(const TimeZone& timeZone);
  QString amSymbol() const;
  void setAMSymbol(const QString& symbol);
  QString pmSymbol() const;
  void setPMSymbol(const QString& symbol);

  QString string(Date date) const;

  // Names in the formatting context of the locale, January and Sunday first.
  QStringList monthSymbols() const;
  QStringList shortMonthSymbols() const;
  QStringList weekdaySymbols() const;
  QStringList shortWeekdaySymbols() const;

private:
  struct Impl;
  void rebuild();
  std::unique_ptr<Impl> impl_;
};

// A formatter of `pattern` in the current locale and time zone, made once per
// pattern, locale and zone on each thread (a formatter serves one thread):
// making one costs far more than formatting with it. With
// `lowercaseDayPeriods` its day periods read "am" and "pm".
const DateFormatter& cachedDateFormatter(const QString& pattern, bool lowercaseDayPeriods = false);
// The same for the locale's date and time styles.
const DateFormatter& cachedDateFormatter(DateFormatter::Style dateStyle, DateFormatter::Style timeStyle);

} // namespace foundation
