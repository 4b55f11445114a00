// The Today sidebar: its day model and steps, the refresh chain over real
// calendar files on the manual clock, the day list's taps, the search sheet,
// the add popover and the calendar chooser, on the three idioms.
#include "SidebarFixture.h"


#include "appstate/EntrySwitch.h"

#include "CalendarFiles.h"

#include "lists/CalendarChooserView.h"

#include "appstate/NotificationNames.h"
#include "foundation/Paths.h"

#include <QFontMetricsF>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using foundation::Date;
using namespace ui;

namespace {

// Id and event name are both the title, and the text is the title plus " text": "Card 0" carries
// "Card 0 text", which the lock tests look for.
DiaryEntry entryAt(const QString& title, Date date) {
  return DiaryEntry{.id = title, .date = date, .text = title + " text", .eventName = title};
}

QStringList titlesOf(const std::vector<DiaryEntry>& entries) {
  QStringList titles;
  for (const DiaryEntry& entry : entries) titles << entry.eventName;
  return titles;
}

// The texts in the subtree of `node`.
QStringList textsUnder(const Node& node) {
  // Depth first: a node's own label comes before those of its children, which follow in child
  // order.
  QStringList texts;
  if (node.primitive().role() == QLatin1String("text")) texts << node.primitive().label();
  for (const auto& child : node.children()) texts << textsUnder(*child);
  return texts;
}

// GoogleTest makes a new fixture object for each test, so the creator, the search state and the
// captured log start anew.
class SidebarTest : public SidebarFixture {};

// --- the day model -------------------------------------------------------------

TEST_F(SidebarTest, TheDayHoldsTheEntriesOfItsCalendarDayInTheListsOrder) {
  // The outermost entries lie just across the day's edges: 23:59:59 on the 4th is out, 0:00 on the
  // 5th is in, 23:59:59 on the 5th is in and 0:00 on the 6th is out.
  const std::vector<DiaryEntry> ascending = {
      entryAt("before", berlin(2026, 3, 4, 23, 59, 59)), entryAt("midnight", berlin(2026, 3, 5, 0, 0)),
      entryAt("noon A", berlin(2026, 3, 5, 12, 0)),       entryAt("noon B", berlin(2026, 3, 5, 12, 0)),
      entryAt("late", berlin(2026, 3, 5, 23, 59, 59)),    entryAt("next midnight", berlin(2026, 3, 6, 0, 0))};
  const std::vector<DiaryEntry> descending(ascending.rbegin(), ascending.rend());
  std::vector<DiaryEntry> unsorted = ascending;
  // The swap gives noon B, midnight, noon A, before, late, next midnight. An entry of another day
  // now stands between noon A and late, so the day cannot be cut out as one unbroken run: the
  // expected list skips "before" and goes on to "late".
  std::swap(unsorted[0], unsorted[3]);
  struct Case {
    const char* name;
    std::vector<DiaryEntry> list;
    QStringList day;
  };
  const Case cases[] = {
      {"ascending", ascending, {"midnight", "noon A", "noon B", "late"}},
      {"descending", descending, {"late", "noon B", "noon A", "midnight"}},
      {"unsorted", unsorted, {"noon B", "midnight", "noon A", "late"}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SidebarToday sidebar = unmountedSidebar(c.list, berlin(2026, 3, 5, 10));
    const DayGroup day = sidebar.todaysDayGroup();
    // The id comes from the displayed date and not from the entries, so the empty list has it too.
    EXPECT_EQ(day.id, "Mar 5, 2026");
    EXPECT_EQ(titlesOf(day.entries), c.day);
  }
}

TEST_F(SidebarTest, TheDateTextsFollowTheLocale) {
  const SidebarToday sidebar = unmountedSidebar({}, berlin(2026, 3, 5, 10));
  EXPECT_EQ(sidebar.dayOfWeek(), "Thu");
  EXPECT_EQ(sidebar.dayNumber(), "5");
  EXPECT_EQ(sidebar.month(), "Mar");
  // In force until the end of the test. The sidebar value stays the same, so its texts must be
  // worked out at each call and not kept from its creation.
  foundation::ScopedCalendarPreferences german{foundation::Locale("de_DE"), foundation::TimeZone("Europe/Berlin")};
  EXPECT_EQ(sidebar.dayOfWeek(), "Do.");
  EXPECT_EQ(sidebar.month(), "März");
}

TEST_F(SidebarTest, DayStepsCarryOverMonthsYearsAndDaylightSaving) {
  struct Case {
    Date from;
    const char* symbol;
    Date to;
  };
  // Each step keeps the wall clock at 10:00. From 28 to 29 March only 23 hours pass in Berlin, and
  // from 25 back to 24 October it is 25, so a step of 24 fixed hours would land on 11:00 in both
  // cases. The two steps back from 1 March tell a leap year (29 February 2024) from a common one
  // (28 February 2026).
  const Case cases[] = {
      {berlin(2026, 12, 31, 10), "chevron.right", berlin(2027, 1, 1, 10)},
      {berlin(2024, 3, 1, 10), "chevron.left", berlin(2024, 2, 29, 10)},
      {berlin(2026, 3, 1, 10), "chevron.left", berlin(2026, 2, 28, 10)},
      {berlin(2026, 3, 28, 10), "chevron.right", berlin(2026, 3, 29, 10)}, // into summer time
      {berlin(2026, 10, 25, 10), "chevron.left", berlin(2026, 10, 24, 10)}, // out of it
  };
  mount();
  for (const Case& c : cases) {
    sidebar().displayedDate.set(c.from);
    host->settle();
    ASSERT_TRUE(host->tap(host->symbol(c.symbol)));
    EXPECT_EQ(*sidebar().displayedDate, c.to) << c.symbol;
  }
  // The last step is checked on screen as well: 1 January 2027 is a Friday, so weekday, month and
  // day number all change in one tap.
  sidebar().displayedDate.set(berlin(2026, 12, 31, 10));
  host->settle();
  ASSERT_TRUE(host->tap(host->symbol("chevron.right")));
  EXPECT_NE(host->text("Fri"), nullptr);
  EXPECT_NE(host->text("Jan"), nullptr);
  EXPECT_NE(host->text("1"), nullptr);
}

TEST_F(SidebarTest, TheBackToTodayArrowGoesByCalendarDay) {
  mount();
  EXPECT_EQ(host->text("Today"), nullptr) << "not offered on today";
  // This is only 10 hours and 1 minute before the clock's 10:00, and midnight of the 6th below is
  // 14 hours after it. Both are less than a day away, so a rule that counted elapsed hours would
  // take them for today.
  sidebar().displayedDate.set(berlin(2026, 3, 4, 23, 59));
  host->settle();
  EXPECT_NE(host->symbol("arrow.uturn.forward"), nullptr);
  sidebar().displayedDate.set(berlin(2026, 3, 6, 0, 0));
  host->settle();
  EXPECT_NE(host->symbol("arrow.uturn.backward"), nullptr);
  ASSERT_TRUE(host->tap("Today"));
  // The tap takes over the clock's present time, 10:00, and not the start of the day.
  EXPECT_EQ(*sidebar().displayedDate, berlin(2026, 3, 5, 10));
  EXPECT_EQ(host->text("Today"), nullptr);
}

// On a day that is not today the sidebar shows three buttons in a row too
// narrow for a share each: every title keeps its word on one line.
TEST_F(SidebarTest, TheButtonTitlesOfADayNotTodayKeepTheirWordsWhole) {
  // The two wide idioms only, since the phone shows no "Add" button with a title.
  for (const Idiom idiom : {Idiom::mac, Idiom::pad}) {
    for (const double width : {220.0, 250.0, 280.0}) {
      SCOPED_TRACE(testing::Message() << int(idiom) << " " << width);
      mount(idiom, {width, 900});
      sidebar().displayedDate.set(berlin(2026, 3, 4, 12, 0));
      host->settle();
      for (const char* title : {"Date", "Today", "Add"}) {
        const ui::Node* text = host->text(title);
        ASSERT_NE(text, nullptr) << title;
        const QFontMetricsF metrics(host->font(text));
        // The natural width of the whole word in its own font, rounded up. A squeezed title would
        // be narrower than this, and one broken over two lines would fail the height check that
        // follows.
        EXPECT_DOUBLE_EQ(host->frame(text).width(), std::ceil(metrics.horizontalAdvance(title))) << title;
        EXPECT_DOUBLE_EQ(host->frame(text).height(), std::ceil(metrics.height())) << title;
      }
      // mount() builds the new host before it assigns it, so without this the old tree would still
      // be live, and bound to the same creator, while the next one is built.
      host.reset();
    }
  }
}

// --- loading and refreshing ------------------------------------------------------

TEST_F(SidebarTest, TheAppearChainShowsTheSharedStoresEntriesOfTheDay) {
  // Added with the latest first, so that the order expected below has to come from sorting by
  // time.
  addEvent("Later walk", berlin(2026, 3, 5, 18), 3600);
  addEvent("Morning", berlin(2026, 3, 5, 8), 3600);
  addEvent("Yesterday", berlin(2026, 3, 4, 8), 3600);
  initialEntries = {entryAt("handed in", berlin(2026, 3, 5, 9))};
  mount();
  // The appear chain has a further step 0.1 s after the first, and 0.2 s takes the clock past it
  // without coming near a timer tick.
  advance(0.2);
  // "handed in" is gone: once the shared store answers, its list replaces the one the sidebar was
  // given, and yesterday's event is in that list but not in the day.
  EXPECT_EQ(cardTitles(), QStringList({"Morning", "Later walk"})) << "the shared store's list, oldest first";
  EXPECT_EQ(creator->selectedCalendars.get().size(), 1u) << "all event calendars";
  EXPECT_TRUE(log.contains("Failed to fetch events and reminders: Calendar access not granted."))
      << "the month fetch of a store whose access is not known yet; " << log.lines().join("\n").toStdString();
}

// The first refresh shows the day from the month's answer and then takes the
// year's: a day more than a month back is there once the chain has run.
TEST_F(SidebarTest, TheFirstRefreshTakesTheYearAfterTheMonth) {
  addEvent("Today", berlin(2026, 3, 5, 8), 3600);
  // 44 days before the clock's 5 March, and so out of reach of a month's fetch.
  addEvent("In January", berlin(2026, 1, 20, 8), 3600);
  mount();
  advance(0.2);
  EXPECT_EQ(cardTitles(), QStringList({"Today"}));
  // Reads the sidebar's whole list, where cardTitles() sees only the displayed day: the January
  // entry can be found here and nowhere among the cards.
  const auto titles = [this] {
    QStringList listed;
    for (const DiaryEntry& entry : *sidebar().entries) listed << entry.eventName;
    return listed;
  };
  EXPECT_EQ(titles(), QStringList({"In January", "Today"}));
  EXPECT_TRUE(sidebar().sortedAnswer.get());
}

TEST_F(SidebarTest, TheTimerTicksEveryThirtySecondsAndStopsOnDisappear) {
  mount();
  advance(0.2);
  // Drops the lines of the appear chain, so the counts below hold the ticks' fetches alone. The
  // log is not cleared between the two ticks, hence 1 and then 2.
  log.clear();
  addEvent("Added", berlin(2026, 3, 5, 11), 600);
  advance(30);
  EXPECT_EQ(cardTitles(), QStringList({"Added"}));
  EXPECT_EQ(log.lines().filter("Successfully fetched ").size(), 1) << "the logged year fetch";
  advance(30);
  EXPECT_EQ(log.lines().filter("Successfully fetched ").size(), 2);

  log.clear();
  creator->shown.set(false); // the day list leaves the screen
  // Long enough for three ticks of 30 s, had the timer outlived the day list.
  advance(90);
  EXPECT_TRUE(log.lines().filter("Successfully fetched ").isEmpty());

  creator->shown.set(true); // and comes back with one new timer
  advance(0.2);
  log.clear();
  // One interval with exactly one fetch: a timer left over from before the list went away would
  // add a second line here.
  advance(30);
  EXPECT_EQ(log.lines().filter("Successfully fetched ").size(), 1);
}

TEST_F(SidebarTest, ATickOverAnUnchangedStoreKeepsTheListAsItIs) {
  addEvent("Morning", berlin(2026, 3, 5, 8), 3600);
  mount();
  advance(0.2);
  // The first tick passes before the list is taken, so the comparison is between two ticks and
  // does not involve the appear chain.
  advance(30);
  const auto list = sidebar().entries.shared();
  advance(30);
  // This compares which list it is and not what it holds: a new list with equal contents would
  // fail.
  EXPECT_EQ(sidebar().entries.shared(), list) << "neither sorted nor copied again";
  // The counterpart: a real change in the store still gets through at the next tick, so keeping
  // the list does not freeze it.
  addEvent("Added", berlin(2026, 3, 5, 11), 600);
  advance(30);
  EXPECT_EQ(cardTitles(), QStringList({"Morning", "Added"}));
}

TEST_F(SidebarTest, ThePhoneTicksEverySixtySecondsWithoutWindowFetches) {
  mount(Idiom::phone);
  advance(0.2);
  log.clear();
  addEvent("Added", berlin(2026, 3, 5, 11), 600);
  // Half the phone's interval. The event is already in the store, so an empty day here means that
  // no tick has come yet, and the next 30 s complete the 60.
  advance(30);
  EXPECT_TRUE(cardTitles().isEmpty());
  advance(30);
  EXPECT_EQ(cardTitles(), QStringList({"Added"}));
  // Both lines are ruled out, the one for a window fetch that succeeds and the one for a fetch
  // that is refused, which leaves only that none was tried.
  EXPECT_TRUE(log.lines().filter("diary entries (events and reminders)").isEmpty());
  EXPECT_TRUE(log.lines().filter("Failed to fetch events and reminders").isEmpty());
}

TEST_F(SidebarTest, WithoutAccessEachStepLogsTheRefusedCalendarFetch) {
  // Must come before mount(), which asks for access and starts the appear chain. The status is
  // injected through a static call and would outlast the test, so the fixture's destructor clears
  // it.
  eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::event, eventkit::AuthorizationStatus::denied);
  initialEntries = {entryAt("handed in", berlin(2026, 3, 5, 9))};
  const QString line = "Failed to fetch calendars: Calendar access not granted.";
  mount();
  // The log is not cleared in between, so the counts add up: 1 on appearing, 2 after the delayed
  // step, 3 after the tick at 30 s.
  EXPECT_EQ(log.lines().filter(line).size(), 1) << "on appear";
  advance(0.1);
  EXPECT_EQ(log.lines().filter(line).size(), 2) << "0.1 s later";
  advance(30);
  EXPECT_EQ(log.lines().filter(line).size(), 3) << "at the tick";
  // A refused fetch does not empty the list: the entries the sidebar was handed stay on show.
  EXPECT_EQ(cardTitles(), QStringList({"handed in"}));
}

TEST_F(SidebarTest, EachSortKeepsEntriesOfTheSameTimeInTheOrderTheyHad) {
  // With access refused no answer of the store replaces the handed list, so the order of the three
  // noon entries is the test's own.
  eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::event, eventkit::AuthorizationStatus::denied);
  initialEntries = {entryAt("noon A", berlin(2026, 3, 5, 12)), entryAt("morning", berlin(2026, 3, 5, 8)),
                    entryAt("noon B", berlin(2026, 3, 5, 12)), entryAt("evening", berlin(2026, 3, 5, 20)),
                    entryAt("noon C", berlin(2026, 3, 5, 12))};
  mount();
  advance(0.2);
  struct Case {
    SidebarToday::SortOrder order;
    QStringList titles;
  };
  // Noon A, B and C keep their order in both directions. Sorting upwards and then reversing would
  // give C, B, A in the descending case. Descending goes first because the sidebar starts with the
  // oldest on top and acts only on a changed order; this way both rounds bring a change.
  const Case cases[] = {
      {SidebarToday::SortOrder::descending, {"evening", "noon A", "noon B", "noon C", "morning"}},
      {SidebarToday::SortOrder::ascending, {"morning", "noon A", "noon B", "noon C", "evening"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.order));
    sidebar().sortOrder.set(c.order);
    host->settle();
    EXPECT_EQ(titlesOf(*sidebar().entries), c.titles);
    EXPECT_EQ(cardTitles(), c.titles);
  }
}

