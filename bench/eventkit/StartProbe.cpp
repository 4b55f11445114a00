// A later start in a process of its own, as the application makes one: a
// store over ORVEL_CALENDARS_FOLDER and ORVEL_REMINDERS_FOLDER (its persistent
// index in XDG_CACHE_HOME) to the first month's events. Prints the
// milliseconds from entering main to the answer, the events found and the
// process's peak resident memory in KiB.

#include "GeneratedStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
  QElapsedTimer timer;
  timer.start();
  QCoreApplication app(argc, argv);
  eventkit::EventStore store;
  const auto events = store.eventsMatchingPredicate(store.predicateForEventsWithStartDate(
      benchdata::benchmarkNow, benchdata::benchmarkNow.addingTimeInterval(30 * benchdata::day), std::nullopt));
  const qint64 elapsed = timer.elapsed();
  // The high-water mark of this process's own memory (ru_maxrss would carry
  // the parent's over the exec).
  QFile status(QStringLiteral("/proc/self/status"));
  long peakKiB = 0;
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:")) peakKiB = line.mid(6).trimmed().split(' ').front().toLong();
  std::printf("%lld %zu %ld\n", static_cast<long long>(elapsed), events.size(), peakKiB);
  return 0;
}
