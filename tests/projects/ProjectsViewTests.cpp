// The Projects tab over the shared store: its menu, the refresh chain and
// the saves, the project row with its column and strip, and archives.
#include "ProjectsFixture.h"

#include "store/SettingsManager.h"

#include "ReadOnlyFolder.h"
#include "SecondProcess.h"

#include "projects/DetailEntryProject.h"
#include "projects/DetailEntrySubProject.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QLineEdit>
#include <cstdio>

using testing::ElementsAre;

namespace {

const QString marker = "\n_____________________\nOrvel Project Status: Archived\n_____________________\n";

class ProjectsTab : public ProjectsFixture {
protected:
  // Garden with two sub-projects, Homework, an archived Shed, a plain entry.
  void fillJournal() {
    garden = saved("Plan the beds" + projectBlock("Garden", "Home"), "Garden plan", 1);
    beds = saved(subprojectBlock("Garden", "Home", "Beds", "Gardening"), "Ada's Orvel", 3);
    seeds = saved(subprojectBlock("Garden", "Home", "Seeds", "Gardening"), "Ada's Orvel", 5);
    saved("Sheets" + projectBlock("Homework", "Personal"), "Homework", 2);
    shed = saved("Took it down" + projectBlock("Shed", "Home") + marker, "Shed", 4);
    saved("Along the river", "Walk", 6);
  }
  // The menu's titles, read from its open menu (listed before the window's texts).
  QStringList menuTitles() const {
    const qsizetype shown = host->texts().size();
    if (!host->tap(host->role("picker")) || host->presentations().empty()) return {};
    const QStringList texts = host->texts();
    host->dismissTop();
    return texts.first(texts.size() - shown);
  }
  std::vector<const DetailEntrySubProject*> subprojectCards() const {
    std::vector<const DetailEntrySubProject*> cards;
    for (ui::Node* node :
         host->tree().all([](const ui::Node& n) { return n.primitive().type() == typeid(DetailEntrySubProject); }))
      cards.push_back(&static_cast<const ui::detail::ViewPrimitive<DetailEntrySubProject>&>(node->primitive()).view());
    return cards;
  }

  DiaryEntry garden, beds, seeds, shed;
};

TEST_F(ProjectsTab, TheMenuListsTheJournalsProjectsAndArchivesAddTheArchivedOnes) {
  fillJournal();
  mountTab();
  EXPECT_NE(host->text("Project Manager"), nullptr);
  EXPECT_NE(host->symbol("list.bullet.clipboard"), nullptr);
  EXPECT_THAT(menuTitles(), ElementsAre("Choose Project", "Garden", "Homework"));
  host->tap("Archives");
  settle();
  EXPECT_THAT(menuTitles(), ElementsAre("Choose Project", "Garden", "Homework", "Shed"));
  EXPECT_NE(host->text("Hide Archives"), nullptr);
}

TEST_F(ProjectsTab, OnAPhoneTheArchivesButtonIsItsSymbol) {
  fillJournal();
  mountTab(ui::Idiom::phone, {400, 900});
  EXPECT_EQ(host->text("Archives"), nullptr);
  ASSERT_NE(host->symbol("archivebox"), nullptr);
  host->tap(host->symbol("archivebox"));
  settle();
  EXPECT_EQ(host->text("Hide Archives"), nullptr);
  EXPECT_TRUE(tab().isShowArchives.get());
}

TEST_F(ProjectsTab, ARefreshTakesTheStoresEntriesEarliestFirstAndSelectsEveryCalendar) {
  mountTab();
  EXPECT_THAT(menuTitles(), ElementsAre("Choose Project"));
  fillJournal();
  host->tap(host->symbol("arrow.clockwise"));
  settle();
  EXPECT_THAT(menuTitles(), ElementsAre("Choose Project", "Garden", "Homework"));
  const Entries& entries = tab().entries.get();
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_TRUE(std::ranges::is_sorted(entries, [](const DiaryEntry& a, const DiaryEntry& b) { return a.date < b.date; }));
  EXPECT_FALSE(main->selectedCalendars.get().empty());
  EXPECT_FALSE(tab().isRefreshing.get());
}

TEST_F(ProjectsTab, LeavingTheTabBetweenTheRefreshsStepsChangesNothing) {
  fillJournal();
  mountTab();
  ASSERT_EQ(tab().entries.get().size(), 6u);
  main->selectedCalendars.set({});
  // Another program adds an entry, which the next fetch reads.
  QFile file(calendarFolder() + "/attic.ics");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:attic\r\n"
             "DTSTAMP:20260101T090000Z\r\nDTSTART:20260101T090000Z\r\nDTEND:20260101T100000Z\r\nSUMMARY:Attic\r\n"
             "DESCRIPTION:Later\\nOrvel Reference Project\\nOrvelProject: Attic\\nOrvelProjectTag: Home\r\n"
             "END:VEVENT\r\nEND:VCALENDAR\r\n");
  file.close();
  // The chain is scheduled; the tab is left before it runs.
  tab().refreshProjects();
  main->selectedTab.set(0);
  settle();
  EXPECT_FALSE(tab().isActive.get());
  EXPECT_EQ(tab().entries.get().size(), 6u);
  EXPECT_TRUE(main->selectedCalendars.get().empty());
  // Choosing the tab again refreshes it.
  main->selectedTab.set(2);
  settle();
  EXPECT_EQ(tab().entries.get().size(), 7u);
  EXPECT_THAT(menuTitles(), ElementsAre("Choose Project", "Attic", "Garden", "Homework"));
}

