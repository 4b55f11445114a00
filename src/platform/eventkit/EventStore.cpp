/*
 * Answers queries for calendars, events and reminders from indexes of two root folders, and turns
 * saves and removals into file changes there. A query takes its lock through LockedIndexes, which
 * also brings the index up to date, builds item objects from parsed records and fills in their
 * notes before the lock goes. A write runs at once or waits in a pending list for commit(). For an
 * existing item it first compares the file on disk with the version the item was read from, then
 * changes the file and records the result in the index. When both kinds share a root, one index
 * serves both and is locked once.
 */
#include "eventkit/EventStore.h"

#include "EventStoreImpl.h"
#include "ItemAccess.h"
#include "ItemFile.h"
#include "Recurrence.h"
#include "Statistics.h"

#include "foundation/Calendar.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

namespace eventkit {

using foundation::Date;
using foundation::Error;
using foundation::Result;

namespace {

// Marker files in a root naming the collections a new store created as its defaults.
const QString defaultCalendarMarker = QStringLiteral(".orvel-default-calendar");
// Each marker holds one collection identifier and a line end; createDefault() writes it and
// defaultCalendar() reads it back trimmed. A shared root holds both markers side by side, so their
// names must differ.
const QString defaultReminderListMarker = QStringLiteral(".orvel-default-reminder-list");

// A random UUID in upper case, used for collection folders, UIDs and file names alike. It holds
// only hexadecimal digits and hyphens, so isCollectionName() accepts it.
QString newIdentifier() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// Queries and changes to calendars need full access. Write-only access counts as none here, so a
// query made under it finds nothing.
bool hasAccess(EntityType type) {
  return EventStore::authorizationStatusForEntityType(type) == AuthorizationStatus::fullAccess;
}

// Saving or removing a single item asks for less than reading does: events may be written under
// write-only access, reminders only under full access.
bool mayWrite(EntityType type) {
  const auto status = EventStore::authorizationStatusForEntityType(type);
  return status == AuthorizationStatus::fullAccess ||
         (type == EntityType::event && status == AuthorizationStatus::writeOnly);
}

Error accessError(EntityType type) {
  return storeError(EventStore::accessDenied,
                    type == EntityType::event ? QStringLiteral("Access to events has not been granted.")
                                              : QStringLiteral("Access to reminders has not been granted."));
}

// Titles that differ only in case compare as equal, and the identifier then decides. Of "Work" and
// "work" the one with the smaller identifier comes first, whatever order the collections were
// found in.
bool byCalendarOrder(const Calendar& a, const Calendar& b) {
  const int byTitle = a.title.compare(b.title, Qt::CaseInsensitive);
  return byTitle != 0 ? byTitle < 0 : a.calendarIdentifier < b.calendarIdentifier;
}

// The file as it is now, if it is still the version the item was read from.
Result<QByteArray> unchangedFile(const detail::FileVersion& version) {
  // Reads the file itself instead of relying on the index, because Refresh::forWrite does not
  // refresh the files of an index that has been read before. Each way to fail has its own error,
  // so a caller can tell a deleted item from a changed or an unreadable one.
  const foundation::FileRead read = foundation::readFile(version.path);
  if (read.status == foundation::FileRead::Status::noFile)
    return storeError(EventStore::itemNotFound,
                      QStringLiteral("The calendar item was deleted by another program."));
  if (read.status == foundation::FileRead::Status::unreadable)
    return storeError(EventStore::writeFailed,
                      QStringLiteral("The calendar file cannot be read: %1").arg(read.error));
  // The sizes are compared first because that costs nothing; the hash is worked out only when they
  // agree. Times are left out, so a file that was rewritten with the same bytes still counts as
  // unchanged.
  if (read.data.size() != version.size || contentHash(read.data) != version.contentHash)
    return storeError(
        EventStore::itemChangedElsewhere,
        QStringLiteral("The calendar item was changed by another program since it was read, so it "
                       "was not overwritten."));
  // Handed back so that an update is built on the very bytes just compared, without a second read.
  return read.data;
}

// Writes a file of the store; its stamp is the one of what was written.
Result<FileStamp> writeItemFile(const QString& path, const QByteArray& bytes) {
  auto written = foundation::writeFileAtomicallyAndStat(path, bytes);
  if (!written) return storeError(EventStore::writeFailed, written.error().localizedDescription());
  const foundation::WrittenFile& file = written.value();
  // The values are matched to FileStamp's fields by position, so this order must follow the order
  // of their declaration.
  return FileStamp{file.modifiedNs, file.changedNs, file.size, file.inode};
}

// Where an item's file is: its collection folder's name and the file's name.
struct FilePlace {
  QString collection;
  QString fileName;
};

// Takes the last two parts of the path: /r/Work/a.ics gives the collection Work and the file
// a.ics. Only the text is looked at, so the file need not exist any more.
FilePlace placeOf(const QString& path) {
  const QFileInfo info(path);
  return {info.dir().dirName(), info.fileName()};
}

// In a path without a slash lastIndexOf() gives -1, and the slice from 0 is the whole text.
QString fileNameOf(const QString& path) { return path.sliced(path.lastIndexOf('/') + 1); }

// Gives the item the UID of the record of its file and the name of that file (ItemNames.h).
void nameItem(CalendarItem& item, const ItemRecord& record, const FilePlace& place, bool sharedUid) {
  // The UID has to be set first, since the name is made from it. sharedUid chooses between the UID
  // alone and a name that also depends on the file's place.
  ItemAccess::uid(item) = record.uidIn(place.fileName);
  ItemAccess::identifier(item) = itemName(ItemAccess::uid(item), place.collection, place.fileName, sharedUid);
}

// Brings a saved item in line with the file just written, so that the same object can be saved
// again. unchangedFile() compares the disk with the version kept here; if the old one stayed, the
// next save would take our own write for that of another program.
void remember(CalendarItem& item, const QString& path, const QByteArray& bytes, const ItemRecord& record,
              const FileEntry& entry) {
  ItemAccess::version(item) = {path, contentHash(bytes), bytes.size()};
  nameItem(item, record, placeOf(path), entry.sharedUid);
  ItemAccess::creationDate(item) = record.creationDate;
  ItemAccess::lastModifiedDate(item) = record.lastModifiedDate;
}

// Turns the item back into an unsaved one. An empty version path is what the write functions take
// as new, so saving the object afterwards makes a new file with a new UID.
void forget(CalendarItem& item) {
  ItemAccess::version(item) = {};
  ItemAccess::uid(item).clear();
  ItemAccess::identifier(item).clear();
}

// The item objects of a query whose notes are still to be read: all at once,
// once every object is made, while the root stays locked.
class PendingNotes {
public:
  explicit PendingNotes(RootIndex& root) : root_(root) {}
  void add(CalendarItem& item, const ItemRecord& record, const FileEntry& entry) {
    // Only pointers are kept. The record and entry belong to the index, and the path and notes to
    // the item object, so none of them may be moved, changed or destroyed before read() is done.
    // The vector holding the items may grow meanwhile, as it holds shared pointers and not the
    // items themselves.
    wanted_.push_back({&record, &entry, &ItemAccess::version(item).path, &item.notes});
  }
  void read() {
    root_.fillNotes(wanted_);
    wanted_.clear();
  }

private:
  RootIndex& root_;
  std::vector<RootIndex::NotesWanted> wanted_;
};

// Fills what events and reminders have in common except the notes, which are left to PendingNotes.
// The version comes from the index entry without a look at the file; it is what a later save
// compares with the disk.
void fillCommon(CalendarItem& item, const ItemRecord& record, const Calendar& calendar, const QString& path,
                const FileEntry& entry) {
  item.calendar = calendar;
  item.title = record.title().toString();
  nameItem(item, record, {calendar.calendarIdentifier, fileNameOf(path)}, entry.sharedUid);
  ItemAccess::creationDate(item) = record.creationDate;
  ItemAccess::lastModifiedDate(item) = record.lastModifiedDate;
  ItemAccess::version(item) = {path, entry.contentHash, entry.stamp.size};
}

// Without an occurrence the event stands for the whole record, which for a series is the series
// itself with its first dates. With one, the dates and the all-day setting of that occurrence
// replace the record's.
EventPtr makeEvent(PendingNotes& notes, const ItemRecord& record, const Calendar& calendar, const QString& path,
                   const FileEntry& entry, const Occurrence* occurrence) {
  EventPtr event = ItemAccess::newEvent();
  fillCommon(*event, record, calendar, path, entry);
  event->startDate = record.start;
  event->endDate = record.end;
  event->allDay = record.allDay;
  ItemAccess::timeZone(*event) = record.timeZone();
  ItemAccess::recurring(*event) = record.series != nullptr;
  if (occurrence) {
    event->startDate = occurrence->start;
    event->endDate = occurrence->end;
    event->allDay = occurrence->allDay;
    ItemAccess::occurrence(*event) = occurrence->recurrenceId;
    // This is the all-day setting of the series, not of the occurrence. It goes into the key that
    // eventIdentifier() makes, so the identifier does not change when an override turns one day of
    // an all-day series into a timed event.
    ItemAccess::occurrenceAllDay(*event) = record.allDay;
  }
  // An override brings its own title and notes. The event is then not added to the pending notes,
  // because read() would put the notes of the series over those of the override.
  if (occurrence && occurrence->override) {
    event->title = occurrence->override->title;
    event->notes = occurrence->override->notes;
    ItemAccess::detached(*event) = true;
  } else {
    notes.add(*event, record, entry);
  }
  return event;
}

// The record must be of the kind reminder, which both callers check before they come here. A
// reminder is never made for a single occurrence, so its notes are those of its record.
ReminderPtr makeReminder(PendingNotes& notes, const ItemRecord& record, const Calendar& calendar,
                         const QString& path, const FileEntry& entry) {
  ReminderPtr reminder = ItemAccess::newReminder();
  fillCommon(*reminder, record, calendar, path, entry);
  notes.add(*reminder, record, entry);
  const ReminderFields& fields = record.reminderFields();
  reminder->dueDateComponents = fields.due;
  reminder->isCompleted = fields.completed;
  reminder->completionDate = fields.completionDate;
  return reminder;
}

// The identifier settles ties, so the same events come in the same order whichever collection was
// walked first. EarlierEvents gains from the start being compared first: an earlier answer can be
// searched as it is.
bool eventOrder(const EventPtr& a, const EventPtr& b) {
  if (a->startDate != b->startDate) return a->startDate < b->startDate;
  if (a->endDate != b->endDate) return a->endDate < b->endDate;
  return a->eventIdentifier() < b->eventIdentifier();
}

// No list means every calendar and stays nullopt, while an empty list becomes an empty set that
// matches none. Callers must therefore test whether there is a set, not whether it is empty.
std::optional<QSet<QString>> identifiersOf(const std::optional<std::vector<Calendar>>& calendars) {
  if (!calendars) return std::nullopt;
  QSet<QString> identifiers;
  for (const auto& calendar : *calendars) identifiers.insert(calendar.calendarIdentifier);
  return identifiers;
}

// Both ends belong to the range, and a missing bound leaves its side open. From 10 to 20, the
// dates 10 and 20 are in and 21 is out. An item without a date passes only when there are no
// bounds at all.
bool inRange(std::optional<Date> date, std::optional<Date> start, std::optional<Date> end) {
  if (!start && !end) return true;
  if (!date) return false;
  return (!start || *date >= *start) && (!end || *date <= *end);
}

// The caller has already made sure that the record is a reminder and that its list is wanted; only
// the state and the dates are tested here.
bool matchesReminderPredicate(const ItemRecord& item, const Predicate& predicate) {
  const ReminderFields& record = item.reminderFields();
  switch (predicate.kind()) {
  case Predicate::Kind::incompleteReminders:
    if (record.completed) return false;
    // The due date is worked out only for a bounded query: it costs a calendar's arithmetic.
    return (!predicate.start() && !predicate.end()) ||
           inRange(record.due ? foundation::Calendar::current().date(*record.due) : std::nullopt,
                   predicate.start(), predicate.end());
  // A completed reminder that has no completion date is found only by a query without bounds.
  case Predicate::Kind::completedReminders:
    return record.completed && inRange(record.completionDate, predicate.start(), predicate.end());
  // A predicate for all reminders of some lists sets no further condition. Predicates for events
  // do not get this far, as matchingReminders() turns them away.
  default:
    return true;
  }
}

// The name of a new collection's `displayname` and `color` files, written atomically.
Result<void> writeCollectionFiles(const QString& path, const Calendar& calendar) {
  // Stops at the first file that fails and hands on its error; what was written before it stays.
  if (auto r = writeItemFile(path + '/' + displayNameFileName(), calendar.title.toUtf8() + '\n'); !r)
    return r.error();
  if (auto r = writeItemFile(path + '/' + colorFileName(), colorText(calendar.color) + '\n'); !r)
    return r.error();
  return Result<void>::success();
}

// Only a plain folder name, so a removal stays a direct child of its root.
bool isCollectionName(const QString& name) {
  // The name is joined to the root's path and the result removed with all it holds, so an empty
  // name would mean the root itself and ".." the folder above it. The last test also keeps hidden
  // folders out.
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains('/') && !name.startsWith('.');
}

} // namespace

// Takes the lock of each root asked for and then brings its index up to date. The locks are
// members, so they are held for as long as this object lives, and whatever a caller takes from the
// index by pointer or reference is to be used within that time.
LockedIndexes::LockedIndexes(const EventStore::Impl& impl, EntityMask roots, Refresh refresh) {
  const auto bringUpToDate = [refresh](RootIndex& index) {
    // A write looks at its own file through unchangedFile(), so it needs the other files read only
    // if the index never was. Otherwise just the collections are refreshed, which is enough to
    // tell whether the target still exists.
    if (refresh == Refresh::everything || (refresh == Refresh::forWrite && !index.hasBeenRead()))
      index.refresh();
    else
      index.refreshCollections();
    // Items are named from it, and a write names the item it wrote.
    if (refresh != Refresh::collections) index.updateUids();
  };
  // A shared root has one index and one mutex, so it is taken as the events' even when only
  // reminders are asked for. Taking it as the reminders' too would lock the same mutex twice.
  RootIndex* const events = roots.event || impl.sharedRoot() ? impl.events.get() : nullptr;
  RootIndex* const reminders = roots.reminder && !impl.sharedRoot() ? impl.reminders.get() : nullptr;
  if (events) events_ = std::unique_lock(events->mutex(), std::defer_lock);
  if (reminders) reminders_ = std::unique_lock(reminders->mutex(), std::defer_lock);
  // std::lock() takes both without waiting for one while it holds the other, so two threads that
  // each need both roots cannot block each other for good. For this the two locks were made
  // deferred above.
  if (events && reminders)
    std::lock(events_, reminders_);
  else if (events || reminders)
    (events ? events_ : reminders_).lock();
  if (reminders) bringUpToDate(*reminders);
  if (events) bringUpToDate(*events);
}

Calendar EventStore::Impl::calendarOf(const CollectionState& collection, const RootIndex& root) const {
  return calendarOf(CollectionLooks{collection.identifier, collection.title, collection.color}, root);
}

// The kinds follow from which index the root is: an index serving as both equals both addresses,
// so its calendars allow events and reminders alike.
Calendar EventStore::Impl::calendarOf(const CollectionLooks& collection, const RootIndex& root) const {
  Calendar calendar;
  calendar.calendarIdentifier = collection.identifier;
  calendar.title = collection.title;
  calendar.color = collection.color;
  calendar.source = root.source();
  calendar.allowedEntityTypes = {&root == events.get(), &root == reminders.get()};
  return calendar;
}

namespace {

// The default collection of `type` in `root`, which holds none.
void createDefault(RootIndex& root, EntityType type) {
  // The caller holds the root's lock and has seen that the root was empty. Without full access
  // nothing is made.
  if (!hasAccess(type)) return;
  const bool event = type == EntityType::event;
  const QString identifier = newIdentifier();
  const QString path = root.folder() + '/' + identifier;
  Calendar calendar;
  calendar.title = event ? QStringLiteral("Calendar") : QStringLiteral("Reminders");
  calendar.color = event ? QColor(0x1B, 0xAD, 0xF8) : QColor(0xFF, 0x95, 0x00);
  const QString marker = event ? defaultCalendarMarker : defaultReminderListMarker;
  // The order matters: the folder has to exist before its files are written, and the marker comes
  // last so that it names a complete collection. Any failure ends the work here, and the index is
  // then not told of a collection.
  if (!QDir().mkpath(path) || !writeCollectionFiles(path, calendar) ||
      !writeItemFile(root.folder() + '/' + marker, identifier.toUtf8() + '\n'))
    return;
  root.recordCollection(identifier, calendar.title, calendar.color);
}

// Each root that holds no collection gets the defaults of the kinds it
// serves, so lists beside existing calendars, or calendars beside existing
// lists, still have somewhere to go.
void createDefaults(EventStore::Impl& impl) {
  const std::vector<EntityType> both{EntityType::event, EntityType::reminder};
  // A shared root is visited once, as the events', and gets both defaults from the inner loop;
  // separate roots are visited one by one and get one each.
  for (const EntityType type : impl.sharedRoot() ? std::vector{EntityType::event} : both) {
    RootIndex& root = impl.index(type);
    // A root already seen holding collections is not locked, so a store made
    // while it is read does not wait for that read.
    if (root.heldCollections()) continue;
    LockedIndexes lock(impl, rootOf(type), LockedIndexes::Refresh::collections);
    // Asked again under the lock with fresh collections, since the first look was taken without it
    // and another store or program may have added one meanwhile. It is asked before the inner
    // loop, so the first default made does not keep the second from a shared root.
    if (!root.collections().empty()) continue;
    for (const EntityType served : impl.sharedRoot() ? both : std::vector{type}) createDefault(root, served);
  }
}

} // namespace

// The implementation is shared because a queued fetch holds it too, and so can still finish after
// the store is gone.
EventStore::EventStore() : impl_(std::make_shared<Impl>()) {
  impl_->eventsFolder = storeFolder(EntityType::event);
  impl_->remindersFolder = storeFolder(EntityType::reminder);
  impl_->events = RootIndex::forFolder(impl_->eventsFolder);
  impl_->reminders = RootIndex::forFolder(impl_->remindersFolder);
  impl_->events->serve(EntityType::event);
  impl_->reminders->serve(EntityType::reminder);
  // A root folder is made only for a kind with full access. The defaults come last, as they need
  // both indexes in place.
  for (EntityType type : {EntityType::event, EntityType::reminder}) {
    if (hasAccess(type))
      QDir().mkpath(impl_->index(type).folder());
    else
      impl_->index(type).logIfAFile(type);
  }
  createDefaults(*impl_);
}

EventStore::~EventStore() = default;

// Reads the roots ahead of the first query, on a background thread. A kind that is not asked for
// or not granted is passed over.
void EventStore::beginReading(EntityMask kinds) const {
  for (EntityType type : {EntityType::event, EntityType::reminder}) {
    // The task gets its own share of the index, so the store may be destroyed before the task
    // runs.
    std::shared_ptr<RootIndex> root = type == EntityType::event ? impl_->events : impl_->reminders;
    // The claim is tested last, so it is made only for a root that is otherwise going to be read
    // here.
    if (!kinds.contains(type) || !hasAccess(type) || !root->claimEarlyRead()) continue;
    foundation::Background::run([root] {
      std::lock_guard lock(root->mutex());
      // A query may have had the lock first and read everything already; then nothing is left to
      // do.
      if (!root->hasBeenRead()) root->refresh();
    });
  }
}

// One set of counters for the whole process, made at the first call. The language has it
// initialised once even if several threads come at the same time.
Counters& counters() {
  static Counters shared;
  return shared;
}

// The counts cover every store of the process. They are loaded one after the other, so they need
// not belong to the same moment.
EventStore::Statistics EventStore::statistics() {
  return {counters().filesParsed.load(), counters().seriesExpansions.load()};
}

QString EventStore::calendarsFolder() const { return impl_->eventsFolder; }
QString EventStore::remindersFolder() const { return impl_->remindersFolder; }

// Calendars.

namespace {

// The collections of `root` brought up to date with the disk; while a refresh
// reads files, as that refresh listed them, so a listing never waits for a parse.
std::vector<CollectionLooks> listedCollections(RootIndex& root) {
  // Two outcomes: either a list comes back and the mutex was not taken, or there is no list and
  // the mutex is now held by this thread.
  if (auto listed = root.mutex().lockOrListedCollections()) return std::move(*listed);
  // Adopts the lock taken by the call above, so the guard only has to release it; locking here
  // once more would be a second lock on a mutex already held.
  std::lock_guard lock(root.mutex(), std::adopt_lock);
  root.refreshCollections();
  return root.collectionLooks();
}

} // namespace

std::vector<Calendar> EventStore::calendarsForEntityType(EntityType type) const {
  std::vector<Calendar> calendars;
  if (!hasAccess(type)) return calendars;
  RootIndex& root = impl_->index(type);
  // The root is unlocked again by the time the loop runs, which is why it works on values of
  // identifier, title and color instead of on the collections in the index.
  for (const CollectionLooks& collection : listedCollections(root))
    calendars.push_back(impl_->calendarOf(collection, root));
  std::sort(calendars.begin(), calendars.end(), byCalendarOrder);
  return calendars;
}

// Events come first, so if two separate roots each hold a collection of this name, the event
// calendar is the one given. A kind without access has an empty list and is passed over.
std::optional<Calendar> EventStore::calendarWithIdentifier(const QString& identifier) const {
  for (EntityType type : {EntityType::event, EntityType::reminder})
    for (Calendar& calendar : calendarsForEntityType(type))
      if (calendar.calendarIdentifier == identifier) return std::move(calendar);
  return std::nullopt;
}

namespace {

std::optional<Calendar> defaultCalendar(const EventStore& store, EntityType type, const QString& setting,
                                        const QString& marker) {
  // Tries the user's setting, then the collection named in the marker file, then the first in
  // calendar order. A name counts only if it is among the calendars that exist now: a setting that
  // still names a removed calendar falls through to the marker.
  const auto calendars = store.calendarsForEntityType(type);
  if (calendars.empty()) return std::nullopt;
  const auto named = [&](const QString& identifier) -> std::optional<Calendar> {
    for (const auto& calendar : calendars)
      if (calendar.calendarIdentifier == identifier) return calendar;
    return std::nullopt;
  };
  if (auto chosen = named(foundation::Settings::value(setting).trimmed())) return chosen;
  const QString folder = type == EntityType::event ? store.calendarsFolder() : store.remindersFolder();
  const foundation::FileRead read = foundation::readFile(folder + '/' + marker);
  if (auto created = named(QString::fromUtf8(read.data).trimmed())) return created;
  return calendars.front();
}

} // namespace

std::optional<Calendar> EventStore::defaultCalendarForNewEvents() const {
  return defaultCalendar(*this, EntityType::event, QStringLiteral("defaultCalendar"), defaultCalendarMarker);
}

std::optional<Calendar> EventStore::defaultCalendarForNewReminders() const {
  return defaultCalendar(*this, EntityType::reminder, QStringLiteral("defaultReminderList"),
                         defaultReminderListMarker);
}

namespace {

Result<void> writeCalendar(EventStore::Impl& impl, Calendar calendar, bool isNew) {
  // A calendar that allows both kinds goes to the events' root. One that allows neither is given
  // the reminder type here, but the next test returns before that is used.
  const EntityType type = calendar.allowedEntityTypes.event ? EntityType::event : EntityType::reminder;
  if (!calendar.allowedEntityTypes.event && !calendar.allowedEntityTypes.reminder)
    return storeError(EventStore::wrongEntityType,
                      QStringLiteral("The calendar allows neither events nor reminders."));
  if (!hasAccess(type)) return accessError(type);
  LockedIndexes lock(impl, rootOf(type), LockedIndexes::Refresh::collections);
  RootIndex& root = impl.index(type);
  // A new calendar is not in the index until recordCollection() below, so only an existing one is
  // looked up. A write that waited for commit() may find its folder removed in the meantime.
  if (!isNew && !root.collection(calendar.calendarIdentifier))
    return storeError(EventStore::calendarNotFound, QStringLiteral("The calendar no longer exists."));
  const QString path = root.folder() + '/' + calendar.calendarIdentifier;
  if (isNew && !QDir().mkpath(path))
    return storeError(
        EventStore::writeFailed,
        QStringLiteral("The folder %1 cannot be created.").arg(foundation::embeddedPrivate(path)));
  if (auto written = writeCollectionFiles(path, calendar); !written) return written;
  // Entered in the index under the same lock as the writes, so the next query sees the calendar
  // with its new title and color.
  root.recordCollection(calendar.calendarIdentifier, calendar.title, calendar.color);
  return Result<void>::success();
}

} // namespace

Result<void> EventStore::saveCalendar(Calendar& calendar, bool commit) {
  // Has to be settled before the identifier is given and travels with the write. Asked later, a
  // new calendar would look like an existing one and be refused as not found.
  const bool isNew = calendar.calendarIdentifier.isEmpty();
  if (isNew) {
    // Given here and not in the write, so that the caller has the identifier even when the save is
    // only queued, and can put the calendar into an event queued after it.
    calendar.calendarIdentifier = newIdentifier();
    calendar.source =
        impl_->index(calendar.allowedEntityTypes.event ? EntityType::event : EntityType::reminder).source();
  }
  if (!calendar.color.isValid()) calendar.color = QColor(0x1B, 0xAD, 0xF8);
  // The write holds a copy of the calendar, so what the caller changes after this call is not
  // written.
  auto write = [impl = impl_, calendar, isNew] { return writeCalendar(*impl, calendar, isNew); };
  return impl_->perform(std::move(write), commit);
}

namespace {

Result<void> deleteCalendar(EventStore::Impl& impl, const Calendar& calendar) {
  // Checked before the name becomes part of a path that is removed with its contents.
  if (!isCollectionName(calendar.calendarIdentifier))
    return storeError(EventStore::calendarNotFound, QStringLiteral("The calendar does not exist."));
  // A calendar value that names no kinds is looked for in both roots. The events' root is tried
  // first and the first match ends the loop, so one call removes at most one collection.
  const EntityMask kinds = calendar.allowedEntityTypes == EntityMask{} ? bothRoots : calendar.allowedEntityTypes;
  LockedIndexes lock(impl, kinds, LockedIndexes::Refresh::collections);
  for (EntityType type : {EntityType::event, EntityType::reminder}) {
    RootIndex& root = impl.index(type);
    // Only the root of a kind the calendar holds: a list never removes a calendar of the same name.
    if (!kinds.contains(type) || !root.collection(calendar.calendarIdentifier)) continue;
    if (!hasAccess(type)) return accessError(type);
    const QString path = root.folder() + '/' + calendar.calendarIdentifier;
    const QFileInfo info(path);
    // A link is removed as a link: what it points to is not ours to delete.
    const bool removed = info.isSymLink() ? QFile::remove(path) : QDir(path).removeRecursively();
    if (!removed)
      return storeError(
          EventStore::writeFailed,
          QStringLiteral("The folder %1 could not be removed.").arg(foundation::embeddedPrivate(path)));
    // Reached only when the folder or link is gone. After a failed removal the collection stays in
    // the index.
    root.forgetCollection(calendar.calendarIdentifier);
    return Result<void>::success();
  }
  return storeError(EventStore::calendarNotFound, QStringLiteral("The calendar does not exist."));
}

} // namespace

Result<void> EventStore::removeCalendar(const Calendar& calendar, bool commit) {
  auto remove = [impl = impl_, calendar] { return deleteCalendar(*impl, calendar); };
  return impl_->perform(std::move(remove), commit);
}

// Events.

Predicate EventStore::predicateForEventsWithStartDate(Date start, Date end,
                                                      std::optional<std::vector<Calendar>> calendars) const {
  // Both dates are set in each predicate of this kind; eventsMatchingPredicate() relies on that
  // when it takes them without a test.
  return Predicate(Predicate::Kind::eventsInWindow, start, end, std::move(calendars));
}

namespace {

// Compares the parts in place, so no joined text is built for each candidate. The sizes come
// first, which makes the index and the slice after them valid. For the folder /r/Work and the name
// a.ics the path must have 7 + 1 + 5 = 13 characters.
bool isPathIn(const QString& path, const QString& folder, const QString& name) {
  return path.size() == folder.size() + 1 + name.size() && path.startsWith(folder) &&
         path[folder.size()] == '/' && QStringView(path).sliced(folder.size() + 1) == name;
}

// Whether the item is named by its file, not by its UID alone (ItemNames.h).
bool isNamedByFile(const CalendarItem& item) {
  // Comparing lengths is enough as long as a name made from the file's place is never exactly as
  // long as the UID; a change to itemName() has to keep it so.
  return item.calendarItemIdentifier().size() != item.calendarItemExternalIdentifier().size();
}

// The events of an earlier answer, found again by their start, file version,
// occurrence, the looks of their calendar and the form of their name.
class EarlierEvents {
public:
  // Keeps pointers into the vector given, which must outlive this object and stay unchanged. Null
  // entries are left out, and the rest are ordered by start so that firstAt() can search them.
  explicit EarlierEvents(const std::vector<EventPtr>& events) {
    byStart_.reserve(events.size());
    for (const EventPtr& event : events)
      if (event) byStart_.push_back({event->startDate, &event});
    // An answer of this store is in this order already.
    const auto earlier = [](const Earlier& a, const Earlier& b) { return a.start < b.start; };
    if (!std::is_sorted(byStart_.begin(), byStart_.end(), earlier))
      std::sort(byStart_.begin(), byStart_.end(), earlier);
  }

