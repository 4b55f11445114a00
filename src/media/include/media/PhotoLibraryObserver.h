#pragma once
// The images of the photo library, kept up to date: the 100 newest at start,
// then, one second after the last of a burst of library changes, every image
// the change left in the library (fetch order, no limit).
//
// The library calls its change observers on the main thread; the debounce and
// every publication run there too. Pending work holds the observer weakly, so
// a released observer is never called back; it unregisters when destroyed.

#include "foundation/MainQueue.h"
#include "photos/Asset.h"
#include "photos/PhotoLibrary.h"
#include "ui/ObservableObject.h"

#include <memory>
#include <vector>

class PhotoLibraryObserver : public ui::ObservableObject, public photos::PhotoLibraryChangeObserver {
public:
  PhotoLibraryObserver(); // over the shared photo library
  // The library must outlive the observer.
  explicit PhotoLibraryObserver(photos::PhotoLibrary& library);
  ~PhotoLibraryObserver() override;
  PhotoLibraryObserver(const PhotoLibraryObserver&) = delete;
  PhotoLibraryObserver& operator=(const PhotoLibraryObserver&) = delete;

  ui::Published<std::vector<photos::Asset>> photoAssets;

  // Fetches the 100 newest images now and publishes them on the main queue,
  // logging "Loaded N photos".
  void loadPhotos();
  // Restarts the one-second wait; when it ends, the last change is handled.
  void photoLibraryDidChange(const photos::PhotoLibraryChange& change) override;

private:
  void handleChanges(const photos::PhotoLibraryChange& change);

  photos::PhotoLibrary& library_;
  foundation::Debouncer reloadDebouncer_{1.0};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
