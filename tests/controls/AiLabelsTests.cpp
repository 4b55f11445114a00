// The mode badges: one per code that begins a line of the text, in mode order.
#include "controls/AiLabels.h"

#include "foundation/Clock.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

namespace {

struct BadgeCase {
  const char* name;
  QString text;
  QStringList symbols; // top to bottom
};
void PrintTo(const BadgeCase& example, std::ostream* out) { *out << example.name; }

class ModeBadges : public testing::TestWithParam<BadgeCase> {};

TEST_P(ModeBadges, ShowOneBadgePerCodeInModeOrder) {
  foundation::ManualClock clock;
  ui::TestHost host(AiLabels(GetParam().text));
  const QStringList all = {"laurel.leading", "staroflife.circle.fill", "paintbrush.pointed.fill",
                           "bolt.badge.clock.fill", "bolt.heart.fill"};
  QStringList shown;
  double lastTop = -1;
  for (const QString& name : all) {
    const ui::Node* badge = host.symbol(name);
    if (!badge) continue;
    EXPECT_GT(host.frame(badge).top(), lastTop) << name.toStdString();
    lastTop = host.frame(badge).top();
    EXPECT_EQ(host.color(badge), ui::Color::gray.value) << name.toStdString();
    shown << name;
  }
  EXPECT_EQ(shown, GetParam().symbols);
  EXPECT_EQ(host.symbol("laurel.trailing") != nullptr, GetParam().symbols.contains("laurel.leading"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModeBadges,
    testing::Values(BadgeCase{"codes_in_any_order_show_in_mode_order",
                              "OrvelPE\nfirst, then\nOrvelGJ",
                              {"laurel.leading", "bolt.heart.fill"}},
                    BadgeCase{"all_five",
                              "OrvelCW\nOrvelPA\nOrvelDR\nOrvelGJ\nOrvelPE",
                              {"laurel.leading", "staroflife.circle.fill", "paintbrush.pointed.fill",
                               "bolt.badge.clock.fill", "bolt.heart.fill"}},
                    BadgeCase{"codes_inside_a_line_show_nothing", "MyOrvelDRnotes\n OrvelPE", {}},
                    BadgeCase{"lower_case_codes_show_nothing", "orvelgj orvelpe", {}}),
    [](const testing::TestParamInfo<BadgeCase>& info) { return info.param.name; });

} // namespace