TEST_F(SidebarTest, AnUnreadableFileIsSkippedAndTheDayStillShows) {
  addEvent("Readable", berlin(2026, 3, 5, 12), 600);
  // The broken file goes into a calendar folder the writer has already made, so the store comes
  // across it while it reads the real ones.
  const QString folder = QDir(writer.calendarsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
  QFile broken(writer.calendarsFolder() + "/" + folder + "/broken.ics");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // It opens like a calendar, but its second line is no property and the closing END line is
  // missing, so it fails in parsing and not for want of a file.
  broken.write("BEGIN:VCALENDAR\nthis is no calendar\n");
  // Closing flushes the buffered text to disk before the sidebar reads the folder.
  broken.close();
  mount();
  advance(0.2);
  EXPECT_EQ(cardTitles(), QStringList({"Readable"}));
  EXPECT_FALSE(log.lines().filter("Skipping a calendar file that cannot be read: ").isEmpty())
      << log.lines().join("\n").toStdString();
}

TEST_F(SidebarTest, TheModeAndSortHandlersActOnANewValueOnly) {
  // Again the later one is added first, so "late" before "early" under the descending order is not
  // distinguishable from the order of adding, while the ascending check further down is.
  addEvent("late", berlin(2026, 3, 5, 20), 600);
  addEvent("early", berlin(2026, 3, 5, 7), 600);
  mount();
  advance(0.2);
  sidebar().sortOrder.set(SidebarToday::SortOrder::descending);
  host->settle();
  EXPECT_EQ(cardTitles(), QStringList({"late", "early"}));
  // After a change the previous value equals the current one, which is how the same value arriving
  // once more can be told from a new one.
  EXPECT_EQ(*sidebar().previousSortOrder, SidebarToday::SortOrder::descending);
  sidebar().sortOrder.set(SidebarToday::SortOrder::ascending);
  host->settle();
  EXPECT_EQ(cardTitles(), QStringList({"early", "late"}));

  // The guard: a value already acted on does nothing.
  sidebar().sortOrderChanged(SidebarToday::SortOrder::ascending);
  host->settle();
  EXPECT_EQ(cardTitles(), QStringList({"early", "late"}));

  addEvent("Fetched", berlin(2026, 3, 5, 12), 600);
  sidebar().displayMode.set(SidebarToday::DisplayMode::displayAll);
  // Runs what is due now without letting time pass: the new mode fetches by itself and does not
  // wait for the next tick.
  advance(0);
  EXPECT_EQ(cardTitles(), QStringList({"early", "Fetched", "late"}));
  EXPECT_EQ(*sidebar().previousDisplayMode, SidebarToday::DisplayMode::displayAll);
}

TEST_F(SidebarTest, SelectingAnEntryRefreshesItsPhotosAfterASecondAndRefetchesASecondLater) {
  mount();
  advance(0.2);
  const DiaryEntry a = entryAt("A", berlin(2026, 3, 5, 9));
  const DiaryEntry b = entryAt("B", berlin(2026, 3, 5, 10));
  // Counts over the whole log, which this test does not clear, so the expected numbers run on from
  // one selection to the next.
  auto refreshes = [this] { return log.lines().filter("Refreshing photos for entry date: ").size(); };
  creator->selectedEntry.set(a);
  host->settle();
  // One step short of the second: 0.9 s shows nothing yet, and the 0.1 s that follow complete it.
  advance(0.9);
  EXPECT_EQ(refreshes(), 0);
  advance(0.1);
  EXPECT_EQ(refreshes(), 1);
  EXPECT_EQ(sidebar().previousSelectedEntry->value().id, "A");
  // Added after the photo refresh, so only the refetch a second later can bring it in. The test is
  // then about 2 s old, far from the tick at 30 s.
  addEvent("Refetched", berlin(2026, 3, 5, 12), 600);
  advance(1.0);
  EXPECT_EQ(cardTitles(), QStringList({"Refetched"}));

  creator->selectedEntry.set(a); // unchanged: nothing
  creator->selectedEntry.set(std::nullopt);
  host->settle();
  advance(2);
  // Clearing the selection counts as no new entry, so the number stays at 1.
  EXPECT_EQ(refreshes(), 1);
  // The selection was empty in between, yet A is still the last entry acted on, so choosing it
  // again brings no refresh.
  creator->selectedEntry.set(a); // the same entry again
  host->settle();
  advance(2);
  EXPECT_EQ(refreshes(), 1);
  // B differs from A and refreshes, and A after B differs again: 1 + 1 + 1 makes the 3 below.
  creator->selectedEntry.set(b);
  host->settle();
  advance(2);
  creator->selectedEntry.set(a);
  host->settle();
  advance(2);
  EXPECT_EQ(refreshes(), 3);
}

// A title typed into the open entry changes the selected entry in place:
// the sidebar, which follows which entry is selected, is not evaluated again.
TEST_F(SidebarTest, AnEditOfTheSelectedEntryLeavesTheSidebarAndItsCardsAlone) {
  mount();
  advance(0.2);
  DiaryEntry a = entryAt("A", berlin(2026, 3, 5, 9));
  creator->selectedEntry.set(a);
  host->settle();
  // Lets the photo refresh after one second and the refetch after two go by, so that evaluations
  // counted later can come only from the edit.
  advance(2);
  int evaluated = 0;
  host->runtime().onEvaluated = [&](const ui::Node&) { ++evaluated; };
  // The id stays "A"; only the title changes, as it would while the user types.
  a.eventName += "!";
  creator->selectedEntry.set(a);
  host->settle();
  EXPECT_EQ(evaluated, 0);
  // The counter-check: an entry with another id does cause an evaluation, so the zero above is not
  // due to a counter that never runs.
  creator->selectedEntry.set(entryAt("B", berlin(2026, 3, 5, 10)));
  host->settle();
  EXPECT_GT(evaluated, 0);
  // The callback refers to the local counter, and the host lives on until the fixture is torn
  // down, so it must be taken off before the counter goes out of scope.
  host->runtime().onEvaluated = nullptr;
}

// --- the add popover -------------------------------------------------------------

TEST_F(SidebarTest, TheAddButtonsSwitchAtOnceAndPostTheirNotificationLater) {
  struct Case {
    QString button;
    QString notification;
    bool reminder;
  };
  // The third value is what `showReminder` must hold after the tap: true for "Reminder" alone.
  const Case cases[] = {{"New Orvel", NotificationName::triggerNewOrvel, false},
                        {"Reminder", NotificationName::triggerNewReminder, true},
                        {"Event", NotificationName::triggerNewEvent, false}};
  mount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button.toStdString());
    // Every case starts from values the tap has to change or must leave alone: tab 1 becomes 0,
    // screen 2 becomes 1. Without this the second and third cases would pass on what the first one
    // wrote.
    creator->selectedTab.set(1);
    creator->screenNumber.set(2);
    creator->showReminder.set(false);
    posted.clear();
    ASSERT_TRUE(host->tap("Add"));
    // The buttons of the cases live in the popover, so it has to be up before they can be tapped.
    ASSERT_EQ(host->presentations().size(), 1u);
    ASSERT_TRUE(host->tap(c.button));
    EXPECT_TRUE(host->presentations().empty());
    EXPECT_EQ(creator->selectedTab.get(), 0);
    EXPECT_EQ(creator->screenNumber.get(), 1);
    EXPECT_EQ(creator->showReminder.get(), c.reminder);
    EXPECT_TRUE(creator->showLeftColumn.get()) << "the wide layout leaves the columns";
    // The popover is closed and the switches are written before anything is posted, so whoever
    // hears the notification finds the new screen values in place.
    EXPECT_TRUE(posted.isEmpty());
    advance(0.1);
    EXPECT_EQ(posted, QStringList({c.notification}));
  }
}

