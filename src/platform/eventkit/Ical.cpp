#include "Ical.h"

#include "foundation/TimeZone.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace eventkit::ical {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A title or notes value whose file form begins or ends with blanks, which
// libical's parser trims away.
struct BlankEdgedValue {
  icalproperty_kind kind;
  QByteArray leading;
  QByteArray trailing;
  QString core; // the value between the blanks, unescaped
  bool restored = false;
};

QString unescapedText(const QByteArray& raw) {
  QByteArray text;
  text.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      text += raw[i];
      continue;
    }
    const char next = raw[++i];
    text += next == 'n' || next == 'N' ? '\n' : next;
  }
  return QString::fromUtf8(text);
}

std::optional<icalproperty_kind> restoredKind(const QByteArray& name) {
  if (name.compare("DESCRIPTION", Qt::CaseInsensitive) == 0) return ICAL_DESCRIPTION_PROPERTY;
  if (name.compare("SUMMARY", Qt::CaseInsensitive) == 0) return ICAL_SUMMARY_PROPERTY;
  return std::nullopt;
}

std::optional<icalproperty_kind> listKind(const QByteArray& name) {
  if (name.compare("CATEGORIES", Qt::CaseInsensitive) == 0) return ICAL_CATEGORIES_PROPERTY;
  if (name.compare("RESOURCES", Qt::CaseInsensitive) == 0) return ICAL_RESOURCES_PROPERTY;
  return std::nullopt;
}

// A CATEGORIES or RESOURCES line of the file. libical's parser splits a line
// of several values into one property per value; written back as several
// lines, peers that read only the first one lose the others. Its writer
// leaves a comma inside a value unescaped, which splits that value for every
// reader. So each line is kept as one property holding the line's escaped
// value text, which serialize() writes back as it was.
struct ListLine {
  int component; // the component's place among the file's BEGIN lines
  icalproperty_kind kind;
  int values;
  QByteArray escaped; // the value as the file writes it
};

// What the file's text says that libical's parse loses.
struct LineFacts {
  std::vector<BlankEdgedValue> blankEdged;
  std::vector<ListLine> lists;
};

int valueCount(const QByteArray& value) {
  int count = 1;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] == '\\')
      ++i;
    else if (value[i] == ',')
      ++count;
  }
  return count;
}

// Removes each occurrence of `needle`, left to right, in one pass over `bytes`.
void removeEvery(QByteArray& bytes, std::string_view needle) {
  size_t found = std::string_view(bytes.constData(), size_t(bytes.size())).find(needle);
  if (found == std::string_view::npos) return;
  // Moved down in place: what is written never passes what is still to be read.
  const std::string_view text(bytes.data(), size_t(bytes.size()));
  char* out = bytes.data() + found;
  for (size_t from = found + needle.size();; from = found + needle.size()) {
    found = text.find(needle, from);
    const size_t end = found == std::string_view::npos ? text.size() : found;
    out = std::copy(text.data() + from, text.data() + end, out);
    if (found == std::string_view::npos) break;
  }
  bytes.truncate(out - bytes.constData());
}

LineFacts lineFacts(const QByteArray& bytes) {
  LineFacts facts;
  QByteArray unfolded = bytes;
  for (const std::string_view fold : {"\r\n ", "\r\n\t", "\n ", "\n\t"}) removeEvery(unfolded, fold);
  int component = -1;
  for (QByteArray line : unfolded.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    qsizetype nameEnd = 0;
    while (nameEnd < line.size() && line[nameEnd] != ';' && line[nameEnd] != ':') ++nameEnd;
    const QByteArray name = line.left(nameEnd);
    if (name.compare("BEGIN", Qt::CaseInsensitive) == 0) ++component;
    const auto kind = restoredKind(name);
    const auto list = kind ? std::nullopt : listKind(name);
    if (!kind && !list) continue;
    bool quoted = false;
    qsizetype colon = nameEnd;
    for (; colon < line.size() && (quoted || line[colon] != ':'); ++colon)
      if (line[colon] == '"') quoted = !quoted;
    const QByteArray value = line.mid(colon + 1);
    if (list) {
      facts.lists.push_back({component, *list, valueCount(value), value});
      continue;
    }
    if (value.isEmpty() || (!isBlank(value.front()) && !isBlank(value.back()))) continue;
    qsizetype start = 0, end = value.size();
    while (start < end && isBlank(value[start])) ++start;
    while (end > start && isBlank(value[end - 1])) --end;
    facts.blankEdged.push_back(
        {*kind, value.left(start), value.mid(end), unescapedText(value.mid(start, end - start))});
  }
  return facts;
}

