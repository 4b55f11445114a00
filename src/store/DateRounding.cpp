#include "store/DateRounding.h"

#include "foundation/Calendar.h"

using foundation::Calendar;

foundation::Date roundedDownToNearestThirtyMinutes(foundation::Date date) {
  const Calendar calendar = Calendar::current();
  foundation::DateComponents components = calendar.dateComponents(
      {Calendar::Component::year, Calendar::Component::month, Calendar::Component::day,
       Calendar::Component::hour, Calendar::Component::minute},
      date);
  components.minute = components.minute.value_or(0) / 30 * 30;
  // Every date the calendar can split into fields it can also build again.
  return calendar.date(components).value_or(date);
}
