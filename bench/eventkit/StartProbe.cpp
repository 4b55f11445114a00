// A later start in a process of its own, as the application makes one: a
// store over ORVEL_CALENDARS_FOLDER and ORVEL_REMINDERS_FOLDER (its persistent
// index in XDG_CACHE_HOME) to the first month's events, then a phrase search
// over every event. Prints the milliseconds from entering main to the month's
// answer, the events found and the process's peak resident memory in KiB at
// that point, then the search's milliseconds and the peak memory after it
// (a start leaves the notes in the index; the first search reads them all).

#include "GeneratedStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

// The high-water mark of this process's own memory (ru_maxrss would carry
// the parent's over the exec).
long peakMemoryKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLong();
  return 0;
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
  timer.restart();
  const auto found = store.eventsMatchingText(QStringLiteral("EXAMPLE.org/Articles/123"), std::nullopt);
  const qint64 searched = timer.elapsed();
  std::printf("%lld %zu %ld %lld %ld\n", static_cast<long long>(elapsed), events.size(), peakKiB,
              static_cast<long long>(searched), peakMemoryKiB());
  return found.empty() ? 1 : 0;
}
