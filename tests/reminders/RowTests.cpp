#include "BoardFixture.h"

#include "ReadOnlyFolder.h"

#include "appstate/EntrySwitch.h"

#include <QFile>

namespace {

class RowTest : public BoardFixture {
protected:
  void SetUp() override {
    addList("a", QString("Home"), QString("#34C759"));
    addTodo("a", "h1", "Water plants", {}, false, "20251201T000000Z");
    addTodo("a", "h2", "Buy seeds", ":20260102T090000", false, "20251202T000000Z");
  }
  // The row's completion circle and title editor, by the row's title.
  ui::Node* circleOf(const QString& title) const {
    const QStringList titles = rowTitles();
    const auto circles = symbols("circle.fill");
    const int index = int(titles.indexOf(title));
    return index < 0 || index >= int(circles.size()) ? nullptr : circles[size_t(index)];
  }
  ui::Node* editorOf(const QString& title) const {
    const int index = int(rowTitles().indexOf(title));
    return index < 0 ? nullptr : titleEditors()[size_t(index)];
  }
  int logCount(const QString& line) const { return int(log.lines().count(line)); }
  static void appendToTodo(const QString& path, const QByteArray& line) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    bytes.replace("END:VTODO", line + "\r\nEND:VTODO");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
};

} // namespace

TEST_F(RowTest, TheCircleCompletesTheReminderAndItLeavesTheColumn) {
  mount();
  ASSERT_TRUE(host->tap(circleOf("Water plants")));
  EXPECT_TRUE(read(todoPath("a", "h1")).contains("STATUS:COMPLETED"));
  EXPECT_EQ(todoCount(todoPath("a", "h1")), 1);
  EXPECT_EQ(rowTitles(), QStringList({"Buy seeds"}));
}

TEST_F(RowTest, ATapOnAReminderAPeerDeletedSaysSoInAnAlert) {
  mount();
  ASSERT_TRUE(QFile::remove(todoPath("a", "h1")));
  ASSERT_TRUE(host->tap(circleOf("Water plants")));
  EXPECT_TRUE(log.contains("Error: Reminder not found in the event store."));
  EXPECT_NE(host->text("Error: Reminder not found in the event store."), nullptr);
  ASSERT_TRUE(host->tap("OK"));
  EXPECT_TRUE(host->presentations().empty());
}

TEST_F(RowTest, AnEmptyTitleIsCommittedAsThePlaceholder) {
  mount();
  ui::Node* editor = editorOf("Water plants");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(host->tap(editor));
  ASSERT_NE(host->text("Done"), nullptr) << "the focus bar";
  host->setHostedValue(editor, [](QWidget* widget) { static_cast<QPlainTextEdit*>(widget)->setPlainText(""); });
  const QByteArray dueBefore = dueLine(todoPath("a", "h1")).toUtf8();
  ASSERT_TRUE(host->tap("Done"));
  EXPECT_TRUE(read(todoPath("a", "h1")).contains("SUMMARY:Enter title"));
  EXPECT_EQ(dueLine(todoPath("a", "h1")).toUtf8(), dueBefore) << "the title alone is saved";
  EXPECT_EQ(host->text("Done"), nullptr);
  EXPECT_EQ(rowTitles(), QStringList({"Enter title", "Buy seeds"}));
}

TEST_F(RowTest, TheDueDateLineIsGreyOnceThePresentHasPassedIt) {
  addTodo("a", "h3", "Call back", ":20260101T095900", false, "20251203T000000Z");
  mount();
  const ui::Node* future = host->text("9:00 AM, Fri 2 Jan");
  const ui::Node* past = host->text("9:59 AM, Thu 1 Jan");
  ASSERT_NE(future, nullptr);
  ASSERT_NE(past, nullptr);
  EXPECT_EQ(host->color(future), ui::Color::blue.value);
  EXPECT_EQ(host->color(past), ui::Color::black.opacity(0.7).value);
}

TEST_F(RowTest, TheDatePanelShowsThePresetPageThenTheCustomPage) {
  mount();
  ASSERT_TRUE(host->tap("9:00 AM, Fri 2 Jan"));
  ASSERT_EQ(host->presentations().size(), 1u);
  for (const QString text : {"Select Date & Time", "Today", "09:00 Morning", "12:00 Midday", "15:00 Afternoon",
                             "18:00 Evening", "21:00 Night", "Custom Due-Date", "Clear Date"})
    EXPECT_NE(host->text(text), nullptr) << text.toStdString();
  ASSERT_TRUE(host->tap("Custom Due-Date"));
  EXPECT_NE(host->role("datePicker"), nullptr);
  EXPECT_EQ(host->text("09:00 Morning"), nullptr);
  ASSERT_TRUE(host->tap("Done"));
  EXPECT_TRUE(host->presentations().empty());
  ASSERT_TRUE(host->tap("9:00 AM, Fri 2 Jan"));
  EXPECT_NE(host->text("09:00 Morning"), nullptr) << "Done returns to the preset page";
}

