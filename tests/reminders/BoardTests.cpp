#include "BoardFixture.h"

#include "appstate/NotificationNames.h"
#include "foundation/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QImage>

namespace {

class BoardTest : public BoardFixture {
protected:
  void SetUp() override {
    addList("a", QString("Home"), QString("#34C759"));
    addList("b", QString("Work"), QString("#007AFF"));
    addTodo("a", "h1", "Water plants", {}, false, "20251201T000000Z");
    addTodo("a", "h2", "Buy seeds", ":20260102T090000", false, "20251202T000000Z");
    addTodo("a", "h3", "Paid bills", {}, true);
  }
  // The list the open add form is on, as its list menu shows it.
  QString formList() const {
    const ui::Node* picker = host->role("picker", "List:");
    return picker ? firstText(*picker) : QString();
  }
  void postNewReminder() {
    foundation::NotificationCenter::defaultCenter().post(NotificationName::triggerNewReminder);
    host->settle();
  }
  void closeForm() {
    ASSERT_TRUE(host->tap("Close"));
    ASSERT_TRUE(host->presentations().empty());
  }
};

} // namespace

TEST_F(BoardTest, EachListIsAColumnInStoreOrderWithItsOpenReminders) {
  mount();
  const ui::Node* home = host->text("Home");
  const ui::Node* work = host->text("Work");
  ASSERT_NE(home, nullptr);
  ASSERT_NE(work, nullptr);
  EXPECT_LT(home->frame().left(), work->frame().left());
  EXPECT_EQ(rowTitles(), QStringList({"Water plants", "Buy seeds"}));
  EXPECT_EQ(symbols("trash").size(), 2u) << "a list without open reminders keeps its header and trash pill";
  EXPECT_EQ(host->color(home), ui::Color::black.value);
  EXPECT_EQ(host->color(host->text("Add")), ui::Color::blue.value);
}

TEST_F(BoardTest, AddAndTheNotificationOpenTheFormOnTheFirstTheLastChosenOrTheFirstAgain) {
  mount();
  postNewReminder();
  ASSERT_NE(host->text("Add Reminder"), nullptr);
  EXPECT_EQ(formList(), "Home") << "the first list until an Add was used";
  closeForm();

  const auto adds = host->all([](const ui::Node& n) { return n.primitive().role() == "text" && n.primitive().label() == "Add"; });
  ASSERT_EQ(adds.size(), 2u);
  ASSERT_TRUE(host->tap(adds[1]));
  EXPECT_EQ(formList(), "Work");
  closeForm();
  postNewReminder();
  EXPECT_EQ(formList(), "Work") << "the list last chosen";
  closeForm();

  ASSERT_TRUE(QDir(root() + "/b").removeRecursively());
  host->advance(5.0);
  postNewReminder();
  EXPECT_EQ(formList(), "Home") << "a remembered list that is gone counts as none";
}

TEST_F(BoardTest, WithoutListsTheNotificationOpensTheSheetThatSaysSo) {
  ASSERT_TRUE(QDir(root() + "/a").removeRecursively());
  ASSERT_TRUE(QDir(root() + "/b").removeRecursively());
  addList("c", QString("Errands"));
  mount();
  ASSERT_TRUE(QDir(root() + "/c").removeRecursively());
  host->advance(5.0);
  postNewReminder();
  ASSERT_EQ(host->presentations().size(), 1u);
  EXPECT_NE(host->text("Error: No calendar selected"), nullptr);
  EXPECT_EQ(host->text("Add Reminder"), nullptr);
  ASSERT_TRUE(host->pressKey(Qt::Key_Escape));
  EXPECT_TRUE(host->presentations().empty());
}

// A home whose calendars root holds a calendar (a khal user's) and whose
// reminders root holds no list: the board gets the default list, and the
// sidebar's Add › Reminder adds to it.
class BoardBesideCalendarsTest : public BoardFixture {};

