#include "app/CustomTimePicker.h"

#include "foundation/Calendar.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

using foundation::Date;

namespace {

// 2026-01-01 at the given UTC time.
Date utc(int hour, int minute, int second) {
  return Date::sinceReferenceDate(788918400 + hour * 3600 + minute * 60 + second);
}

// Owns the bound date; the picker edits it.
struct PickerHost {
  std::shared_ptr<Date> date;
  ui::Element body() const {
    auto shared = date;
    return CustomTimePicker(
        ui::Binding<Date>([shared] { return *shared; }, [shared](const Date& d) { *shared = d; }));
  }
};

class CustomTimePickerTest : public testing::Test {
protected:
  std::shared_ptr<Date> mount(Date start) {
    auto date = std::make_shared<Date>(start);
    host = std::make_unique<ui::TestHost>(PickerHost{date});
    host->settle();
    return date;
  }
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"), foundation::TimeZone("UTC")};
  foundation::ManualClock clock;
  std::unique_ptr<ui::TestHost> host;
};

} // namespace

TEST_F(CustomTimePickerTest, ShowingRewritesTheDateToItsQuarterHour) {
  EXPECT_EQ(*mount(utc(0, 7, 0)), utc(0, 0, 0));
  EXPECT_EQ(*mount(utc(23, 59, 30)), utc(23, 45, 0));
  EXPECT_EQ(*mount(utc(14, 30, 0)), utc(14, 30, 0));
}

TEST_F(CustomTimePickerTest, ADateWhoseFieldsMatchTheInitialOnesIsLeftAsItIs) {
  EXPECT_EQ(*mount(utc(1, 10, 20)), utc(1, 10, 20));
}

TEST_F(CustomTimePickerTest, ChoicesRewriteTheTimeOnTheSameDay) {
  auto date = mount(utc(9, 0, 0));
  ASSERT_TRUE(host->tap("PM"));
  EXPECT_EQ(*date, utc(21, 0, 0));
  ASSERT_TRUE(host->pick(host->role("picker", "Hour"), "12"));
  EXPECT_EQ(*date, utc(12, 0, 0));
  ASSERT_TRUE(host->tap("AM"));
  EXPECT_EQ(*date, utc(0, 0, 0));
  ASSERT_TRUE(host->pick(host->role("picker", "Minute"), "45"));
  EXPECT_EQ(*date, utc(0, 45, 0));
  EXPECT_FALSE(host->pick(host->role("picker", "Minute"), "10"));
}
