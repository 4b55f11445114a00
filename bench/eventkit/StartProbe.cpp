// A later start in a process of its own, as the application makes one: a
// store over ORVEL_CALENDARS_FOLDER and ORVEL_REMINDERS_FOLDER (its persistent
// index in XDG_CACHE_HOME) to the first month's events, then a phrase search
// over every event. Prints the milliseconds from entering main to the month's
// answer, the events found and the process's peak resident memory in KiB at
// that point, then the search's milliseconds and the peak memory after it
// (a start leaves the notes in the index; a search reads them in one pass and
// keeps none), then the CPU time, user and system, from exec to the answer,
// and the files the start parsed.

#include "GeneratedStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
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

int main(int argc, char** argv) {
  QElapsedTimer timer;
  timer.start();
  QCoreApplication app(argc, argv);
  eventkit::EventStore store;
  const auto events = store.eventsMatchingPredicate(store.predicateForEventsWithStartDate(
      benchdata::benchmarkNow, benchdata::benchmarkNow.addingTimeInterval(30 * benchdata::day), std::nullopt));
  const qint64 elapsed = timer.elapsed();
  const long peakKiB = peakMemoryKiB();
  const long cpuMs = cpuTimeMs();
  const auto parsed = eventkit::EventStore::statistics().filesParsed;
  timer.restart();
  const auto found = store.eventsMatchingText(QStringLiteral("EXAMPLE.org/Articles/123"), std::nullopt);
  const qint64 searched = timer.elapsed();
  std::printf("%lld %zu %ld %lld %ld %ld %llu\n", static_cast<long long>(elapsed), events.size(), peakKiB,
              static_cast<long long>(searched), peakMemoryKiB(), cpuMs,
              static_cast<unsigned long long>(parsed));
  return found.empty() ? 1 : 0;
}
