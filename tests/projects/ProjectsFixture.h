#pragma once
// The Projects tab (or one of its cards) mounted in the headless host over
// the shared journal store on calendar files in the test's temporary
// folder, access granted, the manual clock at 2026-01-01 00:00 UTC and the
// user's calendar fixed to en_US in UTC. The main screen's values live in
// an observable model.

#include "projects/ProjectsView.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

struct MainScreenValues : ui::ObservableObject {
  ui::Published<bool> isProjectSelected{false};
  ui::Published<int> selectedTab{2};
  ui::Published<int> screenNumber{0};
  ui::Published<bool> done{false};
  ui::Published<std::optional<DiaryEntry>> selectedEntry;
  ui::Published<std::vector<eventkit::Calendar>> selectedCalendars;
};

// Project blocks as the tab and the editor write them.
QString projectBlock(const QString& project, const QString& category);
QString subprojectBlock(const QString& project, const QString& category, const QString& subproject,
                        const QString& subcategory);

class ProjectsFixture : public testing::Test {
protected:
  ProjectsFixture();
  ~ProjectsFixture() override;

  // An event holding `text`, saved through the shared store, `hours` after
  // the clock's start.
  DiaryEntry saved(const QString& text, const QString& title = "Plan", double hours = 9);
  // The tab as the main screen builds it.
  void mountTab(ui::Idiom idiom = ui::Idiom::mac, QSizeF size = {1400, 1000});
  void mount(ui::Element content, ui::Idiom idiom = ui::Idiom::mac, QSizeF size = {1400, 1000});
  const ProjectsView& tab() const { return *host->view<ProjectsView>(); }
  void choose(const QString& project);
  void settle() { host->settle(); }
  // A property of the event's calendar file ("DESCRIPTION", "SUMMARY"),
  // unfolded and unescaped; "<none>" when the file or property is missing.
  QString inCalendarFile(const QString& id, const QString& property = "DESCRIPTION") const;
  QString calendarFolder() const;
  bool alertShows(const QString& message) const;
  bool loggedLineStarting(const QString& start) const;

  foundation::ManualClock clock;
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"), foundation::TimeZone("UTC")};
  foundation::LogCapture log;
  std::shared_ptr<MainScreenValues> main = std::make_shared<MainScreenValues>();
  std::unique_ptr<ui::TestHost> host;
};