TEST_F(RowTest, ATimeChoiceWritesThatDueDateOnceAndNothingElse) {
  mount();
  ASSERT_TRUE(host->tap("9:00 AM, Fri 2 Jan"));
  const auto before = snapshot();
  ASSERT_TRUE(host->tap("18:00 Evening"));
  EXPECT_TRUE(host->presentations().empty());
  host->advance(3.0);
  const auto after = snapshot();
  ASSERT_EQ(after.size(), before.size()) << "no other reminder";
  EXPECT_EQ(after.at(todoPath("a", "h1")), before.at(todoPath("a", "h1")));
  EXPECT_EQ(dueLine(todoPath("a", "h2")), "DUE:20260102T180000") << "floating, seconds 00";
  EXPECT_EQ(todoCount(todoPath("a", "h2")), 1);
  EXPECT_EQ(logCount("Reminder updated successfully."), 1);
  EXPECT_NE(host->text("6:00 PM, Fri 2 Jan"), nullptr);
}

TEST_F(RowTest, APickOnTheCustomPageIsSaved) {
  mount();
  ASSERT_TRUE(host->tap("9:00 AM, Fri 2 Jan"));
  ASSERT_TRUE(host->tap("Custom Due-Date"));
  host->setHostedValue(host->role("datePicker"), [](QWidget* widget) {
    widget->findChild<QDateTimeEdit*>()->setTime(QTime(14, 30));
  });
  EXPECT_EQ(dueLine(todoPath("a", "h2")), "DUE:20260102T143000") << "wall time in the user's zone";
}

TEST_F(RowTest, ClearDateRemovesTheDueDateWithOneWrite) {
  mount();
  ASSERT_TRUE(host->tap("9:00 AM, Fri 2 Jan"));
  ASSERT_TRUE(host->tap("Clear Date"));
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_EQ(dueLine(todoPath("a", "h2")), QString());
  EXPECT_EQ(todoCount(todoPath("a", "h2")), 1);
  EXPECT_EQ(host->text("9:00 AM, Fri 2 Jan"), nullptr);
  EXPECT_EQ(logCount("Reminder due date cleared successfully."), 1);
}

TEST_F(RowTest, LookingAtRowsAndTheirPanelsWritesNothing) {
  addTodo("a", "h3", "Old chore", ";VALUE=DATE:20251220", false, "20251203T000000Z");
  const auto before = snapshot();
  mount();
  // A reminder without a due date: the focus bar's calendar button.
  ASSERT_TRUE(host->tap(editorOf("Water plants")));
  ASSERT_TRUE(host->tap(host->symbol("calendar")));
  ASSERT_NE(host->text("Select Date & Time"), nullptr);
  host->dismissTop();
  // A past date-only one, and a timed one with its custom page.
  for (const QString line : {"12:00 AM, Sat 20 Dec", "9:00 AM, Fri 2 Jan"}) {
    ASSERT_TRUE(host->tap(line)) << line.toStdString();
    ASSERT_TRUE(host->tap("Custom Due-Date"));
    ASSERT_TRUE(host->tap("Done"));
  }
  host->advance(12.0);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(dueLine(todoPath("a", "h3")), "DUE;VALUE=DATE:20251220");
}

TEST_F(RowTest, ARefusedSaveShowsItsLineAndLeavesTheFile) {
  mount();
  ASSERT_TRUE(host->tap("9:00 AM, Fri 2 Jan"));
  const auto before = snapshot();
  const ReadOnlyFolder readOnly(root() + "/a");
  if (!readOnly.works()) GTEST_SKIP() << "the file system ignores the read-only folder";
  ASSERT_TRUE(host->tap("18:00 Evening"));
  const QStringList failures = log.lines().filter("Error updating reminder: ");
  ASSERT_EQ(failures.size(), 1);
  // The alert names the file; the log line masks its path.
  EXPECT_NE(host->textContaining("Error updating reminder: "), nullptr) << "the alert";
  EXPECT_NE(host->textContaining(root() + "/a/"), nullptr);
  EXPECT_FALSE(failures.front().contains(root())) << failures.front().toStdString();
  EXPECT_NE(host->text("OK"), nullptr);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(RowTest, AFileWithLinesTheStoreCannotRewriteIsLeftAsItIs) {
  appendToTodo(todoPath("a", "h2"), "DESCRIPTION:caf\xe9 in Latin-1");
  mount();
  ASSERT_TRUE(host->tap("9:00 AM, Fri 2 Jan"));
  const auto before = snapshot();
  ASSERT_TRUE(host->tap("18:00 Evening"));
  const QStringList failures = log.lines().filter("Error updating reminder: ");
  ASSERT_EQ(failures.size(), 1);
  EXPECT_NE(host->text(failures.front()), nullptr);
  EXPECT_EQ(snapshot(), before);
}

// A day preset moves the day and keeps the due date's form: a date stays a
// date (a time of 00:00 reads as overdue all day elsewhere), a time its time.
TEST_F(RowTest, ADayPresetKeepsTheFormOfTheDueDate) {
  const struct {
    const char* uid;
    const char* stored;
    const char* line;
    const char* preset;
    const char* written;
  } cases[] = {
      {"d1", ";VALUE=DATE:20260110", "12:00 AM, Sat 10 Jan", "Today", "DUE;VALUE=DATE:20260101"},
      {"d2", ";VALUE=DATE:20260111", "12:00 AM, Sun 11 Jan", "Tomorrow", "DUE;VALUE=DATE:20260102"},
      {"d3", ";VALUE=DATE:20260112", "12:00 AM, Mon 12 Jan", "This Saturday", "DUE;VALUE=DATE:20260103"},
      {"d4", ";VALUE=DATE:20260113", "12:00 AM, Tue 13 Jan", "Next Monday", "DUE;VALUE=DATE:20260105"},
      {"h2", ":20260102T090000", "9:00 AM, Fri 2 Jan", "Next Monday", "DUE:20260105T090000"},
  };
  ASSERT_TRUE(QFile::remove(todoPath("a", "h1"))); // all rows in sight
  for (const auto& c : cases)
    if (QString(c.uid) != "h2") addTodo("a", c.uid, QString("Task ") + c.uid, c.stored, false, "20251203T000000Z");
  mount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preset);
    ASSERT_TRUE(host->tap(c.line));
    ASSERT_TRUE(host->tap(host->role("menu")));
    ASSERT_TRUE(host->tap(c.preset)) << "the menu's item";
    EXPECT_EQ(dueLine(todoPath("a", c.uid)), c.written);
    EXPECT_EQ(todoCount(todoPath("a", c.uid)), 1);
    host->dismissTop();
  }
}