TEST_F(SidebarTest, ThePhonesNewEntryButtonHidesTheSidebar) {
  mount(Idiom::phone);
  EXPECT_EQ(host->text("Add"), nullptr);
  ASSERT_TRUE(host->tap(host->symbol("plus.circle")));
  // The creator starts with the left column shown and the middle one hidden, so both flags have to
  // flip. In the wide layout the same action leaves the left column as it is.
  EXPECT_FALSE(creator->showLeftColumn.get());
  EXPECT_TRUE(creator->showMiddleColumn.get());
  EXPECT_EQ(creator->screenNumber.get(), 1);
  advance(0.1);
  EXPECT_EQ(posted, QStringList({NotificationName::triggerNewOrvel}));
}

// --- the calendar chooser ----------------------------------------------------------

TEST_F(SidebarTest, TheChooserTicksTheSelectionAndEachChangeRefetchesAllCalendars) {
  addEvent("Today", berlin(2026, 3, 5, 12), 600);
  // A second calendar makes the difference visible between "all calendars" and "the one still
  // ticked".
  eventkit::Calendar second = eventkit::Calendar::calendarForEntityType(eventkit::EntityType::event, writer);
  second.title = "Work";
  ASSERT_TRUE(writer.saveCalendar(second, true).ok());
  mount();
  advance(0.2);
  // The calendar of the added event and "Work": the appear chain has selected both.
  ASSERT_EQ(creator->selectedCalendars.get().size(), 2u);

  ASSERT_TRUE(host->tap("Select Calendars"));
  ASSERT_EQ(host->presentations().size(), 1u);
  EXPECT_EQ(host->all([](const Node& n) { return n.primitive().role() == "image" && n.primitive().label() == "checkmark"; })
                .size(),
            2u);
  // Identifies the chooser before the tap. Unticking "Work" calls the sidebar's calendar step,
  // which writes both calendars back to the creator. A chooser made anew from that binding would
  // show two ticks again; the kept one still has the user's single tick, hence 2 in the creator
  // and 1 in the chooser.
  const auto* before = host->tree().view<eventkitui::CalendarChooserView>()->chooser.get();
  ASSERT_TRUE(host->tap("Work"));
  EXPECT_EQ(before, host->tree().view<eventkitui::CalendarChooserView>()->chooser.get());
  EXPECT_EQ(creator->selectedCalendars.get().size(), 2u) << "the calendar step selects all again";
  EXPECT_EQ(host->tree().view<eventkitui::CalendarChooserView>()->chooser->selectedCalendars().size(), 1u);
  EXPECT_EQ(host->all([](const Node& n) { return n.primitive().role() == "image" && n.primitive().label() == "checkmark"; })
                .size(),
            1u)
      << "the chooser on screen keeps the user's ticks";

  // Leaving by "Cancel" must also put the creator's flag back to false, for a flag left at true
  // would show no change on the next tap and the chooser could not be opened again.
  ASSERT_TRUE(host->tap("Cancel"));
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_FALSE(creator->showingCalendarChooser.get());
  ASSERT_TRUE(host->tap("Select Calendars"));
  EXPECT_EQ(host->presentations().size(), 1u) << "opens again";
  ASSERT_TRUE(host->tap("Done"));
  EXPECT_TRUE(host->presentations().empty());
}

