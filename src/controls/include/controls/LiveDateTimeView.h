#pragma once
// A one-line clock, "h:mm a, EEEE d MMMM" in the user's locale and time zone,
// refreshed at the start of each minute while it is shown (the text shows no
// seconds, so nothing wakes between minutes); gray, in the subheadline font
// on a phone and title 3 on other devices.

#include "foundation/Date.h"
#include "ui/Views.h"

// Publishes the date at the start of each minute on the installed clock,
// from the first minute that starts after subscription.
ui::Publisher<foundation::Date> minuteTicks();

struct LiveDateTimeView {
  ui::State<foundation::Date> currentDate{foundation::Date::now()};
  ui::Publisher<foundation::Date> timer = minuteTicks();

  ui::Element body() const;
};

// The clock's text for `date`.
QString liveDateTimeText(foundation::Date date);
