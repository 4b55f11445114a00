#include "media/PhotoCheckerViewModel.h"

#include "entrytext/AttachmentLines.h"
#include "media/DateExtensions.h"
#include "store/DateRounding.h"

#include "foundation/Calendar.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/TimeZone.h"
#include "photos/ImageManager.h"

using foundation::logLine;
using foundation::Private;

namespace {

constexpr int newestImageCount = 100;

// The error the system's photo library gives when its connection went stale.
const QString systemPhotosErrorDomain = QStringLiteral("com.apple.photos.error");
constexpr int staleLibraryErrorCode = 41015;

bool isGranted(photos::AuthorizationStatus status) {
  return status == photos::AuthorizationStatus::authorized || status == photos::AuthorizationStatus::limited;
}

// Both ends included.
photos::CreationDateRange oneSecondAround(foundation::Date date) {
  return {date.addingTimeInterval(-1), date.addingTimeInterval(1), photos::CreationDateRange::End::included};
}

// The calendar day of the date, its end excluded.
photos::CreationDateRange dayOf(foundation::Date date) {
  const foundation::Calendar calendar = foundation::Calendar::current();
  const foundation::Date start = calendar.startOfDay(date);
  const foundation::Date end =
      calendar.dateByAdding(foundation::Calendar::Component::day, 1, start).value_or(start.addingTimeInterval(86400));
  return {start, end, photos::CreationDateRange::End::excluded};
}

} // namespace

PhotoCheckerViewModel::PhotoCheckerViewModel() : PhotoCheckerViewModel(AuthorizationManager::shared()) {}

PhotoCheckerViewModel::PhotoCheckerViewModel(std::shared_ptr<AuthorizationManager> authManager)
    : PhotoCheckerViewModel(std::move(authManager), photos::PhotoLibrary::shared()) {}

PhotoCheckerViewModel::PhotoCheckerViewModel(std::shared_ptr<AuthorizationManager> authManager,
                                             photos::PhotoLibrary& library)
    : authManager(std::move(authManager)), library_(library) {
  library_.unregisterChangeObserver(this);
  this->authManager->verifyPhotoLibraryAuthorization([this, alive = std::weak_ptr<bool>(alive_)](bool granted) {
    if (!alive.lock()) return;
    if (!granted) {
      logLine("Authorization to photo library was denied.");
      return;
    }
    library_.registerChangeObserver(this);
    refreshLibrary();
  });
}

PhotoCheckerViewModel::~PhotoCheckerViewModel() { library_.unregisterChangeObserver(this); }

void PhotoCheckerViewModel::refreshLibrary() {
  foundation::MainQueue::async([this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.lock()) reloadAssets(false);
  });
}

void PhotoCheckerViewModel::photoLibraryDidChange(const photos::PhotoLibraryChange&) {
  foundation::MainQueue::async([this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.lock()) reloadAssets(true);
  });
}

void PhotoCheckerViewModel::reloadAssets(bool emptiedFirst) {
  if (lastLookup_) {
    fetchPhotosByIdentifiers(*lastLookup_);
    return;
  }
  std::vector<photos::Asset> newest = loadMostRecentPhotos(newestImageCount);
  if (emptiedFirst) photoAssets.set({});
  photoAssets.set(std::move(newest));
}

void PhotoCheckerViewModel::resetPhotoLibraryReference() {
  library_.unregisterChangeObserver(this);
  const std::weak_ptr<bool> alive = alive_;
  library_.requestAuthorization(photos::AccessLevel::readWrite, [this, alive](photos::AuthorizationStatus status) {
    if (!alive.lock()) return;
    if (!isGranted(status)) {
      logLine("Photo library authorization denied.");
      return;
    }
    // The folder is the library: what renews the system library's connection
    // is reading the folder again here.
    library_.refresh();
    library_.performChanges([](photos::PhotoLibraryChangeRequests&) {},
                            [this, alive](foundation::Result<void> result) {
                              if (!alive.lock()) return;
                              if (!result && result.error().domain == systemPhotosErrorDomain &&
                                  result.error().code == staleLibraryErrorCode)
                                logLine("Detected 41015 error from Photos library. Attempting forced reinit.");
                              library_.unregisterChangeObserver(this);
                              reloadAssets(true);
                              library_.registerChangeObserver(this);
                            });
  });
}