TEST_F(SidebarTest, TheChooserWritesEachChangeBeforeCallingItsHandler) {
  // Shared between the binding's two closures and the handler, so the handler reads what the
  // binding wrote last.
  auto chosen = std::make_shared<std::vector<eventkit::Calendar>>(AuthorizationManager::shared()->eventStore().calendarsForEntityType(eventkit::EntityType::event));
  QList<size_t> seenByHandler;
  CalendarChooserView view{
      .selectedCalendars = Binding<std::vector<eventkit::Calendar>>([chosen] { return *chosen; },
                                                                    [chosen](const auto& value) { *chosen = value; }),
      .onSelectionChange = [&] { seenByHandler << chosen->size(); }};
  ui::TestHost chooser(view, {.size = {400, 600}});
  ASSERT_TRUE(chooser.tap("Calendar"));
  ASSERT_TRUE(chooser.tap("Calendar"));
  // The list starts with one calendar. The first tap unticks it and the handler sees 0, the second
  // ticks it and the handler sees 1. Called before the write, the handler would have seen 1 and
  // then 0.
  EXPECT_EQ(seenByHandler, QList<size_t>({0, 1})) << "one call per tick, after the write";
}

// --- the search sheet ---------------------------------------------------------------

TEST_F(SidebarTest, ASearchShowsItsResultsNewestFirstAndAChosenOneOpensTheEditor) {
  // Two of the three titles contain the query, one of them with a capital R, so the match cannot
  // depend on case. The older one is added first, and the results must turn the two around.
  addEvent("Walk by the river", berlin(2026, 2, 1, 9), 600, "river");
  addEvent("River again", berlin(2026, 3, 1, 9), 600);
  addEvent("Unrelated", berlin(2026, 3, 2, 9), 600);
  mount();
  advance(0.2);
  search->searchText.set("river");
  host->settle();
  ASSERT_TRUE(host->tap(host->symbol("magnifyingglass")));
  // The sheet is up and marked as loading straight after the tap, before any time has passed on
  // the clock.
  EXPECT_TRUE(search->isSheetLoading.get());
  EXPECT_TRUE(search->showingSearchResults.get());
  EXPECT_FALSE(search->showSearchPopover.get());
  EXPECT_NE(host->text("Searching..."), nullptr);
  // Two waits of 0.1 s lie between the tap and the answer: one before the search starts and one
  // before it asks the store.
  advance(0.2);
  EXPECT_FALSE(search->isSheetLoading.get());
  EXPECT_EQ(titlesOf(sidebar().searchResults.get()), QStringList({"River again", "Walk by the river"}));
  // The log gives only the length of the query, 5 for "river", and not its text.
  EXPECT_TRUE(log.contains("Search button pressed. Query: <private: 5 chars>")) << log.lines().join("\n").toStdString();

  ASSERT_TRUE(host->tap(host->textContaining("River again")));
  advance(0.6);
  EXPECT_EQ(creator->selectedEntry.get()->eventName, "River again");
  EXPECT_FALSE(search->showingSearchResults.get());
  EXPECT_EQ(creator->selectedTab.get(), 0);
  EXPECT_EQ(creator->screenNumber.get(), 2);
  EXPECT_EQ(search->searchText.get(), "");
  // Opening a result also resets the search: the text and the list are empty, so the next sheet
  // does not begin with old results.
  EXPECT_TRUE(sidebar().searchResults->empty());
}

TEST_F(SidebarTest, TheSheetsStatesAndButtons) {
  mount();
  advance(0.2);
  // No event exists in this test, so the query finds nothing and the sheet reaches its empty
  // state.
  search->searchText.set("nothing");
  host->settle();
  ASSERT_TRUE(host->tap(host->symbol("magnifyingglass")));
  advance(0.2);
  EXPECT_NE(host->textContaining("No search results found."), nullptr) << "the empty state";
  EXPECT_NE(host->text("New Search"), nullptr);
  ASSERT_TRUE(host->tap("Try Again?"));
  EXPECT_TRUE(search->isSheetLoading.get());
  EXPECT_NE(host->text("Searching..."), nullptr);
  // Trying again skips the wait before the search starts, so 0.1 s is enough here where a tap on
  // the magnifying glass needs 0.2.
  advance(0.1);
  EXPECT_FALSE(search->isSheetLoading.get());
  ASSERT_TRUE(host->tap("New Search"));
  EXPECT_TRUE(search->showSearchPopover.get());
  EXPECT_EQ(search->searchText.get(), "");
  // This text alone would not tell the states apart, because the empty state has a "New Search"
  // too. The missing "No search results found." in the next check does.
  EXPECT_NE(host->text("New Search"), nullptr);
  EXPECT_EQ(host->textContaining("No search results found."), nullptr) << "the new-search state";

  // Closing by the system runs the full reset.
  search->searchText.set("kept?");
  host->dismissTop();
  EXPECT_FALSE(search->showingSearchResults.get());
  EXPECT_FALSE(search->showSearchPopover.get());
  EXPECT_FALSE(search->isSheetLoading.get());
  EXPECT_EQ(search->searchText.get(), "");
}

