// The project and sub-project cards in the Projects tab: their sizes, the
// task column, the refresh cycle, the dates, and save, archive and restore
// read back from the event's calendar file.
#include "ProjectsFixture.h"

#include "ReadOnlyFolder.h"

#include "projects/DetailEntryProject.h"
#include "projects/DetailEntrySubProject.h"
#include "reminders/ProjectListView.h"

#include "SavedEntry.h"
#include "SecondProcess.h"

#include "appstate/EntrySwitch.h"
#include "eventkit/EventStore.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>

namespace {

const QString marker = "\n_____________________\nOrvel Project Status: Archived\n_____________________\n";
const QString gardenBlock = "\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: Home";

// Public, for the tables of steps.
class ProjectCards : public ProjectsFixture {
public:
  using ProjectsFixture::choose;

  void showGarden(ui::Idiom idiom = ui::Idiom::mac) {
    garden = saved("Plan the beds" + gardenBlock, "Garden plan", 1);
    beds = saved(subprojectBlock("Garden", "Home", "Beds", "Gardening"), "Ada's Orvel", 3);
    mountTab(idiom, {1600, 1200});
    choose("Garden");
  }
  const DetailEntryProject& card() const { return *host->view<DetailEntryProject>(); }
  const DetailEntrySubProject& subcard() const { return *host->view<DetailEntrySubProject>(); }
  // Types at the start of the last card's editor (or of the first).
  void typeIntoEditor(const QString& text, bool lastCard = true) {
    const auto editors = host->all([](const ui::Node& n) { return n.primitive().role() == "textEditor"; });
    ASSERT_FALSE(editors.empty());
    ASSERT_TRUE(host->type(lastCard ? editors.back() : editors.front(), text));
    settle();
  }
  // Asks what the window's close and the quit ask: the answer, once given.
  std::optional<bool> closeWindow() {
    const auto answer = std::make_shared<std::optional<bool>>();
    EntrySwitch::shared()->keepTypedTexts([answer](bool kept) { *answer = kept; });
    settle();
    return *answer;
  }
  qsizetype savesLogged() const {
    return std::ranges::count_if(log.lines(),
                                 [](const QString& line) { return line.startsWith("Save successful"); });
  }
  void press(const QString& label) {
    ASSERT_TRUE(host->tap(label)) << label.toStdString();
    settle();
  }
  // The last text or symbol shown with `label` (the open sub-project card's
  // buttons come after the project card's).
  const ui::Node* last(const QString& label) const {
    const auto nodes = host->all([&](const ui::Node& n) {
      return (n.primitive().role() == "text" || n.primitive().role() == "image") && n.primitive().label() == label;
    });
    return nodes.empty() ? nullptr : nodes.back();
  }
  // The width of the card's content: the card less its paddings of 10 and 5.
  double contentWidth(const ui::Node* cardNode) const { return cardNode->frame().width() - 30; }
  const ui::Node* cardNode(const std::type_info& type) const {
    const auto nodes = host->tree().all([&](const ui::Node& n) { return n.primitive().type() == type; });
    return nodes.empty() ? nullptr : nodes.front();
  }

