/*
 * Presents a folder of pictures and videos as a photo library, with an index that answers queries.
 * Reads go through one index connection; refreshes and new drawings go through a second one, on
 * whichever thread holds its mutex. Folder events are gathered into a background refresh, which
 * returns the folders to watch and the assets touched, and observers then get a change they can
 * turn into new fetch results. Access is judged from the folder itself unless a status has been
 * injected, and background callbacks hold the library weakly.
 */
#include "photos/PhotoLibrary.h"

#include "AssetIndex.h"
#include "FileMetadata.h"
#include "foundation/Files.h"
#include "foundation/MainQueue.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "foundation/SharedPerHome.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <mutex>

#include <unistd.h>

namespace photos {

namespace {

// Bursts of folder events (a copy of many files) become one refresh.
constexpr foundation::TimeInterval changeCoalescingInterval = 0.5;

// Limited access counts as full access throughout: for fetching, counting, listing albums and
// saving.
bool isGranted(AuthorizationStatus status) {
  return status == AuthorizationStatus::authorized || status == AuthorizationStatus::limited;
}

foundation::Error accessError(AuthorizationStatus status) {
  if (status == AuthorizationStatus::restricted)
    return {photosErrorDomain, photosErrorAccessRestricted,
            QStringLiteral("Access to the photo library is restricted.")};
  return {photosErrorDomain, photosErrorAccessUserDenied,
          QStringLiteral("The photo library folder cannot be read and written.")};
}

// The time has seconds only, so drawings made within one second share a stem. The first gets
// "stem.png", the next "stem 2.png", then "stem 3.png". The check and the later write are separate
// steps, so the caller holds the writer's mutex across both.
QString uniqueDrawingPath(const QString& folder, foundation::Date date) {
  const QString stem =
      QStringLiteral("Drawing %1")
          .arg(date.toQDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss")));
  QString path = folder + '/' + stem + ".png";
  for (int number = 2; QFileInfo::exists(path); ++number)
    path = QStringLiteral("%1/%2 %3.png").arg(folder, stem).arg(number);
  return path;
}

} // namespace

// The connection that writes the index, used by one worker at a time.
struct IndexWriter {
  // Held for a whole refresh or a whole batch of new drawings, so the two never interleave.
  std::mutex mutex;
  std::unique_ptr<AssetIndex> index;
  // Set when the index could not be opened; workers that find no index report this text.
  QString openError;
};

struct PhotoLibraryChange::Impl {
  // Weak, so an observer that keeps a change does not keep the library alive.
  std::weak_ptr<PhotoLibrary::Impl> library;
  std::vector<Asset> touched; // each changed asset before and after the change

  // Whether the query selects one of the changed assets; sort order and
  // limit are not looked at, so a limited result may be reported unchanged.
  bool touches(const AssetQuery& query) const {
    // A filter that is not set lets every asset pass. As both states of an asset are listed, one
    // whose date moved out of the range still matches through its old state, and the result that
    // has to lose it is fetched again.
    return std::any_of(touched.begin(), touched.end(), [&query](const Asset& asset) {
      return (!query.mediaType || asset.mediaType == *query.mediaType) &&
             (!query.albumName || asset.albumName == *query.albumName) &&
             (!query.localIdentifiers || query.localIdentifiers->contains(asset.localIdentifier)) &&
             (!query.options.predicate || query.options.predicate->contains(asset.creationDate));
    });
  }
};

struct PhotoLibrary::Impl : std::enable_shared_from_this<PhotoLibrary::Impl> {
  QString folder;
  std::unique_ptr<AssetIndex> reader; // main thread
  // Shared with the workers, so the mutex and connection outlive the library while a worker still
  // uses them.
  std::shared_ptr<IndexWriter> writer = std::make_shared<IndexWriter>();
  // Set once in the constructor. When it is empty, both connections are open.
  std::optional<foundation::Error> indexError;
  std::optional<AuthorizationStatus> injectedStatus;
  AuthorizationStatus injectedAnswer = AuthorizationStatus::authorized;
  std::optional<foundation::Result<void>> injectedChangeResult;
  // Not owned: an observer has to unregister before it is destroyed.
  std::vector<PhotoLibraryChangeObserver*> observers;
  bool refreshing = false;
  // Remembers that a refresh was asked for while one was running.
  bool refreshAgain = false;
  foundation::Debouncer coalescer{changeCoalescingInterval};
  QFileSystemWatcher watcher; // destroyed first: its slot uses the members above

