#pragma once
// A compact time-of-day control bound to a date: an hour picker (1 to 12), a
// minute picker in quarter hours and an AM/PM switch. When shown it takes its
// fields from the date; every change rewrites the date's hour and minute on
// its own calendar day, seconds zero.

#include "app/TimeOfDay.h"

#include "ui/Views.h"

struct CustomTimePicker {
  explicit CustomTimePicker(ui::Binding<foundation::Date> selectedDate)
      : selectedDate(std::move(selectedDate)) {}

  ui::Binding<foundation::Date> selectedDate;
  ui::State<int> hour{1};
  ui::State<int> minute{0};
  ui::State<bool> isAM{true};

  ui::Element body() const;

private:
  void updateSelectedDate() const;
};
