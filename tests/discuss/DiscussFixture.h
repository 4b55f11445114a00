#pragma once
// The Discuss screen mounted as the right column mounts it, on the manual
// clock, with the recording chat server, an allowance of 5000 tokens and a
// profile named Mara, on 18 December 2026 at 12:00 in en_US and UTC.

#include "discuss/InteractiveViews.h"

#include "AllowanceFixture.h"
#include "LocalServices.h"

#include "store/AuthorizationManager.h"
#include "store/SettingsManager.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/DateComponents.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

// What the right column keeps for the screen.
struct ColumnModel : ui::ObservableObject {
  ui::Published<QString> newQuestion{};
  ui::Published<std::optional<DiaryEntry>> entry{std::nullopt};
  ui::Published<bool> isWake{true};
  ui::Published<bool> isSignedIn{true};
  ui::Published<bool> showSignInPopover{false};
  ui::Published<bool> shown{true};
};

struct ColumnStandIn {
  std::shared_ptr<ColumnModel> model;
  std::shared_ptr<InteractiveSessionData> session;
  ui::Element body() const {
    ui::ObservedObject<ColumnModel> m(model);
    return ui::If(*model->shown,
                  InteractiveViews(session, m.binding(&ColumnModel::newQuestion), m.binding(&ColumnModel::entry),
                                   "Formal", m.binding(&ColumnModel::isWake), m.binding(&ColumnModel::isSignedIn),
                                   m.binding(&ColumnModel::showSignInPopover)),
                  ui::Text("hidden"));
  }
};

// 2026-12-18 at `hour`:`minute` UTC.
inline foundation::Date december(int day, int hour = 12, int minute = 0, int second = 0) {
  foundation::DateComponents components;
  components.year = 2026;
  components.month = 12;
  components.day = day;
  components.hour = hour;
  components.minute = minute;
  components.second = second;
  return *foundation::Calendar::current().date(components);
}

inline DiaryEntry entryAt(foundation::Date date, const QString& text, const QString& id = {}) {
  DiaryEntry entry;
  entry.id = id.isEmpty() ? text.left(12) : id;
  entry.date = date;
  entry.text = text;
  return entry;
}

// An entry's topic block for one category line.
inline QString topicBlock(const QString& category) {
  return QStringLiteral("\nOrvel Reference Topic Tags:   \n >>>> #Life\n > #") + category +
         QStringLiteral("\n_____________________");
}

class DiscussTest : public testing::Test {
protected:
  void SetUp() override {
    clock.setNow(december(18));
    UserSettings profile = SettingsManager::shared()->load();
    profile.username = "Mara";
    SettingsManager::shared()->save(profile);
    loadAllowance(clock, currentTestName(), 5000);
    services.answerChat(chatReply({"Your week was about work."}));
  }

  void setEntries(std::vector<DiaryEntry> entries) { AuthorizationManager::shared()->entries = std::move(entries); }

  std::unique_ptr<ui::TestHost> mount(ui::Idiom idiom = ui::Idiom::mac, QSizeF size = {420, 1100}) {
    auto host = std::make_unique<ui::TestHost>(ColumnStandIn{model, session}, ui::TestHost::Options{size, idiom});
    host->settle();
    return host;
  }
  const InteractiveViews& screen(ui::TestHost& host) { return *host.tree().view<InteractiveViews>(); }
  // Lets a chat turn run to its end: the allowance, the service, the append.
  void waitFor(ui::TestHost& host, const std::function<bool()>& done) {
    ASSERT_TRUE(clock.runUntil(done));
    host.settle();
  }
  bool alertShown(ui::TestHost& host, const QString& title) {
    for (ui::Surface* surface : host.presentations())
      if (surface->kind() == ui::Surface::Kind::alert && host.text(title)) return true;
    return false;
  }
  // Journals, then a tap on a row and "Okay" for the first consent.
  void chooseJournals(ui::TestHost& host) { ASSERT_TRUE(host.tap("Journals")); }
  void consent(ui::TestHost& host) {
    ASSERT_TRUE(host.tap("Okay"));
    host.settle();
  }

  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"), foundation::TimeZone("UTC")};
  foundation::ManualClock clock;
  LocalServices services;
  std::shared_ptr<ColumnModel> model = std::make_shared<ColumnModel>();
  std::shared_ptr<InteractiveSessionData> session = std::make_shared<InteractiveSessionData>();
};
