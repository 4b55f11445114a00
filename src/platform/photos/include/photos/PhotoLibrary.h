#pragma once
// The photo library on Linux: a folder of picture and video files.
//
// The folder is the setting "picturesFolder" (default: the XDG pictures
// folder). Its top-level sub-folders are the albums; files in nested folders
// belong to the album above them; hidden files and folders are skipped.
// An SQLite index in the data folder (photos/index.sqlite) keeps each file's
// identifier, dates and file times, so fetches are index look-ups; it is
// refreshed in the background from the files' times when the library opens
// and whenever a watched folder changes (bursts coalesced), and observers then
// hear of the change. Saved images go to the "Orvel Drawings" sub-folder as
// PNG files with their creation date in EXIF.
//
// Access: "authorized" when the folder can be read and written,
// "notDetermined" while it does not exist (a request creates it), "denied"
// otherwise. Tests inject a status. Without access every fetch is empty and
// every change fails.
//
// Everything here is called on the main thread; fetches answer synchronously
// from the index; handlers and completions run on the main queue.

#include "foundation/Error.h"
#include "photos/AssetCollection.h"
#include "photos/FetchResult.h"
#include "photos/PhotosError.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

namespace photos {

enum class AuthorizationStatus { notDetermined, restricted, denied, authorized, limited };
enum class AccessLevel { addOnly, readWrite };

struct FetchResultChangeDetails {
  FetchResult fetchResultBeforeChanges;
  FetchResult fetchResultAfterChanges;
};

class PhotoLibraryChange {
public:
  // The result's new state when the change touched it, else none.
  std::optional<FetchResultChangeDetails> changeDetails(const FetchResult& result) const;

private:
  friend class PhotoLibrary;
  struct Impl;
  std::shared_ptr<const Impl> d_;
};

class PhotoLibraryChangeObserver {
public:
  virtual ~PhotoLibraryChangeObserver() = default;
  virtual void photoLibraryDidChange(const PhotoLibraryChange& change) = 0;
};

struct AssetCreationRequest {
  QImage image;
  foundation::Date creationDate;
};

class PhotoLibraryChangeRequests {
public:
  // A new asset from the image; its creation date defaults to now.
  AssetCreationRequest& creationRequestForAsset(const QImage& image);
  const std::vector<AssetCreationRequest>& creationRequests() const { return creations_; }

private:
  std::vector<AssetCreationRequest> creations_;
};

class PhotoLibrary {
public:
  // The library of the setting "picturesFolder", opened on first use.
  static PhotoLibrary& shared(); // one per home folder (see SharedPerHome.h)

  PhotoLibrary(const QString& folder, const QString& indexPath);
  ~PhotoLibrary();
  PhotoLibrary(const PhotoLibrary&) = delete;
  PhotoLibrary& operator=(const PhotoLibrary&) = delete;

  QString folder() const;
  static QString drawingsAlbumName() { return QStringLiteral("Orvel Drawings"); }

  AuthorizationStatus authorizationStatus(AccessLevel level) const;
  // Answers on the main queue; creates the library folder when it is missing.
  void requestAuthorization(AccessLevel level, std::function<void(AuthorizationStatus)> handler);
  // Tests: the status reported from now on, and the answer a request gives
  // (which then becomes the status). None returns to the folder's own status.
  void injectAuthorization(std::optional<AuthorizationStatus> status,
                           AuthorizationStatus answerToRequest = AuthorizationStatus::authorized);

  FetchResult fetchAssets(MediaType mediaType, const FetchOptions& options = {}) const;
  FetchResult fetchAssets(const FetchOptions& options) const; // every media type
  FetchResult fetchAssetsInAssetCollection(const AssetCollection& album,
                                           const FetchOptions& options = {}) const;
  FetchResult fetchAssetsWithLocalIdentifiers(const QStringList& identifiers,
                                              const FetchOptions& options = {}) const;
  FetchResult fetch(const AssetQuery& query) const;
  int countOfAssets(const AssetQuery& query) const;
  // The albums, by name.
  std::vector<AssetCollection> fetchTopLevelUserCollections() const;

  // Observers are not owned; unregister before destroying one.
  void registerChangeObserver(PhotoLibraryChangeObserver* observer);
  void unregisterChangeObserver(PhotoLibraryChangeObserver* observer);

  // Runs `changes` at once to collect the requests, performs them off the
  // main thread and answers on the main queue. An empty change succeeds when
  // access is granted.
  void performChanges(const std::function<void(PhotoLibraryChangeRequests&)>& changes,
                      std::function<void(foundation::Result<void>)> completion);
  // Tests: the next performChanges answers `result` on the main queue and
  // performs nothing, whatever its changes (an error a real library gives).
  void injectNextChangeResult(foundation::Result<void> result);

  // Brings the index up to date in the background; observers hear of changes.
  void refresh();
  // The same, synchronously (tests, benchmarks, start-up tools).
  foundation::Result<void> refreshNow();

  struct Impl;

private:
  std::shared_ptr<Impl> d_;
};

} // namespace photos
