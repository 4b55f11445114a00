/*
 * Chooses the locale from the active scoped preferences, or else from the environment, where the
 * first non-empty variable of LC_ALL, LC_TIME and LANG decides. With none set the result is
 * en_US_POSIX.
 */
#include "foundation/Locale.h"

#include "foundation/Calendar.h"

#include <cstdlib>

namespace foundation {
namespace {

// "de_DE.UTF-8@euro" -> "de_DE"; "C" and "POSIX" -> "en_US_POSIX".
QString identifierFromPosixName(QString name) {
  // The second cut serves names that have a modifier but no codeset, such as "de_DE@euro".
  name = name.section('.', 0, 0).section('@', 0, 0);
  if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
    return QStringLiteral("en_US_POSIX");
  return name;
}

} // namespace

Locale Locale::fromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0')
      return Locale(identifierFromPosixName(QString::fromLocal8Bit(value)));
  }
  return Locale(identifierFromPosixName({}));
}

Locale Locale::current() {
  if (auto preferences = ScopedCalendarPreferences::active()) return preferences->locale;
  return fromEnvironment();
}

} // namespace foundation