TEST_F(ProjectsTab, TheRowShowsTheProjectCardAndTheSubprojectColumn) {
  fillJournal();
  mountTab();
  choose("Garden");
  ASSERT_NE(host->view<DetailEntryProject>(), nullptr);
  EXPECT_EQ(host->view<DetailEntryProject>()->entry.get().id, garden.id);
  EXPECT_NE(host->text("Sub-Projects"), nullptr);
  ASSERT_NE(host->text("Add Sub-Project"), nullptr);
  // One line in the column: no taller than the header's line.
  EXPECT_LT(host->text("Add Sub-Project")->frame().height(), 1.5 * host->text("Sub-Projects")->frame().height());
  const auto cards = subprojectCards();
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0]->entry.get().id, seeds.id); // newest first
  EXPECT_EQ(cards[1]->entry.get().id, beds.id);
}

TEST_F(ProjectsTab, AnOpenedSubprojectMovesToTheStripWhichTheToggleHides) {
  fillJournal();
  mountTab();
  choose("Garden");
  host->tap("Beds");
  settle();
  EXPECT_TRUE(tab().subProjectOpenStates.get().at(beds.id));
  ASSERT_NE(host->symbol("lock.open"), nullptr);
  const ui::Node* column = host->text("Sub-Projects");
  const ui::Node* open = host->symbol("lock.open");
  EXPECT_GT(open->frame().left(), column->frame().right()); // in the strip, right of the column
  // The strip toggle hides the opened card, and shows it again.
  ASSERT_NE(host->symbol("sidebar.right"), nullptr);
  host->tap(host->symbol("sidebar.right"));
  settle();
  EXPECT_EQ(host->symbol("lock.open"), nullptr);
  EXPECT_EQ(host->text("Beds"), nullptr);
  host->tap(host->symbol("sidebar.right"));
  settle();
  EXPECT_NE(host->symbol("lock.open"), nullptr);
  // Leaving the tab closes every card.
  main->selectedTab.set(0);
  settle();
  EXPECT_TRUE(tab().subProjectOpenStates.get().empty());
}

TEST_F(ProjectsTab, WithEveryEntryOpenNoColumnShows) {
  const DiaryEntry only = saved(subprojectBlock("Garden", "Home", "Beds", "Gardening"));
  mountTab();
  choose("Garden");
  host->tap("Beds");
  settle();
  EXPECT_EQ(host->text("Sub-Projects"), nullptr);
  EXPECT_EQ(host->text("Add Sub-Project"), nullptr);
  EXPECT_NE(host->symbol("lock.open"), nullptr);
  EXPECT_TRUE(tab().subProjectOpenStates.get().at(only.id));
}

TEST_F(ProjectsTab, ArchivesShowTheArchivedEntriesWithoutAddSubProject) {
  fillJournal();
  const DiaryEntry oldBeds = saved(subprojectBlock("Garden", "Home", "Old beds", "Gardening") + marker, "Old", 7);
  mountTab();
  host->tap("Archives");
  settle();
  choose("Garden");
  EXPECT_EQ(host->view<DetailEntryProject>(), nullptr); // Garden's own entry is not archived
  const auto cards = subprojectCards();
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0]->entry.get().id, oldBeds.id);
  EXPECT_EQ(host->text("Add Sub-Project"), nullptr);
  choose("Shed");
  ASSERT_NE(host->view<DetailEntryProject>(), nullptr);
  EXPECT_EQ(host->view<DetailEntryProject>()->entry.get().id, shed.id);
  EXPECT_NE(host->text("Restore"), nullptr);
  choose("Choose Project");
  EXPECT_EQ(host->view<DetailEntryProject>(), nullptr);
}

