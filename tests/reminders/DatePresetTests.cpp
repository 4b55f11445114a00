#include "ReminderFolders.h"

#include "reminders/DatePreset.h"
#include "reminders/ReminderRow.h"

#include <QDateTime>

using foundation::Date;

namespace {

using DatePresetTest = ReminderFolders;

Date utc(int year, int month, int day, int hour, int minute) {
  return Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC));
}

} // namespace

TEST_F(DatePresetTest, PresetsOnEachWeekday) {
  struct Case {
    int day; // January 2026: the 4th is a Sunday
    int saturday;
    int monday;
  };
  const Case cases[] = {{4, 10, 5}, {5, 10, 12}, {6, 10, 12}, {7, 10, 12}, {8, 10, 12}, {9, 10, 12}, {10, 10, 12}};
  for (const Case& c : cases) {
    const Date now = berlin(2026, 1, c.day, 14, 25, 30);
    EXPECT_EQ(presetDate(DatePreset::today, now), berlin(2026, 1, c.day)) << c.day;
    EXPECT_EQ(presetDate(DatePreset::tomorrow, now), berlin(2026, 1, c.day + 1)) << c.day;
    EXPECT_EQ(presetDate(DatePreset::thisSaturday, now), berlin(2026, 1, c.saturday, 14, 25, 30)) << c.day;
    EXPECT_EQ(presetDate(DatePreset::nextMonday, now), berlin(2026, 1, c.monday, 14, 25, 30)) << c.day;
    EXPECT_EQ(presetDate(DatePreset::custom, now), now) << c.day;
  }
  EXPECT_EQ(displayText(DatePreset::thisSaturday), "This Saturday");
  EXPECT_EQ(displayText(DatePreset::custom), "Custom Date");
}

TEST_F(DatePresetTest, ARowsPresetKeepsTheTimeOfTheEditedDate) {
  const Date now = berlin(2026, 1, 7, 14, 25, 30); // a Wednesday
  EXPECT_EQ(rowDateForPreset(DatePreset::today, std::nullopt, now), berlin(2026, 1, 7));
  EXPECT_EQ(rowDateForPreset(DatePreset::tomorrow, std::nullopt, now), berlin(2026, 1, 8));
  EXPECT_EQ(rowDateForPreset(DatePreset::thisSaturday, std::nullopt, now), berlin(2026, 1, 10, 14, 25, 30));
  EXPECT_EQ(rowDateForPreset(DatePreset::tomorrow, berlin(2026, 1, 20, 10, 15, 40), now), berlin(2026, 1, 8, 10, 15));
}

TEST_F(DatePresetTest, ARowsTimeChoiceSetsTheTimeOnTheEditedDayOrThePresetsDay) {
  const Date now = berlin(2026, 1, 7, 14, 25, 30);
  EXPECT_EQ(rowDateForTime("18:00", std::nullopt, DatePreset::today, now), berlin(2026, 1, 7, 18, 0));
  EXPECT_EQ(rowDateForTime("09:00", std::nullopt, DatePreset::nextMonday, now), berlin(2026, 1, 12, 9, 0));
  EXPECT_EQ(rowDateForTime("15:00", berlin(2026, 1, 10, 8, 5), DatePreset::today, now), berlin(2026, 1, 10, 15, 0));
  for (const QString time : {"Custom", "9", "a:b", "12:00:00", "", ":"}) {
    EXPECT_EQ(rowDateForTime(time, berlin(2026, 1, 10, 8, 5), DatePreset::today, now), std::nullopt)
        << time.toStdString();
    EXPECT_EQ(formDateForTime(time, berlin(2026, 1, 10, 8, 5)), berlin(2026, 1, 10, 8, 5)) << time.toStdString();
  }
  EXPECT_EQ(formDateForTime("21:00", berlin(2026, 1, 10, 8, 5, 12)), berlin(2026, 1, 10, 21, 0));
}

