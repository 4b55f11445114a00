// The calendar chooser over real vdir folders: its rows, ticks, the delegate's
// calls and the Done and Cancel buttons inside a sheet.
#include "eventkitui/CalendarChooser.h"

#include "foundation/Clock.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace eventkitui;
using eventkit::Calendar;

namespace {

// The parent folder must exist already, since QFile does not create it.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// What the delegate heard, with the selection it read at each call.
struct Recorder : CalendarChooserDelegate {
  QStringList calls;
  // Grows on change calls alone, so its indexes do not line up with `calls` once a button has been
  // tapped.
  std::vector<QStringList> selections;
  // Set to false to see what the buttons do when the delegate leaves the chooser open.
  bool dismissOnButtons = true;
  static QStringList titles(const std::vector<Calendar>& calendars) {
    QStringList result;
    for (const auto& calendar : calendars) result << calendar.title;
    return result;
  }
  // Reads the selection during the call, so a chooser that told its delegate before updating
  // itself would record the old titles here.
  void calendarChooserSelectionDidChange(CalendarChooser& chooser) override {
    calls << "change";
    selections.push_back(titles(chooser.selectedCalendars()));
  }
  // Closing is left to the delegate: the sheet goes away because of this dismiss, not because of
  // the tap.
  void calendarChooserDidFinish(CalendarChooser& chooser) override {
    calls << "done";
    if (dismissOnButtons) chooser.dismiss();
  }
  void calendarChooserDidCancel(CalendarChooser& chooser) override {
    calls << "cancel";
    if (dismissOnButtons) chooser.dismiss();
  }
};

class CalendarChooserTest : public ::testing::Test {
protected:
  // The store member is built before this body runs, so it exists before any of the three folders
  // does.
  CalendarChooserTest() {
    const QString root = store.calendarsFolder();
    addCalendar(root + "/work", "Work", "#FF0000");
    addCalendar(root + "/home", "Home", "#00AA00");
    QDir().mkpath(root + "/bare"); // neither displayname nor color
  }
  // A calendar is a folder whose title and colour are small files of their own, holding the bare
  // value.
  static void addCalendar(const QString& folder, const QByteArray& title, const QByteArray& color) {
    QDir().mkpath(folder);
    writeFile(folder + "/displayname", title);
    writeFile(folder + "/color", color);
  }
  // ADD_FAILURE is used because the fatal assertions cannot return a value. A missing title
  // therefore fails the test but lets it go on with a default Calendar.
  Calendar calendar(const QString& title) const {
    for (const auto& calendar : store.calendarsForEntityType(eventkit::EntityType::event))
      if (calendar.title == title) return calendar;
    ADD_FAILURE() << "no calendar " << title.toStdString();
    return {};
  }
  // Both buttons are switched on and the fixture's recorder is attached, so a test that makes
  // several choosers collects their calls in one list.
  std::shared_ptr<CalendarChooser> makeChooser(SelectionStyle style = SelectionStyle::multiple) {
    auto chooser = std::make_shared<CalendarChooser>(style, DisplayStyle::allCalendars, store);
    chooser->showsDoneButton = true;
    chooser->showsCancelButton = true;
    chooser->delegate = recorder;
    return chooser;
  }

