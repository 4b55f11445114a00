// Access per entity type: the store folder of the type opened for reading and
// writing (created where missing), or a status injected by a test.

#include "EventStoreImpl.h"
#include "ItemFile.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <mutex>

namespace eventkit {
namespace {

// What a test sets for one type: `status` is reported at once, `answer` is what a request turns an
// undecided status into.
struct Injection {
  AuthorizationStatus status;
  AuthorizationStatus answer;
};

std::mutex injectionMutex;
std::map<EntityType, Injection> injections;

// Returns a copy, so the lock is released before the caller goes on. requestAccess relies on this:
// it then calls injectAuthorizationStatus, which takes the same non-recursive mutex.
std::optional<Injection> injectionFor(EntityType type) {
  std::lock_guard lock(injectionMutex);
  auto found = injections.find(type);
  if (found == injections.end()) return std::nullopt;
  return found->second;
}

// The result of mkpath is not looked at, since the checks after it decide. A folder also needs the
// execute right, without which its files cannot be reached.
bool folderUsable(const QString& folder) {
  QDir().mkpath(folder);
  const QFileInfo info(folder);
  return info.isDir() && info.isReadable() && info.isWritable() && info.isExecutable();
}

QString settingFolder(EntityType type) {
  return type == EntityType::event
             ? foundation::Settings::value(QStringLiteral("calendarsFolder"),
                                           foundation::Paths::dataDirectory() + QStringLiteral("/calendars"))
             : foundation::Settings::value(QStringLiteral("remindersFolder"),
                                           foundation::Paths::dataDirectory() + QStringLiteral("/reminders"));
}

} // namespace

// A relative setting is resolved against the working directory, and cleaning makes "/a/../b/" into
// "/b".
QString storeFolder(EntityType type) { return QDir::cleanPath(QDir(settingFolder(type)).absolutePath()); }

// Without an injection the answer is only ever full access or denied, and asking may create the
// folder.
AuthorizationStatus EventStore::authorizationStatusForEntityType(EntityType type) {
  if (const auto injection = injectionFor(type)) return injection->status;
  return folderUsable(storeFolder(type)) ? AuthorizationStatus::fullAccess : AuthorizationStatus::denied;
}

// Without `answerToRequest` a request changes nothing: notDetermined injected alone stays so and
// is not granted.
void EventStore::injectAuthorizationStatus(EntityType type, AuthorizationStatus status,
                                           std::optional<AuthorizationStatus> answerToRequest) {
  std::lock_guard lock(injectionMutex);
  injections[type] = {status, answerToRequest.value_or(status)};
}

void EventStore::clearInjectedAuthorizationStatuses() {
  std::lock_guard lock(injectionMutex);
  injections.clear();
}

namespace {

void requestAccess(EntityType type, EventStore::AccessCompletion completion) {
  bool granted = false;
  std::optional<foundation::Error> error;
  if (const auto injection = injectionFor(type)) {
    AuthorizationStatus status = injection->status;
    // Only these two statuses can still change by asking. With notDetermined and the answer
    // fullAccess, the request is granted and later status calls report fullAccess; an injected
    // denied stays denied.
    if (status == AuthorizationStatus::notDetermined || status == AuthorizationStatus::writeOnly) {
      EventStore::injectAuthorizationStatus(type, injection->answer, injection->answer);
      status = injection->answer;
    }
    granted = status == AuthorizationStatus::fullAccess;
  } else {
    const QString folder = storeFolder(type);
    granted = folderUsable(folder);
    // Only a real folder gives an error; an injected refusal reports false with none.
    if (!granted)
      error = storeError(EventStore::accessDenied,
                         QStringLiteral("The folder %1 cannot be opened for reading and writing.")
                             .arg(foundation::embeddedPrivate(folder)));
  }
  // Queued even when the result is already known, so the completion does not run inside the
  // request call.
  foundation::MainQueue::async([completion = std::move(completion), granted, error] {
    if (completion) completion(granted, error);
  });
}

} // namespace

void EventStore::requestFullAccessToEvents(AccessCompletion completion) {
  requestAccess(EntityType::event, std::move(completion));
}

void EventStore::requestFullAccessToReminders(AccessCompletion completion) {
  requestAccess(EntityType::reminder, std::move(completion));
}

} // namespace eventkit
