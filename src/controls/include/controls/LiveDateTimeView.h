#pragma once
// A one-line clock, "h:mm a, EEEE d MMMM" in the user's locale and time zone,
// refreshed every second while it is shown; gray, in the subheadline font on
// a phone and title 3 on other devices.

#include "foundation/Date.h"
#include "ui/Views.h"

struct LiveDateTimeView {
  ui::State<foundation::Date> currentDate{foundation::Date::now()};
  ui::Publisher<foundation::Date> timer = ui::timerPublisher(1.0);

  ui::Element body() const;
};

// The clock's text for `date`.
QString liveDateTimeText(foundation::Date date);
