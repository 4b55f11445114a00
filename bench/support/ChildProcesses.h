#pragma once
// What the benchmarks that start processes of their own share: a child pinned
// to one core, as on a one-core machine, the machine's load beside a figure,
// and medians of runs taken in turn.

#include <QFile>
#include <QProcess>

#include <sched.h>

#include <algorithm>
#include <vector>

namespace childprocess {

// The last processor this process may run on.
inline int lastUsableCpu() {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  if (::sched_getaffinity(0, sizeof usable, &usable) == 0)
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
      if (CPU_ISSET(cpu, &usable)) return cpu;
  return 0;
}

// Makes `process`, and every thread and process it starts, run on one core
// (the last one this process may use) when `oneCore` holds.
inline void pinToOneCore(QProcess& process, bool oneCore) {
  if (!oneCore) return;
  const int cpu = lastUsableCpu();
  process.setChildProcessModifier([cpu] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    ::sched_setaffinity(0, sizeof one, &one);
  });
}

// The machine's load average over the last minute (/proc/loadavg).
inline double loadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').front().toDouble() : 0;
}

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace childprocess