  EventPtr find(Date start, const CollectionState& collection, const QString& fileName,
                const FileEntry& entry, const std::optional<Date>& occurrence,
                const Calendar& calendar) const {
    // Several events can share a start, so each of them is tried. The one that fits is the
    // caller's own object, so an unchanged event stays the same object from one answer to the
    // next.
    for (size_t i = firstAt(start); i < byStart_.size() && byStart_[i].start == start; ++i) {
      const Event& event = **byStart_[i].event;
      const detail::FileVersion& version = ItemAccess::version(event);
      // The hash and size vouch for all that comes from the file itself. What the file does not
      // settle is compared on its own: its path, the occurrence, the calendar's title and color,
      // and the form of the name. A new event property that comes from elsewhere has to join this
      // test, or outdated objects would be reused.
      if (version.contentHash == entry.contentHash && version.size == entry.stamp.size &&
          ItemAccess::occurrence(event) == occurrence && isPathIn(version.path, collection.path, fileName) &&
          event.calendar && event.calendar->calendarIdentifier == calendar.calendarIdentifier &&
          event.calendar->title == calendar.title && event.calendar->color == calendar.color &&
          isNamedByFile(event) == entry.sharedUid)
        return *byStart_[i].event;
    }
    return nullptr;
  }

private:
  struct Earlier {
    Date start;
    const EventPtr* event;
  };

