#include "ItemFile.h"

#include "Ical.h"
#include "ItemAccess.h"

#include "foundation/Calendar.h"
#include "foundation/StableHash.h"

#include <QStringDecoder>

namespace eventkit {
namespace {

using foundation::Date;

constexpr const char* productIdentifier = "-//Orvel//Orvel Journal//EN";

bool isItemKind(icalcomponent_kind kind) {
  return kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT;
}

icalcomponent* calendarOf(icalcomponent* root) {
  if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) return root;
  return icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT);
}

bool isOverride(icalcomponent* component) {
  return icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

// The file's item: the first event or to-do that is not an override, else the first one.
icalcomponent* mainComponent(icalcomponent* vcalendar) {
  icalcomponent* first = nullptr;
  for (icalcomponent* c = icalcomponent_get_first_component(vcalendar, ICAL_ANY_COMPONENT); c;
       c = icalcomponent_get_next_component(vcalendar, ICAL_ANY_COMPONENT)) {
    if (!isItemKind(icalcomponent_isa(c))) continue;
    if (!isOverride(c)) return c;
    if (!first) first = c;
  }
  return first;
}

bool holdsOtherUid(icalcomponent* vcalendar, const QString& uid) {
  for (icalcomponent* c = icalcomponent_get_first_component(vcalendar, ICAL_ANY_COMPONENT); c;
       c = icalcomponent_get_next_component(vcalendar, ICAL_ANY_COMPONENT))
    if (isItemKind(icalcomponent_isa(c)) && ical::text(icalcomponent_get_uid(c)) != uid) return true;
  return false;
}

QString unescapedText(icalcomponent* component, icalproperty_kind kind) {
  icalproperty* property = icalcomponent_get_first_property(component, kind);
  if (!property) return {};
  icalvalue* value = icalproperty_get_value(property);
  return value ? ical::text(icalvalue_get_text(value)) : QString();
}

std::optional<QString> optionalText(icalcomponent* component, icalproperty_kind kind) {
  if (!icalcomponent_get_first_property(component, kind)) return std::nullopt;
  return unescapedText(component, kind);
}

std::optional<Date> utcProperty(icalcomponent* component, icalproperty_kind kind, const ical::Zones& zones) {
  icalproperty* property = icalcomponent_get_first_property(component, kind);
  if (!property) return std::nullopt;
  const icaltimetype time = icalvalue_get_datetime(icalproperty_get_value(property));
  if (!ical::isReadable(time)) return std::nullopt;
  return zones.toDate(time, ical::tzidOf(property));
}

// Whether a time the layer reads is there but names no real day or time of
// day; such an item is skipped rather than shown at an invented date.
bool hasUnreadableTime(icalcomponent* component) {
  for (icalproperty_kind kind :
       {ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY, ICAL_DUE_PROPERTY, ICAL_RECURRENCEID_PROPERTY}) {
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    if (property && !ical::isReadable(icalvalue_get_datetime(icalproperty_get_value(property)))) return true;
  }
  return false;
}

struct EventTimes {
  Date start;
  Date end;
  bool allDay = false;
  QString timeZone;
  bool operator==(const EventTimes&) const = default;
};

std::optional<EventTimes> eventTimes(icalcomponent* component, const ical::Zones& zones) {
  icalproperty* dtstart = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
  if (!dtstart) return std::nullopt;
  const icaltimetype start = icalproperty_get_dtstart(dtstart);
  if (icaltime_is_null_time(start)) return std::nullopt;
  EventTimes times;
  const QByteArray tzid = ical::tzidOf(dtstart);
  times.allDay = start.is_date;
  times.start = zones.toDate(start, tzid);
  const QTimeZone zone = ical::Zones::systemZone(tzid);
  times.timeZone = zone.isValid() ? QString::fromUtf8(zone.id()) : QString();
  if (icalproperty* dtend = icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY)) {
    times.end = zones.toDate(icalproperty_get_dtend(dtend), ical::tzidOf(dtend));
  } else if (icalproperty* duration = icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY)) {
    times.end = times.start.addingTimeInterval(icaldurationtype_as_int(icalproperty_get_duration(duration)));
  } else if (times.allDay) {
    times.end = ical::startOfLocalDay(ical::localDay(times.start).addDays(1));
  } else {
    times.end = times.start;
  }
  if (times.end < times.start) times.end = times.start;
  return times;
}

