#pragma once
// The photos of an entry, found two ways:
// - by reference: its "PhotoUID: " identifiers (file name, "|", creation
//   date) resolved to photo-library assets created within a minute of that
//   date under that file name;
// - by date: the earliest image taken within one second of the entry's date,
//   rendered as a thumbnail under the entry's id, and whether any image was
//   taken in that window.

#include "photos/Asset.h"
#include "store/AuthorizationManager.h"
#include "store/DiaryEntry.h"
#include "ui/ObservableObject.h"

#include "foundation/Date.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace photos {
class ImageManager;
class PhotoLibrary;
} // namespace photos

class PhotoCheckerViewModel : public ui::ObservableObject {
public:
  PhotoCheckerViewModel(); // over the shared journal store and photo library
  explicit PhotoCheckerViewModel(std::shared_ptr<AuthorizationManager> authManager);
  PhotoCheckerViewModel(std::shared_ptr<AuthorizationManager> authManager, photos::PhotoLibrary& library);

  ui::Published<bool> hasPhotosInRange{false};
  ui::Published<std::optional<foundation::Date>> startDate;
  ui::Published<std::optional<foundation::Date>> endDate;
  // Whose photo access the date lookup follows, and whom it asks for access.
  std::shared_ptr<AuthorizationManager> authManager;
  // One thumbnail per entry, by the entry's id.
  ui::Published<std::map<QString, QImage>> thumbnails;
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

  // The date lookup of one entry; an entry that already has a thumbnail is
  // looked up again only when forced.
  void refreshPhotos(const DiaryEntry& entry, bool forceRefresh = false);
  bool hasThumbnail(const QString& entryID) const;
  // The earliest image within one second of the entry's date, 1000 by 1000
  // (aspect fill), into `thumbnails`; the key is removed when there is none.
  void fetchThumbnailForEntry(const DiaryEntry& entry);
  // `startDate` and `endDate` one second either side of the entry's date,
  // then `hasPhotosInRange` from the main queue.
  void checkForPhotos(const DiaryEntry& entry);

private:
  void removeThumbnail(const QString& entryID);

  photos::PhotoLibrary& library_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
