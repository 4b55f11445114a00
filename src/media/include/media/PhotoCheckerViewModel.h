#pragma once
// The photos of an entry, found two ways:
// - by reference: its "PhotoUID: " identifiers (file name, "|", creation
//   date) resolved to photo-library assets created within a minute of that
//   date under that file name;
// - by date: the earliest image taken within one second of the entry's date,
//   rendered as a thumbnail under the entry's id, and whether any image was
//   taken in that window.
//
// Once its journal store confirms photo access the model observes the photo
// library until it ends. A model that never looked up identifiers (the photo
// strip's) then shows the 100 newest images, and shows them again after every
// library change and reset; one that did keeps showing its last lookup's
// photos and runs that lookup again instead.
//
// Main thread only; every publication is made there, and answers that arrive
// after the model ended are dropped.

#include "photos/Asset.h"
#include "photos/PhotoLibrary.h"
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

class PhotoCheckerViewModel : public ui::ObservableObject, public photos::PhotoLibraryChangeObserver {
public:
  PhotoCheckerViewModel(); // over the shared journal store and photo library
  explicit PhotoCheckerViewModel(std::shared_ptr<AuthorizationManager> authManager);
  // The library must outlive the model.
  PhotoCheckerViewModel(std::shared_ptr<AuthorizationManager> authManager, photos::PhotoLibrary& library);
  ~PhotoCheckerViewModel() override;
  PhotoCheckerViewModel(const PhotoCheckerViewModel&) = delete;
  PhotoCheckerViewModel& operator=(const PhotoCheckerViewModel&) = delete;

  ui::Published<bool> hasPhotosInRange{false};
  ui::Published<std::optional<foundation::Date>> startDate;
  ui::Published<std::optional<foundation::Date>> endDate;
  // Whose photo access the date lookup follows, and whom it asks for access.
  std::shared_ptr<AuthorizationManager> authManager;
  ui::Published<std::optional<QString>> pinnedPhotoReference;
  // One thumbnail per entry, by the entry's id.
  ui::Published<std::map<QString, QImage>> thumbnails;
  // The assets of the latest lookup or of the latest load of the newest images.
  ui::Published<std::vector<photos::Asset>> photoAssets;
  // The identifiers that lookup was made for, published with its assets.
  ui::Published<QStringList> lookedUpIdentifiers;
  bool hasLoggedAuthorizationError = false;

  // Drops the library registration, asks for access, lets the library read
  // its folder again and registers anew, showing the newest images (or the
  // last lookup). Logs "Photo library authorization denied." without access.
  void resetPhotoLibraryReference();
  // A library change: shows the newest images again, emptied first (or runs
  // the last lookup again), from the main queue.
  void photoLibraryDidChange(const photos::PhotoLibraryChange& change) override;

  // The newest images, at most `limit`; empty without access.
  std::vector<photos::Asset> loadMostRecentPhotos(int limit = 100);
  // The images taken on the calendar day of the entry's date.
  std::vector<photos::Asset> loadAssetsForDay(const DiaryEntry& entry) const;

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

  // The images of the date's calendar day by the local half hour they were
  // taken in, keyed so that the key read in GMT is that local wall-clock
  // time (10:47 two hours east of GMT gives 10:30 GMT). Empty without the
  // store's photo access; answered before the call returns.
  using PhotoGroups = std::map<foundation::Date, std::vector<photos::Asset>>;
  void fetchAndGroupPhotos(foundation::Date date, const std::function<void(const PhotoGroups&)>& completion);

  void setPinnedPhotoReference(std::optional<QString> reference);

private:
  void refreshLibrary();
  // What the model shows after an access answer, a change or a reset.
  void reloadAssets(bool emptiedFirst);
  void removeThumbnail(const QString& entryID);

  photos::PhotoLibrary& library_;
  std::optional<QStringList> lastLookup_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