std::optional<foundation::DateComponents> dueComponents(icalcomponent* component, const ical::Zones& zones) {
  icalproperty* property = icalcomponent_get_first_property(component, ICAL_DUE_PROPERTY);
  if (!property) return std::nullopt;
  const icaltimetype due = icalproperty_get_due(property);
  if (icaltime_is_null_time(due)) return std::nullopt;
  foundation::DateComponents components;
  if (due.is_date) {
    components.year = due.year;
    components.month = due.month;
    components.day = due.day;
    return components;
  }
  const QByteArray tzid = ical::tzidOf(property);
  if (icaltime_is_utc(due) || !tzid.isEmpty()) {
    // A due instant in a zone: its local components in the user's zone.
    using C = foundation::Calendar::Component;
    components = foundation::Calendar::current().dateComponents(
        {C::year, C::month, C::day, C::hour, C::minute}, zones.toDate(due, tzid));
  } else {
    components.year = due.year;
    components.month = due.month;
    components.day = due.day;
    components.hour = due.hour;
    components.minute = due.minute;
  }
  if (due.second != 0) components.second = due.second;
  return components;
}

std::vector<OccurrenceOverride> overridesOf(icalcomponent* vcalendar, const QString& uid,
                                            const ical::Zones& zones) {
  std::vector<OccurrenceOverride> overrides;
  for (icalcomponent* c = icalcomponent_get_first_component(vcalendar, ICAL_VEVENT_COMPONENT); c;
       c = icalcomponent_get_next_component(vcalendar, ICAL_VEVENT_COMPONENT)) {
    icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
    if (!rid || ical::text(icalcomponent_get_uid(c)) != uid || hasUnreadableTime(c)) continue;
    const auto times = eventTimes(c, zones);
    if (!times) continue;
    overrides.push_back({zones.toDate(icalproperty_get_recurrenceid(rid), ical::tzidOf(rid)), times->start,
                         times->end, times->allDay, unescapedText(c, ICAL_SUMMARY_PROPERTY),
                         optionalText(c, ICAL_DESCRIPTION_PROPERTY)});
  }
  return overrides;
}

bool isRecurring(icalcomponent* component) {
  return icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) ||
         icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY);
}

void removeAll(icalcomponent* component, icalproperty_kind kind) {
  while (icalproperty* property = icalcomponent_get_first_property(component, kind)) {
    icalcomponent_remove_property(component, property);
    icalproperty_free(property);
  }
}

void replace(icalcomponent* component, icalproperty_kind kind, icalproperty* property) {
  removeAll(component, kind);
  icalcomponent_add_property(component, property);
}

// An empty text is written as no property: libical reads an empty text line as
// an error, which would make the file one the layer refuses to rewrite.
void setText(icalcomponent* component, icalproperty_kind kind, const std::optional<QString>& text) {
  removeAll(component, kind);
  if (!text || text->isEmpty()) return;
  icalproperty* property = icalproperty_new(kind);
  icalproperty_set_value(property, icalvalue_new_text(text->toUtf8().constData()));
  icalcomponent_add_property(component, property);
}

void stamp(icalcomponent* component, Date now, bool isNew) {
  const icaltimetype utc = ical::utcTime(now);
  replace(component, ICAL_DTSTAMP_PROPERTY, icalproperty_new_dtstamp(utc));
  replace(component, ICAL_LASTMODIFIED_PROPERTY, icalproperty_new_lastmodified(utc));
  if (isNew) replace(component, ICAL_CREATED_PROPERTY, icalproperty_new_created(utc));
}