// Each button of the results sheet against the flag table: what it writes,
// and what it leaves as the search left it.
TEST_F(SidebarTest, TheSheetsButtonsWriteTheirFlags) {
  addEvent("Walk by the river", berlin(2026, 3, 1, 9), 600);
  struct Case {
    const char* query;
    const char* button;
    bool loading, showing, popover;
    QString text;
    bool resultsEmpty;
  };
  // The query picks the state of the sheet: "river" finds the one event and shows results,
  // "nothing" shows the empty state. Of the four buttons only "Try Again?" keeps the query and
  // goes back to loading. "Close" is the one that takes the sheet away, and both "New Search"
  // buttons clear the text but leave the sheet up with the popover flag set.
  const Case cases[] = {
      {"river", "New Search", false, true, true, "", true},      // the bottom row's
      {"river", "Close", false, false, false, "", true},
      {"nothing", "Try Again?", true, true, false, "nothing", true},
      {"nothing", "New Search", false, true, true, "", true},    // the empty state's
  };
  mount();
  advance(0.2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " / " + c.button);
    search->searchText.set(c.query);
    host->settle();
    ASSERT_TRUE(host->tap(host->symbol("magnifyingglass")));
    advance(0.2);
    // The search must have finished before the button is tapped; otherwise a false loading flag
    // afterwards would say nothing about the button.
    ASSERT_FALSE(search->isSheetLoading.get());
    ASSERT_EQ(sidebar().searchResults->empty(), QString(c.query) == "nothing");
    ASSERT_TRUE(host->tap(c.button));
    EXPECT_EQ(search->isSheetLoading.get(), c.loading);
    EXPECT_EQ(search->showingSearchResults.get(), c.showing);
    EXPECT_EQ(search->showSearchPopover.get(), c.popover);
    EXPECT_EQ(search->searchText.get(), c.text);
    EXPECT_EQ(sidebar().searchResults->empty(), c.resultsEmpty);
    // Lets a retried search finish, so it cannot answer into the next case.
    advance(0.2);
    if (search->showingSearchResults.get()) host->dismissTop(); // the next case opens it afresh
  }
}

TEST_F(SidebarTest, OnlyTheLatestSearchAnswersEvenThroughARebuild) {
  addEvent("First match", berlin(2026, 3, 1, 9), 600);
  addEvent("Second match", berlin(2026, 3, 2, 9), 600);
  mount();
  advance(0.2);
  search->searchText.set("First");
  host->settle();
  // Started on the sidebar value mounted now, while the second search below starts on the one made
  // by the redraw. The second must still retire the first, so the mark of the latest search has to
  // outlast a single sidebar value.
  sidebar().performSearch();
  search->searchText.set("Second");
  creator->rebuilds.set(1); // the main screen redraws: a new sidebar value and store
  host->settle();
  sidebar().performSearch();
  host->settle();
  // Enough for both searches to reach the store, since performSearch() asks it after 0.1 s. The
  // clock has not moved between the two calls.
  advance(0.1);
  EXPECT_EQ(titlesOf(sidebar().searchResults.get()), QStringList({"Second match"}));
  // The retired search must not leave the sheet loading, and the latest one has to end it.
  EXPECT_FALSE(search->isSheetLoading.get());
  EXPECT_EQ(host->text("Searching..."), nullptr);
}

// Each search reads the query when it asks the store, 0.1 s after it starts;
// the store's contents change between the two asks, so the two answers differ.
TEST_F(SidebarTest, AStaleAnswerArrivingBeforeTheLatestWritesNothing) {
  addEvent("First match", berlin(2026, 3, 1, 9), 600);
  mount();
  advance(0.2);
  search->searchText.set("match");
  host->settle();
  sidebar().performSearch(); // asks the store 0.1 s from now
  advance(0.05);
  sidebar().performSearch(); // the latest: asks 0.05 s after the first
  // The clock is now 0.12 s after the first search began. The first asked the store at 0.10 and
  // the latest will ask at 0.15, so this moment lies between the two.
  advance(0.07);
  // The first search has answered; the sheet still waits for the latest.
  EXPECT_TRUE(log.contains("Searching for: <private: 5 chars>"));
  // The one event matches "match", so the first search did find something. An empty list here
  // means its answer was dropped, not that there was none.
  EXPECT_TRUE(sidebar().searchResults->empty());
  EXPECT_TRUE(search->isSheetLoading.get());
  EXPECT_NE(host->text("Searching..."), nullptr);
  EXPECT_TRUE(log.lines().filter("Search results received: ").isEmpty());
  // Present only for the second ask. Results that include it must come from the latest search.
  addEvent("Second match", berlin(2026, 3, 2, 9), 600);
  // Brings the clock to 0.17 s, past the latest search's ask at 0.15.
  advance(0.05);
  EXPECT_EQ(titlesOf(sidebar().searchResults.get()), QStringList({"Second match", "First match"}));
  EXPECT_FALSE(search->isSheetLoading.get());
  // Two searches ran, but only one may report results.
  EXPECT_EQ(log.lines().filter("Search results received: ").size(), 1);
}

// A search closed before it answers is retired: the reset's empty query,
// which matches every entry, never becomes the results, and the toolbar's
// Search then opens on a new search.
TEST_F(SidebarTest, ASearchClosedBeforeItAnswersLeavesNoResults) {
  addEvent("Walk by the river", berlin(2026, 3, 1, 9), 600);
  addEvent("Unrelated", berlin(2026, 3, 2, 9), 600);
  struct Case {
    const char* way;
    double after; // seconds after the submit: before the search starts, before it asks the store
  };
  // Each way of closing is tried in both waits of a submitted search: at 0.05 s it has not
  // started, and at 0.15 s it has started but asks the store only at 0.2 s.
  const Case cases[] = {{"Close", 0.05}, {"Close", 0.15}, {"Esc", 0.05},
                        {"Esc", 0.15},   {"swipe", 0.05}, {"swipe", 0.15}};
  mount();
  advance(0.2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.way) + " at " + std::to_string(c.after));
    search->searchText.set("river");
    host->settle();
    ASSERT_TRUE(host->tap(host->symbol("magnifyingglass")));
    advance(c.after);
    ASSERT_EQ(host->presentations().size(), 1u);
    if (c.way == std::string("Close")) ASSERT_TRUE(host->tap("Close"));
    else if (c.way == std::string("Esc")) ASSERT_TRUE(host->pressKey(Qt::Key_Escape));
    else host->dismissTop();
    ASSERT_TRUE(host->presentations().empty());
    // Well past the 0.2 s a live search would need, so an answer still to come would have arrived
    // by now.
    advance(1.0);
    EXPECT_TRUE(sidebar().searchResults->empty());
    EXPECT_TRUE(log.lines().filter("Search results received: ").isEmpty());
    EXPECT_FALSE(search->showingSearchResults.get());
    EXPECT_FALSE(search->isSheetLoading.get());

    // The toolbar's Search, step by step.
    search->showingSearchResults.set(true);
    advance(0.1);
    search->showSearchPopover.set(true);
    search->searchText.set(QString());
    advance(0.1);
    search->isSheetLoading.set(false);
    advance(0.1);
    // The sheet shows a new search only because the results are empty and nothing is loading;
    // entries left by the closed search would turn up here as cards.
    EXPECT_EQ(sidebar().sheetState(), SidebarToday::SheetState::newSearch);
    EXPECT_NE(host->text("New Search"), nullptr);
    EXPECT_EQ(host->textContaining("Unrelated"), nullptr) << "no result card";
    EXPECT_EQ(host->textContaining("Walk by the river"), nullptr) << "no result card";
    host->dismissTop();
    // The check for result lines reads the whole captured log, so the next case needs an empty
    // one.
    log.clear();
  }
}