  // The first event starting no earlier than `start`. A window's events are
  // asked for mostly in the order of their starts, so the search goes on from
  // the last answer when it can.
  size_t firstAt(Date start) const {
    // The last place can be kept if all before it start earlier than `start`; as the list is
    // sorted, the entry just before it tells. With starts 1, 3, 5, 7 and next_ at 2, asking for 6
    // moves on past 5 to index 3. Asking for 2 finds 3 in front, which is not earlier, and
    // searches from the beginning.
    const bool onwards = next_ <= byStart_.size() && (next_ == 0 || byStart_[next_ - 1].start < start);
    if (!onwards)
      next_ = size_t(std::lower_bound(byStart_.begin(), byStart_.end(), start,
                                      [](const Earlier& e, Date date) { return e.start < date; }) -
                     byStart_.begin());
    while (next_ < byStart_.size() && byStart_[next_].start < start) ++next_;
    return next_;
  }

  std::vector<Earlier> byStart_;
  // Only remembers where the last search ended: it affects how long find() takes, not what it
  // finds. As a const call changes it, two threads must not share one object.
  mutable size_t next_ = 0;
};

} // namespace

std::vector<EventPtr> EventStore::eventsMatchingPredicate(const Predicate& predicate) const {
  return eventsMatchingPredicate(predicate, {});
}

std::vector<EventPtr> EventStore::eventsMatchingPredicate(const Predicate& predicate,
                                                          const std::vector<EventPtr>& earlier) const {
  std::vector<EventPtr> events;
  if (predicate.kind() != Predicate::Kind::eventsInWindow || !hasAccess(EntityType::event)) return events;
  const Date windowStart = *predicate.start();
  const Date windowEnd = *predicate.end();
  // With no calendars given this stays empty and every collection is walked.
  const auto wanted = identifiersOf(predicate.calendars());
  const EarlierEvents reusable(earlier);
  LockedIndexes lock(*impl_, eventRoot);
  PendingNotes notes(*impl_->events);
  for (const auto& [identifier, collection] : impl_->events->collections()) {
    if (wanted && !wanted->contains(identifier)) continue;
    const Calendar calendar = impl_->calendarOf(collection, *impl_->events);
    const auto eventOf = [&](const QString& fileName, const FileEntry& entry, const Occurrence* occurrence) {
      // A single event has no recurrence id, and find() then matches only earlier events that have
      // none either. This keeps a series and its first occurrence apart, though they may start at
      // the same moment.
      std::optional<Date> recurrenceId;
      if (occurrence) recurrenceId = occurrence->recurrenceId;
      const Date start = occurrence ? occurrence->start : entry.record->start;
      // A reused event has its notes already; it returns before makeEvent() and so adds nothing to
      // the pending notes.
      if (EventPtr same = reusable.find(start, collection, fileName, entry, recurrenceId, calendar))
        return same;
      return makeEvent(notes, *entry.record, calendar, collection.path + '/' + fileName, entry, occurrence);
    };
    const EventSpans& spans = collection.eventSpans();
    // No single event starting before this can reach into the window.
    const Date earliest = windowStart.addingTimeInterval(-spans.longest);
    // Singles are sorted by start and not by end, so the longest duration says how far back to
    // begin. For a window from 10:00 and a longest event of 3 hours the walk begins at 07:00. An
    // event from 08:00 to 09:00 is met on the way, but overlapsWindow() leaves it out.
    auto span = std::lower_bound(spans.singles.begin(), spans.singles.end(), earliest,
                                 [](const EventSpan& s, Date date) { return s.start < date; });
    for (; span != spans.singles.end() && span->start < windowEnd; ++span) {
      if (overlapsWindow(span->start, span->end(), windowStart, windowEnd))
        events.push_back(eventOf(span->fileName(), span->entry(), nullptr));
    }
    // An old series can still have occurrences in the window, so no start bounds this loop: each
    // series is asked for those between the two dates, and each occurrence becomes an event of its
    // own.
    for (const EventSpan& series : spans.series) {
      const QString path = collection.path + '/' + series.fileName();
      for (const auto& occurrence : occurrencesBetween(*series.entry().record, windowStart, windowEnd, path))
        events.push_back(eventOf(series.fileName(), series.entry(), &occurrence));
    }
  }
  // Has to come after the last event is made and before the lock goes, since the pending notes
  // point into the index.
  notes.read();
  std::sort(events.begin(), events.end(), eventOrder);
  return events;
}

namespace {

// What a search looks for: a text that a title holds in any case, or that
// notes hold case-folded.
class TextSearch {
public:
  // `root` is locked while the search lives; it asks only about events `among` accepts.
  TextSearch(RootIndex& root, const QString& text, const RootIndex::EventFilter& among)
      : text_(text), folded_(text.toCaseFolded().toUtf8()),
        indexed_(root.eventsWithIndexedNotesHolding(folded_, among)) {}

