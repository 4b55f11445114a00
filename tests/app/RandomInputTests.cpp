// Random input in the launched window, as from a user who clicks anywhere,
// presses keys and types words: on each idiom a fixed sequence of actions over
// a journal of calendar files. The application lives through it (a crash ends
// the test), and every calendar file still parses afterwards.
#include "LaunchedApp.h"

#include "eventkit/EventStore.h"
#include "foundation/Files.h"
#include "foundation/Settings.h"
#include "store/SettingsManager.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

#include "URLRecorder.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDirIterator>
#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <random>

namespace {

QString icsTime(const QDateTime& time) { return time.toUTC().toString("yyyyMMdd'T'HHmmss'Z'"); }

void writeCollection(const QString& folder, const QString& name, const QStringList& items) {
  ASSERT_TRUE(foundation::writeFileAtomically(folder + "/displayname", name.toUtf8()));
  for (int i = 0; i < items.size(); ++i)
    ASSERT_TRUE(foundation::writeFileAtomically(folder + QStringLiteral("/item-%1.ics").arg(i), items[i].toUtf8()));
}

QString calendarText(const QString& item) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//tests//EN\r\n" + item + "END:VCALENDAR\r\n";
}

// A journal of 40 entries, five a day on the eight days up to `now`, each with
// topic lines, and a list of three reminders, in the vdir layout.
void writeJournal(const QDateTime& now) {
  QStringList events;
  for (int i = 0; i < 40; ++i) {
    const QDateTime start = now.addDays(-(i / 5)).addSecs(-3600 * (2 + i % 5 * 2));
    events << calendarText(QStringLiteral("BEGIN:VEVENT\r\nUID:random-%1\r\nDTSTAMP:%2\r\nDTSTART:%3\r\n"
                                          "DTEND:%4\r\nSUMMARY:Entry %1\r\n"
                                          "DESCRIPTION:Words of entry %1\\n\\n >>>> #Health\\n > #Fitness\r\n"
                                          "END:VEVENT\r\n")
                               .arg(i)
                               .arg(icsTime(start), icsTime(start), icsTime(start.addSecs(1800))));
  }
  writeCollection(eventkit::EventStore().calendarsFolder() + "/journal", "Journal", events);
  QStringList reminders;
  for (int i = 0; i < 3; ++i)
    reminders << calendarText(
        QStringLiteral("BEGIN:VTODO\r\nUID:task-%1\r\nDTSTAMP:%2\r\nSUMMARY:Task %1\r\nSTATUS:NEEDS-ACTION\r\n"
                       "END:VTODO\r\n")
            .arg(i)
            .arg(icsTime(now)));
  writeCollection(eventkit::EventStore().remindersFolder() + "/tasks", "Tasks", reminders);
}

// What libical finds wrong with the calendar file at `path`: nothing when it
// parses as one calendar without errors.
QStringList parseProblems(const QString& path) {
  const QByteArray text = foundation::readFile(path).data;
  icalcomponent* root = icalparser_parse_string(text.constData());
  if (!root) return {QStringLiteral("not iCalendar")};
  QStringList problems;
  if (icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT) problems << QStringLiteral("not a VCALENDAR");
  if (icalcomponent_count_errors(root) > 0) problems << QStringLiteral("parse errors");
  icalcomponent_free(root);
  return problems;
}