// The sheet's own search field takes the keyboard focus whenever the sheet
// turns to a new search: from the toolbar, and from either "New Search".
TEST_F(SidebarTest, ANewSearchFocusesTheSheetsField) {
  addEvent("Walk by the river", berlin(2026, 3, 1, 9), 600);
  mount();
  advance(0.2);
  // The sidebar has a text field of its own under the sheet. Comparing each field's surface with
  // the topmost presentation picks the sheet's, and gives null while no sheet is up.
  const auto sheetsField = [&]() -> Node* {
    if (host->presentations().empty()) return nullptr;
    const auto fields = host->all([&](const Node& node) {
      return node.primitive().role() == QLatin1String("textField") && &node.surface() == host->presentations().back();
    });
    return fields.empty() ? nullptr : fields.front();
  };
  EXPECT_EQ(host->runtime().focusedNode(), nullptr) << "the sidebar's own field waits for a click";

  search->showingSearchResults.set(true); // the toolbar's Search, step by step
  advance(0.1);
  search->showSearchPopover.set(true);
  search->searchText.set(QString());
  advance(0.1);
  search->isSheetLoading.set(false);
  advance(0.1);
  ASSERT_NE(sheetsField(), nullptr);
  EXPECT_EQ(host->runtime().focusedNode(), sheetsField());

  for (const char* query : {"river", "nothing"}) { // the bottom row's and the empty state's "New Search"
    SCOPED_TRACE(query);
    // The new search before this has emptied the query, so what is typed here is the whole of it.
    host->type(sheetsField(), query);
    ASSERT_TRUE(host->tap(host->symbol("magnifyingglass"))); // the sheet's own
    advance(0.3);
    // Makes sure that the round goes through the button it means: "river" leads to the results
    // with their bottom row, "nothing" to the empty state.
    ASSERT_EQ(sidebar().sheetState(), QString(query) == "river" ? SidebarToday::SheetState::results
                                                                 : SidebarToday::SheetState::empty);
    // The field may still hold the focus from the typing. Taken away by hand, it can come back
    // only through "New Search".
    host->runtime().setFocus(nullptr);
    ASSERT_TRUE(host->tap("New Search"));
    ASSERT_NE(sheetsField(), nullptr);
    EXPECT_EQ(host->runtime().focusedNode(), sheetsField());
  }
}

TEST_F(SidebarTest, SearchTextIsTakenLiterally) {
  addEvent("Star *", berlin(2026, 3, 1, 9), 600);
  addEvent("Paren (", berlin(2026, 3, 2, 9), 600);
  mount();
  advance(0.2);
  // As a wildcard "*" would match both titles, and as a regular expression "(" alone is not valid.
  // Taken literally, each finds just the title that contains it. The empty query is contained in
  // every title and finds both.
  for (const QString query : {"*", "(", ""}) {
    search->searchText.set(query);
    host->settle();
    sidebar().performSearch();
    advance(0.1);
    const QStringList found = titlesOf(sidebar().searchResults.get());
    if (query.isEmpty()) EXPECT_EQ(found.size(), 2);
    else EXPECT_EQ(found, QStringList({query == "*" ? "Star *" : "Paren ("}));
  }
}

// --- the day list ---------------------------------------------------------------------

// The cards open entries through the entry switch: its keeper (the editor's,
// here one of the test's) is asked first, and only its yes opens the card.
TEST_F(SidebarTest, TapsOpenEntriesOneAtATimeThroughTheEntrySwitch) {
  addEvent("Alpha", berlin(2026, 3, 5, 8), 600);
  addEvent("Beta", berlin(2026, 3, 5, 9), 600);
  int asked = 0;
  // Says yes at once and counts how often it was asked, which shows the taps that went past the
  // switch.
  auto keeper = std::make_shared<EntrySwitch::Keeper>([&asked](EntrySwitch::Answer answer) {
    ++asked;
    answer(true);
  });
  EntrySwitch::shared()->attach(keeper);
  mount();
  advance(0.2);
  ASSERT_EQ(cardTitles(), QStringList({"Alpha", "Beta"}));

  ASSERT_TRUE(host->tap("Alpha"));
  advance(1.0);
  EXPECT_EQ(creator->selectedEntry.get()->eventName, "Alpha");
  EXPECT_EQ(creator->screenNumber.get(), 2);
  EXPECT_FALSE(creator->done.get());
  EXPECT_EQ(creator->selectedTab.get(), 0);
  EXPECT_EQ(asked, 1);

  // The open entry: nothing asked, the screen writes still run.
  creator->screenNumber.set(1);
  ASSERT_TRUE(host->tap("Alpha"));
  advance(1.0);
  EXPECT_EQ(creator->screenNumber.get(), 2);
  EXPECT_EQ(asked, 1);

  // Another entry, with the AI switch on: off first, then asked and opened;
  // a second tap meanwhile is ignored.
  creator->isAiOn.set(true);
  // Alpha is tapped while Beta is still being opened. Were the second tap not ignored, Alpha would
  // be asked for as well and `asked` would reach 3.
  ASSERT_TRUE(host->tap("Beta"));
  ASSERT_TRUE(host->tap("Alpha"));
  advance(1.0);
  EXPECT_FALSE(creator->isAiOn.get());
  // Switching the AI off comes before the opening, so this tap gets 0.1 s more than the plain ones
  // above.
  advance(0.1);
  EXPECT_EQ(creator->selectedEntry.get()->eventName, "Beta");
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(log.lines().filter("Saving entry: ").isEmpty()) << "the cards save nothing themselves";
}

// The main screen makes a new sidebar value at each of its redraws; the
// cards of an unchanged day are kept, and still act and follow the selection.
TEST_F(SidebarTest, CardsKeptThroughRebuildsStillOpenAndFollowTheSelection) {
  addEvent("Alpha", berlin(2026, 3, 5, 8), 600);
  const eventkit::EventPtr beta = addEvent("Beta", berlin(2026, 3, 5, 9), 600);
  mount();
  advance(0.2);
  // Reads the flag from the mounted cards themselves, so a kept card that missed a change of
  // selection would show up here.
  const auto selected = [this] {
    QStringList titles;
    for (const Node* node : host->tree().all([](const Node& n) { return n.primitive().type() == typeid(EntryView); })) {
      const EntryView& card = static_cast<const detail::ViewPrimitive<EntryView>&>(node->primitive()).view();
      if (card.state.isSelected) titles << card.state.entry.get().eventName;
    }
    return titles;
  };
  // The cards were built under the earlier sidebar value. The tap that follows has to work through
  // that redraw.
  creator->rebuilds.set(1);
  host->settle();
  ASSERT_TRUE(host->tap("Alpha"));
  advance(1.0);
  EXPECT_EQ(creator->selectedEntry.get()->eventName, "Alpha");
  EXPECT_EQ(selected(), QStringList({"Alpha"}));
  creator->rebuilds.set(2);
  // The shared list has the oldest first, so its last entry is Beta. The selection is changed
  // together with a rebuild and without a tap.
  creator->selectedEntry.set(AuthorizationManager::shared()->entries.get().back());
  host->settle();
  EXPECT_EQ(selected(), QStringList({"Beta"}));
  // A changed entry shows once the list is fetched again.
  beta->title = "Beta, renamed";
  ASSERT_TRUE(writer.saveEvent(beta, eventkit::Span::thisEvent).ok());
  creator->rebuilds.set(3);
  // The rebuild alone fetches nothing; the tick within these 30 s does.
  advance(30);
  EXPECT_EQ(cardTitles(), QStringList({"Alpha", "Beta, renamed"}));
}

TEST_F(SidebarTest, ARefusedKeepingLeavesTheOpenEntryOpen) {
  addEvent("Alpha", berlin(2026, 3, 5, 8), 600);
  addEvent("Beta", berlin(2026, 3, 5, 9), 600);
  // The keeper reads this each time it is asked, so one keeper can say yes to Alpha, no to Beta
  // and then yes to Beta.
  bool keeps = true;
  auto keeper =
      std::make_shared<EntrySwitch::Keeper>([&keeps](EntrySwitch::Answer answer) { answer(keeps); });
  EntrySwitch::shared()->attach(keeper);
  mount();
  advance(0.2);
  ASSERT_TRUE(host->tap("Alpha"));
  advance(1.0);
  keeps = false; // the editor's save of its typed texts was refused
  ASSERT_TRUE(host->tap("Beta"));
  advance(1.1);
  EXPECT_EQ(creator->selectedEntry.get()->eventName, "Alpha") << "the open entry stays";
  // Taps are ignored while this is set. If a refusal left it set, the second tap on Beta below
  // would do nothing.
  EXPECT_FALSE(host->tree().view<DayDisclosureGroupToday>()->isLoading.get()) << "the tap guard is released";
  keeps = true;
  ASSERT_TRUE(host->tap("Beta"));
  advance(1.1);
  EXPECT_EQ(creator->selectedEntry.get()->eventName, "Beta");
}

