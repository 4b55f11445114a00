#pragma once
// The journal browser mounted in the headless host as the main screen creates
// it: the creator's values in an observable model, the photo signal and the
// delete flag in the environment, the shared journal store over calendar
// files in the test's temporary folder, and the manual clock at 2026-01-01
// 00:00 UTC with the user's calendar fixed to en_US in UTC.

#include "journals/EntryViewTopics.h"
#include "journals/TopicsView.h"

#include "appstate/DeleteTriggered.h"
#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "media/AppStatePhoto.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

struct BrowserCreator : ui::ObservableObject {
  ui::Published<int> selectedTab{1};
  ui::Published<int> screenNumber{1};
  ui::Published<bool> done{false};
  ui::Published<std::optional<DiaryEntry>> selectedEntry;
  ui::Published<bool> isNoteIcon{false};
  ui::Published<bool> isReminderOn{true};
  ui::Published<bool> showReminder{false};
  ui::Published<bool> unread{false}; // the switches no card reads
};

class BrowserFixture : public testing::Test {
protected:
  BrowserFixture();
  ~BrowserFixture() override;

  void mount(ui::Idiom idiom = ui::Idiom::mac, QSizeF size = {1000, 1600});
  const TopicsView& screen() const { return *host->view<TopicsView>(); }
  void settle() { host->settle(); }
  // An entry of the store's list, `daysAgo` days before now.
  DiaryEntry entry(const QString& id, double daysAgo, const QString& text) const;
  void setStoreEntries(std::vector<DiaryEntry> entries);
  // The names of the group boxes shown, top to bottom.
  QStringList groupNames() const;
  // The cards built in the group named `group`.
  std::vector<ui::Node*> cardsOf(const QString& group) const;
  // The card's view as its strip last gave it.
  static const EntryViewTopics& cardView(const ui::Node* card);
  // The card's column: 250 wide, beside the day column.
  static QRectF columnFrame(const ui::Node* card);
  // Saved through the shared store, `hoursAgo` before now; then the store's
  // list is fetched again.
  DiaryEntry savedEvent(const QString& notes, const QString& title, double hoursAgo = 1);
  DiaryEntry savedReminder(const QString& title, const QString& notes, double hoursAgo = 1);
  void fetchStore();
  QString fileOf(const QString& uid) const;

  foundation::ManualClock clock;
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"), foundation::TimeZone("UTC")};
  foundation::LogCapture log;
  std::shared_ptr<BrowserCreator> creator = std::make_shared<BrowserCreator>();
  std::shared_ptr<eventkit::EventStore> eventStore = std::make_shared<eventkit::EventStore>();
  std::shared_ptr<PhotoCheckerViewModel> photoChecker =
      std::make_shared<PhotoCheckerViewModel>(AuthorizationManager::shared());
  std::shared_ptr<AppStatePhoto> appStatePhoto = std::make_shared<AppStatePhoto>();
  std::shared_ptr<DeleteTriggered> deleteTriggered = std::make_shared<DeleteTriggered>();
  std::unique_ptr<ui::TestHost> host;
};
