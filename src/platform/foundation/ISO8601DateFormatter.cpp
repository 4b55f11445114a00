/*
 * Turns instants into UTC ISO 8601 text and back, using integer day counts instead of a calendar
 * library. Formatting splits the instant into whole days and the milliseconds left over, then pads
 * each field. Parsing moves a cursor through the text field by field and gives up at the first
 * mismatch. The fractional-seconds option governs both directions: when on, three digits are
 * written and a fraction is required; when off, a fraction is rejected.
 */
#include "foundation/ISO8601DateFormatter.h"

#include <cmath>
#include <cstdint>

namespace foundation {
namespace {

constexpr int64_t millisecondsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t year, int month, int day) {
  // Years are counted from March, so that the leap day comes last and the month lengths before it
  // stay regular.
  year -= month <= 2;
  // Division truncates toward zero; the shift by 399 makes it round down for negative years,
  // keeping yearOfEra within 0 to 399.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // March is month 0. Five months from March hold 153 days, and the rounding spreads the 31s and
  // 30s correctly: January, month 10, starts at 1532 / 5 = 306.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days, and 719468 days separate 0000-03-01 from 1970-01-01. For
  // 1970-01-01 the sum is 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
  int64_t year;
  int month;
  int day;
};

CivilDate civilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  // The corrections remove the leap days passed so far, so a leap day stays in its own year: day
  // 1460 gives (1460 - 1) / 365 = 3, not 4.
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  // January and February close the March-based year, so they belong to the next civil one.
  return {yearOfEra + era * 400 + (month <= 2), month, day};
}

int daysInMonth(int64_t year, int month) {
  static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // `month` must already be within 1 to 12, as it indexes the table.
  return month == 2 && leap ? 29 : lengths[month - 1];
}

QString padded(int64_t value, int width) {
  // The sign stays outside the padding: -5 at width 4 becomes "-0005".
  const QString digits = QString::number(value < 0 ? -value : value).rightJustified(width, '0');
  return value < 0 ? '-' + digits : digits;
}

// Reads fixed-width decimal fields and single separators, left to right.
class Reader {
public:
  explicit Reader(QStringView text) : text_(text) {}
  std::optional<int> digits(int count) {
    // All or nothing: the position moves only after every one of the `count` characters proved to
    // be an ASCII digit.
    if (position_ + count > text_.size()) return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
      const QChar c = text_[position_ + i];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c.unicode() - '0');
    }
    position_ += count;
    return value;
  }
  bool skip(QChar expected) {
    if (position_ >= text_.size() || text_[position_] != expected) return false;
    ++position_;
    return true;
  }
  std::optional<QChar> peek() const {
    if (position_ >= text_.size()) return std::nullopt;
    return text_[position_];
  }
  // One or more digits as a fraction of one (digits past the fifteenth are
  // below what a date holds and are skipped).
  std::optional<double> fraction() {
    int64_t numerator = 0;
    int64_t denominator = 1;
    const qsizetype start = position_;
    for (; position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9'; ++position_) {
      // Skipped digits still advance the position. With at most 15 counted, both numbers fit in 64
      // bits and convert to double exactly; "25" gives 25 / 100.
      if (position_ - start >= 15) continue;
      numerator = numerator * 10 + (text_[position_].unicode() - '0');
      denominator *= 10;
    }
    if (position_ == start) return std::nullopt;
    return static_cast<double>(numerator) / static_cast<double>(denominator);
  }
  bool atEnd() const { return position_ == text_.size(); }

private:
  QStringView text_;
  qsizetype position_ = 0;
};

} // namespace

QString ISO8601DateFormatter::string(Date date) const {
  const double exact = date.timeIntervalSince1970() * (fractionalSeconds() ? 1000.0 : 1.0);
  // Without a fraction the value is rounded down, also before 1970: -0.5 becomes -1 and prints as
  // 23:59:59 of the day before, not 00:00:00.
  const auto units = static_cast<int64_t>(fractionalSeconds() ? std::llround(exact) : std::floor(exact));
  const int64_t milliseconds = fractionalSeconds() ? units : units * 1000;
  int64_t days = milliseconds / millisecondsPerDay;
  int64_t rest = milliseconds % millisecondsPerDay;
  // The remainder takes the sign of the dividend. For -1000 ms, day 0 with rest -1000 becomes day
  // -1 with rest 86399000.
  if (rest < 0) {
    rest += millisecondsPerDay;
    --days;
  }
  const CivilDate civil = civilFromDays(days);
  QString text = padded(civil.year, 4) + '-' + padded(civil.month, 2) + '-' + padded(civil.day, 2) + 'T' +
                 padded(rest / 3'600'000, 2) + ':' + padded(rest / 60'000 % 60, 2) + ':' +
                 padded(rest / 1000 % 60, 2);
  if (fractionalSeconds()) text += '.' + padded(rest % 1000, 3);
  return text + 'Z';
}

std::optional<Date> ISO8601DateFormatter::date(QStringView text) const {
  Reader reader(text);
  const auto year = reader.digits(4);
  if (!year || !reader.skip('-')) return std::nullopt;
  const auto month = reader.digits(2);
  if (!month || *month < 1 || *month > 12 || !reader.skip('-')) return std::nullopt;
  const auto day = reader.digits(2);
  // The month was checked above, as daysInMonth needs it in range. February 29 passes only in a
  // leap year.
  if (!day || *day < 1 || *day > daysInMonth(*year, *month) || !reader.skip('T')) return std::nullopt;
  const auto hour = reader.digits(2);
  if (!hour || *hour > 23 || !reader.skip(':')) return std::nullopt;
  const auto minute = reader.digits(2);
  if (!minute || *minute > 59 || !reader.skip(':')) return std::nullopt;
  const auto second = reader.digits(2);
  // A leap second written as 60 is rejected, like hour 24 above.
  if (!second || *second > 59) return std::nullopt;
  double fraction = 0;
  if (fractionalSeconds()) {
    if (!reader.skip('.')) return std::nullopt;
    const auto digits = reader.fraction();
    if (!digits) return std::nullopt;
    fraction = *digits;
  }
  int offsetSeconds = 0;
  if (!reader.skip('Z')) {
    const auto sign = reader.peek();
    // A time without Z or offset is refused rather than taken as local.
    if (!sign || (*sign != '+' && *sign != '-')) return std::nullopt;
    reader.skip(*sign);
    const auto offsetHours = reader.digits(2);
    if (!offsetHours || *offsetHours > 23 || !reader.skip(':')) return std::nullopt;
    const auto offsetMinutes = reader.digits(2);
    if (!offsetMinutes || *offsetMinutes > 59) return std::nullopt;
    offsetSeconds = (*sign == '+' ? 1 : -1) * (*offsetHours * 3600 + *offsetMinutes * 60);
  }
  if (!reader.atEnd()) return std::nullopt;
  // The offset is subtracted to reach UTC: 12:00:00+02:00 becomes 10:00:00Z.
  const int64_t wholeSeconds =
      daysFromCivil(*year, *month, *day) * 86'400 + *hour * 3600 + *minute * 60 + *second - offsetSeconds;
  return Date::since1970(static_cast<double>(wholeSeconds) + fraction);
}

} // namespace foundation
