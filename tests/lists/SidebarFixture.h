#pragma once
// The Today sidebar mounted in the headless host as the main screen creates
// it: the creator's values in an observable model, the app-wide search state,
// the photo signal and the delete flag in the environment, and the shared
// journal store over calendar files in the test's temporary folder. The
// manual clock stands at Thursday 5 March 2026, 10:00 in Berlin.

#include "JournalStoreFixture.h"
#include "SidebarCreator.h"

#include "appstate/DeleteTriggered.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "media/AppStatePhoto.h"
#include "ui/TestHost.h"

class SidebarFixture : public JournalStoreFixture {
protected:
  SidebarFixture();
  ~SidebarFixture() override;

  void mount(ui::Idiom idiom = ui::Idiom::mac, QSizeF size = {420, 900});
  SidebarToday sidebarValue() const;
  const SidebarToday& sidebar() const { return *host->view<SidebarToday>(); }
  void advance(double seconds) { host->advance(seconds); }
  // The titles of the cards of the displayed day, in order.
  QStringList cardTitles() const;
  // The notifications posted so far, by name.
  QStringList posted;

  std::vector<DiaryEntry> initialEntries;
  foundation::LogCapture log;
  std::shared_ptr<SidebarCreator> creator = std::make_shared<SidebarCreator>();
  std::shared_ptr<AppStateSidebars> search = std::make_shared<AppStateSidebars>();
  std::shared_ptr<AppStatePhoto> appStatePhoto = std::make_shared<AppStatePhoto>();
  std::shared_ptr<DeleteTriggered> deleteTriggered = std::make_shared<DeleteTriggered>();
  std::shared_ptr<PhotoCheckerViewModel> photoChecker =
      std::make_shared<PhotoCheckerViewModel>(std::make_shared<AuthorizationManager>());
  std::shared_ptr<eventkit::EventStore> eventStore = std::make_shared<eventkit::EventStore>();
  std::unique_ptr<ui::TestHost> host;

private:
  std::vector<foundation::NotificationCenter::Observer> observers;
};
