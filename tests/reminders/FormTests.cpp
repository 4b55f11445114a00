#include "ReminderFolders.h"

#include "reminders/AddReminderPopover.h"

#include "ui/TestHost.h"

#include <QDir>
#include <QDirIterator>
#include <QCalendarWidget>
#include <QLineEdit>

namespace {

class FormTest : public ReminderFolders {
protected:
  void SetUp() override {
    addList("a", QString("Home"));
    addList("b", QString("Work"));
    store = std::make_shared<eventkit::EventStore>();
    lists = store->calendarsForEntityType(eventkit::EntityType::reminder);
  }
  void mount(size_t initial = 0) {
    const auto shown = open;
    const auto saved = saves;
    host = std::make_unique<ui::TestHost>(
        ui::Element(AddReminderPopover(lists, lists[initial], store, [saved] { ++*saved; },
                                       ui::Binding<bool>([shown] { return *shown; },
                                                         [shown](const bool& value) { *shown = value; }))),
        ui::TestHost::Options{.size = {700, 500}});
    host->settle();
  }
  QString shownIn(const QString& pickerTitle) const {
    const ui::Node* picker = host->role("picker", pickerTitle);
    return picker ? firstText(*picker) : QString();
  }
  static QString firstText(const ui::Node& node) {
    if (node.primitive().role() == "text") return node.primitive().label();
    for (const auto& child : node.children())
      if (QString found = firstText(*child); !found.isEmpty()) return found;
    return {};
  }
  // The menus: the date preset's (first) and the suggested time's (second).
  std::vector<ui::Node*> menus() const {
    return host->all([](const ui::Node& node) { return node.primitive().role() == "picker" && node.primitive().label().isEmpty(); });
  }
  void typeTitle(const QString& text) {
    host->setHostedValue(host->role("textField", "Enter your reminder..."),
                         [text](QWidget* widget) { static_cast<QLineEdit*>(widget)->setText(text); });
  }
  // The files in a list folder.
  static QStringList filesIn(const QString& folder) {
    return QDir(root() + '/' + folder).entryList({"*.ics"}, QDir::Files);
  }

  std::shared_ptr<eventkit::EventStore> store; // made once the lists are there
  std::vector<eventkit::Calendar> lists;
  std::shared_ptr<bool> open = std::make_shared<bool>(true);
  std::shared_ptr<int> saves = std::make_shared<int>(0);
  std::unique_ptr<ui::TestHost> host;
};

} // namespace

TEST_F(FormTest, DoneStaysDisabledForABlankTitleAndSavesTheTitleAsTyped) {
  mount();
  const ui::Node* done = host->text("Done");
  EXPECT_FALSE(host->isEnabled(done));
  typeTitle(" \n  ");
  EXPECT_FALSE(host->isEnabled(host->text("Done")));
  typeTitle(" Seeds ");
  ASSERT_TRUE(host->tap("Done"));
  EXPECT_EQ(*saves, 1);
  EXPECT_FALSE(*open);
  ASSERT_EQ(filesIn("a").size(), 1);
  const QString path = root() + "/a/" + filesIn("a").front();
  EXPECT_EQ(todoCount(path), 1);
  EXPECT_TRUE(read(path).contains("SUMMARY: Seeds \r\n"));
  EXPECT_EQ(dueLine(path), "DUE:20260101T120000") << "the default: the next slot after 10:00";
}

TEST_F(FormTest, TheFormOpensWithTheFocusInItsTitleSoTheFirstKeysGoThere) {
  mount();
  EXPECT_EQ(host->runtime().focusedNode(), host->role("textField", "Enter your reminder..."));
}

TEST_F(FormTest, OpeningSetsTheDefaultDueTimeAndTheMenusFollowIt) {
  mount();
  const auto pickers = menus();
  ASSERT_EQ(pickers.size(), 2u);
  EXPECT_EQ(firstText(*pickers[0]), "Today");
  EXPECT_EQ(firstText(*pickers[1]), "12:00 Midday");
  ASSERT_TRUE(host->pick(pickers[0], "This Saturday"));
  ASSERT_TRUE(host->pick(menus()[1], "21:00 Night"));
  EXPECT_EQ(firstText(*menus()[0]), "This Saturday");
  ASSERT_TRUE(host->pick(menus()[1], "Select Time"));
  ASSERT_TRUE(host->pick(menus()[0], "Custom Date"));
  EXPECT_EQ(firstText(*menus()[1]), "Select Time");
  typeTitle("Mow");
  ASSERT_TRUE(host->tap("Done"));
  EXPECT_EQ(dueLine(root() + "/a/" + filesIn("a").front()), "DUE:20260103T210000")
      << "\"Select Time\" and \"Custom Date\" leave the due date";
}

TEST_F(FormTest, TheListMenuOffersEveryListAndTheSaveGoesToTheOneChosen) {
  mount();
  EXPECT_EQ(shownIn("List:"), "Home");
  ASSERT_TRUE(host->pick(host->role("picker", "List:"), "Work"));
  typeTitle("Report");
  ASSERT_TRUE(host->tap("Done"));
  EXPECT_EQ(filesIn("a").size(), 0);
  EXPECT_EQ(filesIn("b").size(), 1);
}

TEST_F(FormTest, AListGoneSinceTheFormOpenedShowsAnAlertAndKeepsTheForm) {
  mount(1);
  typeTitle("Report");
  ASSERT_TRUE(QDir(root() + "/b").removeRecursively());
  ASSERT_TRUE(host->tap("Done"));
  EXPECT_EQ(*saves, 0);
  EXPECT_TRUE(*open);
  EXPECT_TRUE(log.contains("Error: No valid calendar found"));
  EXPECT_NE(host->text("Error: No valid calendar found"), nullptr);
  ASSERT_TRUE(host->tap("OK"));
  EXPECT_EQ(static_cast<QLineEdit*>(ui::hostedWidget(*host->role("textField", "Enter your reminder...")))->text(),
            "Report");
}

TEST_F(FormTest, TheCalendarSheetMovesTheDayAndKeepsTheTime) {
  mount();
  ASSERT_TRUE(host->tap(host->text("Date:")));
  ASSERT_NE(host->text("Select Date"), nullptr);
  host->setHostedValue(host->role("datePicker", "Date"), [](QWidget* widget) {
    static_cast<QCalendarWidget*>(widget)->setSelectedDate(QDate(2026, 1, 20));
  });
  ASSERT_TRUE(host->tap("Done"));
  EXPECT_EQ(firstText(*menus()[0]), "Custom Date");
  EXPECT_EQ(firstText(*menus()[1]), "12:00 Midday");
  ASSERT_TRUE(host->tap("Clear Date"));
  EXPECT_EQ(firstText(*menus()[0]), "Today");
  EXPECT_EQ(firstText(*menus()[1]), "Select Time") << "10:00 is no slot";
  ASSERT_TRUE(host->tap("Close"));
  EXPECT_FALSE(*open);
  EXPECT_EQ(*saves, 0);
}