  DiaryEntry garden, beds;
};

TEST_F(ProjectCards, TheProjectCardsButtonsMoveItsSizes) {
  showGarden();
  EXPECT_EQ(card().textEditorWidth.get(), 420);
  EXPECT_EQ(card().textEditorHeight.get(), 600);
  EXPECT_EQ(card().fontSize.get(), 16.0);
  EXPECT_DOUBLE_EQ(contentWidth(cardNode(typeid(DetailEntryProject))), 420);
  press("< >");
  EXPECT_EQ(card().textEditorWidth.get(), 600);
  EXPECT_NE(host->text("> <"), nullptr);
  EXPECT_DOUBLE_EQ(contentWidth(cardNode(typeid(DetailEntryProject))), 600);
  press("> <");
  EXPECT_EQ(card().textEditorWidth.get(), 420);
  host->tap(host->symbol("plus.magnifyingglass"));
  settle();
  EXPECT_EQ(card().textEditorHeight.get(), 600);
  ASSERT_NE(host->symbol("minus.magnifyingglass"), nullptr);
  host->tap(host->symbol("minus.magnifyingglass"));
  settle();
  EXPECT_EQ(card().textEditorHeight.get(), 420);
}

TEST_F(ProjectCards, TheOpenSubprojectCardHasItsOwnSizesAndIsIndented) {
  showGarden();
  EXPECT_EQ(host->color(host->symbol("lock")), ui::Color::gray.value);
  press("Beds");
  ASSERT_NE(host->symbol("lock.open"), nullptr);
  EXPECT_EQ(host->color(host->symbol("lock.open")), ui::Color::blue.value);
  EXPECT_EQ(subcard().textEditorWidth.get(), 360);
  EXPECT_EQ(subcard().textEditorHeight.get(), 360);
  EXPECT_EQ(subcard().fontSize.get(), 14.0);
  // Home's Gardening symbol beside the name; the open card is indented by 10.
  EXPECT_NE(host->symbol("leaf"), nullptr);
  EXPECT_DOUBLE_EQ(contentWidth(cardNode(typeid(DetailEntrySubProject))), 360 + 10);
  // Its own buttons are the last of each.
  host->tap(last("< >"));
  settle();
  EXPECT_EQ(subcard().textEditorWidth.get(), 540);
  host->tap(last("> <"));
  settle();
  EXPECT_EQ(subcard().textEditorWidth.get(), 360);
  host->tap(last("plus.magnifyingglass"));
  settle();
  EXPECT_EQ(subcard().textEditorHeight.get(), 500);
  host->tap(last("minus.magnifyingglass"));
  settle();
  EXPECT_EQ(subcard().textEditorHeight.get(), 360);
  // Closing it returns it to the column.
  host->tap(host->symbol("lock.open"));
  settle();
  EXPECT_EQ(host->symbol("lock.open"), nullptr);
  EXPECT_NE(host->symbol("lock"), nullptr);
}

TEST_F(ProjectCards, OnAPhoneTheCardsKeepTheirWidths) {
  showGarden(ui::Idiom::phone);
  press("< >");
  EXPECT_TRUE(card().isWide.get());
  EXPECT_DOUBLE_EQ(contentWidth(cardNode(typeid(DetailEntryProject))), 280);
  press("Beds");
  EXPECT_DOUBLE_EQ(contentWidth(cardNode(typeid(DetailEntrySubProject))), 220 + 10);
  // The open card's header buttons stay within its panel.
  ASSERT_NE(last("plus.magnifyingglass"), nullptr);
  EXPECT_LE(last("plus.magnifyingglass")->frame().right(), cardNode(typeid(DetailEntrySubProject))->frame().right() - 15);
}

TEST_F(ProjectCards, TheTaskColumnOpensTheProjectsTaskListAndWidensTheCardATurnLater) {
  showGarden();
  host->tap(host->symbol("checklist"));
  // The column opens at once; the card widens on the main queue's next turn.
  EXPECT_TRUE(card().isRemindersOn.get());
  settle();
  EXPECT_EQ(card().textEditorWidth.get(), 600);
  EXPECT_NE(host->text("> <"), nullptr);
  ASSERT_NE(host->view<ProjectListView>(), nullptr);
  EXPECT_EQ(host->view<ProjectListView>()->projectTitle.get(), "Garden");
  press("Reminders");
  EXPECT_FALSE(card().isRemindersOn.get());
  EXPECT_EQ(card().textEditorWidth.get(), 600);
  EXPECT_EQ(host->view<ProjectListView>(), nullptr);
}

TEST_F(ProjectCards, TheTaskListTitleIsTheEntrysProjectPath) {
  const struct {
    QString text;
    QString title;
  } cases[] = {
      {"Notes" + gardenBlock, "Garden"},
      {subprojectBlock("Garden", "Home", "Beds", "Gardening"), "Garden/Beds"},
      {subprojectBlock("Garden", "Home", "Beds", "Gardening") + "\nOrvelSubSubproject: Rows", "Garden/Beds/Rows"},
      {"OrvelProject: \nOrvelProjectTag: Home", ""},
  };
  for (const auto& c : cases) {
    const DiaryEntry entry = saved(c.text);
    mount(ui::Element(DetailEntryProject{.entry = ui::Binding<DiaryEntry>::constant(entry),
                                         .isProjectListOn = ui::Binding<bool>::constant(true),
                                         .project = "Garden"}));
    host->tap(host->symbol("checklist"));
    settle();
    const ProjectListView* list = host->view<ProjectListView>();
    EXPECT_EQ(list ? list->projectTitle.get() : QString(), c.title) << c.text.toStdString();
  }
}

TEST_F(ProjectCards, ARefreshFlagBringsTheTaskListBackAnew) {
  showGarden();
  host->tap(host->symbol("checklist"));
  settle();
  card().refreshList.set(true);
  settle();
  EXPECT_FALSE(card().refreshList.get());
  EXPECT_TRUE(tab().isProjectListOn.get());
  EXPECT_NE(host->view<ProjectListView>(), nullptr);
  EXPECT_EQ(log.lines().count("refreshlist"), 1);
  // The sub-project card answers its own flag, silently.
  press("Beds");
  subcard().refreshListSub.set(true);
  settle();
  EXPECT_FALSE(subcard().refreshListSub.get());
  EXPECT_EQ(log.lines().count("refreshlist"), 1);
}

TEST_F(ProjectCards, TheDatesReadTheEntryAndItsEventsLastModification) {
  // An event written by another program, with its own LAST-MODIFIED.
  const QString folder = calendarFolder();
  QFile file(folder + "/march.ics");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:march\r\n"
             "DTSTAMP:20240303T090500Z\r\nLAST-MODIFIED:20240303T090500Z\r\nDTSTART:20240303T090500Z\r\n"
             "DTEND:20240303T100500Z\r\nSUMMARY:March\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  file.close();
  const foundation::Date march = foundation::Date::since1970(1709456700); // 2024-03-03 09:05 UTC
  for (const QString& id : {QString("march"), QString("unsaved")}) {
    const DiaryEntry entry{.id = id, .date = march, .text = "Notes" + gardenBlock};
    mount(ui::Element(ui::HStack(
        {DetailEntryProject{.entry = ui::Binding<DiaryEntry>::constant(entry), .project = "Garden"},
         DetailEntrySubProject{.isSubProjectOpen = ui::Binding<bool>::constant(true),
                               .entry = ui::Binding<DiaryEntry>::constant(entry)}})),
          ui::Idiom::mac, {1400, 1000});
    EXPECT_NE(host->text("09:05, 03 Mar '24"), nullptr);
    EXPECT_NE(host->text("9:05 AM, Sunday 3 March"), nullptr);
    if (id == "march") {
      EXPECT_NE(host->text("Modified:"), nullptr);
      EXPECT_EQ(host->text("No Last Modified Date"), nullptr);
    } else {
      EXPECT_EQ(host->text("Modified:"), nullptr);
      ASSERT_NE(host->text("No Last Modified Date"), nullptr);
      EXPECT_EQ(host->color(host->text("No Last Modified Date")), ui::Color::red.value);
    }
  }
}

TEST_F(ProjectCards, SaveArchiveAndRestoreWriteTheEventsFile) {
  showGarden();
  typeIntoEditor("Dig. ");
  press("Save");
  EXPECT_EQ(inCalendarFile(garden.id), "Dig. Plan the beds" + gardenBlock);
  EXPECT_TRUE(loggedLineStarting("Save successful Not Sub: <private"));
  // Saves without typing keep the notes as they are.
  press("Save");
  press("Save");
  EXPECT_EQ(inCalendarFile(garden.id), "Dig. Plan the beds" + gardenBlock);

  press("Archive");
  EXPECT_EQ(inCalendarFile(garden.id), "Dig. Plan the beds" + gardenBlock + marker);
  // The tab lists it again from the store: it leaves the active row.
  EXPECT_EQ(host->view<DetailEntryProject>(), nullptr);
  host->tap("Archives");
  settle();
  ASSERT_NE(host->view<DetailEntryProject>(), nullptr);
  press("Restore");
  EXPECT_TRUE(log.contains("unarchive button pressed"));
  const QString restored = inCalendarFile(garden.id);
  EXPECT_FALSE(restored.contains("Orvel Project Status: Archived"));
  EXPECT_TRUE(restored.startsWith("Dig. Plan the beds" + gardenBlock + "\n_____________________"));
  EXPECT_TRUE(loggedLineStarting("Save successful: <private"));
  EXPECT_EQ(host->view<DetailEntryProject>(), nullptr);
  host->tap("Hide Archives");
  settle();
  EXPECT_NE(host->view<DetailEntryProject>(), nullptr);
}

TEST_F(ProjectCards, TheSubprojectCardsSaveHandsTheSavedEntryToTheTab) {
  showGarden();
  press("Beds");
  typeIntoEditor("Two rows. ");
  host->tap(last("Save"));
  settle();
  const QString expected = "Two rows.\n" + subprojectBlock("Garden", "Home", "Beds", "Gardening").mid(1);
  EXPECT_EQ(inCalendarFile(beds.id), expected);
  const auto inTab = std::ranges::find_if(tab().entries.get(), [&](const DiaryEntry& e) { return e.id == beds.id; });
  ASSERT_NE(inTab, tab().entries.get().end());
  EXPECT_EQ(inTab->text, expected);
  ASSERT_TRUE(main->selectedEntry.get());
  EXPECT_EQ(main->selectedEntry.get()->id, beds.id);
  // Closing and opening shows the stored text again, unsaved edits gone.
  typeIntoEditor("Unsaved ");
  host->tap(host->symbol("lock.open"));
  settle();
  press("Beds");
  EXPECT_EQ(subcard().editingText.get(), "Two rows.\n");
}

TEST_F(ProjectCards, ATabSwitchSavesOnlyAnEditedCardAndKeepsATitleChangedMeanwhile) {
  showGarden();
  main->selectedTab.set(0);
  settle();
  EXPECT_FALSE(loggedLineStarting("Save successful Not Sub: <private"));
  main->selectedTab.set(2);
  settle();
  // The editor renames the entry while the card shows it.
  DiaryEntry renamed = garden;
  for (const DiaryEntry& e : AuthorizationManager::shared()->entries.get())
    if (e.id == garden.id) renamed = e;
  renamed.eventName = "Garden, renamed";
  ASSERT_EQ(testsupport::savedThroughSharedStore(clock, renamed).eventName, "Garden, renamed");
  typeIntoEditor("Typed. ");
  main->selectedTab.set(0);
  settle();
  EXPECT_EQ(inCalendarFile(garden.id), "Typed. Plan the beds" + gardenBlock);
  EXPECT_EQ(inCalendarFile(garden.id, "SUMMARY"), "Garden, renamed");
}

TEST_F(ProjectCards, ARefusedSaveShowsWhyAndKeepsTheTypedText) {
  showGarden();
  typeIntoEditor("Typed. ");
  {
    const ReadOnlyFolder readOnly(calendarFolder());
    ASSERT_TRUE(readOnly.works());
    press("Save");
    EXPECT_TRUE(host->textContaining("Error saving entry: ") != nullptr);
    EXPECT_EQ(card().editingText.get(), "Typed. Plan the beds\n");
    press("OK");
  }
  EXPECT_EQ(inCalendarFile(garden.id), "Plan the beds" + gardenBlock);
  EXPECT_FALSE(card().isLoadingSave.get());

  // Another program rewrites the entry; the card does not overwrite it.
  eventkit::EventStore peer;
  const eventkit::EventPtr event = peer.eventWithIdentifier(garden.id);
  ASSERT_TRUE(event);
  event->notes = "Changed by a peer" + gardenBlock;
  ASSERT_TRUE(peer.saveEvent(event, eventkit::Span::thisEvent, true).ok());
  press("Save");
  EXPECT_NE(host->textContaining("was changed by another program"), nullptr);
  EXPECT_EQ(inCalendarFile(garden.id), "Changed by a peer" + gardenBlock);
  EXPECT_EQ(card().editingText.get(), "Typed. Plan the beds\n");
}

TEST_F(ProjectCards, AnEntryTheStoreDoesNotListIsNotSaved) {
  const DiaryEntry unsaved{.id = "unsaved", .text = "Notes" + gardenBlock};
  mount(ui::Element(ui::HStack(
      {DetailEntryProject{.entry = ui::Binding<DiaryEntry>::constant(unsaved), .project = "Garden"},
       DetailEntrySubProject{.isSubProjectOpen = ui::Binding<bool>::constant(true),
                             .entry = ui::Binding<DiaryEntry>::constant(unsaved)}})));
  host->tap(host->text("Save"));
  settle();
  EXPECT_NE(host->text("Error: Entry not found in entries array."), nullptr);
  host->tap("OK");
  settle();
  const auto saves = host->all([](const ui::Node& n) { return n.primitive().role() == "text" && n.primitive().label() == "Save"; });
  ASSERT_EQ(saves.size(), 2u);
  host->tap(saves.back());
  settle();
  EXPECT_NE(host->text("Error: Sub Project: Detail Entry: Entry not found in entries array."), nullptr);
}

TEST_F(ProjectCards, TheWindowsCloseSavesTheEditedCardsOnScreenAndWritesNothingUnedited) {
  showGarden();
  press("Beds");
  EXPECT_EQ(closeWindow(), true);
  EXPECT_EQ(savesLogged(), 0);

  typeIntoEditor("Typed. ", false);
  typeIntoEditor("Two rows. ");
  EXPECT_EQ(closeWindow(), true);
  const QString bedsText = "Two rows.\n" + subprojectBlock("Garden", "Home", "Beds", "Gardening").mid(1);
  EXPECT_EQ(inCalendarFile(garden.id), "Typed. Plan the beds" + gardenBlock);
  EXPECT_EQ(inCalendarFile(beds.id), bedsText);
  // Asked again with nothing typed since: nothing more is written.
  const qsizetype saves = savesLogged();
  EXPECT_EQ(closeWindow(), true);
  EXPECT_EQ(savesLogged(), saves);

  // The next start of the program reads the saved notes.
  const testsupport::SecondProcessRun run =
      testsupport::runInSecondProcess("projects.notes", {garden.id, beds.id});
  EXPECT_EQ(run.exitCode, 0) << run.log.join('\n').toStdString();
  EXPECT_THAT(run.output,
              testing::ElementsAre(QString("Typed. Plan the beds" + gardenBlock).replace('\n', '|'),
                                   QString(bedsText).replace('\n', '|')));
}

TEST_F(ProjectCards, ARefusedSaveAtTheWindowsCloseSaysWhyAndKeepsTheTypedText) {
  showGarden();
  typeIntoEditor("Typed. ");
  {
    const ReadOnlyFolder readOnly(calendarFolder());
    ASSERT_TRUE(readOnly.works());
    EXPECT_EQ(closeWindow(), false);
    EXPECT_NE(host->textContaining("Error saving entry: "), nullptr);
    EXPECT_EQ(card().editingText.get(), "Typed. Plan the beds\n");
    press("OK");
  }
  EXPECT_EQ(inCalendarFile(garden.id), "Plan the beds" + gardenBlock);
  EXPECT_EQ(closeWindow(), true);
  EXPECT_EQ(inCalendarFile(garden.id), "Typed. Plan the beds" + gardenBlock);
}

// A save refused after the card left the screen: the tab says why, and the
// card shows the typed lines again when it comes back.
struct WayAway {
  const char* name;
  std::function<void(ProjectCards&)> leave, back;
};

class LeavingCard : public ProjectCards, public testing::WithParamInterface<WayAway> {};

TEST_P(LeavingCard, ARefusedSaveIsToldAndTheTypedTextComesBackWithTheCard) {
  saved("Sheets" + projectBlock("Homework", "Personal"), "Homework", 2);
  showGarden();
  typeIntoEditor("Typed. ");
  {
    const ReadOnlyFolder readOnly(calendarFolder());
    ASSERT_TRUE(readOnly.works());
    GetParam().leave(*this);
    EXPECT_TRUE(tab().saveError.get().startsWith("Error saving entry: "));
    EXPECT_TRUE(alertShows(tab().saveError.get()));
    press("OK");
  }
  EXPECT_EQ(inCalendarFile(garden.id), "Plan the beds" + gardenBlock);
  GetParam().back(*this);
  ASSERT_NE(host->view<DetailEntryProject>(), nullptr);
  EXPECT_EQ(card().editingText.get(), "Typed. Plan the beds\n");
  press("Save");
  EXPECT_EQ(inCalendarFile(garden.id), "Typed. Plan the beds" + gardenBlock);
}

// The window's close and the quit try a waiting draft again: refused, the
// tab says why; saved, it is written.
TEST_P(LeavingCard, TheCloseSavesTheTextOfACardThatLeftAfterARefusal) {
  saved("Sheets" + projectBlock("Homework", "Personal"), "Homework", 2);
  showGarden();
  typeIntoEditor("Typed. ");
  {
    const ReadOnlyFolder readOnly(calendarFolder());
    ASSERT_TRUE(readOnly.works());
    GetParam().leave(*this);
    press("OK");
    EXPECT_EQ(closeWindow(), false);
    EXPECT_TRUE(alertShows(tab().saveError.get()));
    EXPECT_TRUE(tab().saveError.get().startsWith("Error saving entry: "));
    press("OK");
  }
  EXPECT_EQ(closeWindow(), true);
  EXPECT_EQ(inCalendarFile(garden.id), "Typed. Plan the beds" + gardenBlock);
  // Saved, the draft is done with: the card shows the stored text.
  EXPECT_EQ(closeWindow(), true);
  GetParam().back(*this);
  EXPECT_EQ(card().editingText.get(), "Typed. Plan the beds\n");
  EXPECT_EQ(card().splitEditingText.get(), "Typed. Plan the beds\n");
}

// Leaving with the folder writable saves the typed text at once; the card
// shows the saved text when it comes back, also after its own Save.
TEST_P(LeavingCard, TheTypedTextIsSavedWhenTheCardLeavesAndShowsWhenItComesBack) {
  saved("Sheets" + projectBlock("Homework", "Personal"), "Homework", 2);
  showGarden();
  typeIntoEditor("Typed. ");
  GetParam().leave(*this);
  EXPECT_EQ(inCalendarFile(garden.id), "Typed. Plan the beds" + gardenBlock);
  EXPECT_TRUE(host->presentations().empty());
  GetParam().back(*this);
  EXPECT_EQ(card().editingText.get(), "Typed. Plan the beds\n");
  EXPECT_EQ(card().splitEditingText.get(), "Typed. Plan the beds\n");

  typeIntoEditor("Saved. ");
  press("Save");
  GetParam().leave(*this);
  GetParam().back(*this);
  EXPECT_EQ(card().splitEditingText.get(), "Saved. Typed. Plan the beds\n");
  typeIntoEditor("Again. ");
  press("Save");
  EXPECT_EQ(inCalendarFile(garden.id), "Again. Saved. Typed. Plan the beds" + gardenBlock);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingCard,
                         testing::Values(WayAway{"anotherProject",
                                                 [](ProjectCards& t) { t.choose("Homework"); },
                                                 [](ProjectCards& t) { t.choose("Garden"); }},
                                         WayAway{"archives", [](ProjectCards& t) { t.press("Archives"); },
                                                 [](ProjectCards& t) { t.press("Hide Archives"); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectCards, ASubprojectSaveRefusedAfterTheTabClosedItComesBackWithTheCard) {
  showGarden();
  press("Beds");
  typeIntoEditor("Two rows. ");
  const QString typed = subcard().editingText.get();
  ASSERT_TRUE(typed.startsWith("Two rows. "));
  {
    const ReadOnlyFolder readOnly(calendarFolder());
    ASSERT_TRUE(readOnly.works());
    main->selectedTab.set(0); // saves, and the tab's clean-up closes the card
    settle();
    EXPECT_EQ(host->symbol("lock.open"), nullptr);
    EXPECT_NE(host->textContaining("Error saving entry: "), nullptr);
    press("OK");
    main->selectedTab.set(2); // saves again, refused again
    settle();
    press("OK");
  }
  EXPECT_EQ(inCalendarFile(beds.id), subprojectBlock("Garden", "Home", "Beds", "Gardening"));
  press("Beds");
  EXPECT_EQ(subcard().editingText.get(), typed);
  host->tap(last("Save"));
  settle();
  EXPECT_EQ(inCalendarFile(beds.id),
            "Two rows.\n" + subprojectBlock("Garden", "Home", "Beds", "Gardening").mid(1));
}

// The notes of each event named, a line each, with "|" for a line break.
const testsupport::SecondProcessStep notesStep("projects.notes", [](const QStringList& ids) {
  eventkit::EventStore store;
  for (const QString& id : ids) {
    const eventkit::EventPtr event = store.eventWithIdentifier(id);
    std::fputs(qPrintable((event ? event->notes.value_or("<no notes>") : "<none>").replace('\n', '|') + '\n'),
               stdout);
  }
  return 0;
});

} // namespace
