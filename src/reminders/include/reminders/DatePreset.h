#pragma once
// The day presets and suggested times of a reminder's due date: the rows of
// the board and of a task list offer the first four presets, the
// add-reminder form all five. All arithmetic is in the user's calendar,
// read afresh at each call.

#include "foundation/Date.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

enum class DatePreset { today, tomorrow, thisSaturday, nextMonday, custom };

// "Today", "Tomorrow", "This Saturday", "Next Monday", "Custom Date".
QString displayText(DatePreset preset);
// The four presets the rows offer, in menu order.
const std::vector<DatePreset>& rowPresets();

// The preset's date at `now`: the start of today or of tomorrow; the coming
// Saturday (today on a Saturday) or the next Monday (never today) at the
// time of day of `now`; `now` itself for `custom`.
foundation::Date presetDate(DatePreset preset, foundation::Date now);

// `date` on its day at hour:minute:00; a time in a gap moves past it, a
// repeated one is its first occurrence. None for an hour or minute out of range.
std::optional<foundation::Date> atTimeOfDay(foundation::Date date, int hour, int minute);
// "h:m" as hour and minute: exactly two pieces between colons (empty pieces
// dropped), both decimal integers; otherwise none.
std::optional<std::pair<int, int>> parseTimeOfDay(const QString& time);

struct SuggestedTime {
  QString value; // "09:00"
  QString label; // "09:00 Morning"
};
// The five slots, from "09:00" to "21:00".
const std::vector<SuggestedTime>& suggestedTimes();

// A row's due date after choosing `preset`: the preset's day with the time
// of day of the edited date, or the preset's date as it is without one.
foundation::Date rowDateForPreset(DatePreset preset, std::optional<foundation::Date> edited, foundation::Date now);
// A row's due date after choosing the time `time`, on the edited date's day
// (else the day of `selected`); none when `time` is not a time of day.
std::optional<foundation::Date> rowDateForTime(const QString& time, std::optional<foundation::Date> edited,
                                               DatePreset selected, foundation::Date now);

// The form's default due time: the next slot strictly after the current
// hour, and from 21:00 on 09:00 tomorrow.
foundation::Date defaultDueDate(foundation::Date now);
// The form's due date after choosing `preset` (not `custom`): the preset's
// day at the hour and minute of `due`.
foundation::Date formDateForPreset(DatePreset preset, foundation::Date due, foundation::Date now);
// The form's due date after choosing the time `time`: `due`'s day at that
// time; `due` when `time` is not a time of day.
foundation::Date formDateForTime(const QString& time, foundation::Date due);
// The preset the form's menu shows for `due`, first match in menu order.
DatePreset presetOfDueDate(foundation::Date due, foundation::Date now);
// The slot value the form's time menu shows for `due`, or "Custom".
QString suggestedTimeOfDueDate(foundation::Date due);