void restoreBlanks(icalcomponent* component, std::vector<BlankEdgedValue>& values) {
  for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); property;
       property = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
    const icalproperty_kind kind = icalproperty_isa(property);
    if (kind != ICAL_DESCRIPTION_PROPERTY && kind != ICAL_SUMMARY_PROPERTY) continue;
    const QString parsed = text(icalvalue_get_text(icalproperty_get_value(property)));
    for (BlankEdgedValue& value : values) {
      if (value.restored || value.kind != kind || value.core != parsed) continue;
      value.restored = true;
      const QByteArray whole = value.leading + parsed.toUtf8() + value.trailing;
      icalproperty_set_value(property, icalvalue_new_text(whole.constData()));
      break;
    }
  }
  for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
       child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
    restoreBlanks(child, values);
}

// A value's text in the escaped form of a list line.
QByteArray escapedListValue(const char* text) {
  QByteArray escaped;
  for (const char* c = text; c && *c; ++c) {
    if (*c == '\n') {
      escaped += "\\n";
      continue;
    }
    if (*c == '\\' || *c == ',' || *c == ';') escaped += '\\';
    escaped += *c;
  }
  return escaped;
}

// Joins the properties libical made of one list line back into one property
// holding the line's escaped text, where the component's properties of that
// kind match its lines in the file; otherwise each keeps its own value, escaped.
void joinListLines(icalcomponent* component, const std::vector<ListLine>& lines, int index,
                   icalproperty_kind kind) {
  std::vector<const ListLine*> own;
  int expected = 0;
  for (const ListLine& line : lines)
    if (line.component == index && line.kind == kind) {
      own.push_back(&line);
      expected += line.values;
    }
  std::vector<icalproperty*> properties;
  for (icalproperty* p = icalcomponent_get_first_property(component, kind); p;
       p = icalcomponent_get_next_property(component, kind))
    properties.push_back(p);
  if (static_cast<int>(properties.size()) != expected) {
    for (icalproperty* p : properties)
      icalproperty_set_value(
          p, icalvalue_new_text(escapedListValue(icalvalue_get_text(icalproperty_get_value(p))).constData()));
    return;
  }
  size_t at = 0;
  for (const ListLine* line : own) {
    for (int i = 1; i < line->values; ++i) {
      icalproperty* part = properties[at + i];
      icalcomponent_remove_property(component, part);
      icalproperty_free(part);
    }
    icalproperty_set_value(properties[at], icalvalue_new_text(line->escaped.constData()));
    at += line->values;
  }
}

// Visits the components in the order of their BEGIN lines.
void joinLists(icalcomponent* component, const std::vector<ListLine>& lines, int& index) {
  const int own = index++;
  for (icalproperty_kind kind : {ICAL_CATEGORIES_PROPERTY, ICAL_RESOURCES_PROPERTY})
    joinListLines(component, lines, own, kind);
  for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
       child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
    joinLists(child, lines, index);
}

} // namespace

namespace {

// The text the parser reads, handed to it one piece of a line at a time.
// libical's own reader of a string looks for the end of the line at every
// piece of at most 80 bytes, so a line of n bytes costs it n²/80; this one
// looks no further than the piece it hands over.
struct LineReader {
  const char* at;
  const char* end; // the first NUL, where libical's own reader stops too

  static char* nextPiece(char* out, size_t size, void* data) {
    auto* reader = static_cast<LineReader*>(data);
    if (reader->at == reader->end || size < 2) return nullptr;
    size_t length = std::min(size - 1, size_t(reader->end - reader->at));
    if (const void* newline = std::memchr(reader->at, '\n', length))
      length = static_cast<const char*>(newline) - reader->at + 1;
    std::memcpy(out, reader->at, length);
    out[length] = '\0';
    reader->at += length;
    return out;
  }
};

icalcomponent* parseText(const QByteArray& bytes) {
  const char* text = bytes.constData();
  LineReader reader{text, text + qstrnlen(text, size_t(bytes.size()))};
  // Malformed data is not fatal, as in icalparser_parse_string().
  const icalerrorstate kept = icalerror_get_error_state(ICAL_MALFORMEDDATA_ERROR);
  icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, ICAL_ERROR_NONFATAL);
  icalparser* parser = icalparser_new();
  icalparser_set_gen_data(parser, &reader);
  icalcomponent* root = icalparser_parse(parser, &LineReader::nextPiece);
  icalparser_free(parser);
  icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, kept);
  return root;
}

} // namespace