std::vector<photos::Asset> PhotoCheckerViewModel::loadMostRecentPhotos(int limit) {
  hasLoggedAuthorizationError = false;
  photos::FetchOptions newestFirst;
  newestFirst.sortDescriptors = {{photos::SortDescriptor::Key::creationDate, false}};
  newestFirst.fetchLimit = limit;
  return library_.fetchAssets(photos::MediaType::image, newestFirst).objects();
}

std::vector<photos::Asset> PhotoCheckerViewModel::loadAssetsForDay(const DiaryEntry& entry) const {
  photos::FetchOptions options;
  options.predicate = dayOf(entry.date);
  return library_.fetchAssets(photos::MediaType::image, options).objects();
}

void PhotoCheckerViewModel::fetchPhotosByIdentifiers(const QStringList& identifiers, LookupAnswer answer) {
  lastLookup_ = identifiers;
  photoAssets.set({});
  lookedUpIdentifiers.set({});
  std::vector<photos::Asset> matches;
  for (const QString& identifier : identifiers) {
    logLine("Processing identifier: ", Private(identifier));
    // Empty pieces are dropped, so a doubled separator still reads.
    const QStringList pieces = identifier.split(u'|', Qt::SkipEmptyParts);
    if (pieces.size() != 2) {
      logLine("Invalid identifier format: ", Private(identifier));
      continue;
    }
    const QString& fileName = pieces[0];
    const std::optional<foundation::Date> date = fromISO8601String(pieces[1]);
    if (!date) {
      logLine("Invalid date string: ", Private(pieces[1]));
      continue;
    }
    logLine("Parsed filename: ", Private(fileName), ", creationDate: ", photoIdentifierDate(*date));
    const foundation::Date from = date->addingTimeInterval(-60.0);
    const foundation::Date to = date->addingTimeInterval(60.0);
    photos::FetchOptions options;
    options.predicate = photos::CreationDateRange{from, to, photos::CreationDateRange::End::included};
    const photos::FetchResult fetched = library_.fetchAssets(options);
    logLine("Assets fetched for date range ", photoIdentifierDate(from), " to ", photoIdentifierDate(to),
            ": ", QString::number(fetched.count()));
    for (const photos::Asset& asset : fetched) {
      const auto resources = photos::AssetResource::assetResources(asset);
      if (resources.empty()) {
        logLine("No resources found for asset.");
        continue;
      }
      const QString& name = resources.front().originalFilename;
      logLine("Comparing asset filename: ", Private(name), " with ", Private(fileName));
      if (name == fileName) {
        logLine("Matching asset found: ", Private(name));
        matches.push_back(asset);
      } else {
        logLine("Asset filename does not match: ", Private(name));
      }
    }
  }
  foundation::MainQueue::async([this, alive = std::weak_ptr<bool>(alive_), identifiers,
                                matches = std::move(matches), answer = std::move(answer)] {
    if (!alive.lock()) return;
    photoAssets.set(matches);
    lookedUpIdentifiers.set(identifiers);
    if (answer) answer(matches);
  });
}

void PhotoCheckerViewModel::refreshPhotos(const DiaryEntry& entry, bool forceRefresh) {
  logLine("Refreshing photos for entry date: ", photoIdentifierDate(entry.date));
  if (!forceRefresh && hasThumbnail(entry.id)) return;
  hasPhotosInRange.set(false);
  removeThumbnail(entry.id);
  startDate.set(std::nullopt);
  endDate.set(std::nullopt);
  if (!authManager->isPhotoLibraryAuthorized.get()) {
    logLine("Photo library authorization not granted 2.");
    authManager->checkAndRequestAccess();
    return;
  }
  // The window of the whole lookup is the entry's own instant.
  startDate.set(entry.date);
  endDate.set(entry.date);
  logLine("Date range for photo checking: ", photoIdentifierDate(entry.date), " to ",
          photoIdentifierDate(entry.date));
  fetchThumbnailForEntry(entry);
  checkForPhotos(entry);
}

