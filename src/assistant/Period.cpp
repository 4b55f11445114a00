#include "assistant/Period.h"

QString caseName(Period period) {
  switch (period) {
  case Period::log:
    return QStringLiteral("log");
  case Period::day:
    return QStringLiteral("day");
  case Period::week:
    return QStringLiteral("week");
  case Period::month:
    return QStringLiteral("month");
  case Period::quarter:
    return QStringLiteral("quarter");
  case Period::year:
    return QStringLiteral("year");
  }
  return {};
}