ComponentPtr parse(const QByteArray& bytes) {
  ComponentPtr root(parseText(bytes));
  // libical trims the blanks at both ends of a value; notes may begin with a
  // blank (a topic line " > #Work"), so they are put back from the file. It
  // also splits list lines, which are joined again.
  if (root) {
    LineFacts facts = lineFacts(bytes);
    if (!facts.blankEdged.empty()) restoreBlanks(root.get(), facts.blankEdged);
    int index = 0;
    if (!facts.lists.empty()) joinLists(root.get(), facts.lists, index);
  }
  return root;
}

namespace {

bool isListLine(QByteArrayView line) {
  for (const char* name : {"CATEGORIES", "RESOURCES"}) {
    const qsizetype size = qsizetype(std::strlen(name));
    if (line.size() > size && (line[size] == ':' || line[size] == ';') &&
        line.first(size).compare(QByteArrayView(name), Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

// A content line folded at 75 octets, never inside a UTF-8 sequence.
QByteArray foldedLine(QByteArrayView line) {
  QByteArray out;
  qsizetype width = 75;
  while (line.size() > width) {
    qsizetype cut = width;
    while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out += line.first(cut);
    out += "\r\n ";
    line = line.sliced(cut);
    width = 74;
  }
  out += line;
  return out + "\r\n";
}

// A list line as parse() keeps it: libical wrote its escaped value with every
// backslash doubled and nothing else changed.
QByteArray restoredListLine(const QByteArray& unfolded) {
  bool quoted = false;
  qsizetype colon = 0;
  for (; colon < unfolded.size() && (quoted || unfolded[colon] != ':'); ++colon)
    if (unfolded[colon] == '"') quoted = !quoted;
  QByteArray line = unfolded.left(colon + 1);
  for (qsizetype i = colon + 1; i < unfolded.size(); ++i) {
    line += unfolded[i];
    if (unfolded[i] == '\\' && i + 1 < unfolded.size() && unfolded[i + 1] == '\\') ++i;
  }
  return foldedLine(line);
}

} // namespace

QByteArray serialize(icalcomponent* component) {
  char* text = icalcomponent_as_ical_string_r(component);
  QByteArray bytes(text);
  icalmemory_free_buffer(text);
  if (!bytes.contains("CATEGORIES") && !bytes.contains("RESOURCES")) return bytes;
  QByteArray restored;
  restored.reserve(bytes.size());
  qsizetype at = 0;
  while (at < bytes.size()) {
    // One content line with its continuation lines.
    qsizetype end = bytes.indexOf("\r\n", at);
    while (end >= 0 && end + 2 < bytes.size() && (bytes[end + 2] == ' ' || bytes[end + 2] == '\t'))
      end = bytes.indexOf("\r\n", end + 2);
    if (end < 0) end = bytes.size();
    const QByteArrayView line = QByteArrayView(bytes).sliced(at, end - at);
    if (isListLine(line))
      restored += restoredListLine(line.toByteArray().replace("\r\n ", "").replace("\r\n\t", ""));
    else
      restored += bytes.mid(at, std::min(end + 2, bytes.size()) - at);
    at = end + 2;
  }
  return restored;
}

QString text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

bool isReadable(icaltimetype time) {
  return QDate::isValid(time.year, time.month, time.day) &&
         (time.is_date || QTime::isValid(time.hour, time.minute, time.second));
}

QByteArray tzidOf(icalproperty* property) {
  icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
  return parameter ? QByteArray(icalparameter_get_tzid(parameter)) : QByteArray();
}

QTimeZone userZone() {
  // Built once per thread and zone: QTimeZone construction reads the zone's rules.
  thread_local QString identifier;
  thread_local QTimeZone zone;
  const QString current = foundation::TimeZone::current().identifier();
  if (current != identifier || !zone.isValid()) {
    identifier = current;
    zone = QTimeZone(current.toUtf8());
    if (!zone.isValid()) zone = QTimeZone::systemTimeZone();
  }
  return zone;
}

namespace {

// Qt lists only the current IANA names; an older one (US/Eastern) is known
// when libical's built-in zones, read from the system's, hold it. libical adds
// such a zone to its shared list when first asked, so one thread asks at a time.
bool isBuiltinZone(const QByteArray& name) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  return icaltimezone_get_builtin_timezone(name.constData()) != nullptr;
}

} // namespace

QTimeZone Zones::systemZone(const QByteArray& tzid) {
  static const QByteArray libicalPrefix = "/freeassociation.sourceforge.net/";
  // Built once per thread and name: QTimeZone construction reads the zone's rules.
  thread_local QHash<QByteArray, QTimeZone> zones;
  if (auto known = zones.constFind(tzid); known != zones.constEnd()) return *known;
  QByteArray name = tzid;
  if (name.startsWith(libicalPrefix)) name = name.mid(libicalPrefix.size());
  if (name.startsWith("Tzfile/")) name = name.mid(7);
  const QTimeZone zone =
      QTimeZone::isTimeZoneIdAvailable(name) || isBuiltinZone(name) ? QTimeZone(name) : QTimeZone();
  zones.insert(tzid, zone);
  return zone;
}

icaltimezone* Zones::fileZone(const QByteArray& tzid) const {
  return vcalendar_ ? icalcomponent_get_timezone(vcalendar_, tzid.constData()) : nullptr;
}

namespace {

QDateTime localDateTime(icaltimetype time) {
  return QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second));
}

foundation::Date fromUnix(qint64 seconds) {
  return foundation::Date::since1970(static_cast<double>(seconds));
}

qint64 unixSeconds(foundation::Date date) {
  return static_cast<qint64>(std::floor(date.timeIntervalSince1970()));
}

} // namespace

foundation::Date Zones::toDate(icaltimetype time, const QByteArray& tzid) const {
  if (time.is_date) time.hour = time.minute = time.second = 0;
  // Made in UTC at once: a time made in local time first costs a look at the
  // system's zone, and most times of a file (its stamps) are in UTC.
  if (icaltime_is_utc(time))
    return fromUnix(
        QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second), Qt::UTC)
            .toSecsSinceEpoch());
  if (!tzid.isEmpty()) {
    if (const QTimeZone zone = systemZone(tzid); zone.isValid()) {
      QDateTime zoned = localDateTime(time);
      zoned.setTimeZone(zone);
      return fromUnix(zoned.toSecsSinceEpoch());
    }
    if (icaltimezone* zone = fileZone(tzid)) return fromUnix(icaltime_as_timet_with_zone(time, zone));
  }
  QDateTime local = localDateTime(time);
  local.setTimeZone(userZone());
  return fromUnix(local.toSecsSinceEpoch());
}