  // Worked out anew on each call, so a folder that is created, removed or given other permissions
  // shows without a restart.
  AuthorizationStatus status() const {
    if (injectedStatus) return *injectedStatus;
    const QFileInfo info(folder);
    // A missing folder is a question still open, not a refusal: requestAuthorization answers it by
    // creating the folder.
    if (!info.exists()) return AuthorizationStatus::notDetermined;
    const QByteArray path = QFile::encodeName(folder);
    // Execute permission is asked for as well, because without it the files in a folder cannot be
    // reached even if their names can be listed.
    return info.isDir() && ::access(path.constData(), R_OK | W_OK | X_OK) == 0
               ? AuthorizationStatus::authorized
               : AuthorizationStatus::denied;
  }

  // Passes on only the difference. With A and B watched and B and C wanted, A is removed, C is
  // added, and B stays watched without a gap.
  void watch(const QStringList& folders) {
    const QStringList watchedList = watcher.directories();
    const QSet<QString> watched(watchedList.begin(), watchedList.end());
    const QSet<QString> wanted(folders.begin(), folders.end());
    const QSet<QString> gone = watched - wanted;
    const QSet<QString> added = wanted - watched;
    if (!gone.isEmpty()) watcher.removePaths(gone.values());
    if (!added.isEmpty()) watcher.addPaths(added.values());
  }

  void notifyObservers(std::vector<Asset> touched) {
    if (touched.empty()) return;
    PhotoLibraryChange change;
    change.d_ = std::make_shared<PhotoLibraryChange::Impl>(weak_from_this(), std::move(touched));
    // Observers may register or unregister while being told. Walking a copy keeps the loop valid,
    // and the check against the live list skips one removed earlier in this round. One added
    // during the round waits for the next change.
    const auto observing = observers;
    for (PhotoLibraryChangeObserver* observer : observing) {
      if (std::find(observers.begin(), observers.end(), observer) != observers.end())
        observer->photoLibraryDidChange(change);
    }
  }

  void finishRefresh(const foundation::Result<AssetIndex::Update>& update) {
    // After a failed refresh the watched folders stay as they were and observers hear nothing.
    if (update) {
      watch(update.value().folders);
      notifyObservers(update.value().touched);
    }
  }

  void refreshInBackground() {
    // However many calls arrive during a refresh, they lead to one more run. That run is needed
    // because the current one may already have passed the folder that changed.
    if (refreshing) {
      refreshAgain = true;
      return;
    }
    refreshing = true;
    std::weak_ptr<Impl> weak = weak_from_this();
    foundation::Background::run(
        [writer = writer]() -> foundation::Result<AssetIndex::Update> {
          std::lock_guard lock(writer->mutex);
          if (!writer->index)
            return foundation::Error{photosErrorDomain, photosErrorWriteFailed, writer->openError};
          return writer->index->refresh();
        },
        [weak](foundation::Result<AssetIndex::Update> update) {
          const auto self = weak.lock();
          if (!self) return;
          // Has to be cleared before the follow-up below, which would otherwise only set
          // refreshAgain and never start.
          self->refreshing = false;
          self->finishRefresh(update);
          if (std::exchange(self->refreshAgain, false)) self->refreshInBackground();
        });
  }

