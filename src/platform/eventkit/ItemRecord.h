#pragma once
// What the index keeps of one .ics file: the fields queries need, parsed once,
// and the stamp and hash that tell whether the file changed since.

#include "FoldedText.h"

#include "foundation/Date.h"
#include "foundation/DateComponents.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace eventkit {

enum class ItemKind : quint8 { event, reminder };

// An optional date in the size of a date: none is held as NaN seconds.
class CompactDate {
public:
  CompactDate() = default;
  CompactDate(const std::optional<foundation::Date>& date)
      : seconds_(date ? date->timeIntervalSinceReferenceDate() : std::nan("")) {}
  operator std::optional<foundation::Date>() const {
    if (std::isnan(seconds_)) return std::nullopt;
    return foundation::Date::sinceReferenceDate(seconds_);
  }

private:
  double seconds_ = std::nan("");
};

// An occurrence of a series whose own data differs from the series.
struct OccurrenceOverride {
  foundation::Date recurrenceId;
  foundation::Date start;
  foundation::Date end;
  bool allDay = false;
  QString title;
  std::optional<QString> notes;
};

// The instance starts of a series within [from, to), at most the bound of one
// window; `bounded` when more were left out.
struct Expansion {
  foundation::Date from;
  foundation::Date to;
  std::vector<foundation::Date> starts;
  bool bounded = false;
};

struct SeriesRules;

// A recurring event: its file, whose rules are read when a query first needs
// them, its overrides, and the expansions of the latest windows queried. A
// record belongs to one file version, so these caches never go stale.
struct Series {
  QByteArray text;
  std::vector<OccurrenceOverride> overrides;

  mutable std::once_flag rulesRead;
  mutable std::shared_ptr<const SeriesRules> rules;
  mutable std::mutex mutex; // guards `expansions`
  mutable std::deque<Expansion> expansions; // the latest first
};

// What only a reminder holds, kept apart so that an event's record does not carry it.
struct ReminderFields {
  std::optional<foundation::DateComponents> due;
  bool completed = false;
  std::optional<foundation::Date> completionDate;
};

// The name of a time zone, one copy for every record of the process that
// names it; none for an empty name.
const QString* sharedZoneName(const QString& zone);

// Laid out so that a record of the hundred thousand a large store holds
// stays small: what few records hold is out of line.
// Texts a record holds itself: a UID that its file's name does not tell, and
// the title of a record parsed from its file (one taken from the persistent
// index keeps its title in its block: RecordDecoder).
struct OwnTexts {
  QString uid;
  QString title;
};

struct ItemRecord {
  ItemKind kind = ItemKind::event;
  // The file also holds items of another UID, which are left out.
  bool otherItems = false;
  bool allDay = false; // events
  quint32 titleSize = 0;
  const QChar* titleData = nullptr; // in `own` or in the record's block
  // The UID is left out when it is the file's name without ".ics", as in
  // most folders, so that the two are not held twice: uidIn() tells it.
  std::unique_ptr<OwnTexts> own;
  // A record taken from the persistent index leaves its notes there until
  // they are first needed (RootIndex::notesOf), so a start reads and holds
  // none of the journal's text; `notesRow` names their row until then.
  mutable std::unique_ptr<const FoldedText> notes;
  mutable qint64 notesRow = 0;
  // The notes were handed over to be written, and their row is not known yet.
  static constexpr qint64 pendingRow = -2;
  CompactDate creationDate;
  CompactDate lastModifiedDate;

  // Events (set by whoever makes the record, so not read from the clock here).
  foundation::Date start = foundation::Date::sinceReferenceDate(0);
  foundation::Date end = foundation::Date::sinceReferenceDate(0);
  const QString* zone = nullptr; // sharedZoneName()
  std::unique_ptr<const Series> series;

  // Reminders; none for an event.
  std::unique_ptr<const ReminderFields> reminder;

  const ReminderFields& reminderFields() const {
    static const ReminderFields none;
    return reminder ? *reminder : none;
  }
  QString timeZone() const { return zone ? *zone : QString(); }
  QStringView title() const { return QStringView(titleData, titleSize); }

  // The UID of the record of the file named `fileName`.
  QString uidIn(const QString& fileName) const { return hasOwnUid() ? own->uid : fileName.chopped(4); }
  // The same as a view of the record's copy or of `fileName`.
  QStringView uidViewIn(const QString& fileName) const {
    return hasOwnUid() ? QStringView(own->uid) : QStringView(fileName).chopped(4);
  }
  // Keeps `uid` unless `fileName` tells it.
  void setUid(const QString& uid, QStringView fileName) {
    if (!isNameOf(uid, fileName)) ownTexts().uid = uid;
  }
  void setOwnTitle(const QString& title) {
    QString& kept = ownTexts().title;
    kept = title;
    titleData = kept.constData();
    titleSize = quint32(kept.size());
  }
  bool hasOwnUid() const { return own && !own->uid.isNull(); }
  OwnTexts& ownTexts() {
    if (!own) own = std::make_unique<OwnTexts>();
    return *own;
  }
  static bool isNameOf(QStringView uid, QStringView fileName) {
    return fileName.size() == uid.size() + 4 && fileName.endsWith(QLatin1String(".ics")) &&
           fileName.startsWith(uid);
  }
};

// Identity of a file version as the file system reports it.
struct FileStamp {
  qint64 modifiedNs = -1;
  qint64 changedNs = -1;
  qint64 size = -1;
  quint64 inode = 0;
  bool operator==(const FileStamp&) const = default;
};

// One file of a collection: its stamp and hash, and its item unless it could
// not be parsed (then it is skipped until it changes).
struct FileEntry {
  FileStamp stamp;
  quint64 contentHash = 0;
  std::shared_ptr<const ItemRecord> record;
  // Changed so recently that a later change within the file system's time
  // granularity could keep the stamp: the content is checked again.
  bool recent = false;
  // Another file of the root holds the record's UID too (RootIndex::updateUids).
  bool sharedUid = false;
};

} // namespace eventkit
