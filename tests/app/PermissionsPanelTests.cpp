#include "app/PermissionsPanel.h"

#include "foundation/Clock.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

namespace {

struct AccessCase {
  bool photos, calendars, reminders;
  QStringList buttons;
};

void PrintTo(const AccessCase& example, std::ostream* out) {
  *out << "photos=" << example.photos << " calendars=" << example.calendars
       << " reminders=" << example.reminders;
}

QStringList grantButtonsShown(const ui::TestHost& host) {
  QStringList shown;
  for (const char* title : {"Photos", "Calendars", "Reminders"})
    if (host.text(title)) shown << title;
  return shown;
}

class PermissionsPanelTest : public testing::TestWithParam<AccessCase> {};

} // namespace

TEST_P(PermissionsPanelTest, OffersOneButtonPerMissingAccessInOrder) {
  foundation::ManualClock clock;
  const AccessCase& example = GetParam();
  ui::TestHost host(ui::VStack({PermissionsPanel{example.photos, example.calendars, example.reminders, {}}}));
  host.settle();
  EXPECT_EQ(grantButtonsShown(host), example.buttons);
  EXPECT_NE(host.text("Required Permissions"), nullptr);
  EXPECT_NE(
      host.text("For Orvel to function seamlessly, it needs access to your Photos, Calendar, and Reminders."),
      nullptr);
  EXPECT_NE(host.text("Grant Access to:"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    PermissionsMissingAccess, PermissionsPanelTest,
    testing::Values(AccessCase{false, false, false, {"Photos", "Calendars", "Reminders"}},
                    AccessCase{true, false, true, {"Calendars"}}, AccessCase{false, true, true, {"Photos"}},
                    AccessCase{true, true, false, {"Reminders"}},
                    AccessCase{false, true, false, {"Photos", "Reminders"}}));

namespace {
struct AlertHost {
  ui::State<bool> showLearnMoreAlert{false};
  ui::Element body() const {
    return ui::VStack({PermissionsPanel{true, false, true, showLearnMoreAlert.binding()}});
  }
};
} // namespace

TEST(PermissionsPanelAlert, ExplainsTheThreeAccessesAndCanBeShownAgainAfterOK) {
  foundation::ManualClock clock;
  ui::TestHost host(AlertHost{});
  for (int showing = 0; showing < 2; ++showing) {
    ASSERT_TRUE(host.tap(host.symbol("questionmark.circle")));
    ASSERT_EQ(host.presentations().size(), 1u);
    EXPECT_NE(host.text("Why Orvel Needs These Permissions"), nullptr);
    EXPECT_NE(
        host.text("\u2022 Photos: To allow adding images to your Orvel entries.\n"
                  "\u2022 Calendar: To organize and manage your journals and projects effectively using "
                  "calendar integration.\n"
                  "\u2022 Reminders: To integrate and manage tasks and project timelines essential for core "
                  "functionality."),
        nullptr);
    host.tap("OK");
    EXPECT_TRUE(host.presentations().empty());
  }
}
