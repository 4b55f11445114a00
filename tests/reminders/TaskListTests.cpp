#include "ReminderFolders.h"

#include "ReadOnlyFolder.h"

#include "reminders/ProjectListView.h"

#include "ui/TestHost.h"

#include <QFontMetricsF>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>

namespace {

struct TaskListCreator : ui::ObservableObject {
  ui::Published<bool> flag{true};
  ui::Published<QString> path{QStringLiteral("Home/Garden")};
};

class TaskListTest : public ReminderFolders {
protected:
  void mount() {
    const auto c = creator;
    host = std::make_unique<ui::TestHost>(
        ui::Element(ProjectListView{.selectedEntry = {},
                                    .isProjectListOn = ui::bind(c, &TaskListCreator::flag),
                                    .showBottomRow = ui::bind(c, &TaskListCreator::flag),
                                    .showBottomRowSum = ui::bind(c, &TaskListCreator::flag),
                                    .authorizationManager = AuthorizationManager::shared(),
                                    .projectTitle = ui::bind(c, &TaskListCreator::path),
                                    .refreshList = {},
                                    .refreshListSub = {}}),
        ui::TestHost::Options{.size = {400, 700}});
    host->settle();
  }
  std::vector<ui::Node*> addButtons() const {
    return host->all([](const ui::Node& n) { return n.primitive().role() == "text" && n.primitive().label() == "Add"; });
  }
  QStringList rowTitles() const {
    QStringList titles;
    for (ui::Node* editor : host->all([](const ui::Node& n) { return n.primitive().role() == "textEditor"; }))
      titles << static_cast<QPlainTextEdit*>(ui::hostedWidget(*editor))->toPlainText();
    return titles;
  }
  const ui::Node* createPill() const { return host->text("Create List for Home/Garden"); }

  std::shared_ptr<TaskListCreator> creator = std::make_shared<TaskListCreator>();
  std::unique_ptr<ui::TestHost> host;
};

} // namespace

// In the editor's 220-point column the create pill of a short path keeps
// to one line.
TEST_F(TaskListTest, TheCreatePillKeepsToOneLineInTheEditorsColumn) {
  creator->path.set("Garden");
  const auto c = creator;
  host = std::make_unique<ui::TestHost>(
      ui::Element(ProjectListView{.selectedEntry = {},
                                  .isProjectListOn = ui::bind(c, &TaskListCreator::flag),
                                  .showBottomRow = ui::bind(c, &TaskListCreator::flag),
                                  .showBottomRowSum = ui::bind(c, &TaskListCreator::flag),
                                  .authorizationManager = AuthorizationManager::shared(),
                                  .projectTitle = ui::bind(c, &TaskListCreator::path),
                                  .refreshList = {},
                                  .refreshListSub = {}})
          .frame(ui::FixedFrame{.width = 220}),
      ui::TestHost::Options{.size = {400, 700}});
  host->advance(1.5);
  const ui::Node* pill = host->text("Create List for Garden");
  ASSERT_NE(pill, nullptr);
  EXPECT_LT(host->frame(pill).height(), 1.5 * QFontMetricsF(host->font(pill)).height())
      << "one line, " << host->frame(pill).width() << " wide";
}

TEST_F(TaskListTest, TheTitleMustEqualThePathExactly) {
  const auto list = [](const QString& id, const QString& title) {
    eventkit::Calendar calendar;
    calendar.calendarIdentifier = id;
    calendar.title = title;
    return calendar;
  };
  const ReminderLists lists{{list("a", "Home/Garden"), list("b", "home/garden"), list("c", "Home/Garden "),
                             list("d", "Home"), list("e", "Cafe\u0301"), list("f", "Home/Garden")}};
  QStringList matched;
  for (const auto& calendar : ProjectListView::matchingLists(lists, "Home/Garden")) matched << calendar.calendarIdentifier;
  EXPECT_EQ(matched, QStringList({"a", "f"}));
  EXPECT_EQ(ProjectListView::matchingLists(lists, "Caf\u00e9").size(), 1u) << "canonically equivalent";
}

TEST_F(TaskListTest, OnlyListsTitledWithThePathAreShown) {
  addList("a", QString("Home/Garden"));
  addList("b", QString("home/garden"));
  addTodo("a", "t1", "Dig beds");
  addTodo("b", "t2", "Other case");
  mount();
  host->advance(1.0);
  EXPECT_EQ(addButtons().size(), 1u);
  EXPECT_EQ(rowTitles(), QStringList({"Dig beds"}));
  EXPECT_NE(host->text("Home/Garden"), nullptr) << "the title line";

  addList("d", QString("Home/Garden"));
  addTodo("d", "t4", "Second list's task");
  host->advance(6.0);
  EXPECT_EQ(addButtons().size(), 2u) << "two matching lists, one above the other";
  EXPECT_EQ(rowTitles().size(), 2);
}

