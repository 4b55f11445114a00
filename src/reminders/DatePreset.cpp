#include "reminders/DatePreset.h"

#include "foundation/Calendar.h"

#include <QStringList>

using foundation::Calendar;
using foundation::Date;
using Component = foundation::Calendar::Component;

QString displayText(DatePreset preset) {
  switch (preset) {
  case DatePreset::today: return QStringLiteral("Today");
  case DatePreset::tomorrow: return QStringLiteral("Tomorrow");
  case DatePreset::thisSaturday: return QStringLiteral("This Saturday");
  case DatePreset::nextMonday: return QStringLiteral("Next Monday");
  case DatePreset::custom: break;
  }
  return QStringLiteral("Custom Date");
}

const std::vector<DatePreset>& rowPresets() {
  static const std::vector<DatePreset> presets{DatePreset::today, DatePreset::tomorrow, DatePreset::thisSaturday,
                                               DatePreset::nextMonday};
  return presets;
}

namespace {

Date addingDays(const Calendar& calendar, Date date, int days) {
  return calendar.dateByAdding(Component::day, days, date).value_or(date);
}

} // namespace

Date presetDate(DatePreset preset, Date now) {
  const Calendar calendar = Calendar::current();
  const int weekday = calendar.component(Component::weekday, now); // 1 Sunday ... 7 Saturday
  switch (preset) {
  case DatePreset::today: return calendar.startOfDay(now);
  case DatePreset::tomorrow: return addingDays(calendar, calendar.startOfDay(now), 1);
  case DatePreset::thisSaturday: return addingDays(calendar, now, ((7 - weekday) + 7) % 7);
  case DatePreset::nextMonday: return addingDays(calendar, now, ((8 - weekday) % 7) + 1);
  case DatePreset::custom: break;
  }
  return now;
}

std::optional<Date> atTimeOfDay(Date date, int hour, int minute) {
  return Calendar::current().dateBySettingHour(hour, minute, 0, date);
}

std::optional<std::pair<int, int>> parseTimeOfDay(const QString& time) {
  const QStringList pieces = time.split(QLatin1Char(':'), Qt::SkipEmptyParts);
  if (pieces.size() != 2) return std::nullopt;
  bool hourOk = false, minuteOk = false;
  const int hour = pieces[0].toInt(&hourOk, 10);
  const int minute = pieces[1].toInt(&minuteOk, 10);
  if (!hourOk || !minuteOk) return std::nullopt;
  return std::pair{hour, minute};
}

const std::vector<SuggestedTime>& suggestedTimes() {
  static const std::vector<SuggestedTime> times{
      {QStringLiteral("09:00"), QStringLiteral("09:00 Morning")},
      {QStringLiteral("12:00"), QStringLiteral("12:00 Midday")},
      {QStringLiteral("15:00"), QStringLiteral("15:00 Afternoon")},
      {QStringLiteral("18:00"), QStringLiteral("18:00 Evening")},
      {QStringLiteral("21:00"), QStringLiteral("21:00 Night")},
  };
  return times;
}

Date rowDateForPreset(DatePreset preset, std::optional<Date> edited, Date now) {
  const Date base = presetDate(preset, now);
  if (!edited) return base;
  const Calendar calendar = Calendar::current();
  return atTimeOfDay(base, calendar.component(Component::hour, *edited), calendar.component(Component::minute, *edited))
      .value_or(base);
}

std::optional<Date> rowDateForTime(const QString& time, std::optional<Date> edited, DatePreset selected, Date now) {
  const auto parsed = parseTimeOfDay(time);
  if (!parsed) return std::nullopt;
  return atTimeOfDay(edited.value_or(presetDate(selected, now)), parsed->first, parsed->second);
}

Date defaultDueDate(Date now) {
  const int hour = Calendar::current().component(Component::hour, now);
  if (hour >= 21) {
    const Date day = addingDays(Calendar::current(), now, 1);
    return atTimeOfDay(day, 9, 0).value_or(day);
  }
  const int target = hour < 9 ? 9 : hour < 12 ? 12 : hour < 15 ? 15 : hour < 18 ? 18 : 21;
  return atTimeOfDay(now, target, 0).value_or(now);
}

Date formDateForPreset(DatePreset preset, Date due, Date now) {
  const Date base = presetDate(preset, now);
  const Calendar calendar = Calendar::current();
  return atTimeOfDay(base, calendar.component(Component::hour, due), calendar.component(Component::minute, due))
      .value_or(base);
}

Date formDateForTime(const QString& time, Date due) {
  const auto parsed = parseTimeOfDay(time);
  if (!parsed) return due;
  return atTimeOfDay(due, parsed->first, parsed->second).value_or(due);
}

DatePreset presetOfDueDate(Date due, Date now) {
  const Calendar calendar = Calendar::current();
  const Date day = calendar.startOfDay(due);
  const auto startOf = [&](Date date) { return calendar.startOfDay(date); };
  if (day == startOf(now)) return DatePreset::today;
  if (day == startOf(addingDays(calendar, now, 1))) return DatePreset::tomorrow;
  for (const DatePreset preset : {DatePreset::thisSaturday, DatePreset::nextMonday})
    if (day == startOf(presetDate(preset, now))) return preset;
  return DatePreset::custom;
}

QString suggestedTimeOfDueDate(Date due) {
  const Calendar calendar = Calendar::current();
  const int hour = calendar.component(Component::hour, due);
  if (calendar.component(Component::minute, due) == 0)
    for (const SuggestedTime& slot : suggestedTimes())
      if (parseTimeOfDay(slot.value)->first == hour) return slot.value;
  return QStringLiteral("Custom");
}
