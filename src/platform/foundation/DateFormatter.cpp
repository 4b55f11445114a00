/*
 * Turns dates into text with an ICU formatter built from a stored set of settings. A setter
 * changes one setting, works out the pattern again where it comes from the styles, and calls
 * `rebuild()`; `string` and the symbol getters then read the finished formatter. It exists from
 * construction on, so the readers need no null check. The functions at the end keep configured
 * formatters for each thread and hand them out by reference.
 */
#include "foundation/DateFormatter.h"

#include "IcuSupport.h"
#include "foundation/Calendar.h"

#include <unicode/dtfmtsym.h>
#include <unicode/smpdtfmt.h>

#include <map>
#include <tuple>

namespace foundation {

using icusupport::fromUnicode;
using icusupport::toUnicode;

namespace {

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
  switch (style) {
  case DateFormatter::Style::noStyle:
    return icu::DateFormat::kNone;
  case DateFormatter::Style::shortStyle:
    return icu::DateFormat::kShort;
  case DateFormatter::Style::mediumStyle:
    return icu::DateFormat::kMedium;
  case DateFormatter::Style::longStyle:
    return icu::DateFormat::kLong;
  case DateFormatter::Style::fullStyle:
    return icu::DateFormat::kFull;
  }
  return icu::DateFormat::kNone;
}

// Only the pattern is taken from ICU's styled formatter; `rebuild()` makes the real one with its
// own calendar and markers. Two absent styles give an empty pattern, and so empty text.
QString stylePattern(DateFormatter::Style dateStyle, DateFormatter::Style timeStyle, const Locale& locale) {
  if (dateStyle == DateFormatter::Style::noStyle && timeStyle == DateFormatter::Style::noStyle) return {};
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
      icuStyle(dateStyle), icuStyle(timeStyle), icusupport::gregorianLocale(locale)));
  // The factory returns the base class, and only this subclass can show its pattern. The cast also
  // passes a null result on to the check below.
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (simple == nullptr) return {};
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return fromUnicode(pattern);
}

// `count` is the length of the whole array, skipped entries included: eight weekday entries read
// from 1 give seven names.
QStringList symbols(const icu::UnicodeString* names, int32_t count, int32_t first) {
  QStringList result;
  for (int32_t i = first; i < count; ++i) result.append(fromUnicode(names[i]));
  return result;
}

} // namespace

struct DateFormatter::Impl {
  QString pattern;
  Style dateStyle = Style::noStyle;
  Style timeStyle = Style::noStyle;
  // Locale, zone and week start are taken when the formatter is made; it does not follow later
  // changes of the current ones.
  Locale locale = Locale::current();
  TimeZone timeZone = TimeZone::current();
  std::optional<int> firstWeekday;
  // Unset means the locale's own marker, which differs from a marker set to empty text.
  std::optional<QString> amSymbol;
  std::optional<QString> pmSymbol;
  std::unique_ptr<icu::SimpleDateFormat> format;

  Impl() {
    if (auto preferences = ScopedCalendarPreferences::active()) firstWeekday = preferences->firstWeekday;
  }
  // Written out because the ICU formatter is uniquely owned and has to be cloned. A new member
  // must be added here as well, or copies lose it.
  Impl(const Impl& other)
      : pattern(other.pattern), dateStyle(other.dateStyle), timeStyle(other.timeStyle), locale(other.locale),
        timeZone(other.timeZone), firstWeekday(other.firstWeekday), amSymbol(other.amSymbol),
        pmSymbol(other.pmSymbol), format(other.format ? other.format->clone() : nullptr) {}
};

DateFormatter::DateFormatter() : impl_(std::make_unique<Impl>()) { rebuild(); }

DateFormatter::~DateFormatter() = default;

DateFormatter::DateFormatter(const DateFormatter& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
  // The copy is complete before the old state is released.
  if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
  return *this;
}

// ICU's formatter is rebuilt on every change, so formatting itself only reads.
void DateFormatter::rebuild() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icusupport::gregorianLocale(impl_->locale);
  auto format = std::make_unique<icu::SimpleDateFormat>(toUnicode(impl_->pattern), locale, status);
  if (U_FAILURE(status)) {
    // A pattern ICU refuses (an unterminated quote) formats as nothing.
    status = U_ZERO_ERROR;
    format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(), locale, status);
  }
  // The formatter takes ownership, hence the release. This calendar brings the zone and week
  // start, which the constructor above was not given.
  format->adoptCalendar(
      icusupport::makeCalendar(impl_->locale, impl_->timeZone, impl_->firstWeekday).release());
  if (impl_->amSymbol || impl_->pmSymbol) {
    icu::DateFormatSymbols symbols(*format->getDateFormatSymbols());
    int32_t count = 0;
    const icu::UnicodeString* defaults = symbols.getAmPmStrings(count);
    // ICU replaces both markers at once, so the one without an override is filled in with the
    // locale's default.
    icu::UnicodeString markers[2] = {impl_->amSymbol ? toUnicode(*impl_->amSymbol) : defaults[0],
                                     impl_->pmSymbol ? toUnicode(*impl_->pmSymbol) : defaults[1]};
    symbols.setAmPmStrings(markers, 2);
    format->setDateFormatSymbols(symbols);
  }
  impl_->format = std::move(format);
}

QString DateFormatter::dateFormat() const { return impl_->pattern; }

void DateFormatter::setDateFormat(const QString& pattern) {
  // The styles stay stored. If either is set, a later `setLocale` or style change replaces this
  // pattern with one made from them.
  impl_->pattern = pattern;
  rebuild();
}

DateFormatter::Style DateFormatter::dateStyle() const { return impl_->dateStyle; }