namespace {

icaltimetype fromQDateTime(const QDateTime& dateTime) {
  icaltimetype time = icaltime_null_time();
  time.year = dateTime.date().year();
  time.month = dateTime.date().month();
  time.day = dateTime.date().day();
  time.hour = dateTime.time().hour();
  time.minute = dateTime.time().minute();
  time.second = dateTime.time().second();
  return time;
}

} // namespace

icaltimetype Zones::fromDate(foundation::Date date, const QByteArray& tzid, bool utc) const {
  if (tzid.isEmpty())
    return utc ? utcTime(date) : fromQDateTime(QDateTime::fromSecsSinceEpoch(unixSeconds(date), userZone()));
  if (const QTimeZone zone = systemZone(tzid); zone.isValid())
    return fromQDateTime(QDateTime::fromSecsSinceEpoch(unixSeconds(date), zone));
  if (icaltimezone* zone = fileZone(tzid)) {
    icaltimetype time = icaltime_from_timet_with_zone(unixSeconds(date), 0, zone);
    time.zone = nullptr;
    return time;
  }
  return utcTime(date);
}

icaltimetype utcTime(foundation::Date date) {
  return icaltime_from_timet_with_zone(unixSeconds(date), 0, icaltimezone_get_utc_timezone());
}

icaltimetype dateValue(QDate day) {
  icaltimetype time = icaltime_null_date();
  time.year = day.year();
  time.month = day.month();
  time.day = day.day();
  return time;
}

QDate localDay(foundation::Date date) {
  return QDateTime::fromSecsSinceEpoch(unixSeconds(date), userZone()).date();
}

foundation::Date startOfLocalDay(QDate day) {
  return fromUnix(day.startOfDay(userZone()).toSecsSinceEpoch());
}

} // namespace eventkit::ical
