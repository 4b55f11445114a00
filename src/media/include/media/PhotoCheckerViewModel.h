#pragma once
// The photos of an entry: its "PhotoUID: " identifiers (file name, "|",
// creation date) resolved to photo-library assets created within a minute of
// that date under that file name.

#include "photos/Asset.h"
#include "ui/ObservableObject.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace photos {
class PhotoLibrary;
}

class PhotoCheckerViewModel : public ui::ObservableObject {
public:
  PhotoCheckerViewModel(); // over the shared photo library
  explicit PhotoCheckerViewModel(photos::PhotoLibrary& library);

  // The assets of the latest lookup, published on the main queue.
  ui::Published<std::vector<photos::Asset>> photoAssets;

  // Clears `photoAssets` at once, then publishes the matches of all
  // identifiers, in order, from the main queue.
  void fetchPhotosByIdentifiers(const QStringList& identifiers);

private:
  photos::PhotoLibrary& library_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