TEST_F(BoardBesideCalendarsTest, AHomeWithCalendarsAndNoListGetsTheDefaultListToAddTo) {
  const QString calendar =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/orvel/calendars/personal";
  ASSERT_TRUE(QDir().mkpath(calendar));
  const std::pair<QString, QByteArray> files[] = {
      {"displayname", "Personal\n"},
      {"event.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Peer//Cal//EN\r\nBEGIN:VEVENT\r\nUID:e1\r\n"
                    "DTSTAMP:20251201T000000Z\r\nDTSTART:20260101T090000Z\r\nDTEND:20260101T100000Z\r\n"
                    "SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"}};
  for (const auto& [name, bytes] : files) {
    QFile file(calendar + '/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  mount();
  EXPECT_NE(host->text("Reminders"), nullptr) << "the default list's column";
  foundation::NotificationCenter::defaultCenter().post(NotificationName::triggerNewReminder);
  host->settle();
  ASSERT_NE(host->text("Add Reminder"), nullptr);
  host->setHostedValue(host->role("textField", "Enter your reminder..."),
                       [](QWidget* widget) { static_cast<QLineEdit*>(widget)->setText("Book the dentist"); });
  ASSERT_TRUE(host->tap("Done"));
  const auto written = snapshot();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_TRUE(written.begin()->second.contains("SUMMARY:Book the dentist"));
  EXPECT_EQ(todoCount(written.begin()->first), 1);
  host->advance(5.0);
  EXPECT_EQ(rowTitles(), QStringList({"Book the dentist"}));
  EXPECT_EQ(QDir(calendar).entryList({"*.ics"}, QDir::Files), QStringList({"event.ics"})) << "left as it is";
}

TEST_F(BoardTest, TheTrashButtonAsksAndYesDeletesTheListWhoseButtonWasPressedLast) {
  mount();
  const auto trashes = symbols("trash");
  ASSERT_EQ(trashes.size(), 2u);
  ASSERT_TRUE(host->tap(trashes[0]));
  ASSERT_NE(host->text("Delete List"), nullptr);
  EXPECT_NE(host->text("Are you sure? This will delete this reminder list and all its tasks, and cannot be undone."),
            nullptr);
  ASSERT_TRUE(host->tap("No"));
  EXPECT_TRUE(QDir(root() + "/a").exists());

  ASSERT_TRUE(host->tap(symbols("trash")[1]));
  ASSERT_TRUE(host->tap("Yes"));
  EXPECT_FALSE(QDir(root() + "/b").exists());
  EXPECT_TRUE(QDir(root() + "/a").exists());
  EXPECT_EQ(host->text("Work"), nullptr);
  EXPECT_NE(host->text("Home"), nullptr);
}

TEST_F(BoardTest, APeersNewListShowsAtTheNextTick) {
  mount();
  addList("c", QString("Errands"));
  addTodo("c", "e1", "Post office");
  host->advance(4.9);
  EXPECT_EQ(host->text("Errands"), nullptr);
  host->advance(0.1);
  EXPECT_NE(host->text("Errands"), nullptr);
  EXPECT_EQ(rowTitles().size(), 3);
}

TEST_F(BoardTest, AnUnchangedPollReevaluatesNoRow) {
  mount();
  const auto model = board();
  const auto stored = model->reminders.get();
  int evaluated = 0;
  host->runtime().onEvaluated = [&](const ui::Node&) { ++evaluated; };
  host->advance(15.0);
  EXPECT_EQ(model->reminders.get(), stored);
  EXPECT_EQ(evaluated, 0) << "polls that find the same reminders evaluate nothing";
  addTodo("a", "h4", "Rake leaves");
  host->advance(5.0);
  EXPECT_TRUE(rowTitles().contains("Rake leaves"));
  EXPECT_GT(evaluated, 0) << "one that finds a new reminder does";
  host->runtime().onEvaluated = nullptr;
}

TEST_F(BoardTest, OffScreenTheBoardStopsPollingAfterOneLastFetch) {
  mount();
  const auto model = board();
  ASSERT_TRUE(model->isTimerRunning());
  addList("c", QString("Errands"));
  creator->shown.set(false);
  host->settle();
  EXPECT_FALSE(model->isTimerRunning());
  ASSERT_EQ(model->reminderLists.get().calendars.size(), 3u) << "the last fetch";
  addList("d", QString("Garden"));
  host->advance(30.0);
  EXPECT_EQ(model->reminderLists.get().calendars.size(), 3u);
}

TEST_F(BoardTest, TheBoardRendersTwoLists) {
  mount({900, 500});
  const QImage image = host->render(2);
  const QString path = QStringLiteral(REMINDERS_TEST_OUTPUT_DIR) + "/reminders-board.png";
  ASSERT_TRUE(image.save(path));
  EXPECT_FALSE(image.isNull());
}
