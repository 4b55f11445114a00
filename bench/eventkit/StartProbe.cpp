// A start in a process of its own, as the application makes one: a store over
// ORVEL_CALENDARS_FOLDER and ORVEL_REMINDERS_FOLDER (its persistent index in
// XDG_CACHE_HOME) to the first month's events, then a phrase search over
// every event; or, with the argument `reminders`, to all reminders alone.
// Prints the milliseconds from entering main to the answer, the items found
// and the process's peak resident memory in KiB at that point, then the
// search's milliseconds and the peak memory after it (a start leaves the
// notes in the index; a search reads them in one pass and keeps none; both 0
// for reminders), then the CPU time, user and system, from exec to the
// answer, and the files the start parsed.

#include "GeneratedStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <optional>
#include <sys/resource.h>

// The high-water mark of this process's own memory (ru_maxrss would carry
// the parent's over the exec).
long peakMemoryKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLong();
  return 0;
}

long cpuTimeMs() {
  rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

size_t allReminders(eventkit::EventStore& store) {
  std::optional<size_t> count;
  store.fetchRemindersMatchingPredicate(store.predicateForRemindersInCalendars(std::nullopt),
                                        [&](auto reminders) { count = reminders ? reminders->size() : 0; });
  while (!count) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return *count;
}

int main(int argc, char** argv) {
  QElapsedTimer timer;
  timer.start();
  QCoreApplication app(argc, argv);
  const bool remindersOnly = app.arguments().contains(QStringLiteral("reminders"));
  eventkit::EventStore store;
  const size_t answered =
      remindersOnly ? allReminders(store)
                    : store
                          .eventsMatchingPredicate(store.predicateForEventsWithStartDate(
                              benchdata::benchmarkNow,
                              benchdata::benchmarkNow.addingTimeInterval(30 * benchdata::day), std::nullopt))
                          .size();
  const qint64 elapsed = timer.elapsed();
  const long peakKiB = peakMemoryKiB();
  const long cpuMs = cpuTimeMs();
  const auto parsed = eventkit::EventStore::statistics().filesParsed;
  qint64 searched = 0;
  long peakAfterSearchKiB = 0;
  bool found = true;
  if (!remindersOnly) {
    timer.restart();
    found = !store.eventsMatchingText(QStringLiteral("EXAMPLE.org/Articles/123"), std::nullopt).empty();
    searched = timer.elapsed();
    peakAfterSearchKiB = peakMemoryKiB();
  }
  std::printf("%lld %zu %ld %lld %ld %ld %llu\n", static_cast<long long>(elapsed), answered, peakKiB,
              static_cast<long long>(searched), peakAfterSearchKiB, cpuMs,
              static_cast<unsigned long long>(parsed));
  return found && answered > 0 ? 0 : 1;
}