TEST_F(SidebarTest, ACardsLockShowsTheEntrysTextLines) {
  addEvent("Morning walk", berlin(2026, 3, 5, 8), 1800,
           "First line of the walk\nSecond line about the #garden\n\nOrvel Reference Topic Tags:   \n >>>> #Journal");
  creator->isNoteIcon.set(false); // as the main screen starts
  for (const Idiom idiom : {Idiom::mac, Idiom::pad, Idiom::phone}) {
    SCOPED_TRACE(int(idiom));
    mount(idiom);
    advance(0.2);
    ASSERT_NE(host->text("Morning walk"), nullptr);
    EXPECT_NE(host->text("8:00 AM"), nullptr);
    EXPECT_EQ(host->textContaining("First line of the walk"), nullptr) << "the text waits behind the lock";
    ASSERT_TRUE(host->tap(host->symbol("lock")));
    // The event's text goes on with a blank line and the block of topic tags. The card shows what
    // stands before that block, with one line break left at the end. The "#garden" inside the
    // second line is part of the text and stays.
    const Node* text = host->text("First line of the walk\nSecond line about the #garden\n");
    ASSERT_NE(text, nullptr) << host->tree().texts().join(" | ").toStdString();
    // One line would fit in 20 points, so a greater height means that the second is not cut off.
    EXPECT_GT(host->frame(text).height(), 20) << "both lines have room";
    host.reset();
  }
  // The switch of the creator opens every card.
  creator->isNoteIcon.set(true);
  mount();
  advance(0.2);
  EXPECT_NE(host->textContaining("First line of the walk"), nullptr);
}

TEST_F(SidebarTest, ADayWithoutEntriesShowsItsDateAndNoCards) {
  // A neighbour on either side, so the empty day is not just an empty list, and both must be kept
  // out of it.
  addEvent("Yesterday", berlin(2026, 3, 4, 8), 600);
  addEvent("Tomorrow", berlin(2026, 3, 6, 8), 600);
  for (const Idiom idiom : {Idiom::mac, Idiom::phone}) {
    SCOPED_TRACE(int(idiom));
    mount(idiom);
    advance(0.2);
    EXPECT_TRUE(cardTitles().isEmpty());
    EXPECT_EQ(sidebar().todaysDayGroup().id, "Mar 5, 2026");
    EXPECT_NE(host->text("Thu"), nullptr);
    EXPECT_NE(host->text("Mar"), nullptr);
    EXPECT_NE(host->text("5"), nullptr);
    // No placeholder text: the day list holds nothing at all.
    const Node* day = host->tree().all([](const Node& n) { return n.primitive().type() == typeid(DayDisclosureGroupToday); })
                          .front();
    EXPECT_TRUE(textsUnder(*day).isEmpty());
    ASSERT_TRUE(host->tap(host->symbol("chevron.right")));
    // No time passes after the tap: tomorrow's entry is already in the sidebar's list, and
    // stepping to another day only picks from it.
    EXPECT_EQ(cardTitles(), QStringList({"Tomorrow"}));
    // The next idiom mounts a new tree, which starts on today again and not on the day stepped to.
    host.reset();
  }
}

TEST_F(SidebarTest, OnThePhoneASwitchTogglesTheColumns) {
  addEvent("Alpha", berlin(2026, 3, 5, 8), 600);
  mount(Idiom::phone);
  advance(0.2);
  ASSERT_TRUE(host->tap("Alpha"));
  advance(1.0);
  // Both flags are the reverse of what the creator starts with: opening an entry on the phone
  // takes the list away and brings the middle column in.
  EXPECT_FALSE(creator->showLeftColumn.get());
  EXPECT_TRUE(creator->showMiddleColumn.get());
}

// --- layouts ----------------------------------------------------------------------------

TEST_F(SidebarTest, EachIdiomHasItsLayout) {
  addEvent("Alpha", berlin(2026, 3, 5, 8), 600);
  for (const Idiom idiom : {Idiom::mac, Idiom::pad, Idiom::phone}) {
    SCOPED_TRACE(int(idiom));
    mount(idiom);
    advance(0.2);
    EXPECT_NE(host->text("Alpha"), nullptr);
    EXPECT_NE(host->role("textField"), nullptr) << "the search field";
    // The phone lacks the three titled buttons. Its date and new-entry buttons are found by their
    // symbols instead, "calendar" and "plus.circle".
    const bool phone = idiom == Idiom::phone;
    EXPECT_EQ(host->text("Add") != nullptr, !phone);
    EXPECT_EQ(host->text("Select Calendars") != nullptr, !phone);
    EXPECT_EQ(host->text("Date") != nullptr, !phone);
    EXPECT_NE(host->text("Thu"), nullptr);
    host.reset();
  }
}

// The wide layout's day steps: each chevron on a pill of 5 points in the
// grouped background over white, 5 points plus the stack's spacing away from
// the date; the date block's weekday and month pulled 5 points left, and
// its day number at 60 points, rounded and bold, raised 15 points under them.
TEST_F(SidebarTest, TheWideDateRowsPillsAndDayNumber) {
  mount();
  advance(0.2);
  // Drawn at scale 1, so the frames' points can be used directly as pixel positions.
  const QImage image = host->render(1);
  const QColor grouped = QColor::fromRgb(242, 242, 247);
  const QRectF left = host->frame(host->symbol("chevron.left"));
  const QRectF right = host->frame(host->symbol("chevron.right"));
  // The pill reaches 5 points beyond the chevron, so 3 points out is still on it and 7 points out
  // is past it. Both probes lie on the outer sides, away from the date.
  for (const auto& [inside, outside] :
       {std::pair{left.left() - 3, left.left() - 7}, {right.right() + 3, right.right() + 7}}) {
    EXPECT_EQ(image.pixelColor(int(inside), int(left.center().y())), grouped) << inside;
    EXPECT_EQ(image.pixelColor(int(outside), int(left.center().y())), QColor(Qt::white)) << outside;
  }
  const QRectF weekday = host->frame(host->text("Thu"));
  const QRectF month = host->frame(host->text("Mar"));
  const QRectF number = host->frame(host->text("5"));
  const double spacing = 8; // the stacks' default spacing
  // The pill's 5 points plus the spacing of 8, less the 5 the weekday is pulled left: 8 points
  // remain between chevron and weekday.
  EXPECT_DOUBLE_EQ(weekday.left() - left.right(), 5 + spacing - 5);
  // The month is pulled left as well, so of the spacing of 8 only 3 points are left.
  EXPECT_DOUBLE_EQ(month.left() - weekday.right(), spacing - 5);
  // A box of 60 points that starts 8 below the weekday and is raised by 15 has its centre at 8 -
  // 15 + 30, which is 23 points under the weekday's bottom.
  EXPECT_DOUBLE_EQ(number.center().y(), weekday.bottom() + spacing - 15 + 60 / 2.0);
  const QFont font = host->font(host->text("5"));
  // Qt reports a pixel size of -1 for a font set in points, so the size is taken from whichever of
  // the two was set.
  EXPECT_EQ(font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF(), 60);
  EXPECT_EQ(font.weight(), QFont::Bold);
  EXPECT_EQ(font.family(), host->font(host->text("Thu")).family()) << "the rounded design";
}

// The date popover stacks the logo, its title, the centred calendar and the
// centred "Close" top to bottom.
TEST_F(SidebarTest, TheDatePopoverStacksItsPartsCentred) {
  mount();
  advance(0.2);
  ASSERT_TRUE(host->tap("Date"));
  const QRectF popover = host->presentations().back()->frame();
  const QRectF title = host->frame(host->text("Select Date"));
  const QRectF picker = host->frame(host->role("datePicker"));
  const QRectF close = host->frame(host->text("Close"));
  // The parts may touch but not overlap.
  EXPECT_LE(title.bottom(), picker.top());
  EXPECT_LE(picker.bottom(), close.top());
  // The parts' frames are measured from the popover's own left edge, so the middle is half its
  // width and not the centre of its frame in the window.
  for (const QRectF& part : {title, picker, close}) EXPECT_DOUBLE_EQ(part.center().x(), popover.width() / 2);
}

