// The photo library on a generated library of 20,000 small JPEGs with EXIF
// dates in 20 albums: building the index, refreshing an unchanged one, a
// ±60-second date query, the 100 newest images and a 70-pixel thumbnail.
#include "GeneratedPhotoLibrary.h"
#include "TestEnvironment.h"
#include "foundation/MainQueue.h"
#include "foundation/Paths.h"
#include "photos/ImageManager.h"
#include "photos/PhotoLibrary.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <random>

using namespace photos;
using foundation::Date;

namespace {

constexpr int libraryImageCount = 20000;
using benchphotos::dateOf;

const QString& generatedLibrary() {
  static const QString folder = benchphotos::generatedLibrary(libraryImageCount, 20);
  return folder;
}

QString indexPath(const QString& name) {
  return foundation::Paths::dataDirectory() + "/bench/" + name + ".sqlite";
}

PhotoLibrary& indexedLibrary() {
  static PhotoLibrary library(generatedLibrary(), indexPath("shared"));
  static const bool indexed = library.refreshNow().ok();
  (void)indexed;
  return library;
}

void BM_IndexBuild(benchmark::State& state) {
  const QString folder = generatedLibrary();
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QString path = indexPath(QStringLiteral("build%1").arg(run++));
    state.ResumeTiming();
    PhotoLibrary library(folder, path);
    if (!library.refreshNow()) state.SkipWithError("index build failed");
  }
  state.counters["images"] = libraryImageCount;
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IndexRefreshUnchanged(benchmark::State& state) {
  PhotoLibrary& library = indexedLibrary();
  for (auto _ : state) benchmark::DoNotOptimize(library.refreshNow().ok());
}
BENCHMARK(BM_IndexRefreshUnchanged)->Unit(benchmark::kMillisecond);

void BM_DateQueryPlusMinus60Seconds(benchmark::State& state) {
  PhotoLibrary& library = indexedLibrary();
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, libraryImageCount - 1);
  int found = 0;
  for (auto _ : state) {
    const Date center = dateOf(pick(random));
    FetchOptions options;
    options.predicate = {center.addingTimeInterval(-60), center.addingTimeInterval(60),
                         CreationDateRange::End::included};
    found += library.fetchAssets(options).count();
  }
  if (found != int(state.iterations())) state.SkipWithError("each window holds exactly one image");
}
BENCHMARK(BM_DateQueryPlusMinus60Seconds)->Unit(benchmark::kMicrosecond);

void BM_Newest100(benchmark::State& state) {
  PhotoLibrary& library = indexedLibrary();
  FetchOptions options;
  options.sortDescriptors = {{SortDescriptor::Key::creationDate, false}};
  options.fetchLimit = 100;
  for (auto _ : state) benchmark::DoNotOptimize(library.fetchAssets(MediaType::image, options).count());
}
BENCHMARK(BM_Newest100)->Unit(benchmark::kMicrosecond);

// A 70-pixel aspect-fill thumbnail, decoded (a new manager each time, so
// never from the cache) and answered on the main queue.
void thumbnail(benchmark::State& state, const Asset& asset) {
  foundation::ManualClock clock;
  for (auto _ : state) {
    ImageManager manager;
    bool answered = false;
    manager.requestImage(asset, {70, 70}, ContentMode::aspectFill, {},
                         [&](const QImage& image, const ImageResultInfo&) { answered = !image.isNull(); });
    foundation::Background::waitForIdle();
    clock.runUntilIdle();
    if (!answered) state.SkipWithError("no thumbnail");
  }
}

void BM_Thumbnail70FromLibrary(benchmark::State& state) {
  FetchOptions options;
  options.fetchLimit = 1;
  thumbnail(state, *indexedLibrary().fetchAssets(MediaType::image, options).firstObject());
}
BENCHMARK(BM_Thumbnail70FromLibrary)->Unit(benchmark::kMicrosecond);

void BM_Thumbnail70FromCameraPhoto(benchmark::State& state) {
  Asset asset;
  asset.filePath = testsupport::temporaryHome() + "/camera.jpg";
  QImage photo(4032, 3024, QImage::Format_RGB32);
  photo.fill(Qt::darkBlue);
  photo.save(asset.filePath, "JPEG", 90);
  thumbnail(state, asset);
}
BENCHMARK(BM_Thumbnail70FromCameraPhoto)->Unit(benchmark::kMillisecond);

} // namespace