TEST_F(ProjectsTab, ASaveReplacesItsEntryOrJoinsTheListAndOpensIt) {
  fillJournal();
  mountTab();
  const size_t before = tab().entries.get().size();
  DiaryEntry changed = tab().entries.get().front();
  changed.text = "Changed";
  tab().SaveorUpdate(changed);
  settle();
  EXPECT_EQ(tab().entries.get().size(), before);
  EXPECT_EQ(tab().entries.get().front().text, "Changed");
  EXPECT_EQ(main->selectedEntry.get()->id, changed.id);

  std::optional<DiaryEntry> completed;
  tab().SaveorUpdate(DiaryEntry{.id = "fresh", .date = clock.now(), .text = "New one", .eventName = "New"},
                     [&](const DiaryEntry& saved) { completed = saved; });
  settle();
  ASSERT_TRUE(completed);
  EXPECT_NE(completed->id, "fresh");
  EXPECT_EQ(tab().entries.get().size(), before + 1);
  EXPECT_EQ(std::ranges::count_if(tab().entries.get(), [&](const DiaryEntry& e) { return e.id == completed->id; }), 1);
  EXPECT_EQ(main->selectedEntry.get()->id, completed->id);
  EXPECT_EQ(inCalendarFile(completed->id), "New one");
}

// Adding a sub-project through the popover's form.
class AddingASubproject : public ProjectsTab {
protected:
  void openForm() {
    fillJournal();
    mountTab();
    choose("Garden");
    ASSERT_TRUE(host->tap("Add Sub-Project"));
    settle();
    ASSERT_EQ(host->presentations().size(), 1u);
  }
  void fillForm(const QString& title, const QString& category) {
    host->setHostedValue(host->role("textField", "Type Sub-Project Name..."),
                         [title](QWidget* widget) { static_cast<QLineEdit*>(widget)->setText(title); });
    settle();
    ASSERT_TRUE(host->tap(category));
    settle();
  }
  void done() {
    ASSERT_TRUE(host->tap("Done"));
    settle();
  }
};

const QString pathsText = "\n\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: Home\n"
                          "OrvelSubproject: Paths\nOrvelSubprojectTag: Gardening";

TEST_F(AddingASubproject, TheNewEntryHoldsTheBlockAndItsCardOpens) {
  openForm();
  // Without a selected entry the form works from the project's first entry.
  ASSERT_TRUE(main->selectedEntry.get());
  EXPECT_EQ(main->selectedEntry.get()->id, garden.id);
  fillForm("Paths", "Gardening");
  done();
  EXPECT_TRUE(host->presentations().empty());
  ASSERT_TRUE(main->selectedEntry.get());
  const DiaryEntry added = *main->selectedEntry.get();
  EXPECT_NE(added.id, garden.id);
  EXPECT_EQ(inCalendarFile(added.id), pathsText);
  EXPECT_EQ(inCalendarFile(added.id, "SUMMARY"), "Name's Orvel");
  EXPECT_TRUE(tab().subProjectOpenStates.get().at(added.id));
  EXPECT_NE(host->symbol("lock.open"), nullptr);
  EXPECT_NE(host->text("Paths"), nullptr);
  // The tag lists hold what the selected entry reads.
  EXPECT_THAT(tab().projectTags.get(), ElementsAre("Home"));
  EXPECT_TRUE(tab().subprojectTags.get().isEmpty());

  // A second start of the program lists the new sub-project in Garden's row
  // (made at the clock's start, it is the oldest).
  const testsupport::SecondProcessRun run = testsupport::runInSecondProcess("projects.row", {"Garden"});
  EXPECT_EQ(run.exitCode, 0) << run.log.join('\n').toStdString();
  EXPECT_THAT(run.output, ElementsAre("menu: Garden, Homework", "sub-projects: Seeds, Beds, Paths"))
      << run.log.join('\n').toStdString();
}