// The phone's date popover offers the medium and large sizes.
TEST_F(SidebarTest, ThePhonesDatePopoverOffersMediumAndLarge) {
  mount(Idiom::phone);
  advance(0.2);
  ASSERT_TRUE(host->tap(host->symbol("calendar")));
  ASSERT_EQ(host->presentations().size(), 1u);
  // The comparison includes the order: medium first, then large.
  EXPECT_EQ(host->presentations().back()->detents(),
            (std::vector<PresentationDetent>{PresentationDetent::medium, PresentationDetent::large}));
}

// A flexible space keeps the results sheet's button row at the bottom of its
// 800 points, whatever its state shows.
TEST_F(SidebarTest, TheResultsSheetsCloseSitsAtItsBottom) {
  mount();
  advance(0.2);
  search->searchText.set("nothing");
  host->settle();
  ASSERT_TRUE(host->tap(host->symbol("magnifyingglass")));
  advance(0.2);
  ASSERT_NE(host->textContaining("No search results found."), nullptr);
  const QRectF sheet = host->presentations().back()->frame();
  // The content is 800 points high around the sheet's centre, so it ends 400 below it. The text of
  // "Close" ends 16 + 5 = 21 points above that.
  const double contentBottom = sheet.center().y() + 800 / 2.0;
  EXPECT_DOUBLE_EQ(host->frame(host->text("Close")).bottom(), contentBottom - 16 - 5)
      << "the row's padding and the pill's";
}

// In a window lower than the sheet's 800 points the sheet fits the window
// and scrolls, so its "Close" can be reached on every idiom.
TEST_F(SidebarTest, InALowWindowTheResultsSheetScrollsToClose) {
  for (const Idiom idiom : {Idiom::mac, Idiom::pad, Idiom::phone}) {
    SCOPED_TRACE(int(idiom));
    // 100 points lower than the content of the sheet, so part of it has to lie out of sight.
    mount(idiom, {420, 700});
    advance(0.2);
    search->searchText.set("nothing");
    host->settle();
    ASSERT_TRUE(host->tap(host->symbol("magnifyingglass")));
    advance(0.2);
    ASSERT_NE(host->textContaining("No search results found."), nullptr);
    const QRectF sheet = host->presentations().back()->frame();
    EXPECT_LE(sheet.bottom(), 700);
    // text() finds nothing that is scrolled out of view, so null here shows that the sheet really
    // needs scrolling.
    EXPECT_EQ(host->text("Close"), nullptr) << "below the window at first";
    // The sheet lacks about 100 points, so 400 is more than enough to reach its end.
    host->scroll(host->textContaining("No search results found."), 400);
    ASSERT_NE(host->text("Close"), nullptr);
    EXPECT_LE(host->frame(host->text("Close")).bottom(), sheet.bottom());
    ASSERT_TRUE(host->tap("Close"));
    EXPECT_TRUE(host->presentations().empty());
  }
}

// In the left column at its widest (280 points, 260 inside its padding) a
// card's topic name and its Well-Being marker each keep to one line.
TEST_F(SidebarTest, ACardsTopicNameKeepsToOneLineInTheColumn) {
  // The two events name the topic in different ways, one in a block of tags and the other on an
  // "Orvel Reference:" line, so each kind of marker is measured once.
  addEvent("Walk", berlin(2026, 3, 5, 8), 600,
           "By the river.\n\nOrvel Reference Topic Tags:   \n >>>> #Well-Being\n > #Health\n_____________________");
  addEvent("Rest", berlin(2026, 3, 5, 9), 600, "A quiet hour.\nOrvel Reference: Well-Being");
  for (const Idiom idiom : {Idiom::mac, Idiom::pad}) {
    SCOPED_TRACE(int(idiom));
    mount(idiom, {260, 900});
    advance(0.2);
    const auto names = host->tree().all(
        [](const Node& n) { return n.primitive().role() == "text" && n.primitive().label() == "Well-Being"; });
    // One name from each card. Fewer would mean that a marker was not recognised, and the height
    // check would then pass over too little.
    ASSERT_EQ(names.size(), 2u);
    // The limit lies between one line and two: a single line is about 1 line height and a broken
    // name at least 2, so 1.5 separates them whatever the font.
    for (const Node* name : names)
      EXPECT_LT(host->frame(name).height(), 1.5 * QFontMetricsF(host->font(name)).height())
          << "one line, " << host->frame(name).width() << " wide";
  }
}

// A long day builds the cards in sight, not all of them; the others are
// built as they scroll near.
TEST_F(SidebarTest, ALongDayBuildsOnlyTheCardsInSight) {
  // With access refused the store cannot replace the 200 handed entries.
  eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::event, eventkit::AuthorizationStatus::denied);
  // One entry a minute from 8:00 to 11:19, all within the displayed day and already in ascending
  // order.
  for (int minute = 0; minute < 200; ++minute)
    initialEntries.push_back(entryAt(QString("Card %1").arg(minute), berlin(2026, 3, 5, 8).addingTimeInterval(minute * 60)));
  mount(Idiom::mac, {420, 900});
  advance(0.2);
  int built = 0;
  // A std::function because the walk calls itself by name. It goes over the children as they
  // stand, so it counts the cards built so far, where the search behind cardTitles() still finds
  // all 200.
  std::function<void(const ui::Node&)> count = [&](const ui::Node& node) {
    if (node.primitive().type() == typeid(EntryView)) ++built;
    for (const auto& child : node.children()) count(*child);
  };
  count(host->runtime().window().root());
  EXPECT_GT(built, 0);
  // A loose limit: it leaves room for cards built ahead of the visible part, yet lies far below
  // the 200 of the day.
  EXPECT_LT(built, 50);
  EXPECT_NE(host->text("Card 0"), nullptr);
  EXPECT_EQ(cardTitles().size(), 200) << "every card is there to be found";
}

// A card opened with its lock stays open when it scrolls out of sight and
// back, as the user left it.
TEST_F(SidebarTest, AnOpenedCardStaysOpenWhenScrolledAwayAndBack) {
  eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::event, eventkit::AuthorizationStatus::denied);
  creator->isNoteIcon.set(false); // as the main screen starts
  // Sixty cards are far more than a window of 900 points can show, so the first one can be
  // scrolled well out of sight.
  for (int minute = 0; minute < 60; ++minute)
    initialEntries.push_back(entryAt(QString("Card %1").arg(minute), berlin(2026, 3, 5, 8).addingTimeInterval(minute * 60)));
  mount(Idiom::mac, {420, 900});
  advance(0.2);
  ASSERT_EQ(host->text("Card 0 text"), nullptr) << "the text waits behind the lock";
  // The tap goes to the first lock found, which is the one on Card 0.
  ASSERT_TRUE(host->tap(host->symbol("lock")));
  ASSERT_NE(host->text("Card 0 text"), nullptr);
  host->scroll(host->text("Card 0"), 8000);
  ASSERT_EQ(host->text("Card 0"), nullptr) << "scrolled out of sight";
  // Card 0 can no longer be found, so any card now in sight serves as the handle for scrolling
  // back.
  host->scroll(host->textContaining("Card "), -8000);
  EXPECT_NE(host->text("Card 0 text"), nullptr);
  // The open state belongs to its own entry and must not pass to a neighbour when cards are built
  // again.
  EXPECT_EQ(host->text("Card 1 text"), nullptr) << "the others stay closed";
}

TEST_F(SidebarTest, AScreenshotOfADayOfCards) {
  // Four entries, from 8:00 to 11:00, each with a text; the creator's switch starts on, so the
  // cards are drawn open.
  for (int hour = 8; hour < 12; ++hour)
    addEvent(QString("Entry at %1").arg(hour), berlin(2026, 3, 5, hour), 600,
             "Walked along the river and thought about the #garden.");
  mount(Idiom::mac, {420, 900});
  advance(0.2);
  // Twice the scale: the window of 420 by 900 points becomes a picture of 840 by 1800 pixels.
  const QImage image = host->render(2);
  EXPECT_FALSE(image.isNull());
  // The output folder is set by the build and must exist, since saving an image creates no
  // folders. The test checks that the picture is written, not what it shows.
  EXPECT_TRUE(image.save(QString(LISTS_TEST_OUTPUT_DIR) + "/today-sidebar.png"));
}

} // namespace
