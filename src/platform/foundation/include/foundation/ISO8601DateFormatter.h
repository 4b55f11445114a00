#pragma once
// ISO 8601 internet date-times (RFC 3339), in UTC:
//   withInternetDateTime                          2024-01-31T09:05:07Z
//   withInternetDateTime | withFractionalSeconds  2024-01-31T09:05:07.123Z
// Writing gives exactly these forms (milliseconds rounded to the nearest, so
// a text read back writes the same text). Reading takes the same form with
// "Z" or a "+hh:mm"/"-hh:mm" offset; with fractional seconds it requires one
// or more digits after the seconds, without them it refuses any. Other
// option bits are not supported and are ignored.

#include "foundation/Date.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace foundation {

class ISO8601DateFormatter {
public:
  // Foundation's option bits: withInternetDateTime is year, month, day, time,
  // time zone and the separators (1907); withFractionalSeconds is 2048.
  enum Option : unsigned { withInternetDateTime = 1907, withFractionalSeconds = 2048 };
  using Options = unsigned;

  explicit ISO8601DateFormatter(Options options = withInternetDateTime) : options_(options) {}
  Options formatOptions() const { return options_; }
  void setFormatOptions(Options options) { options_ = options; }

  QString string(Date date) const;
  std::optional<Date> date(QStringView text) const;

private:
  bool fractionalSeconds() const { return (options_ & withFractionalSeconds) != 0; }
  Options options_;
};

} // namespace foundation