QStringList calendarFiles() {
  QStringList files;
  for (const QString& root : {eventkit::EventStore().calendarsFolder(), eventkit::EventStore().remindersFolder()})
    for (QDirIterator it(root, {"*.ics"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) files << it.next();
  return files;
}

struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

const Key keys[] = {{Qt::Key_Return},  {Qt::Key_Escape},  {Qt::Key_Tab},   {Qt::Key_Backspace},
                    {Qt::Key_Delete},  {Qt::Key_Up},      {Qt::Key_Down},  {Qt::Key_Left},
                    {Qt::Key_Right},   {Qt::Key_Space},   {Qt::Key_A},     {Qt::Key_B},
                    {Qt::Key_C},       {Qt::Key_1},       {Qt::Key_Z, Qt::ControlModifier},
                    {Qt::Key_A, Qt::ControlModifier},     {Qt::Key_C, Qt::ControlModifier},
                    {Qt::Key_V, Qt::ControlModifier},     {Qt::Key_D, Qt::ControlModifier},
                    {Qt::Key_Backtab, Qt::ShiftModifier}};

// Clicks at random points of the window, keys from `keys` and typed words,
// as the platform delivers them: clicks to the widget under the pointer,
// keys to the focused one.
class RandomUser {
public:
  RandomUser(QWidget& window, unsigned seed) : window_(window), random_(seed) {}

  void act() {
    QWindow* handle = window_.windowHandle();
    switch (below(4)) {
    case 0:
    case 1: {
      const QPoint point(below(window_.width()), below(window_.height()));
      QTest::mouseMove(handle, point);
      QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, point);
      break;
    }
    case 2: {
      const Key& key = keys[below(int(std::size(keys)))];
      QTest::keyClick(keyWindow(), key.key, key.modifiers);
      break;
    }
    default:
      for (const QChar c : QStringLiteral("w%1 ").arg(below(32768))) QTest::keyClick(keyWindow(), c.toLatin1());
    }
  }

private:
  int below(int bound) { return std::uniform_int_distribution<int>(0, std::max(bound, 1) - 1)(random_); }
  QWindow* keyWindow() const {
    QWindow* focus = QGuiApplication::focusWindow();
    return focus ? focus : window_.windowHandle();
  }

  QWidget& window_;
  std::mt19937 random_;
};

// Links go to a recorder while it lives, not to the desktop.
struct LinksOpenNowhere {
  static constexpr const char* schemes[] = {"http", "https", "mailto", "file"};
  testsupport::URLRecorder recorder;
  LinksOpenNowhere() {
    for (const char* scheme : schemes) QDesktopServices::setUrlHandler(scheme, &recorder, "handle");
  }
  ~LinksOpenNowhere() {
    for (const char* scheme : schemes) QDesktopServices::unsetUrlHandler(scheme);
  }
};

struct Run {
  const char* idiom;
  unsigned seed;
  friend void PrintTo(const Run& run, std::ostream* out) { *out << run.idiom << " seed " << run.seed; }
};

class RandomInput : public testing::TestWithParam<Run> {};

TEST_P(RandomInput, TheApplicationLivesThroughItAndEveryCalendarFileStillParses) {
  constexpr int actions = 1500;
  // Nothing leaves the machine: the services are a closed local port.
  const QString closed = QStringLiteral("http://127.0.0.1:9");
  foundation::ScopedSetting idiom("deviceIdiom", GetParam().idiom);
  foundation::ScopedSetting chat("chatCompletionsURL", closed + "/v1/chat/completions");
  foundation::ScopedSetting search("webSearchURL", closed + "/search");
  foundation::ScopedSetting geocoder("geocoderEndpoint", closed + "/reverse");
  foundation::ScopedSetting favicons("faviconServiceOrigin", closed);
  const LinksOpenNowhere links;

  // The clipboard of a new desktop session: there, but holding no data.
  QGuiApplication::clipboard()->setMimeData(new QMimeData);
  UserSettings settings = SettingsManager::shared()->load();
  settings.username = "Ada";
  SettingsManager::shared()->save(settings);
  const foundation::Date launch = foundation::ManualClock().now(); // where the app's clock starts
  writeJournal(QDateTime::fromSecsSinceEpoch(qint64(launch.timeIntervalSince1970()), Qt::UTC));

  {
    LaunchedApp app;
    app.clock.advance(2.0);
    QWidget* window = app.delegate.window()->rootViewController()->view()->window();
    ASSERT_NE(window, nullptr);
    RandomUser user(*window, GetParam().seed);
    for (int i = 0; i < actions; ++i) {
      user.act();
      app.clock.advance(0.1);
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(window->isVisible());
  }

  const QStringList files = calendarFiles();
  EXPECT_FALSE(files.isEmpty());
  for (const QString& file : files) EXPECT_EQ(parseProblems(file), QStringList()) << file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Idioms, RandomInput,
                         testing::Values(Run{"mac", 29}, Run{"pad", 5}, Run{"phone", 12}),
                         [](const auto& info) { return std::string(info.param.idiom); });

} // namespace