TEST_F(AddingASubproject, ARefusedSaveKeepsThePopoverWithTheInputAndSaysWhy) {
  openForm();
  fillForm("Paths", "Gardening");
  {
    const ReadOnlyFolder readOnly(calendarFolder());
    ASSERT_TRUE(readOnly.works());
    done();
    EXPECT_NE(host->textContaining("Error saving entry: "), nullptr);
    host->tap("OK");
    settle();
  }
  ASSERT_EQ(host->presentations().size(), 1u);
  ASSERT_NE(host->role("textField", "Type Sub-Project Name..."), nullptr);
  EXPECT_EQ(tab().subprojectTitle.get(), "Paths");
  EXPECT_FALSE(tab().subProjectOpenStates.get().contains(main->selectedEntry.get()->id));
  // Done again, the folder writable: saved once.
  done();
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_EQ(inCalendarFile(main->selectedEntry.get()->id), pathsText);
  const auto paths = std::ranges::count_if(AuthorizationManager::shared()->entries.get(),
                                           [](const DiaryEntry& e) { return e.text == pathsText; });
  EXPECT_EQ(paths, 1);
}

// Done pressed once the user has left the tab: the save still shows its
// outcome, a refusal's alert or the new card when the tab shows again.
TEST_F(AddingASubproject, ASaveAnsweredAfterTheTabWasLeftStillShowsItsOutcome) {
  openForm();
  fillForm("Paths", "Gardening");
  main->selectedTab.set(0);
  settle();
  {
    const ReadOnlyFolder readOnly(calendarFolder());
    ASSERT_TRUE(readOnly.works());
    done();
    EXPECT_TRUE(tab().saveError.get().startsWith("Error saving entry: "));
    EXPECT_TRUE(alertShows(tab().saveError.get()));
    host->tap("OK");
    settle();
  }
  EXPECT_EQ(tab().subprojectTitle.get(), "Paths");
  done();
  EXPECT_TRUE(host->presentations().empty());
  const auto& listed = AuthorizationManager::shared()->entries.get();
  const auto added = std::ranges::find_if(listed, [](const DiaryEntry& e) { return e.text == pathsText; });
  ASSERT_NE(added, listed.end());
  EXPECT_EQ(inCalendarFile(added->id), pathsText);
  main->selectedTab.set(2);
  settle();
  EXPECT_NE(host->symbol("lock.open"), nullptr);
  EXPECT_NE(host->text("Paths"), nullptr);
}

TEST_F(AddingASubproject, TheEventNameIsTheStoredUsersName) {
  UserSettings settings;
  settings.username = "Ada";
  SettingsManager::shared()->save(settings);
  openForm();
  fillForm("Paths", "Gardening");
  done();
  EXPECT_EQ(inCalendarFile(main->selectedEntry.get()->id, "SUMMARY"), "Ada's Orvel");
}

// What a second start shows of a project: the menu and the sub-projects of
// the project named by the argument, in the row's order.
const testsupport::SecondProcessStep rowStep("projects.row", [](const QStringList& arguments) {
  foundation::ManualClock clock;
  const auto values = std::make_shared<MainScreenValues>();
  ui::TestHost host(ui::Element(ProjectsView{.isProjectSelected = ui::bind(values, &MainScreenValues::isProjectSelected),
                                             .selectedTab = ui::bind(values, &MainScreenValues::selectedTab),
                                             .screenNumber = ui::bind(values, &MainScreenValues::screenNumber),
                                             .done = ui::bind(values, &MainScreenValues::done),
                                             .selectedEntry = ui::bind(values, &MainScreenValues::selectedEntry),
                                             .selectedCalendars = ui::bind(values, &MainScreenValues::selectedCalendars)}),
                    ui::TestHost::Options{.size = {1400, 1000}});
  for (int pass = 0; pass < 3; ++pass) {
    host.settle();
    foundation::Background::waitForIdle();
  }
  const ProjectsView* tab = host.view<ProjectsView>();
  const auto shown = tab->entries.shared();
  ProjectIndex index;
  const QStringList menu = index.menu(shown, false);
  const ProjectRowEntries row =
      projectRowEntries(*shown, index.read(shown), arguments.value(0), ArchiveState::active, {});
  QStringList subprojects;
  for (size_t at : row.closed.subprojectEntries) subprojects << index.read(shown)[at].subproject;
  std::fputs(qPrintable("menu: " + menu.join(", ") + "\nsub-projects: " + subprojects.join(", ") + '\n'), stdout);
  return 0;
});

} // namespace