  // The title is compared as typed, ignoring case, and the notes in folded UTF-8. Notes are in one
  // of two places: a record with a notesRow left them in the index, where the constructor has
  // searched already, so the set has the answer; other notes are still in the record and searched
  // here. An event that `among` refused can match only by its title or by notes in its record.
  bool heldBy(const ItemRecord& record) const {
    if (record.title().contains(text_, Qt::CaseInsensitive)) return true;
    if (record.notesRow) return indexed_.count(&record) > 0;
    return record.notes && record.notes->contains(folded_);
  }

private:
  QString text_;
  // Has to be declared before indexed_, whose initialiser uses it: members are initialised in the
  // order of their declaration.
  QByteArray folded_;
  std::unordered_set<const ItemRecord*> indexed_; // of the events whose notes are left in the index
};

} // namespace

std::optional<QSet<QString>> EventStore::identifiersMatchingText(const QString& text,
                                                                const QList<QString>& identifiers) const {
  // No value means that access is missing, while an empty set means that nothing matched.
  if (!hasAccess(EntityType::event)) return std::nullopt;
  QSet<QString> found;
  const QSet<QString> wanted(identifiers.begin(), identifiers.end());
  LockedIndexes lock(*impl_, eventRoot);
  RootIndex& root = *impl_->events;
  // Gives the name of the whole item as nameItem() would, so the names can be compared with those
  // that callers got from items. A series is named without the key of an occurrence.
  const auto nameOf = [](const QString& collection, const QString& fileName, const FileEntry& entry) {
    return itemName(entry.record->uidIn(fileName), collection, fileName, entry.sharedUid);
  };
  const TextSearch search(root, text, [&](const QString& collection, const QString& fileName, const FileEntry& entry) {
    return wanted.contains(nameOf(collection, fileName, entry));
  });
  // One walk over the records, cheaper than finding each by its name.
  for (const auto& [identifier, collection] : root.collections())
    for (const auto& [fileName, entry] : collection.files) {
      const ItemRecord* record = entry.record.get();
      if (!record || record->kind != ItemKind::event) continue;
      // The name is tested first, being one lookup in a set, while heldBy() may have to go through
      // a title and notes.
      if (QString name = nameOf(identifier, fileName, entry); wanted.contains(name) && search.heldBy(*record))
        found.insert(name);
    }
  return found;
}

std::vector<EventPtr> EventStore::eventsMatchingText(const QString& text,
                                                    std::optional<std::vector<Calendar>> calendars) const {
  std::vector<EventPtr> events;
  if (!hasAccess(EntityType::event)) return events;
  const auto wanted = identifiersOf(calendars);
  LockedIndexes lock(*impl_, eventRoot);
  const TextSearch search(*impl_->events, text,
                          [&](const QString& collection, const QString&, const FileEntry&) {
    return !wanted || wanted->contains(collection);
  });
  PendingNotes notes(*impl_->events);
  for (const auto& [identifier, collection] : impl_->events->collections()) {
    if (wanted && !wanted->contains(identifier)) continue;
    std::optional<Calendar> calendar;
    for (const auto& [name, entry] : collection.files) {
      const ItemRecord* record = entry.record.get();
      if (!record || record->kind != ItemKind::event || !search.heldBy(*record)) continue;
      // Made at the first match, so a collection without one costs no calendar.
      if (!calendar) calendar = impl_->calendarOf(collection, *impl_->events);
      // Without an occurrence a matching series appears once, as itself, however often it recurs.
      events.push_back(makeEvent(notes, *record, *calendar, collection.path + '/' + name, entry, nullptr));
    }
  }
  notes.read();
  std::sort(events.begin(), events.end(), eventOrder);
  return events;
}

namespace {

// The event or reminder named by `identifier` in `root`, if it holds that kind.
CalendarItemPtr findItem(EventStore::Impl& impl, RootIndex& root, ItemKind kind, const QString& identifier) {
  // The caller holds the root's lock, which the place and its entry depend on. The notes are read
  // at once, as only one item is made.
  auto make = [&](const ItemLocation& place, const Occurrence* occurrence) -> CalendarItemPtr {
    const Calendar calendar = impl.calendarOf(*place.collection, root);
    const QString path = place.collection->path + '/' + place.fileName;
    PendingNotes notes(root);
    CalendarItemPtr item;
    if (kind == ItemKind::reminder)
      item = makeReminder(notes, *place.entry->record, calendar, path, *place.entry);
    else
      item = makeEvent(notes, *place.entry->record, calendar, path, *place.entry, occurrence);
    notes.read();
    return item;
  };
  // The identifier is tried whole first, so a name that itself contains a slash is not cut apart.
  if (auto place = root.itemNamed(identifier); place && place->entry->record->kind == kind)
    return make(*place, nullptr);
  // For X/K, X has to name an event that recurs and K one of its occurrences. The last slash
  // divides them; if either part finds nothing, the answer is null.
  const qsizetype slash = identifier.lastIndexOf('/');
  if (kind != ItemKind::event || slash < 0) return nullptr;
  auto place = root.itemNamed(QStringView(identifier).first(slash));
  if (!place || place->entry->record->kind != kind || !place->entry->record->series) return nullptr;
  const auto occurrence = occurrenceWithKey(*place->entry->record, identifier.mid(slash + 1));
  return occurrence ? make(*place, &*occurrence) : nullptr;
}

} // namespace

EventPtr EventStore::eventWithIdentifier(const QString& identifier) const {
  if (identifier.isEmpty() || !hasAccess(EntityType::event)) return nullptr;
  LockedIndexes lock(*impl_, eventRoot);
  // The cast holds because findItem() makes nothing but events when asked for that kind.
  return std::static_pointer_cast<Event>(findItem(*impl_, *impl_->events, ItemKind::event, identifier));
}

CalendarItemPtr EventStore::calendarItemWithIdentifier(const QString& identifier) const {
  if (identifier.isEmpty()) return nullptr;
  LockedIndexes lock(*impl_, bothRoots);
  // An event is preferred if both kinds have an item of this name; without access to events the
  // search goes straight to reminders.
  if (hasAccess(EntityType::event))
    if (auto event = findItem(*impl_, *impl_->events, ItemKind::event, identifier)) return event;
  if (hasAccess(EntityType::reminder))
    return findItem(*impl_, *impl_->reminders, ItemKind::reminder, identifier);
  return nullptr;
}

namespace {

// Writes `bytes` as the item's file in `calendar`'s collection: a new file for
// a new item, its own file otherwise (moved when its calendar changed).
Result<void> storeItemFile(RootIndex& root, CalendarItem& item, const QByteArray& bytes, const QString& uid) {
  // Not null, because checkedCalendar() has found the collection under the same lock.
  const CollectionState* target = root.collection(item.calendar->calendarIdentifier);
  const QString oldPath = ItemAccess::version(item).path;
  // Means nothing for a new item, whose old path is empty; both uses below look at oldPath first.
  const FilePlace old = placeOf(oldPath);
  const bool moving = !oldPath.isEmpty() && old.collection != target->identifier;
  QString fileName = oldPath.isEmpty() ? uid + QStringLiteral(".ics") : old.fileName;
  // The target may hold another file of this name, which the move would overwrite, so the moved
  // file gets a new name. The UID inside its bytes is not touched by that.
  if (moving && target->files.count(fileName)) fileName = newIdentifier() + QStringLiteral(".ics");
  const QString path = target->path + '/' + fileName;
  const auto written = writeItemFile(path, bytes);
  if (!written) return written.error();
  if (moving) {
    // The old file goes only after the new one is written: if the write fails, the item is still
    // where it was.
    QFile::remove(oldPath);
    root.recordRemoval(old.collection, old.fileName);
  }
  // Parsed from the bytes just written, so the index and the item get what a reading of the file
  // would give, without going back to the disk.
  auto record = parseItemFile(bytes, fileName);
  if (!record)
    return storeError(
        EventStore::writeFailed,
        QStringLiteral("The written file %1 cannot be read back.").arg(foundation::embeddedPrivate(path)));
  const FileEntry* entry = root.recordWrite(target->identifier, fileName, written.value(), bytes, record);
  // If the index gives no entry, an empty one stands in; remember() takes only sharedUid from it.
  remember(item, path, bytes, *record, entry ? *entry : FileEntry{});
  return Result<void>::success();
}

// The calendar in an item is a copy and may describe a collection removed since, so it is looked
// up in the index that the caller has just locked and refreshed.
Result<void> checkedCalendar(RootIndex& root, const CalendarItem& item, EntityType type) {
  if (!item.calendar)
    return storeError(EventStore::noCalendar, type == EntityType::event
                                                  ? QStringLiteral("The event has no calendar.")
                                                  : QStringLiteral("The reminder has no list."));
  if (!root.collection(item.calendar->calendarIdentifier))
    return storeError(EventStore::calendarNotFound,
                      type == EntityType::event ? QStringLiteral("The event's calendar does not exist.")
                                                : QStringLiteral("The reminder's list does not exist."));
  return Result<void>::success();
}

Result<void> writeEvent(EventStore::Impl& impl, Event& event, Span span) {
  // Whatever can be told from the event alone is checked before the lock is taken, so a refused
  // save does not wait for one. An event may end at the moment it starts.
  if (!mayWrite(EntityType::event)) return accessError(EntityType::event);
  if (event.endDate < event.startDate)
    return storeError(EventStore::invalidDates, QStringLiteral("The event ends before it starts."));
  // The span matters only for an occurrence; for a single event or the series itself either value
  // does the same.
  const bool occurrence = ItemAccess::occurrence(event).has_value();
  if (occurrence && span == Span::futureEvents)
    return storeError(EventStore::unsupportedSpan,
                      QStringLiteral("Future occurrences are changed through the series itself."));
  LockedIndexes lock(impl, eventRoot, LockedIndexes::Refresh::forWrite);
  RootIndex& root = *impl.events;
  if (auto checked = checkedCalendar(root, event, EntityType::event); !checked) return checked;
  const Date now = Date::now();
  // An empty path marks an item that was never saved or has been removed. The UID also becomes the
  // name of its file.
  if (ItemAccess::version(event).path.isEmpty()) {
    const QString uid = newIdentifier();
    return storeItemFile(root, event, ItemWriter::newEventFile(event, uid, now), uid);
  }
  // An occurrence lives in the file of its series, so moving that file would take every other
  // occurrence along.
  if (occurrence && placeOf(ItemAccess::version(event).path).collection != event.calendar->calendarIdentifier)
    return storeError(EventStore::unsupportedSpan,
                      QStringLiteral("One occurrence cannot move to another calendar on its own."));
  // Done under the lock, so no other write through this index can come between the comparison and
  // the new file.
  auto current = unchangedFile(ItemAccess::version(event));
  if (!current) return current.error();
  auto updated = ItemWriter::updatedEventFile(current.value(), event, now);
  if (!updated) return updated.error();
  if (auto stored = storeItemFile(root, event, updated.value(), event.calendarItemExternalIdentifier()); !stored)
    return stored;
  // Set only after the write has succeeded, so a failed save leaves the event as it was.
  // makeEvent() sets the same flag for an occurrence that has an override.
  if (occurrence) ItemAccess::detached(event) = true;
  return Result<void>::success();
}

Result<void> deleteEvent(EventStore::Impl& impl, Event& event, Span span) {
  if (!mayWrite(EntityType::event)) return accessError(EntityType::event);
  const bool occurrence = ItemAccess::occurrence(event).has_value();
  if (occurrence && span == Span::futureEvents)
    return storeError(EventStore::unsupportedSpan,
                      QStringLiteral("Future occurrences are removed through the series itself."));
  // Without a path there is no file to remove and no version to compare.
  if (ItemAccess::version(event).path.isEmpty())
    return storeError(EventStore::itemNotFound, QStringLiteral("The event has not been saved."));
  LockedIndexes lock(impl, eventRoot, LockedIndexes::Refresh::forWrite);
  RootIndex& root = *impl.events;
  auto current = unchangedFile(ItemAccess::version(event));
  if (!current) return current.error();
  const QString path = ItemAccess::version(event).path;
  const FilePlace place = placeOf(path);
  // For an occurrence the file of the series is written again without it, and the series goes on.
  // Otherwise the whole file is removed, and with a series all its occurrences.
  if (occurrence) {
    auto without = ItemWriter::withoutOccurrence(current.value(), event, Date::now());
    if (!without) return without.error();
    const auto written = writeItemFile(path, without.value());
    if (!written) return written.error();
    root.recordWrite(place.collection, place.fileName, written.value(), without.value(),
                     parseItemFile(without.value(), place.fileName));
  } else {
    if (!QFile::remove(path))
      return storeError(
          EventStore::writeFailed,
          QStringLiteral("The file %1 could not be removed.").arg(foundation::embeddedPrivate(path)));
    root.recordRemoval(place.collection, place.fileName);
  }
  // Last, so that an event whose removal failed keeps its version and can be removed again.
  forget(event);
  return Result<void>::success();
}

} // namespace

Result<void> EventStore::saveEvent(const EventPtr& event, Span span, bool commit) {
  // The write holds the caller's object and not a copy, unlike saveCalendar(). With a queued save,
  // changes made up to commit() are written too, and a new event has no identifier until then.
  auto write = [impl = impl_, event, span] { return writeEvent(*impl, *event, span); };
  return impl_->perform(std::move(write), commit);
}

Result<void> EventStore::removeEvent(const EventPtr& event, Span span, bool commit) {
  auto remove = [impl = impl_, event, span] { return deleteEvent(*impl, *event, span); };
  return impl_->perform(std::move(remove), commit);
}

// Reminders.

Predicate EventStore::predicateForRemindersInCalendars(std::optional<std::vector<Calendar>> calendars) const {
  return Predicate(Predicate::Kind::reminders, std::nullopt, std::nullopt, std::move(calendars));
}

Predicate EventStore::predicateForIncompleteRemindersWithDueDateStarting(
    std::optional<Date> start, std::optional<Date> end,
    std::optional<std::vector<Calendar>> calendars) const {
  return Predicate(Predicate::Kind::incompleteReminders, start, end, std::move(calendars));
}

Predicate EventStore::predicateForCompletedRemindersWithCompletionDateStarting(
    std::optional<Date> start, std::optional<Date> end,
    std::optional<std::vector<Calendar>> calendars) const {
  return Predicate(Predicate::Kind::completedReminders, start, end, std::move(calendars));
}

namespace {

std::optional<std::vector<ReminderPtr>> matchingReminders(EventStore::Impl& impl,
                                                          const Predicate& predicate) {
  // No value stands for a predicate of the wrong kind or missing access; an empty vector means
  // that no reminder matched.
  if (predicate.kind() == Predicate::Kind::eventsInWindow || !hasAccess(EntityType::reminder))
    return std::nullopt;
  const auto wanted = identifiersOf(predicate.calendars());
  LockedIndexes lock(impl, reminderRoot);
  RootIndex& root = *impl.reminders;
  std::vector<const CollectionState*> collections;
  for (const auto& [identifier, collection] : root.collections())
    if (!wanted || wanted->contains(identifier)) collections.push_back(&collection);
  std::vector<Calendar> calendars;
  for (const auto* collection : collections) calendars.push_back(impl.calendarOf(*collection, root));
  // Sorts positions, because collections and calendars are parallel vectors whose places must keep
  // matching. If the collections Work and Home were found in this order, `order` becomes 1, 0.
  std::vector<size_t> order(collections.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return byCalendarOrder(calendars[a], calendars[b]); });
  std::vector<ReminderPtr> reminders;
  PendingNotes notes(root);
  for (size_t i : order) {
    std::vector<ReminderPtr> inList;
    for (const auto& [name, entry] : collections[i]->files) {
      const ItemRecord* record = entry.record.get();
      if (!record || record->kind != ItemKind::reminder || !matchesReminderPredicate(*record, predicate))
        continue;
      inList.push_back(makeReminder(notes, *record, calendars[i], collections[i]->path + '/' + name, entry));
    }
    // Sorted list by list and then appended, so the order of the lists stands above that of the
    // dates. The identifier settles equal creation dates.
    std::sort(inList.begin(), inList.end(), [](const ReminderPtr& a, const ReminderPtr& b) {
      if (a->creationDate() != b->creationDate()) return a->creationDate() < b->creationDate();
      return a->calendarItemIdentifier() < b->calendarItemIdentifier();
    });
    reminders.insert(reminders.end(), inList.begin(), inList.end());
  }
  notes.read();
  return reminders;
}

} // namespace