void DateFormatter::setDateStyle(Style style) {
  impl_->dateStyle = style;
  // Replaces a pattern set by hand, and clears it when both styles are now absent.
  impl_->pattern = stylePattern(impl_->dateStyle, impl_->timeStyle, impl_->locale);
  rebuild();
}

DateFormatter::Style DateFormatter::timeStyle() const { return impl_->timeStyle; }

void DateFormatter::setTimeStyle(Style style) {
  impl_->timeStyle = style;
  impl_->pattern = stylePattern(impl_->dateStyle, impl_->timeStyle, impl_->locale);
  rebuild();
}

const Locale& DateFormatter::locale() const { return impl_->locale; }

void DateFormatter::setLocale(const Locale& locale) {
  impl_->locale = locale;
  // A styled pattern depends on the locale, in its field order for instance, and is made anew; one
  // set by hand stays.
  if (impl_->dateStyle != Style::noStyle || impl_->timeStyle != Style::noStyle)
    impl_->pattern = stylePattern(impl_->dateStyle, impl_->timeStyle, impl_->locale);
  rebuild();
}

const TimeZone& DateFormatter::timeZone() const { return impl_->timeZone; }

void DateFormatter::setTimeZone(const TimeZone& timeZone) {
  impl_->timeZone = timeZone;
  rebuild();
}

// Read from the built formatter, so it gives the override if there is one and the locale's marker
// otherwise.
QString DateFormatter::amSymbol() const {
  int32_t count = 0;
  return fromUnicode(impl_->format->getDateFormatSymbols()->getAmPmStrings(count)[0]);
}

void DateFormatter::setAMSymbol(const QString& symbol) {
  impl_->amSymbol = symbol;
  rebuild();
}

QString DateFormatter::pmSymbol() const {
  int32_t count = 0;
  return fromUnicode(impl_->format->getDateFormatSymbols()->getAmPmStrings(count)[1]);
}

void DateFormatter::setPMSymbol(const QString& symbol) {
  impl_->pmSymbol = symbol;
  rebuild();
}

QString DateFormatter::string(Date date) const {
  icu::UnicodeString text;
  impl_->format->format(icusupport::toUDate(date), text);
  return fromUnicode(text);
}

QStringList DateFormatter::monthSymbols() const {
  int32_t count = 0;
  // The format context gives names as they stand inside a date; some languages, such as Polish,
  // use another form for a month on its own.
  const auto* names = impl_->format->getDateFormatSymbols()->getMonths(count, icu::DateFormatSymbols::FORMAT,
                                                                       icu::DateFormatSymbols::WIDE);
  return symbols(names, count, 0);
}

QStringList DateFormatter::shortMonthSymbols() const {
  int32_t count = 0;
  const auto* names = impl_->format->getDateFormatSymbols()->getMonths(count, icu::DateFormatSymbols::FORMAT,
                                                                       icu::DateFormatSymbols::ABBREVIATED);
  return symbols(names, count, 0);
}

// ICU's weekday arrays start with an unused entry; Sunday is at 1.
QStringList DateFormatter::weekdaySymbols() const {
  int32_t count = 0;
  const auto* names = impl_->format->getDateFormatSymbols()->getWeekdays(
      count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
  return symbols(names, count, 1);
}

QStringList DateFormatter::shortWeekdaySymbols() const {
  int32_t count = 0;
  const auto* names = impl_->format->getDateFormatSymbols()->getWeekdays(
      count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
  return symbols(names, count, 1);
}

namespace {
// One formatter per configuration, locale and zone on each thread; `configure`
// sets the pattern or styles of a new one.
template <class Configure>
const DateFormatter& cachedFormatter(const QString& configuration, Configure configure) {
  const Locale locale = Locale::current();
  const TimeZone zone = TimeZone::current();
  using Key = std::tuple<QString, QString, QString>;
  // Being local to the thread, the map needs no lock. Its entries do not move when others are
  // added, so a returned reference stays good until the thread ends; it should not be kept beyond
  // that.
  thread_local std::map<Key, DateFormatter> formatters;
  const Key key{configuration, locale.identifier(), zone.identifier()};
  auto found = formatters.find(key);
  if (found == formatters.end()) {
    DateFormatter formatter;
    // The locale goes in before `configure`, so the styles set there produce their pattern for it
    // straight away.
    formatter.setLocale(locale);
    formatter.setTimeZone(zone);
    configure(formatter);
    found = formatters.emplace(key, std::move(formatter)).first;
  }
  return found->second;
}
} // namespace

const DateFormatter& cachedDateFormatter(const QString& pattern, bool lowercaseDayPeriods) {
  // The prefix is part of the key, so the same pattern with and without lowercase markers gets two
  // formatters: "h:mm a" at 15:05 ends in "pm" from one and in the locale's marker from the other.
  return cachedFormatter(QLatin1String(lowercaseDayPeriods ? "pattern, am/pm: " : "pattern: ") + pattern,
                         [&](DateFormatter& formatter) {
                           formatter.setDateFormat(pattern);
                           if (lowercaseDayPeriods) {
                             formatter.setAMSymbol(QStringLiteral("am"));
                             formatter.setPMSymbol(QStringLiteral("pm"));
                           }
                         });
}

const DateFormatter& cachedDateFormatter(DateFormatter::Style dateStyle, DateFormatter::Style timeStyle) {
  // Its own prefix keeps a pair of styles apart from the pattern entries, which share the same map
  // type but not the same wording.
  return cachedFormatter(QStringLiteral("styles: %1 %2").arg(int(dateStyle)).arg(int(timeStyle)),
                         [&](DateFormatter& formatter) {
                           formatter.setDateStyle(dateStyle);
                           formatter.setTimeStyle(timeStyle);
                         });
}

} // namespace foundation
