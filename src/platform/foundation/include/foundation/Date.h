#pragma once
// An instant in time as Foundation counts it: seconds since the reference date
// 2001-01-01 00:00:00 UTC, as a double. JSON numbers written by the system use
// this count, so values and comparisons match exactly.

#include <QDateTime>
#include <compare>

namespace foundation {

using TimeInterval = double;

// Seconds between 1970-01-01 and 2001-01-01 (UTC).
inline constexpr TimeInterval timeIntervalBetween1970AndReferenceDate = 978307200.0;

class Date {
public:
  // The current instant of the installed clock (see Clock.h).
  Date();
  static Date now() { return Date(); }

  static constexpr Date sinceReferenceDate(TimeInterval seconds) { return Date(seconds, Raw{}); }
  static constexpr Date since1970(TimeInterval seconds) {
    return Date(seconds - timeIntervalBetween1970AndReferenceDate, Raw{});
  }
  static Date fromQDateTime(const QDateTime& dateTime);
  static constexpr Date distantPast() { return sinceReferenceDate(-63114076800.0); }
  static constexpr Date distantFuture() { return sinceReferenceDate(63113904000.0); }

  constexpr TimeInterval timeIntervalSinceReferenceDate() const { return seconds_; }
  constexpr TimeInterval timeIntervalSince1970() const {
    return seconds_ + timeIntervalBetween1970AndReferenceDate;
  }
  constexpr TimeInterval timeIntervalSince(Date other) const { return seconds_ - other.seconds_; }
  TimeInterval timeIntervalSinceNow() const { return timeIntervalSince(Date::now()); }
  constexpr Date addingTimeInterval(TimeInterval seconds) const {
    return sinceReferenceDate(seconds_ + seconds);
  }
  QDateTime toQDateTime() const;

  constexpr auto operator<=>(const Date&) const = default;
  constexpr bool operator==(const Date&) const = default;

private:
  struct Raw {};
  constexpr Date(TimeInterval seconds, Raw) : seconds_(seconds) {}
  TimeInterval seconds_ = 0;
};

size_t qHash(Date date, size_t seed = 0);

} // namespace foundation