std::optional<std::vector<ReminderPtr>>
EventStore::remindersMatchingPredicate(const Predicate& predicate) const {
  return matchingReminders(*impl_, predicate);
}

EventStore::FetchIdentifier EventStore::fetchRemindersMatchingPredicate(const Predicate& predicate,
                                                                        RemindersCompletion completion) {
  FetchIdentifier identifier = 0;
  {
    std::lock_guard lock(impl_->fetchMutex);
    identifier = impl_->nextFetch++;
  }
  // The query runs in the queued task and so sees the files as they are then, not as they were at
  // this call. The task holds the implementation, and the store may be gone by then.
  foundation::MainQueue::async([impl = impl_, predicate, completion = std::move(completion), identifier] {
    {
      std::lock_guard lock(impl->fetchMutex);
      // remove() tests for a cancellation and clears it in one step. The mutex is free again
      // before the query and the completion run, so the completion may itself start or cancel a
      // fetch; a cancellation that comes after this point does not stop this one.
      if (impl->cancelledFetches.remove(identifier)) return;
    }
    if (completion) completion(matchingReminders(*impl, predicate));
  });
  return identifier;
}

void EventStore::cancelFetchRequest(FetchIdentifier identifier) {
  std::lock_guard lock(impl_->fetchMutex);
  // 0 and numbers not given out yet are ignored: a number remembered too early would cancel a
  // later fetch that gets it.
  if (identifier != 0 && identifier < impl_->nextFetch) impl_->cancelledFetches.insert(identifier);
}