TEST_F(TaskListTest, AnIndicatorShowsUntilTheFirstFetchThenThePillWithItsTwoSecondLock) {
  addList("a", QString("Home"));
  mount();
  EXPECT_NE(host->role("progress"), nullptr);
  EXPECT_EQ(createPill(), nullptr);
  host->advance(1.0);
  EXPECT_EQ(host->role("progress"), nullptr);
  ASSERT_NE(createPill(), nullptr);
  EXPECT_EQ(host->color(createPill()), ui::Color::blue.value);

  const ReadOnlyFolder readOnly(root());
  if (!readOnly.works()) GTEST_SKIP() << "the file system ignores the read-only folder";
  ASSERT_TRUE(host->tap(createPill()));
  ASSERT_EQ(log.lines().filter("Error creating new calendar: ").size(), 1);
  ASSERT_TRUE(host->tap("OK"));
  EXPECT_EQ(host->color(createPill()), ui::Color::gray.value);
  EXPECT_FALSE(host->isEnabled(createPill()));
  host->tap(createPill());
  EXPECT_EQ(log.lines().filter("Error creating new calendar: ").size(), 1) << "locked for 2.0 s";
  host->advance(2.0);
  EXPECT_EQ(host->color(createPill()), ui::Color::blue.value);
}

TEST_F(TaskListTest, ANewListTakesThePillsPlaceAndShowsItsFirstTaskAfterTheNextRefresh) {
  addList("a", QString("Home"));
  mount();
  host->advance(1.0);
  ASSERT_TRUE(host->tap(createPill()));
  EXPECT_EQ(createPill(), nullptr);
  EXPECT_EQ(addButtons().size(), 1u);
  EXPECT_TRUE(rowTitles().isEmpty());
  host->advance(6.0);
  EXPECT_EQ(rowTitles(), QStringList({"Enter title"}));
}

TEST_F(TaskListTest, AFailedAddEndsTheListsBusyFlagAtOnce) {
  addList("a", QString("Home/Garden"));
  mount();
  host->advance(1.0);
  const ReadOnlyFolder readOnly(root() + "/a");
  if (!readOnly.works()) GTEST_SKIP() << "the file system ignores the read-only folder";
  ASSERT_TRUE(host->tap(addButtons().front()));
  foundation::Background::waitForIdle();
  host->settle();
  const QStringList failures = log.lines().filter("Error adding new reminder: ");
  ASSERT_EQ(failures.size(), 1);
  // The alert names the file; the log line masks its path.
  EXPECT_NE(host->textContaining("Error adding new reminder: "), nullptr);
  EXPECT_NE(host->textContaining(root() + "/a/"), nullptr);
  EXPECT_FALSE(failures.front().contains(root())) << failures.front().toStdString();
  EXPECT_EQ(host->role("progress"), nullptr);
}

TEST_F(TaskListTest, AnAddedTaskShowsAfterTheRefreshWithTheIndicatorUntilThen) {
  addList("a", QString("Home/Garden"));
  mount();
  host->advance(1.0);
  ASSERT_TRUE(host->tap(addButtons().front()));
  EXPECT_NE(host->role("progress"), nullptr);
  foundation::Background::waitForIdle();
  host->advance(6.0);
  EXPECT_EQ(rowTitles(), QStringList({"Enter title"}));
  EXPECT_EQ(host->role("progress"), nullptr);
}

TEST_F(TaskListTest, ARowsDatePanelIsAPopoverAndATitleCommitFetchesTheListAgain) {
  addList("a", QString("Home/Garden"));
  addTodo("a", "t1", "Dig beds", ":20260102T090000", false, "20251201T000000Z");
  mount();
  host->advance(1.0);
  ASSERT_TRUE(host->tap("9:00 AM, Fri 2 Jan"));
  ASSERT_EQ(host->presentations().size(), 1u);
  EXPECT_EQ(host->presentations().front()->kind(), ui::Surface::Kind::popover);
  ASSERT_TRUE(host->tap("Custom Due-Date"));
  EXPECT_NE(host->text("Custom Due-Date"), nullptr) << "the custom page's own title";
  host->dismissTop();

  addTodo("a", "t2", "Water", {}, false, "20251202T000000Z");
  ui::Node* editor = host->role("textEditor");
  ASSERT_TRUE(host->tap(editor));
  host->setHostedValue(editor, [](QWidget* widget) { static_cast<QPlainTextEdit*>(widget)->setPlainText("Dig two beds"); });
  ASSERT_TRUE(host->tap("Done"));
  EXPECT_TRUE(read(todoPath("a", "t1")).contains("SUMMARY:Dig two beds"));
  host->advance(1.0);
  EXPECT_EQ(rowTitles(), QStringList({"Dig two beds", "Water"})) << "fetched before the next tick";
}

TEST_F(TaskListTest, TheTaskListRenders) {
  addList("a", QString("Home/Garden"), QString("#AF52DE"));
  addTodo("a", "t1", "Dig beds", ":20260102T090000", false, "20251201T000000Z");
  addTodo("a", "t2", "Order seeds", {}, false, "20251202T000000Z");
  mount();
  host->advance(1.0);
  const QImage image = host->render(2);
  ASSERT_TRUE(image.save(QStringLiteral(REMINDERS_TEST_OUTPUT_DIR) + "/task-list.png"));
}
