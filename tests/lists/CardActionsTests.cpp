// Deleting a card's entry and completing its reminder, on real calendar files.
#include "lists/CardActions.h"

#include "CalendarFiles.h"
#include "JournalStoreFixture.h"
#include "ReadOnlyFolder.h"

#include "foundation/Log.h"

#include <QFile>
#include <QFileInfo>

namespace {

class CardActionsTest : public JournalStoreFixture {
protected:
  QString fileOf(const QString& uid) const { return icsFileOf(writer, uid); }
  std::optional<foundation::Result<void>> deleted(const QString& id) {
    std::optional<foundation::Result<void>> answer;
    EXPECT_TRUE(deleteCardEntry(id, [&](const foundation::Result<void>& result) { answer = result; }));
    clock.runUntilIdle();
    return answer;
  }
  foundation::LogCapture log;
};

TEST_F(CardActionsTest, CompletingWritesTheStatusAndReadsBackWithTheListTitle) {
  const auto reminder = addReminder("Call", berlin(2026, 1, 1, 9));
  const QString id = reminder->calendarItemIdentifier();
  EXPECT_EQ(reminderState(writer, id), (ReminderState{false, QString("Reminders")}));
  const foundation::Result<bool> completed = completeReminder(writer, id);
  ASSERT_TRUE(completed.ok());
  EXPECT_TRUE(completed.value());
  EXPECT_TRUE(fileContents(fileOf(id)).contains("STATUS:COMPLETED"));
  // A second tap keeps it completed.
  ASSERT_TRUE(completeReminder(writer, id).ok());
  EXPECT_EQ(reminderState(writer, id), (ReminderState{true, QString("Reminders")}));
}

TEST_F(CardActionsTest, AnEventOrAnUnknownIdentifierIsNoReminder) {
  const auto event = addEvent("Walk", berlin(2026, 1, 1, 9), 900);
  EXPECT_EQ(reminderState(writer, event->eventIdentifier()), std::nullopt);
  const foundation::Result<bool> completed = completeReminder(writer, event->eventIdentifier());
  ASSERT_TRUE(completed.ok());
  EXPECT_FALSE(completed.value());
  EXPECT_FALSE(completeReminder(writer, "missing").value());
}

TEST_F(CardActionsTest, ARefusedSaveIsLoggedAndLeavesTheReminderOpen) {
  const auto reminder = addReminder("Call", berlin(2026, 1, 1, 9));
  const QString id = reminder->calendarItemIdentifier();
  ASSERT_TRUE(reminderState(writer, id));
  const QString path = fileOf(id);
  ReadOnlyFolder list(QFileInfo(path).path());
  if (!list.works()) GTEST_SKIP() << "this file system lets every write through";
  const foundation::Result<bool> completed = completeReminder(writer, id);
  ASSERT_FALSE(completed.ok());
  EXPECT_EQ(completed.error().code, eventkit::EventStore::writeFailed);
  EXPECT_FALSE(fileContents(path).contains("STATUS:COMPLETED"));
  // The error names the file for an alert; its log line masks the path.
  EXPECT_TRUE(completed.error().message.contains(path));
  ASSERT_EQ(log.lines().filter("Error saving reminder: ").size(), 1);
  const QString line = log.lines().filter("Error saving reminder: ").front();
  EXPECT_TRUE(line.startsWith("Error saving reminder: Error Domain=EKErrorDomain")) << line.toStdString();
  EXPECT_TRUE(line.contains("<private: " + QString::number(path.size()) + " chars>")) << line.toStdString();
  EXPECT_FALSE(line.contains(QFileInfo(path).fileName())) << line.toStdString();
}

TEST_F(CardActionsTest, ARefusedDeletionNamesTheFileButLogsNoPath) {
  const auto event = addEvent("Walk", berlin(2026, 1, 1, 9), 900);
  const QString path = fileOf(event->eventIdentifier());
  ReadOnlyFolder calendar(QFileInfo(path).path());
  if (!calendar.works()) GTEST_SKIP() << "this file system lets every write through";
  const auto refused = deleted(event->eventIdentifier());
  ASSERT_FALSE(refused.value().ok());
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_TRUE(refused->error().message.contains(path));
  EXPECT_TRUE(log.contains("Error deleting entry: The file <private: " + QString::number(path.size()) +
                           " chars> could not be removed."))
      << log.lines().join("\n").toStdString();
  for (const QString& line : log.lines())
    EXPECT_FALSE(line.contains(QFileInfo(path).fileName())) << line.toStdString();
}

TEST_F(CardActionsTest, DeletesEventsAndRemindersAndReportsTheStoreError) {
  const auto event = addEvent("Walk", berlin(2026, 1, 1, 9), 900);
  const auto reminder = addReminder("Call", berlin(2026, 1, 1, 9));
  const QString eventFile = fileOf(event->eventIdentifier());
  const QString reminderFile = fileOf(reminder->calendarItemIdentifier());
  ASSERT_TRUE(deleted(event->eventIdentifier()).value().ok());
  ASSERT_TRUE(deleted(reminder->calendarItemIdentifier()).value().ok());
  EXPECT_FALSE(QFile::exists(eventFile));
  EXPECT_FALSE(QFile::exists(reminderFile));
  const auto refused = deleted("missing");
  ASSERT_FALSE(refused.value().ok());
  EXPECT_TRUE(log.contains("Error deleting entry: Event not found"));
}

TEST_F(CardActionsTest, AnEmptyIdentifierIsLoggedAndNotSent) {
  bool answered = false;
  EXPECT_FALSE(deleteCardEntry("", [&](const foundation::Result<void>&) { answered = true; }));
  clock.runUntilIdle();
  EXPECT_FALSE(answered);
  EXPECT_TRUE(log.contains("Entry does not have a valid ID for deletion."));
}

} // namespace