  foundation::ManualClock clock;
  eventkit::EventStore store;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

struct Flag : ui::ObservableObject {
  // Starts true, so the sheet is presented as soon as the host settles.
  ui::Published<bool> presented{true};
};

// A screen that presents the chooser as a sheet while `presented` is true.
struct Presenter {
  std::shared_ptr<CalendarChooser> chooser;
  std::shared_ptr<Flag> flag;
  // The binding works both ways: the flag opens the sheet, and closing the sheet writes false
  // back. The lambda holds its own shared pointer, so building the content does not depend on this
  // Presenter still being alive.
  ui::Element body() const {
    return ui::Text("Behind").sheet(ui::bind(flag, &Flag::presented),
                                    [chooser = chooser] { return CalendarChooserView{.chooser = chooser}; });
  }
};

} // namespace

TEST_F(CalendarChooserTest, ListsEveryEventCalendarWithItsTitleAndColour) {
  auto chooser = makeChooser();
  QStringList titles = Recorder::titles(chooser->calendars());
  // Looks for single titles instead of comparing the whole list, so further calendars in the store
  // do not matter.
  EXPECT_TRUE(titles.contains("Work"));
  EXPECT_TRUE(titles.contains("Home"));
  EXPECT_TRUE(titles.contains("bare")) << "a folder without displayname is listed by its name";
  EXPECT_EQ(calendar("Work").color, QColor("#FF0000"));
  // The folder has no color file, so a valid colour here shows that a fallback is supplied.
  EXPECT_TRUE(calendar("bare").color.isValid());

  chooser->setSelectedCalendars({calendar("Work"), calendar("bare")});
  ui::TestHost host(CalendarChooserView{.chooser = chooser}, {.size = {400, 600}});
  for (const QString title : {"Work", "Home", "bare", "Cancel", "Done"})
    EXPECT_NE(host.text(title), nullptr) << title.toStdString();
  // One tick per chosen calendar.
  EXPECT_EQ(host.all([](const ui::Node& node) {
                  // Ticks are found by role and label. Work and bare are chosen and Home is not,
                  // hence two.
                  return node.primitive().role() == "image" && node.primitive().label() == "checkmark";
                }).size(),
            2u);
}

TEST_F(CalendarChooserTest, EachTickWritesTheSelectionBeforeTellingTheDelegate) {
  auto chooser = makeChooser();
  chooser->setSelectedCalendars({calendar("Work"), calendar("Home")});
  ui::TestHost host(CalendarChooserView{.chooser = chooser}, {.size = {400, 600}});

  // The selection starts as Work and Home. The first tap leaves Home, the second leaves nothing,
  // and the later tap on bare adds it alone.
  ASSERT_TRUE(host.tap("Work"));
  ASSERT_TRUE(host.tap("Home"));
  EXPECT_EQ(recorder->calls, QStringList({"change", "change"}));
  // Fatal, because the next lines index into the vector.
  ASSERT_EQ(recorder->selections.size(), 2u);
  EXPECT_EQ(recorder->selections[0], QStringList({"Home"}));
  EXPECT_EQ(recorder->selections[1], QStringList()) << "unticking all leaves an empty selection";

  ASSERT_TRUE(host.tap("bare"));
  EXPECT_EQ(recorder->selections.back(), QStringList({"bare"}));
}

TEST_F(CalendarChooserTest, SingleSelectionReplacesTheTick) {
  auto chooser = makeChooser(SelectionStyle::single);
  chooser->setSelectedCalendars({calendar("Work"), calendar("Home")});
  // Two calendars were passed in and one is kept; which one is not laid down here.
  EXPECT_EQ(chooser->selectedCalendars().size(), 1u);
  // Calls the chooser directly, without a view, so the rule is shown to live in the model.
  chooser->toggle(calendar("bare"));
  EXPECT_EQ(Recorder::titles(chooser->selectedCalendars()), QStringList({"bare"}));
}

TEST_F(CalendarChooserTest, DoneAndCancelKeepTheChangesAndCloseTheSheet) {
  // Each round gets a new chooser, flag and host, but the recorder is shared, so its calls are
  // cleared first.
  for (const QString button : {"Done", "Cancel"}) {
    SCOPED_TRACE(button.toStdString());
    recorder->calls.clear();
    auto chooser = makeChooser();
    chooser->setSelectedCalendars({calendar("Work"), calendar("Home")});
    auto flag = std::make_shared<Flag>();
    ui::TestHost host(Presenter{.chooser = chooser, .flag = flag}, {.size = {500, 700}});
    // The sheet has to be presented before it can be counted or its rows tapped.
    host.settle();
    ASSERT_EQ(host.presentations().size(), 1u);

    ASSERT_TRUE(host.tap("Work"));
    ASSERT_TRUE(host.tap(button));
    EXPECT_EQ(recorder->calls, QStringList({"change", button == "Done" ? "done" : "cancel"}));
    // Expected for both buttons: Cancel does not bring the tick on Work back.
    EXPECT_EQ(Recorder::titles(chooser->selectedCalendars()), QStringList({"Home"}));
    EXPECT_FALSE(*flag->presented) << "closing writes false through the presentation";
    EXPECT_TRUE(host.presentations().empty());

    // Presents the same chooser object again, so a dismissal must not leave it unusable.
    flag->presented.set(true);
    host.settle();
    EXPECT_EQ(host.presentations().size(), 1u) << "the chooser opens again";
  }
}

TEST_F(CalendarChooserTest, ButtonsOnlyTellTheDelegate) {
  recorder->dismissOnButtons = false;
  auto chooser = makeChooser();
  auto flag = std::make_shared<Flag>();
  ui::TestHost host(Presenter{.chooser = chooser, .flag = flag}, {.size = {500, 700}});
  host.settle();
  // The recorder does not dismiss in this test, so the tap is reported while the flag stays true
  // and the sheet stays up.
  ASSERT_TRUE(host.tap("Done"));
  EXPECT_EQ(recorder->calls, QStringList({"done"}));
  EXPECT_TRUE(*flag->presented);
  EXPECT_EQ(host.presentations().size(), 1u);
}