TEST_F(DatePresetTest, TheFormsDefaultIsTheNextSlotAfterTheCurrentHour) {
  struct Case {
    int hour, minute;
    int day, dueHour;
    DatePreset preset;
    QString slot;
  };
  const Case cases[] = {
      {8, 59, 7, 9, DatePreset::today, "09:00"},     {9, 0, 7, 12, DatePreset::today, "12:00"},
      {11, 59, 7, 12, DatePreset::today, "12:00"},   {12, 0, 7, 15, DatePreset::today, "15:00"},
      {17, 59, 7, 18, DatePreset::today, "18:00"},   {18, 0, 7, 21, DatePreset::today, "21:00"},
      {20, 59, 7, 21, DatePreset::today, "21:00"},   {21, 0, 8, 9, DatePreset::tomorrow, "09:00"},
      {23, 59, 8, 9, DatePreset::tomorrow, "09:00"},
  };
  for (const Case& c : cases) {
    const Date now = berlin(2026, 1, 7, c.hour, c.minute, 45);
    const Date due = defaultDueDate(now);
    EXPECT_EQ(due, berlin(2026, 1, c.day, c.dueHour, 0)) << c.hour << ":" << c.minute;
    EXPECT_EQ(presetOfDueDate(due, now), c.preset) << c.hour << ":" << c.minute;
    EXPECT_EQ(suggestedTimeOfDueDate(due), c.slot) << c.hour << ":" << c.minute;
  }
}

TEST_F(DatePresetTest, TheFormsMenusFollowTheDueDateTodayAndTomorrowFirst) {
  const Date saturday = berlin(2026, 1, 10, 10, 0), sunday = berlin(2026, 1, 11, 10, 0),
             wednesday = berlin(2026, 1, 7, 10, 0);
  EXPECT_EQ(presetOfDueDate(berlin(2026, 1, 10, 21, 0), saturday), DatePreset::today);
  EXPECT_EQ(presetOfDueDate(berlin(2026, 1, 12, 9, 0), sunday), DatePreset::tomorrow);
  EXPECT_EQ(presetOfDueDate(berlin(2026, 1, 10, 9, 0), wednesday), DatePreset::thisSaturday);
  EXPECT_EQ(presetOfDueDate(berlin(2026, 1, 12, 9, 0), wednesday), DatePreset::nextMonday);
  EXPECT_EQ(presetOfDueDate(berlin(2026, 1, 15, 9, 0), wednesday), DatePreset::custom);
  EXPECT_EQ(suggestedTimeOfDueDate(berlin(2026, 1, 7, 9, 30)), "Custom");
  EXPECT_EQ(suggestedTimeOfDueDate(berlin(2026, 1, 7, 12, 0, 37)), "12:00");
  EXPECT_EQ(suggestedTimeOfDueDate(berlin(2026, 1, 7, 10, 0)), "Custom");
  EXPECT_EQ(formDateForPreset(DatePreset::thisSaturday, berlin(2026, 1, 7, 21, 0, 30), wednesday),
            berlin(2026, 1, 10, 21, 0));
}

TEST_F(DatePresetTest, ATimeInAGapMovesPastItAndARepeatedOneIsItsFirstOccurrence) {
  EXPECT_EQ(atTimeOfDay(berlin(2026, 3, 29, 12, 0), 2, 30), berlin(2026, 3, 29, 3, 0)) << "the end of the gap";
  EXPECT_EQ(atTimeOfDay(berlin(2026, 10, 25, 12, 0), 2, 30), utc(2026, 10, 25, 0, 30)) << "summer time, UTC+2";
  EXPECT_EQ(atTimeOfDay(berlin(2026, 1, 7), 25, 0), std::nullopt);
}

TEST_F(DatePresetTest, ADueDateIsStoredToTheMinute) {
  EXPECT_EQ(ReminderRow::dueDateComponents(berlin(2026, 1, 7, 14, 30, 59)),
            (foundation::DateComponents{.year = 2026, .month = 1, .day = 7, .hour = 14, .minute = 30}));
}
