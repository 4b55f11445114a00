#include "media/PhotoLibraryObserver.h"

#include "foundation/Log.h"

using foundation::logLine;

namespace {

constexpr int startupPhotoCount = 100;

} // namespace

PhotoLibraryObserver::PhotoLibraryObserver() : PhotoLibraryObserver(photos::PhotoLibrary::shared()) {}

PhotoLibraryObserver::PhotoLibraryObserver(photos::PhotoLibrary& library) : library_(library) {
  library_.registerChangeObserver(this);
  loadPhotos();
}

PhotoLibraryObserver::~PhotoLibraryObserver() { library_.unregisterChangeObserver(this); }

void PhotoLibraryObserver::loadPhotos() {
  photos::FetchOptions newestFirst;
  newestFirst.sortDescriptors = {{photos::SortDescriptor::Key::creationDate, false}};
  newestFirst.fetchLimit = startupPhotoCount;
  std::vector<photos::Asset> assets = library_.fetchAssets(photos::MediaType::image, newestFirst).objects();
  foundation::MainQueue::async([this, alive = std::weak_ptr<bool>(alive_), assets = std::move(assets)] {
    if (!alive.lock()) return;
    photoAssets.set(assets);
    logLine("Loaded ", assets.size(), " photos");
  });
}

void PhotoLibraryObserver::photoLibraryDidChange(const photos::PhotoLibraryChange& change) {
  // The debouncer is a member: once the observer is gone, so is the pending call.
  reloadDebouncer_.call([this, change] { handleChanges(change); });
}

void PhotoLibraryObserver::handleChanges(const photos::PhotoLibraryChange& change) {
  const auto details = change.changeDetails(library_.fetchAssets(photos::MediaType::image));
  if (!details) return;
  photoAssets.set(details->fetchResultAfterChanges.objects());
  logLine("Updated ", photoAssets.get().size(), " photos due to changes");
}
