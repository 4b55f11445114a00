// The clock's text in the user's locale and time zone, its turn at midnight,
// and its font on each device idiom.
#include "controls/LiveDateTimeView.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

namespace {

using foundation::Date;

struct ClockTextCase {
  const char* name;
  const char* locale;
  const char* timeZone;
  Date date;
  QString expected;
};
void PrintTo(const ClockTextCase& c, std::ostream* os) { *os << c.name; }

class ClockText : public testing::TestWithParam<ClockTextCase> {};

TEST_P(ClockText, ShowsTheTimeThenTheDayAndMonthNames) {
  const auto& param = GetParam();
  foundation::ScopedCalendarPreferences preferences(foundation::Locale(param.locale),
                                                    foundation::TimeZone(param.timeZone));
  foundation::ManualClock clock(param.date);
  ui::TestHost host(LiveDateTimeView{});
  host.settle();
  EXPECT_EQ(host.texts(), QStringList{param.expected});
}

INSTANTIATE_TEST_SUITE_P(
    LiveDateTimeView, ClockText,
    testing::Values(ClockTextCase{"halfPastMidnight", "en_US", "UTC", Date::sinceReferenceDate(788920200),
                                  "12:30 AM, Thursday 1 January"},
                    ClockTextCase{"halfPastNoon", "en_US", "UTC", Date::sinceReferenceDate(788963400),
                                  "12:30 PM, Thursday 1 January"},
                    ClockTextCase{"anEveningInMarch", "en_US", "UTC", Date::sinceReferenceDate(762728700),
                                  "9:05 PM, Monday 3 March"},
                    ClockTextCase{"theUsersTimeZoneIsAlreadyInTheNewYear", "en_US", "Europe/Berlin",
                                  Date::sinceReferenceDate(788916600), "12:30 AM, Thursday 1 January"},
                    ClockTextCase{"namesFromTheLocale", "de_DE", "UTC", Date::sinceReferenceDate(762728700),
                                  "9:05 PM, Montag 3 März"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LiveDateTimeViewTest, TheDayTurnsAtTheFirstTickAfterMidnight) {
  foundation::ScopedCalendarPreferences preferences(foundation::Locale("en_US"), foundation::TimeZone("UTC"));
  foundation::ManualClock clock(Date::sinceReferenceDate(788918370)); // Wednesday 31 December, 23:59:30
  ui::TestHost host(LiveDateTimeView{});
  host.settle();
  host.advance(29);
  EXPECT_EQ(host.texts(), QStringList{"11:59 PM, Wednesday 31 December"});
  host.advance(1);
  EXPECT_EQ(host.texts(), QStringList{"12:00 AM, Thursday 1 January"});
}

// The clock wakes once a minute, at the minute's start, and not after its
// subscription ends.
TEST(LiveDateTimeViewTest, TicksAtTheStartOfEachMinuteOnly) {
  foundation::ManualClock clock(Date::since1970(1767261645)); // 2026-01-01 10:00:45 UTC
  std::vector<double> ticks;
  ui::Cancellable subscription = LiveDateTimeView{}.timer.sink(
      [&](const Date& now) { ticks.push_back(now.timeIntervalSince1970()); });
  for (int second = 0; second < 150; ++second) clock.advance(1);
  EXPECT_EQ(ticks, (std::vector<double>{1767261660, 1767261720, 1767261780}));
  subscription.cancel();
  clock.advance(120);
  EXPECT_EQ(ticks.size(), 3u);
}

struct IdiomCase {
  const char* name;
  ui::Idiom idiom;
  ui::TextStyle expected;
};
void PrintTo(const IdiomCase& c, std::ostream* os) { *os << c.name; }

class ClockLook : public testing::TestWithParam<IdiomCase> {};

TEST_P(ClockLook, GrayTextInTheIdiomsFontReachingPastTheTrailingEdge) {
  foundation::ManualClock clock;
  ui::TestHost host(LiveDateTimeView{}, {.idiom = GetParam().idiom});
  host.settle();
  const ui::Node* text = host.role("text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(host.font(text), ui::Font::system(GetParam().expected).qfont());
  EXPECT_EQ(host.color(text), ui::Color::gray.value);
  EXPECT_DOUBLE_EQ(host.frame(text).right(), host.frame(text->parent()).right() + 10);
}

INSTANTIATE_TEST_SUITE_P(LiveDateTimeView, ClockLook,
                         testing::Values(IdiomCase{"phone", ui::Idiom::phone, ui::TextStyle::subheadline},
                                         IdiomCase{"pad", ui::Idiom::pad, ui::TextStyle::title3},
                                         IdiomCase{"mac", ui::Idiom::mac, ui::TextStyle::title3}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