namespace {

Result<void> writeReminder(EventStore::Impl& impl, Reminder& reminder) {
  if (!mayWrite(EntityType::reminder)) return accessError(EntityType::reminder);
  LockedIndexes lock(impl, reminderRoot, LockedIndexes::Refresh::forWrite);
  RootIndex& root = *impl.reminders;
  if (auto checked = checkedCalendar(root, reminder, EntityType::reminder); !checked) return checked;
  const Date now = Date::now();
  // Brings the date in line with the flag before anything is written: an open reminder loses its
  // completion date, a completed one without a date gets the present time, and a date already
  // there is kept.
  if (!reminder.isCompleted)
    reminder.completionDate.reset();
  else if (!reminder.completionDate)
    reminder.completionDate = now;
  if (ItemAccess::version(reminder).path.isEmpty()) {
    const QString uid = newIdentifier();
    return storeItemFile(root, reminder, ItemWriter::newReminderFile(reminder, uid, now), uid);
  }
  auto current = unchangedFile(ItemAccess::version(reminder));
  if (!current) return current.error();
  auto updated = ItemWriter::updatedReminderFile(current.value(), reminder, now);
  if (!updated) return updated.error();
  // The UID is used to name only a new file; this one keeps its file, or moves it if the
  // reminder's list was changed.
  return storeItemFile(root, reminder, updated.value(), reminder.calendarItemExternalIdentifier());
}

Result<void> deleteReminder(EventStore::Impl& impl, Reminder& reminder) {
  if (!mayWrite(EntityType::reminder)) return accessError(EntityType::reminder);
  if (ItemAccess::version(reminder).path.isEmpty())
    return storeError(EventStore::itemNotFound, QStringLiteral("The reminder has not been saved."));
  LockedIndexes lock(impl, reminderRoot, LockedIndexes::Refresh::forWrite);
  // Only the comparison matters here, not the content: a reminder that another program has changed
  // since it was read is not removed.
  if (auto current = unchangedFile(ItemAccess::version(reminder)); !current) return current.error();
  // A copy, as forget() empties the item's version further down.
  const QString path = ItemAccess::version(reminder).path;
  if (!QFile::remove(path))
    return storeError(
        EventStore::writeFailed,
        QStringLiteral("The file %1 could not be removed.").arg(foundation::embeddedPrivate(path)));
  const FilePlace place = placeOf(path);
  impl.reminders->recordRemoval(place.collection, place.fileName);
  forget(reminder);
  return Result<void>::success();
}

} // namespace