bool PhotoCheckerViewModel::hasThumbnail(const QString& entryID) const {
  return thumbnails.get().contains(entryID);
}

void PhotoCheckerViewModel::removeThumbnail(const QString& entryID) {
  if (!thumbnails.get().contains(entryID)) return;
  auto kept = thumbnails.get();
  kept.erase(entryID);
  thumbnails.set(std::move(kept));
}

void PhotoCheckerViewModel::fetchThumbnailForEntry(const DiaryEntry& entry) {
  if (!authManager->isPhotoLibraryAuthorized.get()) {
    removeThumbnail(entry.id);
    return;
  }
  photos::FetchOptions options;
  options.predicate = oneSecondAround(entry.date);
  options.sortDescriptors = {photos::SortDescriptor{.ascending = true}};
  options.fetchLimit = 5;
  const photos::FetchResult found = library_.fetchAssets(photos::MediaType::image, options);
  const std::weak_ptr<bool> alive = alive_;
  if (found.count() == 0) {
    foundation::MainQueue::async([this, alive, id = entry.id] {
      if (alive.lock()) removeThumbnail(id);
    });
    return;
  }
  photos::ImageManager::defaultManager().requestImage(
      found.objectAt(0), QSize(1000, 1000), photos::ContentMode::aspectFill, {},
      [this, alive, id = entry.id](const QImage& image, const photos::ImageResultInfo&) {
        foundation::MainQueue::async([this, alive, id, image] {
          if (!alive.lock()) return;
          if (image.isNull()) {
            removeThumbnail(id);
            return;
          }
          auto kept = thumbnails.get();
          kept[id] = image;
          thumbnails.set(std::move(kept));
        });
      });
}

void PhotoCheckerViewModel::checkForPhotos(const DiaryEntry& entry) {
  const photos::CreationDateRange window = oneSecondAround(entry.date);
  startDate.set(window.start);
  endDate.set(window.end);
  if (!authManager->isPhotoLibraryAuthorized.get()) {
    if (library_.authorizationStatus(photos::AccessLevel::readWrite) == photos::AuthorizationStatus::notDetermined) {
      authManager->requestPhotoLibraryAuthorization();
      logLine("Authorization status not determined. Requesting authorization.");
    }
    return;
  }
  logLine("Authorization granted. Checking for photos...");
  photos::FetchOptions options;
  options.predicate = window;
  const int count = library_.countOfAssets(photos::AssetQuery{.mediaType = photos::MediaType::image, .options = options});
  foundation::MainQueue::async([this, alive = std::weak_ptr<bool>(alive_), count] {
    if (!alive.lock()) return;
    hasPhotosInRange.set(count >= 1);
    logLine("Photos found: ", QString::number(count));
  });
}

void PhotoCheckerViewModel::fetchAndGroupPhotos(foundation::Date date,
                                                const std::function<void(const PhotoGroups&)>& completion) {
  if (!authManager->isPhotoLibraryAuthorized.get()) {
    completion({});
    return;
  }
  photos::FetchOptions options;
  options.predicate = dayOf(date);
  PhotoGroups groups;
  const foundation::TimeZone zone = foundation::TimeZone::current();
  for (const photos::Asset& asset : library_.fetchAssets(photos::MediaType::image, options)) {
    const foundation::Date shifted = asset.creationDate.addingTimeInterval(zone.secondsFromGMT(asset.creationDate));
    groups[roundedDownToNearestThirtyMinutes(shifted)].push_back(asset);
  }
  completion(groups);
  logLine("Found ", groups.size(), " groups of photos.");
  for (const auto& [start, assets] : groups)
    logLine("Group on ", photoIdentifierDate(start), ": ", assets.size(), " photos.");
}

void PhotoCheckerViewModel::setPinnedPhotoReference(std::optional<QString> reference) {
  pinnedPhotoReference.set(std::move(reference));
}
