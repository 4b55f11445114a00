// The photo strip and the photo lookup model over a generated library of
// 20,000 images: the strip's appearance and first layout with its 100 newest
// cells and with an album of 5,000 (the row is lazy: the cells in sight are
// made), and one library
// change heard by 1,000 models that each run their entry's lookup again.
#include "GeneratedPhotoLibrary.h"

#include "media/AppStatePhoto.h"
#include "media/HorizontalPhotoScrollView.h"
#include "media/PhotoCheckerViewModel.h"

#include "foundation/Clock.h"
#include "foundation/ISO8601DateFormatter.h"
#include "foundation/MainQueue.h"
#include "foundation/Settings.h"
#include "photos/PhotoLibrary.h"
#include "ui/TestHost.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int imageCount = 20000;

// The shared library over the generated folder, indexed, its access answered.
photos::PhotoLibrary& library(int albumCount, foundation::ManualClock& clock) {
  static std::optional<foundation::ScopedSetting> folder;
  folder.reset();
  folder.emplace("picturesFolder", benchphotos::generatedLibrary(imageCount, albumCount));
  photos::PhotoLibrary& shared = photos::PhotoLibrary::shared();
  (void)shared.refreshNow();
  foundation::Background::waitForIdle();
  clock.runUntilIdle();
  return shared;
}

struct StripState : ui::ObservableObject {
  ui::Published<QString> texts;
  ui::Published<bool> flag{true};
  ui::Published<int> screenNumber{2};
  ui::Published<std::optional<DiaryEntry>> selectedEntry;
};

std::unique_ptr<ui::TestHost> mountedStrip(const std::shared_ptr<StripState>& s) {
  auto host = std::make_unique<ui::TestHost>(
      ui::Element(HorizontalPhotoScrollView{.extractedText = ui::bind(s, &StripState::texts),
                                            .showPhotoCol = ui::bind(s, &StripState::flag),
                                            .isProjectListOn = ui::bind(s, &StripState::flag),
                                            .newPhotoOrvel = ui::bind(s, &StripState::flag),
                                            .screenNumber = ui::bind(s, &StripState::screenNumber),
                                            .photoAssets = {},
                                            .entries = {},
                                            .selectedEntry = ui::bind(s, &StripState::selectedEntry),
                                            .showPhotoRow = ui::bind(s, &StripState::flag),
                                            .showLeftColumn = ui::bind(s, &StripState::flag),
                                            .showRightColumn = ui::bind(s, &StripState::flag),
                                            .onCreateNewEntry = {},
                                            .onUpdateEntry = {},
                                            .addToEntry = {}})
          .environmentObject(std::make_shared<AppStatePhoto>()),
      ui::TestHost::Options{.size = {1000, 200}});
  return host;
}

// Mounting the strip: its appearance (access request, newest images,
// albums, caching started) and its first layout of 100 cells. The decoding
// the cells ask for runs on workers and is waited out untimed.
void BM_PhotoStripAppearance(benchmark::State& state) {
  foundation::ManualClock clock;
  library(20, clock);
  auto s = std::make_shared<StripState>();
  for (auto _ : state) {
    auto host = mountedStrip(s);
    host->settle();
    state.PauseTiming();
    foundation::Background::waitForIdle();
    host.reset();
    clock.runUntilIdle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PhotoStripAppearance)->Unit(benchmark::kMillisecond);

// Choosing an album of 5,000 assets in the Albums menu: the fetch, the sort,
// caching started for every asset and the first layout of the row, which
// makes the cells in sight.
void BM_PhotoStripAlbumOf5000(benchmark::State& state) {
  foundation::ManualClock clock;
  library(4, clock);
  auto s = std::make_shared<StripState>();
  for (auto _ : state) {
    state.PauseTiming();
    auto host = mountedStrip(s);
    host->settle();
    host->tap(host->text("Albums"));
    ui::Node* album = host->text("Album 2");
    state.ResumeTiming();
    host->tap(album);
    state.PauseTiming();
    if (host->tree().view<HorizontalPhotoScrollView>()->photoAssets.get().size() != 5000)
      state.SkipWithError("the album holds 5,000 assets");
    foundation::Background::waitForIdle();
    host.reset();
    clock.runUntilIdle();
    state.ResumeTiming();
  }
  state.counters["cells"] = 5000;
}
BENCHMARK(BM_PhotoStripAlbumOf5000)->Unit(benchmark::kMillisecond)->Iterations(5);

// One change reaching 1,000 models that each looked up one entry's photo:
// each runs its lookup again (a 2-minute window, file names compared) and
// publishes twice.
void BM_LibraryChangeWith1000LookupModels(benchmark::State& state) {
  foundation::ManualClock clock;
  photos::PhotoLibrary& shared = library(20, clock);
  const foundation::ISO8601DateFormatter withFraction(foundation::ISO8601DateFormatter::withInternetDateTime |
                                                      foundation::ISO8601DateFormatter::withFractionalSeconds);
  std::vector<std::unique_ptr<PhotoCheckerViewModel>> models;
  const auto store = std::make_shared<AuthorizationManager>();
  for (int i = 0; i < 1000; ++i) {
    const int image = i * 19;
    models.push_back(std::make_unique<PhotoCheckerViewModel>(store, shared));
    models.back()->fetchPhotosByIdentifiers(
        {QStringLiteral("IMG_%1.JPG|").arg(image, 5, 10, QLatin1Char('0')) + withFraction.string(benchphotos::dateOf(image))});
  }
  clock.runUntilIdle();
  foundation::Background::waitForIdle();
  clock.runUntilIdle();
  const photos::PhotoLibraryChange change;
  for (auto _ : state) {
    for (auto& model : models) model->photoLibraryDidChange(change);
    clock.runUntilIdle();
  }
  for (auto& model : models)
    if (model->photoAssets.get().size() != 1) state.SkipWithError("each model shows its entry's photo");
  state.counters["per model"] = benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_LibraryChangeWith1000LookupModels)->Unit(benchmark::kMillisecond);

} // namespace