Result<void> EventStore::saveReminder(const ReminderPtr& reminder, bool commit) {
  auto write = [impl = impl_, reminder] { return writeReminder(*impl, *reminder); };
  return impl_->perform(std::move(write), commit);
}

Result<void> EventStore::removeReminder(const ReminderPtr& reminder, bool commit) {
  auto remove = [impl = impl_, reminder] { return deleteReminder(*impl, *reminder); };
  return impl_->perform(std::move(remove), commit);
}

quint64 EventStore::changeCount(EntityType type, const std::optional<std::vector<Calendar>>& calendars) const {
  if (!hasAccess(type)) return 0;
  // The lock brings the index up to date first, so changes on the disk are noticed before the
  // count is read.
  LockedIndexes lock(*impl_, rootOf(type));
  const RootIndex& root = impl_->index(type);
  if (const auto wanted = identifiersOf(calendars)) return root.changeCount(*wanted);
  return root.changeCount();
}

Result<void> EventStore::Impl::perform(std::function<Result<void>()> write, bool commit) {
  // Runs on the calling thread and leaves queued writes where they are, so this one overtakes
  // them. For a queued write success says only that it was accepted; access, dates and versions
  // are checked when it runs.
  if (commit) return write();
  std::lock_guard lock(pendingMutex);
  pending.push_back(std::move(write));
  return Result<void>::success();
}

Result<void> EventStore::commit() {
  std::vector<std::function<Result<void>()>> writes;
  {
    std::lock_guard lock(impl_->pendingMutex);
    // Emptied under the mutex but run without it, so saves on other threads are not held up. One
    // queued meanwhile waits for the next commit.
    writes.swap(impl_->pending);
  }
  // Runs the writes in the order they were queued, so a new calendar is there before its events.
  // The first failure ends the run: earlier writes stay done, and later ones are no longer queued.
  for (auto& write : writes)
    if (auto result = write(); !result) return result;
  return Result<void>::success();
}

// Drops the queued writes without running them. The objects they belong to are not touched, so a
// calendar keeps the identifier that saveCalendar() gave it.
void EventStore::reset() {
  std::lock_guard lock(impl_->pendingMutex);
  impl_->pending.clear();
}

} // namespace eventkit