// Another program's change to a title or a due date shows at the next tick;
// a title being typed in another row stays as typed.
TEST_F(RowTest, APeersChangeOfATitleOrDueDateShowsAtTheNextTick) {
  addTodo("a", "h3", "Call back", {}, false, "20251203T000000Z");
  mount();
  ui::Node* typing = editorOf("Call back");
  ASSERT_TRUE(host->tap(typing));
  host->setHostedValue(typing, [](QWidget* widget) { static_cast<QPlainTextEdit*>(widget)->setPlainText("Call the plumber"); });
  addTodo("a", "h1", "Water the ferns", ";VALUE=DATE:20260104", false, "20251201T000000Z");
  addTodo("a", "h2", "Buy seeds", ":20260103T150000", false, "20251202T000000Z");
  addTodo("a", "h3", "Call back later", {}, false, "20251203T000000Z");
  host->advance(5.0);
  EXPECT_EQ(rowTitles(), QStringList({"Water the ferns", "Buy seeds", "Call the plumber"}));
  EXPECT_NE(host->text("12:00 AM, Sun 4 Jan"), nullptr);
  EXPECT_NE(host->text("3:00 PM, Sat 3 Jan"), nullptr);
  EXPECT_EQ(host->text("9:00 AM, Fri 2 Jan"), nullptr);
}

// A title typed and left by a click is saved at a switch of entries and at
// the close and the quit; the click alone saves nothing.
TEST_F(RowTest, ATypedTitleIsSavedAtEveryWayOutButNotByAClick) {
  const struct {
    const char* way;
    const char* uid;
    const char* title;
    const char* clickedRow;
    bool switches;
  } cases[] = {{"another entry", "h1", "Water plants", "Buy seeds", true},
               {"close or quit", "h2", "Buy seeds", "Typed, not committed", false}};
  mount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    ui::Node* editor = editorOf(c.title);
    ASSERT_NE(editor, nullptr);
    host->tap(editor); // focused already when the last case's click was on it
    host->setHostedValue(editor, [](QWidget* widget) { static_cast<QPlainTextEdit*>(widget)->setPlainText("Typed, not committed"); });
    const QString dueBefore = dueLine(todoPath("a", c.uid));
    ASSERT_TRUE(host->tap(editorOf(c.clickedRow))) << "a click on another row leaves the editor";
    const auto before = snapshot();
    host->advance(6.0);
    EXPECT_EQ(snapshot(), before) << "the click saved nothing";

    bool opened = false;
    std::optional<bool> kept;
    if (c.switches) EntrySwitch::shared()->open([&] { opened = true; });
    else EntrySwitch::shared()->keepTypedTexts([&](bool answer) { kept = answer; });
    EXPECT_TRUE(c.switches ? opened : kept.value_or(false));
    const QByteArray file = read(todoPath("a", c.uid));
    EXPECT_TRUE(file.contains("SUMMARY:Typed\\, not committed")) << file.toStdString();
    EXPECT_EQ(todoCount(todoPath("a", c.uid)), 1);
    EXPECT_EQ(dueLine(todoPath("a", c.uid)), dueBefore);
    host->settle();
  }
  EXPECT_EQ(rowTitles(), QStringList({"Typed, not committed", "Typed, not committed"}));
  const auto before = snapshot();
  EntrySwitch::shared()->keepTypedTexts([](bool) {});
  EXPECT_EQ(snapshot(), before) << "saved once";
}
