#pragma once
// The entry editor mounted in the headless host, as the main screen creates
// it: the creator's values in an observable model, a photo checker over the
// shared photo library, a journal store over calendar files in the test's
// temporary folder, and the manual clock at 2026-01-01 00:00 UTC.

#include "EditorCreator.h"

#include "browser/BrowserView.h"

#include "editor/DetailView.h"
#include "editor/Screen1View.h"
#include "editor/TextEditorView.h"
#include "editor/TopDetailView.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "media/PhotoCheckerViewModel.h"
#include "ui/HostingWidget.h"
#include "ui/TestHost.h"

#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

// Holds every worker of the background pool, so that an image request gets
// no answer until released.
class HeldWorkers {
public:
  HeldWorkers() {
    for (int i = 0; i < std::max(2, QThread::idealThreadCount()); ++i)
      foundation::Background::run([this] {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return isReleased_; });
      });
  }
  ~HeldWorkers() { release(); }
  void release() {
    {
      std::lock_guard lock(mutex_);
      isReleased_ = true;
    }
    released_.notify_all();
    foundation::Background::waitForIdle();
  }

private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool isReleased_ = false;
};

class EditorFixture : public testing::Test {
protected:
  EditorFixture();
  ~EditorFixture() override;

  // The editor value as the main screen builds it, anew at each of its
  // evaluations; `rebuild()` makes the builder evaluate again.
  DetailView makeEditor();
  void rebuild();
  // A guided-journaling mode as the text editor's picker sets one.
  static JournalItem mode(const QString& title, const QString& symbol = "book") {
    return JournalItem(title, symbol, std::nullopt, SystemColor::blue, std::nullopt);
  }
  // A new entry, not yet stored, as the main screen makes one.
  DiaryEntry freshEntry();
  void mount(ui::Idiom idiom = ui::Idiom::mac);
  // The editor shown by the Qt renderer at `size`, two seconds after
  // `prepare` (hosted widgets included); `editor` is the one shown, and
  // `whileShown` reads it after the picture is taken, before it goes.
  QImage screenshot(ui::Idiom idiom, QSize size, const std::function<void()>& prepare = {},
                    const std::function<void()>& whileShown = {});
  // Calendar and reminder access granted (or denied) to the shared store.
  void grantCalendarAccess();
  void denyCalendarAccess();
  // A saved event holding `notes`, as the store returns it.
  DiaryEntry savedEntry(const QString& notes);
  // Shows `shown` as the main screen does: the editor follows the binding.
  void show(const DiaryEntry& shown);
  // Shows a stored entry holding `notes` and lets its opening finish.
  DiaryEntry open(const QString& notes);
  // The notes of the stored event.
  QString storedNotes(const QString& identifier);
  // The notes as written in the event's calendar file (its DESCRIPTION).
  QString notesInCalendarFile(const QString& identifier);
  void advance(double seconds) { host->advance(seconds); }

  foundation::ManualClock clock;
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"), foundation::TimeZone("UTC")};
  foundation::LogCapture log;
  std::shared_ptr<Creator> creator = std::make_shared<Creator>();
  std::shared_ptr<PhotoCheckerViewModel> photoChecker = std::make_shared<PhotoCheckerViewModel>();
  std::shared_ptr<DeleteTriggered> deleteTriggered = std::make_shared<DeleteTriggered>();
  std::unique_ptr<ui::TestHost> host;
  std::optional<DetailView> editor; // the mounted editor
  int saves = 0;
  int deletions = 0;
  int newEntries = 0;
  int selectionCompletes = 0;
  bool startsNewEntries = false; // the new-entry action shows a fresh entry
};
