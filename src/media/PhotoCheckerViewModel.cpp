#include "media/PhotoCheckerViewModel.h"

#include "foundation/ISO8601DateFormatter.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "photos/ImageManager.h"
#include "photos/PhotoLibrary.h"

using foundation::logLine;
using foundation::Private;

PhotoCheckerViewModel::PhotoCheckerViewModel() : PhotoCheckerViewModel(AuthorizationManager::shared()) {}

PhotoCheckerViewModel::PhotoCheckerViewModel(std::shared_ptr<AuthorizationManager> authManager)
    : PhotoCheckerViewModel(std::move(authManager), photos::PhotoLibrary::shared()) {}

PhotoCheckerViewModel::PhotoCheckerViewModel(std::shared_ptr<AuthorizationManager> authManager,
                                             photos::PhotoLibrary& library)
    : authManager(std::move(authManager)), library_(library) {}

namespace {

const foundation::ISO8601DateFormatter& internetDateWithFraction() {
  static const foundation::ISO8601DateFormatter formatter(
      foundation::ISO8601DateFormatter::withInternetDateTime |
      foundation::ISO8601DateFormatter::withFractionalSeconds);
  return formatter;
}

QString dateText(foundation::Date date) { return internetDateWithFraction().string(date); }

// Both ends included.
photos::CreationDateRange oneSecondAround(foundation::Date date) {
  return {date.addingTimeInterval(-1), date.addingTimeInterval(1), photos::CreationDateRange::End::included};
}

} // namespace

void PhotoCheckerViewModel::fetchPhotosByIdentifiers(const QStringList& identifiers, LookupAnswer answer) {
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
    const auto date = internetDateWithFraction().date(pieces[1]);
    if (!date) {
      logLine("Invalid date string: ", Private(pieces[1]));
      continue;
    }
    logLine("Parsed filename: ", Private(fileName), ", creationDate: ", dateText(*date));
    const foundation::Date from = date->addingTimeInterval(-60.0);
    const foundation::Date to = date->addingTimeInterval(60.0);
    photos::FetchOptions options;
    options.predicate = photos::CreationDateRange{from, to, photos::CreationDateRange::End::included};
    const photos::FetchResult fetched = library_.fetchAssets(options);
    logLine("Assets fetched for date range ", dateText(from), " to ", dateText(to), ": ",
            QString::number(fetched.count()));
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
  logLine("Refreshing photos for entry date: ", dateText(entry.date));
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
  logLine("Date range for photo checking: ", dateText(entry.date), " to ", dateText(entry.date));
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