// How the times of an event are written: as the item's own DTSTART was, where
// that zone is known; new events in UTC.
struct TimeForm {
  QByteArray tzid;
  bool utc = true;
};

TimeForm timeFormOf(icalcomponent* component, const ical::Zones& zones) {
  icalproperty* dtstart = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
  if (!dtstart) return {};
  const QByteArray tzid = ical::tzidOf(dtstart);
  if (!tzid.isEmpty()) return zones.resolves(tzid) ? TimeForm{tzid, false} : TimeForm{};
  return {{}, static_cast<bool>(icaltime_is_utc(icalproperty_get_dtstart(dtstart)))};
}

icalproperty* withForm(icalproperty* property, const TimeForm& form) {
  if (!form.tzid.isEmpty())
    icalproperty_add_parameter(property, icalparameter_new_tzid(form.tzid.constData()));
  return property;
}

icaltimetype timeIn(Date date, bool allDay, const TimeForm& form, const ical::Zones& zones) {
  return allDay ? ical::dateValue(ical::localDay(date)) : zones.fromDate(date, form.tzid, form.utc);
}

void writeTimes(icalcomponent* component, Date start, Date end, bool allDay, const ical::Zones& zones) {
  const TimeForm form = timeFormOf(component, zones);
  removeAll(component, ICAL_DURATION_PROPERTY);
  replace(component, ICAL_DTSTART_PROPERTY,
          withForm(icalproperty_new_dtstart(timeIn(start, allDay, form, zones)), form));
  if (allDay && ical::localDay(end) <= ical::localDay(start))
    end = ical::startOfLocalDay(ical::localDay(start).addDays(1));
  replace(component, ICAL_DTEND_PROPERTY,
          withForm(icalproperty_new_dtend(timeIn(end, allDay, form, zones)), form));
}

// A significant revision (times or recurrence changed), which scheduling peers
// tell by a higher SEQUENCE.
void raiseSequence(icalcomponent* component) {
  icalproperty* sequence = icalcomponent_get_first_property(component, ICAL_SEQUENCE_PROPERTY);
  const int next = sequence ? icalproperty_get_sequence(sequence) + 1 : 1;
  replace(component, ICAL_SEQUENCE_PROPERTY, icalproperty_new_sequence(next));
}

// Writes the event's times, raising SEQUENCE when they moved.
void writeEventTimes(icalcomponent* component, const Event& event, const ical::Zones& zones) {
  const auto before = eventTimes(component, zones);
  writeTimes(component, event.startDate, event.endDate, event.allDay, zones);
  if (before != eventTimes(component, zones)) raiseSequence(component);
}

void writeCommonFields(icalcomponent* component, const CalendarItem& item) {
  setText(component, ICAL_SUMMARY_PROPERTY, item.title);
  setText(component, ICAL_DESCRIPTION_PROPERTY, item.notes);
}

// A due date that Orvel sets is written as a floating time or a date.
void writeDue(icalcomponent* component, const std::optional<foundation::DateComponents>& due) {
  removeAll(component, ICAL_DUE_PROPERTY);
  if (due) {
    const QDate day(due->year.value_or(0), due->month.value_or(0), due->day.value_or(0));
    if (day.isValid()) {
      icaltimetype time = ical::dateValue(day);
      if (due->hour) {
        time.is_date = 0;
        time.hour = *due->hour;
        time.minute = due->minute.value_or(0);
        time.second = due->second.value_or(0);
      }
      icalcomponent_add_property(component, icalproperty_new_due(time));
    }
  }
}

