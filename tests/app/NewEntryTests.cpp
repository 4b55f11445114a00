// New entries end to end: the main screen over calendar files in the test's
// data folder, started as the toolbar's New and the Today sidebar's event
// button start them, through the new-entry screen to the saved event.

#include "MainScreenFixture.h"

#include "appstate/NotificationNames.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "topics/allCategories.h"

#include <QDateTimeEdit>
#include <QDirIterator>

namespace {

class NewEntryEndToEnd : public testing::Test {
protected:
  // What the toolbar's New and the sidebar's event button do: the Home tab
  // on its first screen, then the notification a tenth of a second later.
  // The user reads the sub-screen for `readFor` seconds: a second is past
  // the new entry's opening, a quick choice falls within it.
  void start(const QString& notification, double readFor = 1.0) {
    main.root->selectedTab.set(0);
    main.root->screenNumber.set(1);
    main.host->settle();
    foundation::MainQueue::asyncAfter(0.1, [notification] {
      foundation::NotificationCenter::defaultCenter().post(notification);
    });
    main.host->advance(readFor);
  }
  static QStringList calendarFiles() {
    QStringList files;
    for (QDirIterator it(eventkit::EventStore().calendarsFolder(), {"*.ics"}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
      files << it.next();
    return files;
  }
  static QString onlyFile() {
    const QStringList files = calendarFiles();
    EXPECT_EQ(files.size(), 1) << files.join(", ").toStdString();
    return files.isEmpty() ? QString() : QString::fromUtf8(foundation::readFile(files.front()).data);
  }
  static eventkit::EventPtr onlyEvent() {
    eventkit::EventStore reader;
    const auto events = reader.eventsMatchingPredicate(reader.predicateForEventsWithStartDate(
        foundation::Date::now().addingTimeInterval(-86400), foundation::Date::now().addingTimeInterval(86400),
        std::nullopt));
    EXPECT_EQ(events.size(), 1u);
    return events.empty() ? nullptr : events.front();
  }
  void setDate(const QString& picker, foundation::Date date) {
    main.host->setHostedValue(main.host->role("datePicker", picker), [date](QWidget* widget) {
      static_cast<QDateTimeEdit*>(widget)->setDateTime(
          QDateTime::fromSecsSinceEpoch(qint64(date.timeIntervalSince1970())));
    });
  }
  // The event sub-screen at its medium detent, its title typed.
  void startEvent(const QString& title) {
    start(NotificationName::triggerNewEvent);
    ASSERT_NE(main.host->text("Add Event"), nullptr);
    main.host->tap(main.host->identity("dragIndicator"));
    ASSERT_TRUE(main.host->type(main.host->role("textField", "Enter title"), title));
  }

  MainScreen main;
};

class NewEntryChosenAfter : public NewEntryEndToEnd, public testing::WithParamInterface<double> {};

TEST_P(NewEntryChosenAfter, NewWithATopicAndATypedLineSavesOneEventHoldingBoth) {
  start(NotificationName::triggerNewOrvel, GetParam());
  ASSERT_NE(main.host->text("Start New Orvel"), nullptr);
  const allCategories* chooser = main.host->view<allCategories>();
  ASSERT_NE(chooser, nullptr);
  chooser->selectedCategory.set(QString("Random"));
  main.host->settle();
  main.host->tap(main.host->identity("dragIndicator"));
  ASSERT_TRUE(main.host->tap("Start Writing"));
  EXPECT_EQ(main.root->screenNumber.get(), 2);
  EXPECT_TRUE(main.host->presentations().empty());
  main.host->advance(0.7); // the editing screen's text editor is in place
  ASSERT_TRUE(main.host->type(main.host->role("textEditor"), "Walked by the river."));
  main.host->advance(1.5);

  const eventkit::EventPtr event = onlyEvent();
  ASSERT_TRUE(event);
  const QString notes = event->notes.value_or(QString());
  EXPECT_EQ(notes, "Walked by the river.\nOrvel Reference Topic Tags:   \n >>>> #Journal\n > #Random")
      << notes.toStdString();
  EXPECT_EQ(calendarFiles().size(), 1);
}

// Seconds between New and the topic's choice.
INSTANTIATE_TEST_SUITE_P(ReadingTimes, NewEntryChosenAfter, testing::Values(1.0, 0.3));

TEST_F(NewEntryEndToEnd, AnEventOfHalfAnHourEndsThirtyMinutesAfterItStartsAndHoldsTheEventBlock) {
  startEvent("Dentist");
  ASSERT_TRUE(main.host->pick(main.host->role("picker"), "30 min"));
  ASSERT_TRUE(main.host->tap("Done"));
  EXPECT_EQ(main.root->screenNumber.get(), 2);
  main.host->advance(1.5);

  const eventkit::EventPtr event = onlyEvent();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->title, "Dentist");
  EXPECT_EQ(event->endDate, event->startDate.addingTimeInterval(30 * 60));
  const QString notes = event->notes.value_or(QString());
  EXPECT_TRUE(notes.contains("Orvel Reference Topic Tags:   \n >>>> #Event")) << notes.toStdString();
  const QString file = onlyFile();
  EXPECT_TRUE(file.contains("DTSTART:20260101T000000Z")) << file.toStdString();
  EXPECT_TRUE(file.contains("DTEND:20260101T003000Z")) << file.toStdString();
}

TEST_F(NewEntryEndToEnd, AnEventEndingBeforeItStartsShowsTheStoresErrorAndWritesNoFile) {
  startEvent("Backwards");
  setDate("Ends:", foundation::Date::now().addingTimeInterval(-3600));
  ASSERT_TRUE(main.host->tap("Done"));
  main.host->advance(1.5);
  EXPECT_NE(main.host->text("Event ends before it starts."), nullptr) << main.host->texts().join(" | ").toStdString();
  EXPECT_TRUE(calendarFiles().isEmpty());
}

} // namespace
