#pragma once
// A locale by its identifier ("en_US", "en_GB", "de_DE"), as ICU names it.
// The user's locale is the one of their date and time conventions: LC_ALL,
// else LC_TIME, else LANG ("de_DE.UTF-8" gives "de_DE"); "C", "POSIX" or none
// give "en_US_POSIX".

#include <QString>

namespace foundation {

class Locale {
public:
  explicit Locale(QString identifier) : identifier_(std::move(identifier)) {}
  // The user's locale, or the one a ScopedCalendarPreferences sets (see Calendar.h).
  static Locale current();
  // The locale of the environment alone, without any test override.
  static Locale fromEnvironment();

  const QString& identifier() const { return identifier_; }
  bool operator==(const Locale&) const = default;

private:
  QString identifier_;
};

} // namespace foundation
