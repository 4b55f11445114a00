#include "store/DateGroups.h"

#include "foundation/Calendar.h"
#include "foundation/DateFormatter.h"

#include <QHash>

#include <algorithm>

using foundation::Calendar;

namespace {

// The calendar and the names of one call, so that a whole list of entries
// needs one formatter and one label per week rather than per entry.
class DateLabels {
public:
  DateLabels() : calendar_(Calendar::current()) {
    foundation::DateFormatter names;
    monthNames_ = names.monthSymbols();
    weekdayNames_ = names.weekdaySymbols();
    dayOfMonth_.setDateFormat(QStringLiteral("d"));
  }

  struct Labels {
    WeekInfo week;
    QString weekday;
  };

  Labels labels(foundation::Date date) {
    const foundation::DateComponents parts = calendar_.dateComponents(
        {Calendar::Component::year, Calendar::Component::month, Calendar::Component::weekday,
         Calendar::Component::weekOfYear, Calendar::Component::yearForWeekOfYear},
        date);
    return {WeekInfo{*parts.year, monthNames_.value(*parts.month - 1), weekRange(parts)},
            weekdayNames_.value(*parts.weekday - 1)};
  }

private:
  const QString& weekRange(const foundation::DateComponents& parts) {
    const qint64 key = qint64(*parts.yearForWeekOfYear) * 100 + *parts.weekOfYear;
    auto found = weekRanges_.constFind(key);
    if (found != weekRanges_.constEnd()) return *found;
    foundation::DateComponents week;
    week.yearForWeekOfYear = parts.yearForWeekOfYear;
    week.weekOfYear = parts.weekOfYear;
    const foundation::Date start = calendar_.date(week).value();
    const foundation::Date end = calendar_.dateByAdding(Calendar::Component::day, 6, start).value();
    return *weekRanges_.insert(key, dayOfMonth_.string(start) + " - " + dayOfMonth_.string(end));
  }

  Calendar calendar_;
  QStringList monthNames_;
  QStringList weekdayNames_;
  foundation::DateFormatter dayOfMonth_;
  QHash<qint64, QString> weekRanges_;
};

template <class Group, class Key> Group* findById(std::vector<Group>& groups, const Key& id) {
  auto found = std::find_if(groups.begin(), groups.end(), [&](const Group& group) { return group.id == id; });
  return found == groups.end() ? nullptr : &*found;
}

} // namespace

WeekInfo extractWeekInfo(foundation::Date date) { return DateLabels().labels(date).week; }

std::vector<YearGroup> groupEntriesByDate(const std::vector<DiaryEntry>& entries) {
  DateLabels labels;
  std::vector<YearGroup> years;
  for (const DiaryEntry& entry : entries) {
    const auto [week, weekday] = labels.labels(entry.date);
    YearGroup* year = findById(years, week.year);
    if (!year) year = &years.emplace_back(YearGroup{week.year, {}});
    MonthGroup* month = findById(year->months, week.month);
    if (!month) month = &year->months.emplace_back(MonthGroup{week.month, {}, {}});
    WeekGroup* weekGroup = findById(month->weeks, week.weekRange);
    if (!weekGroup) weekGroup = &month->weeks.emplace_back(WeekGroup{week.weekRange, {}});
    DayGroup* day = findById(weekGroup->days, weekday);
    if (!day) day = &weekGroup->days.emplace_back(DayGroup{weekday, {}});
    day->entries.push_back(entry);
  }
  std::stable_sort(years.begin(), years.end(),
                   [](const YearGroup& a, const YearGroup& b) { return a.id < b.id; });
  return years;
}

QString getWeekday(foundation::Date date) {
  foundation::DateFormatter formatter;
  formatter.setDateFormat(QStringLiteral("EEEE"));
  return formatter.string(date);
}
