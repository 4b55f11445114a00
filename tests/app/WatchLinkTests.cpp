#include "LaunchedApp.h"
#include "ReadOnlyFolder.h"

#include "eventkit/EventStore.h"
#include "foundation/Files.h"
#include "watch/MessageSender.h"

#include <QDirIterator>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class WatchLinkTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(app.launched);
    app.clock.runUntilIdle();
    ASSERT_EQ(session().activationState(), watch::ActivationState::activated);
  }
  void TearDown() override { eventkit::EventStore::clearInjectedAuthorizationStatuses(); }

  static watch::Session& session() { return watch::Session::defaultSession(); }

  QVariantMap send(const QVariantMap& message) {
    std::optional<foundation::Result<QVariantMap>> reply;
    watch::sendMessage(
        message, [&](foundation::Result<QVariantMap> result) { reply = std::move(result); },
        session().socketPath());
    EXPECT_TRUE(app.clock.runUntil([&] { return reply.has_value(); }));
    if (!reply || !*reply) return {};
    return reply->value();
  }

  std::vector<eventkit::EventPtr> eventsAroundNow() const {
    eventkit::EventStore store;
    const auto now = app.clock.now();
    return store.eventsMatchingPredicate(store.predicateForEventsWithStartDate(
        now.addingTimeInterval(-86400), now.addingTimeInterval(86400), {}));
  }

  LaunchedApp app;
};

struct InvalidMessageCase {
  const char* name;
  QVariantMap message;
};
void PrintTo(const InvalidMessageCase& example, std::ostream* out) { *out << example.name; }

class InvalidWatchMessageTest : public WatchLinkTest,
                                public testing::WithParamInterface<InvalidMessageCase> {};

} // namespace

TEST_F(WatchLinkTest, AQuickEntryBecomesAOneHourEventInTheDefaultCalendar) {
  const QVariantMap reply = send({{"title", "Walk"}, {"notes", "Along the canal"}, {"mood", 4}});
  EXPECT_EQ(reply, (QVariantMap{{"status", "success"}}));

  const auto events = eventsAroundNow();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->title, "Walk");
  EXPECT_EQ(events[0]->notes.value_or(""), "Along the canal");
  EXPECT_EQ(events[0]->startDate, app.clock.now());
  EXPECT_EQ(events[0]->endDate.timeIntervalSince(events[0]->startDate), 3600);
  eventkit::EventStore store;
  EXPECT_EQ(events[0]->calendar->calendarIdentifier, store.defaultCalendarForNewEvents()->calendarIdentifier);
}

TEST_F(WatchLinkTest, EmptyTitleAndNotesAreAValidEntry) {
  EXPECT_EQ(send({{"title", ""}, {"notes", ""}}), (QVariantMap{{"status", "success"}}));
  const auto events = eventsAroundNow();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->title, "");
}

TEST_P(InvalidWatchMessageTest, IsRefusedWithoutAnEvent) {
  EXPECT_EQ(send(GetParam().message),
            (QVariantMap{{"status", "failed"}, {"error", "Invalid message format"}}));
  EXPECT_TRUE(eventsAroundNow().empty());
}

INSTANTIATE_TEST_SUITE_P(
    WatchMessages, InvalidWatchMessageTest,
    testing::Values(InvalidMessageCase{"NoNotes", {{"title", "Walk"}}},
                    InvalidMessageCase{"NoTitle", {{"notes", "Along the canal"}}},
                    InvalidMessageCase{"NumberTitle", {{"title", 12}, {"notes", "Along the canal"}}},
                    InvalidMessageCase{"ListNotes", {{"title", "Walk"}, {"notes", QVariantList{"a"}}}}),
    [](const testing::TestParamInfo<InvalidMessageCase>& info) { return info.param.name; });