void writeReminderFields(icalcomponent* component, const Reminder& reminder, Date now,
                         const ical::Zones& zones) {
  writeCommonFields(component, reminder);
  // A due date the caller did not change keeps its form: UTC, zoned or floating.
  if (reminder.dueDateComponents != dueComponents(component, zones))
    writeDue(component, reminder.dueDateComponents);
  removeAll(component, ICAL_COMPLETED_PROPERTY);
  if (reminder.isCompleted) {
    replace(component, ICAL_STATUS_PROPERTY, icalproperty_new_status(ICAL_STATUS_COMPLETED));
    icalcomponent_add_property(
        component, icalproperty_new_completed(ical::utcTime(reminder.completionDate.value_or(now))));
  } else {
    icalproperty* status = icalcomponent_get_first_property(component, ICAL_STATUS_PROPERTY);
    if (status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED)
      replace(component, ICAL_STATUS_PROPERTY, icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
    icalproperty* percent = icalcomponent_get_first_property(component, ICAL_PERCENTCOMPLETE_PROPERTY);
    if (percent && icalproperty_get_percentcomplete(percent) >= 100)
      removeAll(component, ICAL_PERCENTCOMPLETE_PROPERTY);
  }
}

ical::ComponentPtr newCalendar(icalcomponent_kind kind, const QString& uid, icalcomponent** item) {
  ical::ComponentPtr vcalendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent_add_property(vcalendar.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(vcalendar.get(), icalproperty_new_prodid(productIdentifier));
  *item = icalcomponent_new(kind);
  icalcomponent_add_property(*item, icalproperty_new_uid(uid.toUtf8().constData()));
  icalcomponent_add_component(vcalendar.get(), *item);
  return vcalendar;
}

// The parsed file, once checked that the layer may rewrite it.
struct EditableFile {
  ical::ComponentPtr root;
  icalcomponent* vcalendar = nullptr;
  icalcomponent* item = nullptr;
};

// How many components a text holds; libical drops the kinds it does not know
// (X- components among them), so a file whose count shrinks when parsed and
// written back would lose them.
qsizetype componentCount(const QByteArray& text) {
  qsizetype count = text.startsWith("BEGIN:") ? 1 : 0;
  for (qsizetype at = text.indexOf("\nBEGIN:"); at >= 0; at = text.indexOf("\nBEGIN:", at + 1)) ++count;
  return count;
}

// Text that is not UTF-8 is shown with replacement characters, which a
// rewrite would store over the original bytes.
bool isUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder.decode(bytes);
  return !decoder.hasError();
}

foundation::Result<EditableFile> editable(const QByteArray& bytes, const QString& uid) {
  EditableFile file{ical::parse(bytes)};
  if (file.root) file.vcalendar = calendarOf(file.root.get());
  if (file.vcalendar) {
    for (icalcomponent* c = icalcomponent_get_first_component(file.vcalendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(file.vcalendar, ICAL_ANY_COMPONENT)) {
      if (isItemKind(icalcomponent_isa(c)) && !isOverride(c) && ical::text(icalcomponent_get_uid(c)) == uid) {
        file.item = c;
        break;
      }
    }
  }
  if (!file.item)
    return storeError(EventStore::itemNotFound,
                      QStringLiteral("The calendar item is no longer in its file."));
  if (icalcomponent_count_errors(file.root.get()) > 0 || !isUtf8(bytes) ||
      componentCount(ical::serialize(file.root.get())) < componentCount(bytes))
    return storeError(
        EventStore::fileNotUnderstood,
        QStringLiteral("The calendar file has parts that cannot be read, so it is left unchanged."));
  return file;
}

icalcomponent* overrideFor(icalcomponent* vcalendar, const QString& uid, const QString& key, bool allDay,
                           const ical::Zones& zones) {
  for (icalcomponent* c = icalcomponent_get_first_component(vcalendar, ICAL_VEVENT_COMPONENT); c;
       c = icalcomponent_get_next_component(vcalendar, ICAL_VEVENT_COMPONENT)) {
    icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
    if (!rid || ical::text(icalcomponent_get_uid(c)) != uid) continue;
    if (occurrenceKey(zones.toDate(icalproperty_get_recurrenceid(rid), ical::tzidOf(rid)), allDay) == key)
      return c;
  }
  return nullptr;
}

// A new override of the series: the series' own properties without its rules,
// named by the occurrence's RECURRENCE-ID in the form of the series' DTSTART.
icalcomponent* newOverride(icalcomponent* vcalendar, icalcomponent* master, Date recurrenceId, bool allDay,
                           const ical::Zones& zones) {
  icalcomponent* copy = icalcomponent_new_clone(master);
  for (icalproperty_kind kind :
       {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY, ICAL_EXRULE_PROPERTY})
    removeAll(copy, kind);
  const TimeForm form = timeFormOf(master, zones);
  icalcomponent_add_property(
      copy, withForm(icalproperty_new_recurrenceid(timeIn(recurrenceId, allDay, form, zones)), form));
  // The occurrence's own times, so a later change of them reads as a move.
  const auto series = eventTimes(master, zones);
  const double duration = series ? series->end.timeIntervalSince(series->start) : 0;
  writeTimes(copy, recurrenceId, recurrenceId.addingTimeInterval(duration), allDay, zones);
  icalcomponent_add_component(vcalendar, copy);
  return copy;
}

} // namespace

foundation::Error storeError(int code, const QString& message) {
  return foundation::Error{QStringLiteral("EKErrorDomain"), code, message};
}

quint64 contentHash(const QByteArray& bytes) { return foundation::xxh64(bytes); }

QString occurrenceKey(Date recurrenceId, bool allDay) {
  if (allDay) return ical::localDay(recurrenceId).toString(QStringLiteral("yyyyMMdd"));
  return recurrenceId.toQDateTime().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

std::optional<Date> dateOfOccurrenceKey(const QString& key) {
  if (key.size() == 8) {
    const QDate day = QDate::fromString(key, QStringLiteral("yyyyMMdd"));
    if (day.isValid()) return ical::startOfLocalDay(day);
    return std::nullopt;
  }
  QDateTime time = QDateTime::fromString(key, QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
  if (!time.isValid()) return std::nullopt;
  time.setTimeZone(QTimeZone::utc());
  return Date::fromQDateTime(time);
}

std::shared_ptr<const ItemRecord> parseItemFile(const QByteArray& bytes, QStringView fileName) {
  ical::ComponentPtr root = ical::parse(bytes);
  if (!root) return nullptr;
  icalcomponent* vcalendar = calendarOf(root.get());
  icalcomponent* component = vcalendar ? mainComponent(vcalendar) : nullptr;
  if (!component || hasUnreadableTime(component)) return nullptr;
  auto record = std::make_shared<ItemRecord>();
  const QString uid = ical::text(icalcomponent_get_uid(component));
  if (uid.isEmpty()) return nullptr;
  record->setUid(uid, fileName);
  record->otherItems = holdsOtherUid(vcalendar, uid);
  const ical::Zones zones(vcalendar);
  record->setOwnTitle(unescapedText(component, ICAL_SUMMARY_PROPERTY));
  if (const auto notes = optionalText(component, ICAL_DESCRIPTION_PROPERTY))
    record->notes = std::make_unique<const FoldedText>(*notes);
  record->creationDate = utcProperty(component, ICAL_CREATED_PROPERTY, zones);
  record->lastModifiedDate = utcProperty(component, ICAL_LASTMODIFIED_PROPERTY, zones);
  if (icalcomponent_isa(component) == ICAL_VTODO_COMPONENT) {
    record->kind = ItemKind::reminder;
    auto reminder = std::make_unique<ReminderFields>();
    reminder->due = dueComponents(component, zones);
    reminder->completionDate = utcProperty(component, ICAL_COMPLETED_PROPERTY, zones);
    icalproperty* status = icalcomponent_get_first_property(component, ICAL_STATUS_PROPERTY);
    reminder->completed = reminder->completionDate.has_value() ||
                          (status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED);
    record->reminder = std::move(reminder);
    return record;
  }
  const auto times = eventTimes(component, zones);
  if (!times) return nullptr;
  record->kind = ItemKind::event;
  record->start = times->start;
  record->end = times->end;
  record->allDay = times->allDay;
  record->zone = sharedZoneName(times->timeZone);
  if (!isOverride(component) && isRecurring(component)) {
    auto series = std::make_unique<Series>();
    series->overrides = overridesOf(vcalendar, uid, zones);
    series->text = bytes;
    record->series = std::move(series);
  }
  return record;
}

QByteArray ItemWriter::newEventFile(const Event& event, const QString& uid, Date now) {
  icalcomponent* item = nullptr;
  ical::ComponentPtr vcalendar = newCalendar(ICAL_VEVENT_COMPONENT, uid, &item);
  const ical::Zones zones(vcalendar.get());
  stamp(item, now, true);
  writeCommonFields(item, event);
  writeTimes(item, event.startDate, event.endDate, event.allDay, zones);
  return ical::serialize(vcalendar.get());
}

foundation::Result<QByteArray> ItemWriter::updatedEventFile(const QByteArray& bytes, const Event& event,
                                                            Date now) {
  auto file = editable(bytes, event.calendarItemExternalIdentifier());
  if (!file) return file.error();
  const ical::Zones zones(file.value().vcalendar);
  icalcomponent* target = file.value().item;
  if (ItemAccess::occurrence(event)) {
    const QString key = occurrenceKey(*ItemAccess::occurrence(event), ItemAccess::occurrenceAllDay(event));
    target = overrideFor(file.value().vcalendar, event.calendarItemExternalIdentifier(), key,
                         ItemAccess::occurrenceAllDay(event), zones);
    if (!target)
      target = newOverride(file.value().vcalendar, file.value().item, *ItemAccess::occurrence(event),
                           ItemAccess::occurrenceAllDay(event), zones);
  }
  stamp(target, now, false);
  writeCommonFields(target, event);
  writeEventTimes(target, event, zones);
  return ical::serialize(file.value().root.get());
}

QByteArray ItemWriter::newReminderFile(const Reminder& reminder, const QString& uid, Date now) {
  icalcomponent* item = nullptr;
  ical::ComponentPtr vcalendar = newCalendar(ICAL_VTODO_COMPONENT, uid, &item);
  stamp(item, now, true);
  writeReminderFields(item, reminder, now, ical::Zones(vcalendar.get()));
  return ical::serialize(vcalendar.get());
}

foundation::Result<QByteArray> ItemWriter::updatedReminderFile(const QByteArray& bytes,
                                                               const Reminder& reminder, Date now) {
  auto file = editable(bytes, reminder.calendarItemExternalIdentifier());
  if (!file) return file.error();
  stamp(file.value().item, now, false);
  writeReminderFields(file.value().item, reminder, now, ical::Zones(file.value().vcalendar));
  return ical::serialize(file.value().root.get());
}

foundation::Result<QByteArray> ItemWriter::withoutOccurrence(const QByteArray& bytes, const Event& occurrence,
                                                             Date now) {
  auto file = editable(bytes, occurrence.calendarItemExternalIdentifier());
  if (!file) return file.error();
  const ical::Zones zones(file.value().vcalendar);
  icalcomponent* master = file.value().item;
  const bool allDay = ItemAccess::occurrenceAllDay(occurrence);
  const QString key = occurrenceKey(*ItemAccess::occurrence(occurrence), allDay);
  if (icalcomponent* existing =
          overrideFor(file.value().vcalendar, occurrence.calendarItemExternalIdentifier(), key, allDay, zones)) {
    icalcomponent_remove_component(file.value().vcalendar, existing);
    icalcomponent_free(existing);
  }
  const TimeForm form = timeFormOf(master, zones);
  icalcomponent_add_property(
      master,
      withForm(icalproperty_new_exdate(timeIn(*ItemAccess::occurrence(occurrence), allDay, form, zones)),
               form));
  raiseSequence(master);
  stamp(master, now, false);
  return ical::serialize(file.value().root.get());
}

} // namespace eventkit
