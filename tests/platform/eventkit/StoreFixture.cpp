/*
 * Gives event store tests a store on disk, helpers that save items through it and find them again
 * as files, and a closing check on what was written. The store is made after the clock and the
 * Berlin preferences are in place. The saving helpers record a failed save as a non-fatal test
 * failure and still hand the item back. When a test ends, TearDown gathers the calendar files
 * under both roots and passes their bytes to strictProblems, which combines raw line checks with
 * libical's parser.
 */
#include "StoreFixture.h"

#include "foundation/Files.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTimeZone>

#include <libical/ical.h>

namespace eventkit::testing {

// The members are initialised before this body runs, so the clock and preferences exist before the
// store does. They are destroyed in reverse order, so the store goes first.
StoreFixture::StoreFixture() { store = std::make_unique<EventStore>(); }

// The injected statuses belong to the class, not to one store, and would otherwise carry over into
// the next test of the same process.
StoreFixture::~StoreFixture() { EventStore::clearInjectedAuthorizationStatuses(); }

void StoreFixture::TearDown() {
  QStringList files = icsFiles(store->calendarsFolder()) + icsFiles(store->remindersFolder());
  // A file found from both roots is checked once.
  files.removeDuplicates();
  for (const QString& file : files) {
    const QByteArray bytes = foundation::readFile(file).data;
    if (bytes.contains("X-ORVEL-TEST-BROKEN")) continue; // written broken on purpose
    EXPECT_EQ(strictProblems(bytes), QStringList()) << file.toStdString() << "\n" << bytes.toStdString();
  }
}

// Takes Berlin wall time with months counted from 1: berlin(2026, 1, 1) is 23:00 UTC on 31
// December 2025.
foundation::Date StoreFixture::berlin(int year, int month, int day, int hour, int minute) {
  return foundation::Date::fromQDateTime(
      QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone("Europe/Berlin")));
}

QString StoreFixture::readText(const QString& path) {
  return QString::fromUtf8(foundation::readFile(path).data);
}

// A failed open leaves this helper but not the calling test, because ASSERT_TRUE merely returns
// from the current function.
void StoreFixture::writeText(const QString& path, const QString& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.toUtf8());
}

QStringList StoreFixture::icsFiles(const QString& root) {
  QStringList files;
  QDirIterator it(root, {QStringLiteral("*.ics")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  // Directory iteration has no promised order, so sorting keeps results the same from run to run.
  files.sort();
  return files;
}

// Searches the raw text, calendars before reminders, and returns the first match in sorted order,
// or a null string if there is none.
QString StoreFixture::fileOf(const QString& uid) const {
  for (const QString& file : icsFiles(store->calendarsFolder()) + icsFiles(store->remindersFolder()))
    if (readText(file).contains(QStringLiteral("UID:") + uid)) return file;
  return {};
}

EventPtr StoreFixture::saveNewEvent(const QString& title, foundation::Date start, foundation::Date end) {
  EventPtr event = Event::eventWithEventStore(*store);
  event->title = title;
  event->startDate = start;
  event->endDate = end;
  event->calendar = defaultCalendar();
  const auto saved = store->saveEvent(event, Span::thisEvent);
  EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : saved.error().message.toStdString());
  return event;
}

ReminderPtr StoreFixture::saveNewReminder(const QString& title,
                                          std::optional<foundation::DateComponents> due) {
  ReminderPtr reminder = Reminder::reminderWithEventStore(*store);
  reminder->title = title;
  reminder->dueDateComponents = due;
  reminder->calendar = defaultList();
  const auto saved = store->saveReminder(reminder, true);
  EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : saved.error().message.toStdString());
  return reminder;
}

// The callback writes to locals by reference, so it has to run before this returns; running the
// clock until idle does that. An empty result can also be the store's own answer, which is why
// `answered` is tracked apart from it.
std::optional<std::vector<ReminderPtr>> StoreFixture::fetch(const Predicate& predicate) {
  bool answered = false;
  std::optional<std::vector<ReminderPtr>> result;
  store->fetchRemindersMatchingPredicate(predicate, [&](std::optional<std::vector<ReminderPtr>> reminders) {
    answered = true;
    result = std::move(reminders);
  });
  EXPECT_FALSE(answered) << "the answer comes on the main queue, not at once";
  clock.runUntilIdle();
  EXPECT_TRUE(answered);
  return result;
}

namespace {

// libical keeps parsing after a bad line and leaves an X-LIC-ERROR property in the component
// concerned. The recursion reaches nested components, such as an alarm inside an event.
void collectErrors(icalcomponent* component, QStringList& problems) {
  for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); p;
       p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY))
    problems << QString::fromUtf8(icalproperty_get_xlicerror(p));
  for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
       c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
    collectErrors(c, problems);
}

} // namespace

QStringList strictProblems(const QByteArray& bytes) {
  QStringList problems;
  for (const QByteArray& line : bytes.split('\n')) {
    if (line.isEmpty()) continue;
    if (!line.endsWith('\r')) problems << QStringLiteral("line without CRLF");
    // The carriage return is still on the line after the split, so 75 octets of content give a
    // size of 76.
    if (line.size() > 76) problems << QStringLiteral("line longer than 75 octets");
  }
  icalcomponent* root = icalparser_parse_string(bytes.constData());
  if (!root) return problems << QStringLiteral("not iCalendar");
  // Several top-level components come back from libical wrapped in an XROOT, which fails here too.
  if (icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT) problems << QStringLiteral("not one VCALENDAR");
  if (!icalcomponent_get_first_property(root, ICAL_VERSION_PROPERTY))
    problems << QStringLiteral("no VERSION");
  if (!icalcomponent_get_first_property(root, ICAL_PRODID_PROPERTY)) problems << QStringLiteral("no PRODID");
  // The restriction check adds an X-LIC-ERROR for each rule of RFC 5545 broken.
  icalrestriction_check(root);
  // Has to follow the restriction check, so that its errors are gathered along with the parser's.
  collectErrors(root, problems);
  // A set, because a recurring event and its changed occurrences are separate components that
  // share one UID.
  QSet<QString> uids;
  for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); c;
       c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
    const icalcomponent_kind kind = icalcomponent_isa(c);
    if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT) continue;
    // An item without a UID adds a null string here and is reported by the property check below.
    uids.insert(QString::fromUtf8(icalcomponent_get_uid(c)));
    for (icalproperty_kind required : {ICAL_UID_PROPERTY, ICAL_DTSTAMP_PROPERTY})
      if (!icalcomponent_get_first_property(c, required))
        problems << QStringLiteral("item without UID or DTSTAMP");
  }
  // Also catches a calendar with no event or to-do at all, where the set is empty.
  if (uids.size() != 1) problems << QStringLiteral("not exactly one item UID");
  icalcomponent_free(root);
  return problems;
}

} // namespace eventkit::testing
