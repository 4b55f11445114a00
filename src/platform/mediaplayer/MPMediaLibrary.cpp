/*
 * Resolves the music folder and turns its file permissions into an authorization status. The
 * folder is looked up and checked anew at each status query, so a change shows at the next one. An
 * injected status takes precedence and leaves the folder unchecked.
 */
#include "mediaplayer/MPMediaLibrary.h"

#include "foundation/MainQueue.h"
#include "foundation/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>

namespace mediaplayer {
namespace {

// -1: none; else the injected status.
std::atomic<int> statusOverride{-1};

} // namespace

QString MPMediaLibrary::folder() {
  return foundation::Settings::value(QStringLiteral("musicFolder"),
                                     QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
}

MPMediaLibraryAuthorizationStatus MPMediaLibrary::authorizationStatus() {
  if (const int injected = statusOverride.load(); injected >= 0)
    return static_cast<MPMediaLibraryAuthorizationStatus>(injected);
  const QFileInfo library(folder());
  // Listing a directory takes read permission and reaching the files in it takes execute
  // permission, so a folder with only one of them is denied.
  const bool readable = library.isDir() && library.isReadable() && library.isExecutable();
  return readable ? MPMediaLibraryAuthorizationStatus::authorized : MPMediaLibraryAuthorizationStatus::denied;
}

void MPMediaLibrary::requestAuthorization(std::function<void(MPMediaLibraryAuthorizationStatus)> handler) {
  // The status is taken when the queued call runs, not when the request is made.
  foundation::MainQueue::async([handler = std::move(handler)] { handler(authorizationStatus()); });
}

void MPMediaLibrary::setAuthorizationStatusOverride(std::optional<MPMediaLibraryAuthorizationStatus> status) {
  statusOverride = status ? static_cast<int>(*status) : -1;
}

} // namespace mediaplayer
