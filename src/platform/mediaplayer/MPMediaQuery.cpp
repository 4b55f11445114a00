/*
 * Scans the music folder into a sorted list of songs. loadItems checks authorization and takes the
 * screen scale on the calling thread, then hands the scan to a background worker. The scan lists
 * the files by name, reads tags and artwork in parallel, drops the files that gave no tags and
 * sorts the rest. Each song travels with its path relative to the folder, which gives its ID and
 * settles ties in the sort.
 */
#include "mediaplayer/MPMediaQuery.h"

#include "ArtworkSource.h"
#include "SongFile.h"
#include "foundation/MainQueue.h"
#include "mediaplayer/MPMediaLibrary.h"

#include <QCollator>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QtConcurrent/QtConcurrentMap>
#include <QtEndian>

#include <algorithm>

namespace mediaplayer {
namespace {

MPMediaEntityPersistentID persistentIDForPath(const QString& relativePath) {
  const QByteArray digest = QCryptographicHash::hash(relativePath.toUtf8(), QCryptographicHash::Sha256);
  // Takes the first eight bytes of the digest; the fixed byte order gives the same ID on every
  // machine.
  const auto id = qFromBigEndian<quint64>(digest.constData());
  return id == 0 ? 1 : id; // 0 means "no item"
}

struct Song {
  QString relativePath;
  MPMediaItem item;
};

// No artwork for a picture Qt cannot decode.
std::optional<MPMediaItemArtwork> artworkOf(const QString& path, const std::optional<QByteArray>& encoded,
                                            QSize sizeToPrepare, qreal scale) {
  if (!encoded || !isDecodablePicture(*encoded)) return std::nullopt;
  auto source = std::make_shared<ArtworkSource>(path, scale);
  // An unset QSize counts as empty, so a query that asked for no size renders nothing during the
  // scan.
  if (!sizeToPrepare.isEmpty()) source->keep(sizeToPrepare, renderArtwork(*encoded, sizeToPrepare, scale));
  return MPMediaItemArtwork(std::move(source));
}

std::optional<Song> readSong(const QString& path, const QString& relativePath, QSize artworkSize,
                             qreal scale) {
  auto tags = readSongTags(path);
  if (!tags) return std::nullopt;
  return Song{relativePath,
              MPMediaItem({persistentIDForPath(relativePath), std::move(tags->title), std::move(tags->artist),
                           std::move(tags->albumTitle), artworkOf(path, tags->artwork, artworkSize, scale),
                           QUrl::fromLocalFile(path)})};
}

void sortByTitle(QList<Song>& songs) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Compares digits by value: "Track 2" comes before "Track 10".
  collator.setNumericMode(true);
  const QString none;
  std::stable_sort(songs.begin(), songs.end(), [&](const Song& a, const Song& b) {
    const auto& aTitle = a.item.title();
    const auto& bTitle = b.item.title();
    // With only one title present, the titled song goes first. Two untitled songs compare as equal
    // here and are ordered by artist.
    if (aTitle.has_value() != bTitle.has_value()) return aTitle.has_value();
    if (const int order = collator.compare(aTitle.value_or(none), bTitle.value_or(none)); order != 0)
      return order < 0;
    if (const int order = collator.compare(a.item.artist().value_or(none), b.item.artist().value_or(none));
        order != 0)
      return order < 0;
    // Paths differ within a scan, so the order never depends on how the directory was listed.
    return a.relativePath < b.relativePath;
  });
}

QList<MPMediaItem> scanLibrary(const QString& libraryFolder, QSize artworkSize, qreal scale) {
  // Drops a trailing slash, which the prefix length below relies on: "/music/" becomes "/music",
  // the prefix is 7, and "/music/a/b.mp3" gives "a/b.mp3".
  const QString folder = QDir::cleanPath(libraryFolder);
  QStringList paths;
  QDirIterator files(folder, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
  while (files.hasNext())
    if (const QString path = files.next(); isSongFileName(path)) paths.append(path);

  // Reading tags and decoding artwork dominate: spread the files over the cores.
  // The iterator gives each path as the folder, "/" and the path inside it.
  const qsizetype prefix = folder.endsWith(u'/') ? folder.size() : folder.size() + 1;
  // Blocks until all files are read, so the lambda may capture locals by reference.
  const QList<std::optional<Song>> read = QtConcurrent::blockingMapped(
      paths, [&](const QString& path) { return readSong(path, path.mid(prefix), artworkSize, scale); });
  QList<Song> songs;
  songs.reserve(read.size());
  for (const auto& song : read)
    if (song) songs.append(*song);
  sortByTitle(songs);
  QList<MPMediaItem> items;
  items.reserve(songs.size());
  for (Song& song : songs) items.append(std::move(song.item));
  return items;
}

} // namespace

void MPMediaQuery::loadItems(std::function<void(std::optional<QList<MPMediaItem>>)> completion) const {
  if (MPMediaLibrary::authorizationStatus() != MPMediaLibraryAuthorizationStatus::authorized) {
    // The refusal goes through the main queue too, so the completion does not run inside this
    // call.
    foundation::MainQueue::async([completion = std::move(completion)] { completion(std::nullopt); });
    return;
  }
  const qreal scale = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  // The work holds its own folder, size and scale, so the query may be gone before the scan ends.
  // An empty library gives an empty list, not nullopt.
  foundation::Background::run([folder = MPMediaLibrary::folder(), size = artworkSizeToPrepare,
                               scale] { return std::optional(scanLibrary(folder, size, scale)); },
                              std::move(completion));
}

} // namespace mediaplayer
