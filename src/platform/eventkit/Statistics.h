#pragma once
// The layer's counters behind EventStore::statistics().

#include <QtGlobal>

#include <atomic>

namespace eventkit {

struct Counters {
  std::atomic<quint64> filesParsed{0};
  std::atomic<quint64> seriesExpansions{0};
};

Counters& counters();

} // namespace eventkit