// iCalendar text holds no control character but tab and line feed, and a NUL
// would cut the text short when it is written: such a message is refused.
TEST_F(WatchLinkTest, ControlCharactersAreRefusedWithAReplyThatSaysSo) {
  const struct {
    const char* name;
    QString title;
    QString notes;
    QString error;
  } cases[] = {
      {"a NUL in the notes", "Walk", QString::fromUtf8("Along\0the canal", 15),
       "Invalid message format: a control character in the notes"},
      {"a carriage return in the title", "Walk\r", "Along the canal",
       "Invalid message format: a control character in the title"},
      {"DEL in the notes", "Walk", "Along\x7f", "Invalid message format: a control character in the notes"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(send({{"title", c.title}, {"notes", c.notes}}), (QVariantMap{{"status", "failed"}, {"error", c.error}}))
        << c.name;
  EXPECT_TRUE(eventsAroundNow().empty());

  // Tab and line feed are text.
  EXPECT_EQ(send({{"title", "Walk"}, {"notes", "Along\tthe canal\nand back"}}), (QVariantMap{{"status", "success"}}));
  const auto events = eventsAroundNow();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->notes.value_or(""), "Along\tthe canal\nand back");
}

TEST_F(WatchLinkTest, WithoutCalendarAccessTheReplySaysSo) {
  eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::event,
                                                  eventkit::AuthorizationStatus::denied);
  EXPECT_EQ(send({{"title", "Walk"}, {"notes", "Along the canal"}}),
            (QVariantMap{{"status", "failed"}, {"error", "Calendar access not granted"}}));
  EXPECT_TRUE(eventsAroundNow().empty());
}

TEST_F(WatchLinkTest, ASaveOfAMissingCalendarRepliesWithItsError) {
  // The default calendar's folder turns into a file: the calendar is gone.
  eventkit::EventStore store;
  const auto calendar = store.defaultCalendarForNewEvents();
  ASSERT_TRUE(calendar.has_value());
  const QString folder = store.calendarsFolder() + "/" + calendar->calendarIdentifier;
  ASSERT_TRUE(QDir(folder).removeRecursively());
  ASSERT_TRUE(foundation::writeFileAtomically(folder, "not a folder"));

  EXPECT_EQ(send({{"title", "Walk"}, {"notes", "Along the canal"}}),
            (QVariantMap{{"status", "failed"}, {"error", "The event has no calendar."}}));
}

TEST_F(WatchLinkTest, ARefusedWriteRepliesWithThePathAsItIs) {
  eventkit::EventStore store;
  const auto calendar = store.defaultCalendarForNewEvents();
  ASSERT_TRUE(calendar.has_value());
  const QString folder = store.calendarsFolder() + "/" + calendar->calendarIdentifier;
  const ReadOnlyFolder readOnly(folder);
  if (!readOnly.works()) GTEST_SKIP() << "this file system lets every write through";

  const QVariantMap reply = send({{"title", "Walk"}, {"notes", "Along the canal"}});
  EXPECT_EQ(reply.value("status"), "failed");
  const QString error = reply.value("error").toString();
  EXPECT_TRUE(error.contains(" " + folder + "/")) << error.toStdString();
  EXPECT_FALSE(error.contains(QChar(0x2068)) || error.contains(QChar(0x2069))) << error.toStdString();
  EXPECT_TRUE(eventsAroundNow().empty());
}

TEST_F(WatchLinkTest, TheQuickEntryToolSavesAnEventInTheCalendarFiles) {
  QProcess tool;
  tool.start(QUICK_ENTRY_TOOL, {"Morning walk", "By the river, \"calm\" ☀"});
  ASSERT_TRUE(app.clock.runUntil([&] { return tool.state() == QProcess::NotRunning; }, 30));
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  EXPECT_EQ(tool.readAllStandardOutput(), QByteArray(R"({"status":"success"})") + "\n");

  eventkit::EventStore store;
  QStringList icsFiles;
  for (QDirIterator it(store.calendarsFolder(), {"*.ics"}, QDir::Files, QDirIterator::Subdirectories);
       it.hasNext();)
    icsFiles << it.next();
  ASSERT_EQ(icsFiles.size(), 1);
  const QString text = QString::fromUtf8(foundation::readFile(icsFiles[0]).data);
  EXPECT_TRUE(text.contains("SUMMARY:Morning walk")) << text.toStdString();
  EXPECT_TRUE(text.contains("DTSTART:20260101T000000Z")) << text.toStdString();
  EXPECT_TRUE(text.contains("DTEND:20260101T010000Z")) << text.toStdString();
}

TEST_F(WatchLinkTest, TheQuickEntryToolReportsATitleWithAnEscapeSequenceAsRefused) {
  QProcess tool;
  tool.start(QUICK_ENTRY_TOOL, {"\x1b[31mRed walk\x1b[0m", "By the river"});
  ASSERT_TRUE(app.clock.runUntil([&] { return tool.state() == QProcess::NotRunning; }, 30));
  EXPECT_EQ(tool.exitCode(), 1) << tool.readAllStandardError().toStdString();
  EXPECT_EQ(tool.readAllStandardOutput(),
            QByteArray(R"({"error":"Invalid message format: a control character in the title","status":"failed"})") +
                "\n");
  EXPECT_TRUE(eventsAroundNow().empty());
}
