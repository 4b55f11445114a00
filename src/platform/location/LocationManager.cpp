/*
 * Obtains single position fixes and reports fixes, failures and authorization changes to a
 * delegate. positionSource creates the Qt source on first need and connects its signals, which
 * lead to didUpdateLocations or sourceFailed. Failures known before a request starts go through
 * failLater, and status changes through changeAuthorization; both queue the callback on the main
 * queue. An injected status overrides status_ for every manager.
 */
#include "location/LocationManager.h"

#include "foundation/MainQueue.h"
#include "foundation/Settings.h"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>

namespace location {
namespace {

using foundation::Result;

constexpr int fixTimeoutMilliseconds = 30000;

std::optional<AuthorizationStatus>& injectedStatus() {
  static std::optional<AuthorizationStatus> status;
  return status;
}

Result<std::unique_ptr<QGeoPositionInfoSource>> makeSource() {
  const QString nmeaFile = foundation::Settings::value("locationNmeaFile");
  if (!nmeaFile.isEmpty()) {
    auto source = std::make_unique<QNmeaPositionInfoSource>(QNmeaPositionInfoSource::SimulationMode);
    // The source is the file's parent, so the log lives as long as the source and is deleted with
    // it, also on the early return below.
    auto* log = new QFile(nmeaFile, source.get());
    if (!log->open(QIODevice::ReadOnly))
      return locationError(ErrorCode::locationUnknown,
                           "The NMEA log " + nmeaFile + " cannot be read: " + log->errorString());
    source->setDevice(log);
    return std::unique_ptr<QGeoPositionInfoSource>(std::move(source));
  }
  std::unique_ptr<QGeoPositionInfoSource> source(QGeoPositionInfoSource::createDefaultSource(nullptr));
  if (!source)
    return locationError(ErrorCode::locationUnknown,
                         QStringLiteral("No positioning service (GeoClue) is available."));
  return source;
}

Location locationFrom(const QGeoPositionInfo& info) {
  Location location;
  location.coordinate = {info.coordinate().latitude(), info.coordinate().longitude()};
  // Without this attribute the accuracy keeps its default of -1.
  if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
    location.horizontalAccuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
  location.timestamp = info.timestamp().isValid() ? foundation::Date::fromQDateTime(info.timestamp())
                                                  : foundation::Date::now();
  return location;
}

} // namespace

LocationManager::LocationManager() = default;

// Defined here because the unique_ptr needs the complete QGeoPositionInfoSource, which the header
// only declares.
LocationManager::~LocationManager() = default;

void LocationManager::injectAuthorizationStatus(std::optional<AuthorizationStatus> status) {
  injectedStatus() = status;
}

AuthorizationStatus LocationManager::authorizationStatus() const {
  return injectedStatus().value_or(status_);
}

void LocationManager::requestWhenInUseAuthorization() {
  if (injectedStatus() || status_ != AuthorizationStatus::notDetermined) return;
  // Only the creation of a source is tested here; a refusal shows up later, as an AccessError in
  // sourceFailed.
  const bool available = positionSource().ok();
  changeAuthorization(available ? AuthorizationStatus::authorizedWhenInUse : AuthorizationStatus::restricted);
}

void LocationManager::requestLocation() {
  const AuthorizationStatus status = authorizationStatus();
  if (status == AuthorizationStatus::denied) {
    failLater(locationError(ErrorCode::denied, QStringLiteral("Location access is denied.")));
    return;
  }
  // Denied has returned by now, so no source is created for it. notDetermined passes through and
  // simply tries. When restricted and without a source, the source's own error is the one
  // reported.
  auto source = positionSource();
  if (status == AuthorizationStatus::restricted || !source) {
    failLater(source ? locationError(ErrorCode::denied, QStringLiteral("Location services are restricted."))
                     : source.error());
    return;
  }
  source.value()->requestUpdate(fixTimeoutMilliseconds);
}

Result<QGeoPositionInfoSource*> LocationManager::positionSource() {
  if (source_) return source_.get();
  // The first failure is kept: this manager does not try again, even if the setting changes.
  if (sourceError_) return *sourceError_;
  auto made = makeSource();
  if (!made) {
    sourceError_ = made.error();
    return made.error();
  }
  source_ = std::move(made.value());
  // The lambdas may capture this because the manager owns the source and cannot be copied, and the
  // connections end with the source.
  QObject::connect(source_.get(), &QGeoPositionInfoSource::positionUpdated, source_.get(),
                   [this](const QGeoPositionInfo& info) {
                     if (delegate_ && info.isValid())
                       delegate_->didUpdateLocations(*this, {locationFrom(info)});
                   });
  QObject::connect(source_.get(), &QGeoPositionInfoSource::errorOccurred, source_.get(),
                   [this](QGeoPositionInfoSource::Error error) { sourceFailed(error); });
  return source_.get();
}

void LocationManager::sourceFailed(int positionError) {
  switch (positionError) {
  case QGeoPositionInfoSource::NoError:
    return;
  case QGeoPositionInfoSource::AccessError:
    // status_ is denied before the error is delivered, but didChangeAuthorization is queued and so
    // follows didFailWithError. An injected status stays in force and leaves status_ alone.
    if (!injectedStatus()) changeAuthorization(AuthorizationStatus::denied);
    if (delegate_)
      delegate_->didFailWithError(*this, locationError(ErrorCode::denied, "Location access is denied."));
    return;
  case QGeoPositionInfoSource::UpdateTimeoutError:
    if (delegate_)
      delegate_->didFailWithError(
          *this, locationError(ErrorCode::locationUnknown, "No location fix arrived in time."));
    return;
  default:
    if (delegate_)
      delegate_->didFailWithError(
          *this, locationError(ErrorCode::locationUnknown, "The positioning service failed."));
  }
}

void LocationManager::changeAuthorization(AuthorizationStatus status) {
  if (status == status_) return;
  status_ = status;
  foundation::MainQueue::async([this, alive = std::weak_ptr<bool>(alive_)] {
    // The weak pointer expires with the manager and is tested first, since delegate_ must not be
    // read from a destroyed manager. The delegate told is the one set when the task runs, not when
    // it was queued.
    if (alive.lock() && delegate_) delegate_->didChangeAuthorization(*this);
  });
}

void LocationManager::failLater(const foundation::Error& error) {
  foundation::MainQueue::async([this, alive = std::weak_ptr<bool>(alive_), error] {
    if (alive.lock() && delegate_) delegate_->didFailWithError(*this, error);
  });
}

} // namespace location
