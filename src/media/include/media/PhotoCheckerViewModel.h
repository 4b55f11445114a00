#pragma once
// The photos of an entry: its "PhotoUID: " identifiers (file name, "|",
// creation date) resolved to photo-library assets created within a minute of
// that date under that file name.

#include "photos/Asset.h"
#include "ui/ObservableObject.h"

#include <QStringList>

#include <functional>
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
  // The identifiers that lookup was made for, published with its assets.
  ui::Published<QStringList> lookedUpIdentifiers;

  using LookupAnswer = std::function<void(const std::vector<photos::Asset>&)>;
  // Clears `photoAssets` and `lookedUpIdentifiers` at once, then publishes
  // the matches of all identifiers, in order, from the main queue, and hands
  // the same matches to `answer` (so a caller can tell its own lookup's
  // answer from others).
  void fetchPhotosByIdentifiers(const QStringList& identifiers, LookupAnswer answer = {});

private:
  photos::PhotoLibrary& library_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