  FetchResult fetch(const AssetQuery& query) const {
    // The empty result still carries its query, so it can be brought up to date by a later change
    // once access is given.
    if (!reader || !isGranted(status())) return FetchResult(query, {});
    return FetchResult(query, reader->fetch(query));
  }
};

// Gives nothing when the library is gone or no touched asset matches, which saves a query.
// Otherwise the new result is read at the time of this call, so it can already include later
// changes.
std::optional<FetchResultChangeDetails> PhotoLibraryChange::changeDetails(const FetchResult& result) const {
  const auto library = d_ ? d_->library.lock() : nullptr;
  if (!library) return std::nullopt;
  if (!d_->touches(result.query())) return std::nullopt;
  return FetchResultChangeDetails{result, library->fetch(result.query())};
}

AssetCreationRequest& PhotoLibraryChangeRequests::creationRequestForAsset(const QImage& image) {
  // The date is preset to now; the caller can replace it through the returned reference.
  creations_.push_back({image, foundation::Date::now()});
  return creations_.back();
}

PhotoLibrary& PhotoLibrary::shared() {
  static foundation::SharedPerHome<PhotoLibrary> libraries([] {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    auto library = std::make_shared<PhotoLibrary>(
        foundation::Settings::value(QStringLiteral("picturesFolder"), pictures),
        foundation::Paths::dataDirectory() + QStringLiteral("/photos/index.sqlite"));
    // Runs in the background, so fetches made right away answer from the index as the last run
    // left it.
    library->refresh();
    return library;
  });
  return *libraries.get();
}

PhotoLibrary::PhotoLibrary(const QString& folder, const QString& indexPath) : d_(std::make_shared<Impl>()) {
  // Made absolute and clean once, as the index, the watcher and the paths of new drawings all
  // build on it.
  d_->folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  auto reader = AssetIndex::open(indexPath, d_->folder);
  // The second connection is tried only if the first opened. The library then keeps both or
  // neither, so a reader never stands beside a missing writer.
  auto writer = reader ? AssetIndex::open(indexPath, d_->folder) : reader.error();
  if (reader && writer) {
    d_->reader = std::move(reader).value();
    d_->writer->index = std::move(writer).value();
  } else {
    d_->indexError = reader ? writer.error() : reader.error();
    d_->writer->openError = d_->indexError->message;
  }
  Impl* impl = d_.get();
  // The plain pointer is enough here: the watcher belongs to the object it points to, and the
  // connection ends with the watcher.
  QObject::connect(&d_->watcher, &QFileSystemWatcher::directoryChanged, &d_->watcher,
                   [impl](const QString&) { impl->coalescer.call([impl] { impl->refreshInBackground(); }); });
}

PhotoLibrary::~PhotoLibrary() = default;

QString PhotoLibrary::folder() const { return d_->folder; }

AuthorizationStatus PhotoLibrary::authorizationStatus(AccessLevel) const { return d_->status(); }

// The handler is called through the main queue in every case, never before this method returns.
void PhotoLibrary::requestAuthorization(AccessLevel, std::function<void(AuthorizationStatus)> handler) {
  AuthorizationStatus answer;
  if (d_->injectedStatus) {
    answer = d_->injectedAnswer;
    // The answer becomes the injected status, so later access checks agree with what the handler
    // was told.
    d_->injectedStatus = answer;
  } else {
    if (d_->status() == AuthorizationStatus::notDetermined) QDir().mkpath(d_->folder);
    // Read again after the attempt to create the folder, so a failed attempt is reported as still
    // not determined.
    answer = d_->status();
    if (isGranted(answer)) refresh();
  }
  foundation::MainQueue::async([handler = std::move(handler), answer] { handler(answer); });
}

// Passing no status goes back to judging the folder.
void PhotoLibrary::injectAuthorization(std::optional<AuthorizationStatus> status,
                                       AuthorizationStatus answerToRequest) {
  d_->injectedStatus = status;
  d_->injectedAnswer = answerToRequest;
}

FetchResult PhotoLibrary::fetchAssets(MediaType mediaType, const FetchOptions& options) const {
  return fetch({.mediaType = mediaType, .albumName = {}, .localIdentifiers = {}, .options = options});
}

FetchResult PhotoLibrary::fetchAssets(const FetchOptions& options) const {
  return fetch({.mediaType = {}, .albumName = {}, .localIdentifiers = {}, .options = options});
}

FetchResult PhotoLibrary::fetchAssetsInAssetCollection(const AssetCollection& album,
                                                       const FetchOptions& options) const {
  // Albums are matched by title, which is the folder name that assets carry as their album name.
  return fetch(
      {.mediaType = {}, .albumName = album.localizedTitle, .localIdentifiers = {}, .options = options});
}

FetchResult PhotoLibrary::fetchAssetsWithLocalIdentifiers(const QStringList& identifiers,
                                                          const FetchOptions& options) const {
  return fetch({.mediaType = {}, .albumName = {}, .localIdentifiers = identifiers, .options = options});
}

FetchResult PhotoLibrary::fetch(const AssetQuery& query) const { return d_->fetch(query); }

int PhotoLibrary::countOfAssets(const AssetQuery& query) const {
  // The same conditions as in fetch, so a count without access is zero just as the fetch is empty.
  if (!d_->reader || !isGranted(d_->status())) return 0;
  return d_->reader->count(query);
}

std::vector<AssetCollection> PhotoLibrary::fetchTopLevelUserCollections() const {
  std::vector<AssetCollection> albums;
  if (!isGranted(d_->status())) return albums;
  // Read from the disk and not from the index, so an album shows up even while it holds no
  // pictures.
  const QStringList names =
      QDir(d_->folder)
          .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
  for (const QString& name : names) albums.push_back({albumIdentifier(name), name});
  return albums;
}

// Registering twice has no effect, so an observer is told once per change and a single unregister
// is enough.
void PhotoLibrary::registerChangeObserver(PhotoLibraryChangeObserver* observer) {
  if (std::find(d_->observers.begin(), d_->observers.end(), observer) == d_->observers.end())
    d_->observers.push_back(observer);
}

void PhotoLibrary::unregisterChangeObserver(PhotoLibraryChangeObserver* observer) {
  std::erase(d_->observers, observer);
}

// The block runs on the caller's thread before this method returns and only collects requests;
// encoding, writing and indexing follow in the background. The block is skipped if a result was
// injected or access is missing. The completion comes later in each case, with an error or an
// empty success.
void PhotoLibrary::performChanges(const std::function<void(PhotoLibraryChangeRequests&)>& changes,
                                  std::function<void(foundation::Result<void>)> completion) {
  // Taking the injected result also clears it, so it replaces one call only.
  if (auto injected = std::exchange(d_->injectedChangeResult, std::nullopt)) {
    foundation::MainQueue::async(
        [completion = std::move(completion), result = *injected] { completion(result); });
    return;
  }
  const AuthorizationStatus status = d_->status();
  if (!isGranted(status)) {
    foundation::MainQueue::async(
        [completion = std::move(completion), error = accessError(status)] { completion(error); });
    return;
  }
  PhotoLibraryChangeRequests requests;
  changes(requests);
  // Nothing to create counts as success and takes no worker.
  if (requests.creationRequests().empty()) {
    foundation::MainQueue::async([completion = std::move(completion)] { completion({}); });
    return;
  }
  std::weak_ptr<Impl> weak = d_;
  foundation::Background::run(
      [writer = d_->writer, creations = requests.creationRequests(),
       drawings = d_->folder + '/' + drawingsAlbumName()]() -> foundation::Result<std::vector<Asset>> {
        // Covers writing and indexing together, so a refresh set off by the new files waits until
        // they are in the index.
        std::lock_guard lock(writer->mutex);
        if (!writer->index)
          return foundation::Error{photosErrorDomain, photosErrorWriteFailed, writer->openError};
        if (!QDir().mkpath(drawings))
          return foundation::Error{photosErrorDomain, photosErrorWriteFailed,
                                   QStringLiteral("The folder for new images could not be created.")};
        std::vector<Asset> created;
        for (const AssetCreationRequest& creation : creations) {
          auto png = pngWithCreationDate(creation.image, creation.creationDate);
          if (!png) return png.error();
          // Chosen only after the previous drawing was written, so two drawings of one batch with
          // the same second get different names.
          const QString path = uniqueDrawingPath(drawings, creation.creationDate);
          if (auto written = foundation::writeFileAtomically(path, png.value()); !written)
            return foundation::Error{photosErrorDomain, photosErrorWriteFailed, written.error().message};
          auto indexed = writer->index->indexFile(path);
          if (!indexed) return indexed.error();
          created.insert(created.end(), indexed.value().touched.begin(), indexed.value().touched.end());
        }
        return created;
      },
      [weak, completion = std::move(completion)](foundation::Result<std::vector<Asset>> saved) {
        if (!saved) {
          completion(saved.error());
          return;
        }
        // Observers are told before the completion runs. If the library is gone they are skipped,
        // but the completion is still called.
        if (const auto self = weak.lock()) self->notifyObservers(saved.value());
        completion({});
      });
}

void PhotoLibrary::injectNextChangeResult(foundation::Result<void> result) {
  d_->injectedChangeResult = std::move(result);
}

void PhotoLibrary::refresh() { d_->refreshInBackground(); }

// Blocks the caller, first for any worker that holds the writer and then for the refresh itself.
// Observers are told later through the main queue, not from within this call.
foundation::Result<void> PhotoLibrary::refreshNow() {
  // Has to come first: without an open index the writer holds none to refresh.
  if (d_->indexError) return *d_->indexError;
  // The lambda limits the lock to the refresh, so it is released before the watched folders are
  // updated.
  foundation::Result<AssetIndex::Update> update = [this]() -> foundation::Result<AssetIndex::Update> {
    std::lock_guard lock(d_->writer->mutex);
    return d_->writer->index->refresh();
  }();
  if (!update) return update.error();
  d_->watch(update.value().folders);
  std::weak_ptr<Impl> weak = d_;
  foundation::MainQueue::async([weak, touched = std::move(update).value().touched] {
    if (const auto self = weak.lock()) self->notifyObservers(touched);
  });
  return {};
}

} // namespace photos
