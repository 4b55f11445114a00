// Reading a music library of 10,000 tagged MP3 files, each with a 500x500
// JPEG front cover: the scan alone, and the scan that renders 70-point
// artwork.
#include "SongFiles.h"
#include "TestEnvironment.h"
#include "foundation/Clock.h"
#include "mediaplayer/MPMediaQuery.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Both benchmarks share one generated folder, built on first use and announced through an
// environment variable. The common scan routine then issues a songs query per iteration and drives
// a manual clock until the answer arrives, so building the files stays outside the timed loop.
constexpr int songCount = 10000;

const QString& library() {
  // The static initializer runs once per process; later calls just return the path.
  static const QString folder = [] {
    const QString path = testsupport::temporaryHome() + "/Music";
    const QString tone = testsupport::temporaryHome() + "/tone.mp3";
    testsongs::writeSong(tone, testsongs::Format::mp3);
    for (int i = 0; i < songCount; ++i) {
      // Since 40 divides 400, each artist folder gets one album of 25 songs: song 450 lands in
      // Artist 50/Album 10.
      const QString song =
          QStringLiteral("%1/Artist %2/Album %3/%4.mp3").arg(path).arg(i % 400).arg(i % 40).arg(i);
      QDir().mkpath(QFileInfo(song).path());
      QFile::copy(tone, song);
      testsongs::tagSong(song, {QStringLiteral("Song %1").arg(i), QStringLiteral("Artist %1").arg(i % 400),
                                QStringLiteral("Album %1").arg(i % 40),
                                testsongs::Cover{QColor::fromHsv(i % 360, 200, 200), {500, 500}, "JPEG"},
                                std::nullopt});
    }
    qputenv("ORVEL_MUSIC_FOLDER", QFile::encodeName(path));
    return path;
  }();
  return folder;
}

void scan(benchmark::State& state, QSize artworkSize) {
  library();
  foundation::ManualClock clock;
  for (auto _ : state) {
    auto query = mediaplayer::MPMediaQuery::songs();
    query.artworkSizeToPrepare = artworkSize;
    // -1 means no answer yet. A missing list counts as 0, which ends the wait and then fails the
    // count check.
    qsizetype found = -1;
    query.loadItems(
        [&](std::optional<QList<mediaplayer::MPMediaItem>> items) { found = items ? items->size() : 0; });
    clock.runUntil([&] { return found >= 0; }, 600);
    if (found != songCount) state.SkipWithError("not every song was found");
  }
  // Three iterations count as 30,000 songs, giving a songs-per-second rate.
  state.SetItemsProcessed(state.iterations() * songCount);
}

void BM_ScanLibrary(benchmark::State& state) { scan(state, QSize()); }
void BM_ScanLibraryPreparingArtwork70(benchmark::State& state) { scan(state, QSize(70, 70)); }

BENCHMARK(BM_ScanLibrary)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ScanLibraryPreparingArtwork70)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
