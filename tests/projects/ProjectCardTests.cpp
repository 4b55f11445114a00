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
#include <QPlainTextEdit>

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
  // Puts the cursor at the end of the last card's editor and types there.
  void typeAtEnd(const QString& text) {
    const auto editors = host->all([](const ui::Node& n) { return n.primitive().role() == "textEditor"; });
    ASSERT_FALSE(editors.empty());
    host->setHostedValue(editors.back(), [](QWidget* widget) {
      static_cast<QPlainTextEdit*>(widget)->moveCursor(QTextCursor::End);
    });
    ASSERT_TRUE(host->type(editors.back(), text));
    settle();
  }
  // Another program rewrites the event's notes in its calendar file.
  void rewriteByAnotherProgram(const QString& id, const QString& notes) {
    eventkit::EventStore peer;
    const eventkit::EventPtr event = peer.eventWithIdentifier(id);
    ASSERT_TRUE(event);
    event->notes = notes;
    ASSERT_TRUE(peer.saveEvent(event, eventkit::Span::thisEvent, true).ok());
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

// Each card's sizes, and the buttons that move them: the width button, then
// the magnifier, each pressed twice.
struct CardSizesCase {
  const char* name;
  bool subproject;
  double fontSize;
  int narrowWidth, wideWidth, startHeight, tallHeight, shortHeight;
  double indent; // of the open card's leading side
};

class CardSizeButtons : public ProjectCards, public testing::WithParamInterface<CardSizesCase> {
protected:
  const ProjectCardState& state() const { return GetParam().subproject ? subcard().state : card().state; }
  const ui::Node* shownCard() const {
    return cardNode(GetParam().subproject ? typeid(DetailEntrySubProject) : typeid(DetailEntryProject));
  }
};

TEST_P(CardSizeButtons, TheButtonsMoveTheCardBetweenItsSizes) {
  const CardSizesCase& c = GetParam();
  showGarden();
  if (c.subproject) press("Beds");
  EXPECT_EQ(state().fontSize.get(), c.fontSize);
  EXPECT_EQ(state().textEditorWidth.get(), c.narrowWidth);
  EXPECT_EQ(state().textEditorHeight.get(), c.startHeight);
  EXPECT_DOUBLE_EQ(contentWidth(shownCard()), c.narrowWidth + c.indent);
  // The open card's buttons are the last of each.
  host->tap(last("< >"));
  settle();
  EXPECT_EQ(state().textEditorWidth.get(), c.wideWidth);
  EXPECT_NE(last("> <"), nullptr);
  EXPECT_DOUBLE_EQ(contentWidth(shownCard()), c.wideWidth + c.indent);
  host->tap(last("> <"));
  settle();
  EXPECT_EQ(state().textEditorWidth.get(), c.narrowWidth);
  EXPECT_NE(last("< >"), nullptr);
  host->tap(last("plus.magnifyingglass"));
  settle();
  EXPECT_EQ(state().textEditorHeight.get(), c.tallHeight);
  host->tap(last("minus.magnifyingglass"));
  settle();
  EXPECT_EQ(state().textEditorHeight.get(), c.shortHeight);
  EXPECT_NE(last("plus.magnifyingglass"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cards, CardSizeButtons,
                         testing::Values(CardSizesCase{"project", false, 16.0, 420, 600, 600, 600, 420, 0},
                                         CardSizesCase{"subproject", true, 14.0, 360, 540, 360, 500, 360, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectCards, TheSubprojectCardsTitleOpensAndClosesIt) {
  showGarden();
  EXPECT_EQ(host->color(host->symbol("lock")), ui::Color::gray.value);
  press("Beds");
  ASSERT_NE(host->symbol("lock.open"), nullptr);
  EXPECT_EQ(host->color(host->symbol("lock.open")), ui::Color::blue.value);
  // Home's Gardening symbol beside the name.
  EXPECT_NE(host->symbol("leaf"), nullptr);
  // Closing it returns it to the column.
  host->tap(host->symbol("lock.open"));
  settle();
  EXPECT_EQ(host->symbol("lock.open"), nullptr);
  EXPECT_NE(host->symbol("lock"), nullptr);
}

TEST_F(ProjectCards, OnAPhoneTheCardsKeepTheirWidths) {
  showGarden(ui::Idiom::phone);
  press("< >");
  EXPECT_TRUE(card().state.isWide.get());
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
  EXPECT_TRUE(card().state.isRemindersOn.get());
  settle();
  EXPECT_EQ(card().state.textEditorWidth.get(), 600);
  EXPECT_NE(host->text("> <"), nullptr);
  ASSERT_NE(host->view<ProjectListView>(), nullptr);
  EXPECT_EQ(host->view<ProjectListView>()->projectTitle.get(), "Garden");
  press("Reminders");
  EXPECT_FALSE(card().state.isRemindersOn.get());
  EXPECT_EQ(card().state.textEditorWidth.get(), 600);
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
    mount(ui::Element(DetailEntryProject{.inputs = {.isProjectListOn = ui::Binding<bool>::constant(true)},
                                         .entry = ui::Binding<DiaryEntry>::constant(entry),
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
  card().state.refreshList.set(true);
  settle();
  EXPECT_FALSE(card().state.refreshList.get());
  EXPECT_TRUE(tab().isProjectListOn.get());
  EXPECT_NE(host->view<ProjectListView>(), nullptr);
  EXPECT_EQ(log.lines().count("refreshlist"), 1);
  // The sub-project card answers its own flag, silently.
  press("Beds");
  subcard().state.refreshListSub.set(true);
  settle();
  EXPECT_FALSE(subcard().state.refreshListSub.get());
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
         DetailEntrySubProject{.entry = ui::Binding<DiaryEntry>::constant(entry),
                               .isSubProjectOpen = ui::Binding<bool>::constant(true)}})),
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
  EXPECT_EQ(subcard().state.editingText.get(), "Two rows.");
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
    EXPECT_EQ(card().state.editingText.get(), "Typed. Plan the beds");
    press("OK");
  }
  EXPECT_EQ(inCalendarFile(garden.id), "Plan the beds" + gardenBlock);
  EXPECT_FALSE(card().state.isLoadingSave.get());

  // Another program rewrites the entry; the card does not overwrite it.
  eventkit::EventStore peer;
  const eventkit::EventPtr event = peer.eventWithIdentifier(garden.id);
  ASSERT_TRUE(event);
  event->notes = "Changed by a peer" + gardenBlock;
  ASSERT_TRUE(peer.saveEvent(event, eventkit::Span::thisEvent, true).ok());
  press("Save");
  EXPECT_NE(host->textContaining("was changed by another program"), nullptr);
  EXPECT_EQ(inCalendarFile(garden.id), "Changed by a peer" + gardenBlock);
  EXPECT_EQ(card().state.editingText.get(), "Typed. Plan the beds");
}

TEST_F(ProjectCards, AnEntryTheStoreDoesNotListIsNotSaved) {
  const DiaryEntry unsaved{.id = "unsaved", .text = "Notes" + gardenBlock};
  mount(ui::Element(ui::HStack(
      {DetailEntryProject{.entry = ui::Binding<DiaryEntry>::constant(unsaved), .project = "Garden"},
       DetailEntrySubProject{.entry = ui::Binding<DiaryEntry>::constant(unsaved),
                             .isSubProjectOpen = ui::Binding<bool>::constant(true)}})));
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
    EXPECT_EQ(card().state.editingText.get(), "Typed. Plan the beds");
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
  EXPECT_EQ(card().state.editingText.get(), "Typed. Plan the beds");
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
  EXPECT_EQ(card().state.editingText.get(), "Typed. Plan the beds");
  EXPECT_EQ(card().state.splitEditingText.get(), "Typed. Plan the beds");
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
  EXPECT_EQ(card().state.editingText.get(), "Typed. Plan the beds");
  EXPECT_EQ(card().state.splitEditingText.get(), "Typed. Plan the beds");

  typeIntoEditor("Saved. ");
  press("Save");
  GetParam().leave(*this);
  GetParam().back(*this);
  EXPECT_EQ(card().state.splitEditingText.get(), "Saved. Typed. Plan the beds");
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
  const QString typed = subcard().state.editingText.get();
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
  EXPECT_EQ(subcard().state.editingText.get(), typed);
  host->tap(last("Save"));
  settle();
  EXPECT_EQ(inCalendarFile(beds.id),
            "Two rows.\n" + subprojectBlock("Garden", "Home", "Beds", "Gardening").mid(1));
}

// A card after its entry changed elsewhere: in the editor (a save through
// the journal store), or by another program (read at the store's next
// fetch, as the window's tick does).
struct ChangeElsewhere {
  const char* name;
  bool subproject;
  bool byAnotherProgram;
  bool atTheClose; // typed words are saved by the window's close, else by Save
};

class ChangedElsewhere : public ProjectCards, public testing::WithParamInterface<ChangeElsewhere> {
protected:
  const DiaryEntry& shown() const { return GetParam().subproject ? beds : garden; }
  QString editorText() const {
    return GetParam().subproject ? subcard().state.editingText.get() : card().state.editingText.get();
  }
  void change(const QString& notes) {
    if (GetParam().byAnotherProgram) {
      rewriteByAnotherProgram(shown().id, notes);
      bool fetched = false;
      AuthorizationManager::shared()->fetchEntriesAndUpdate([&fetched] { fetched = true; });
      ASSERT_TRUE(clock.runUntil([&fetched] { return fetched; }));
    } else {
      DiaryEntry edited = shown();
      edited.text = notes;
      testsupport::savedThroughSharedStore(clock, edited);
    }
    settle();
  }
};

TEST_P(ChangedElsewhere, AnUneditedCardShowsTheNewTextAndSavesWhatIsTypedIntoIt) {
  showGarden();
  if (GetParam().subproject) press("Beds");
  const QString block = GetParam().subproject ? subprojectBlock("Garden", "Home", "Beds", "Gardening") : gardenBlock;
  change("Changed elsewhere" + block);
  EXPECT_EQ(editorText(), "Changed elsewhere");
  EXPECT_EQ(inCalendarFile(shown().id), "Changed elsewhere" + block);

  typeAtEnd(", then typed.");
  if (GetParam().atTheClose) {
    EXPECT_EQ(closeWindow(), true);
  } else {
    host->tap(last("Save"));
    settle();
  }
  EXPECT_TRUE(host->presentations().empty()) << "no refusal";
  EXPECT_EQ(inCalendarFile(shown().id), "Changed elsewhere, then typed." + block);

  // A second change follows as well, and the close has nothing more to save.
  change("Changed again" + block);
  EXPECT_EQ(editorText(), "Changed again");
  EXPECT_EQ(closeWindow(), true);
  EXPECT_EQ(inCalendarFile(shown().id), "Changed again" + block);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ChangedElsewhere,
    testing::Values(ChangeElsewhere{"projectCardEditorSave", false, false, false},
                    ChangeElsewhere{"projectCardAnotherProgramClose", false, true, true},
                    ChangeElsewhere{"subprojectCardAnotherProgramSave", true, true, false},
                    ChangeElsewhere{"subprojectCardEditorClose", true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A card with typed words whose entry another program changed: its Save,
// or the window's close, offers to keep the words as a new entry beside the
// other version, to discard them, or Cancel.
struct WayOutChoice {
  const char* name;
  const char* button;
  bool atTheClose;
  bool subproject;
};

class CardWayOut : public ProjectCards, public testing::WithParamInterface<WayOutChoice> {
protected:
  QByteArray fileOf(const QString& id) const {
    QFile file(calendarFolder() + '/' + id + ".ics");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The identifiers of the calendar's files other than Garden's and Beds'.
  QStringList otherFiles() const {
    QStringList ids;
    for (const QString& name : QDir(calendarFolder()).entryList({"*.ics"}, QDir::Files))
      if (name != garden.id + ".ics" && name != beds.id + ".ics") ids << name.chopped(4);
    return ids;
  }
  // The state of the card of Garden or Beds: a sub-project kept as a new
  // entry has a card of its own beside Beds'.
  const ProjectCardState& state() const {
    if (!GetParam().subproject) return card().state;
    const auto isSubcard = [](const ui::Node& n) { return n.primitive().type() == typeid(DetailEntrySubProject); };
    for (const ui::Node* node : host->all(isSubcard)) {
      const auto& shown =
          static_cast<const ui::detail::ViewPrimitive<DetailEntrySubProject>&>(node->primitive()).view();
      if (shown.entry.get().id == beds.id) return shown.state;
    }
    return subcard().state;
  }
};

TEST_P(CardWayOut, AnEditedCardWhoseEntryChangedElsewhereOffersTheWayOut) {
  const WayOutChoice& c = GetParam();
  showGarden();
  if (c.subproject) press("Beds");
  const DiaryEntry& shown = c.subproject ? beds : garden;
  const QString block = c.subproject ? subprojectBlock("Garden", "Home", "Beds", "Gardening") : gardenBlock;
  const QString typedText = c.subproject ? "Typed." : "Typed. Plan the beds";
  typeIntoEditor("Typed. ");
  rewriteByAnotherProgram(shown.id, "Changed by a peer" + block);
  const QByteArray peerFile = fileOf(shown.id);
  const QByteArray otherCardFile = fileOf(c.subproject ? garden.id : beds.id);
  const auto answer = std::make_shared<std::optional<bool>>();
  if (c.atTheClose) {
    EntrySwitch::shared()->keepTypedTexts([answer](bool kept) { *answer = kept; });
  } else {
    ASSERT_TRUE(host->tap(last("Save")));
  }
  settle();
  ASSERT_NE(host->text("Entry Not Saved"), nullptr);
  EXPECT_NE(host->textContaining("The calendar item was changed by another program"), nullptr);
  EXPECT_FALSE(answer->has_value()) << "the close waits for the choice";
  press(c.button);
  EXPECT_EQ(host->text("Entry Not Saved"), nullptr);
  EXPECT_EQ(fileOf(shown.id), peerFile) << "the other program's file stays as it wrote it";
  EXPECT_EQ(fileOf(c.subproject ? garden.id : beds.id), otherCardFile);
  const QStringList others = otherFiles();
  if (QString(c.button) == "Keep as New Entry") {
    ASSERT_EQ(others.size(), 1);
    EXPECT_EQ(inCalendarFile(others.front()), c.subproject ? "Typed.\n" + block.mid(1) : typedText + block);
    EXPECT_EQ(inCalendarFile(others.front(), "SUMMARY"), c.subproject ? "Ada's Orvel" : "Garden plan");
  } else {
    EXPECT_TRUE(others.isEmpty());
  }
  if (QString(c.button) == "Cancel") {
    EXPECT_TRUE(state().editingText.get().startsWith("Typed. "));
    if (c.atTheClose) {
      EXPECT_EQ(*answer, false);
    }
    return;
  }
  EXPECT_EQ(state().editingText.get(), "Changed by a peer");
  if (c.atTheClose) {
    EXPECT_EQ(*answer, true);
  }
  // Nothing is typed any more: the next close writes nothing.
  EXPECT_EQ(closeWindow(), true);
  EXPECT_EQ(fileOf(shown.id), peerFile);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, CardWayOut,
    testing::Values(WayOutChoice{"keepAtSave", "Keep as New Entry", false, false},
                    WayOutChoice{"keepAtTheClose", "Keep as New Entry", true, false},
                    WayOutChoice{"discardAtSave", "Discard", false, false},
                    WayOutChoice{"discardAtTheClose", "Discard", true, false},
                    WayOutChoice{"cancelAtTheClose", "Cancel", true, false},
                    WayOutChoice{"subprojectKeepAtSave", "Keep as New Entry", false, true},
                    WayOutChoice{"subprojectDiscardAtTheClose", "Discard", true, true},
                    WayOutChoice{"subprojectCancelAtSave", "Cancel", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program's change the store has not read yet: Save in an unedited
// card shows the new text and leaves the file as that program wrote it.
TEST_F(ProjectCards, SaveInAnUneditedCardShowsAChangeNotYetReadAndWritesNothing) {
  showGarden();
  rewriteByAnotherProgram(garden.id, "Changed by a peer" + gardenBlock);
  const QString folder = calendarFolder();
  QFile file(folder + '/' + garden.id + ".ics");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  file.close();
  press("Save");
  EXPECT_TRUE(host->presentations().empty()) << "no refusal";
  EXPECT_EQ(card().state.editingText.get(), "Changed by a peer");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), written);
}

// Words typed at the end of the text stay on its last line.
TEST_F(ProjectCards, TextTypedAtTheEndStaysOnTheLastLine) {
  for (const QString& before : {QString("Plan the beds"), QString("Plan the beds\n")}) {
    const DiaryEntry entry = saved(before + gardenBlock, "Garden plan", 1);
    mount(ui::Element(DetailEntryProject{.entry = ui::Binding<DiaryEntry>::constant(entry), .project = "Garden"}));
    EXPECT_EQ(card().state.editingText.get(), "Plan the beds");
    typeAtEnd(" by the fence.");
    press("Save");
    EXPECT_EQ(inCalendarFile(entry.id), "Plan the beds by the fence." + gardenBlock) << before.toStdString();
  }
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
