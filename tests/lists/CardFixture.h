#pragma once
// An entry card mounted in the headless host as the day list creates it:
// the creator's values in an observable model, the photo signal and the
// delete flag in the environment, the shared journal store over calendar
// files in the test's temporary folder, and the manual clock at 2026-01-01
// 00:00 UTC with the user's calendar fixed to en_US in UTC.

#include "lists/EntryView.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

struct CardCreator : ui::ObservableObject {
  ui::Published<std::optional<DiaryEntry>> selectedEntry;
  ui::Published<DiaryEntry> entry;
  ui::Published<bool> isNoteIcon{true};
  ui::Published<bool> isReminderOn{true};
  ui::Published<bool> showReminder{false};
  ui::Published<int> selectedTab{0};
  ui::Published<bool> unread{false}; // the flags no card reads
};

class CardFixture : public testing::Test {
protected:
  CardFixture();
  ~CardFixture() override;

  struct Mount {
    ui::Idiom idiom = ui::Idiom::mac;
    bool isSelected = false;
    std::function<void()> onDelete = {};
    QSizeF size{420, 900};
  };
  void mount(Mount options);
  void mount() { mount(Mount{}); }
  // A saved event or reminder holding `notes`, as the store returns it.
  DiaryEntry savedEvent(const QString& notes, const QString& title = "Walk");
  DiaryEntry savedReminder(const QString& title, const QString& notes = {});
  // The card as mounted, with its state.
  const EntryView& card() const { return *host->view<EntryView>(); }
  void settle() { host->settle(); }
  void advance(double seconds) { host->advance(seconds); }
  // Runs background work (image decoding) to its end, then the main queue.
  void finishWork();
  QString fileOf(const QString& uid) const;

  foundation::ManualClock clock;
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"), foundation::TimeZone("UTC")};
  foundation::LogCapture log;
  std::shared_ptr<CardCreator> creator = std::make_shared<CardCreator>();
  std::shared_ptr<eventkit::EventStore> eventStore = std::make_shared<eventkit::EventStore>();
  std::shared_ptr<AppStatePhoto> appStatePhoto = std::make_shared<AppStatePhoto>();
  std::shared_ptr<DeleteTriggered> deleteTriggered = std::make_shared<DeleteTriggered>();
  std::unique_ptr<ui::TestHost> host;
};
