/*
 * Asks an HTTP geocoder for the place at a coordinate and hands the completion either placemarks
 * or an error. requestUrl checks the setting and builds the address; a problem there skips the
 * network. Otherwise the reply ends in its finished handler. That handler takes the reason in
 * cutShort if the size or time limit ended the reply, and else lets outcomeOf judge the HTTP
 * status and placemarksFrom the body.
 */
#include "location/Geocoder.h"

#include "foundation/MainQueue.h"
#include "foundation/Settings.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>

namespace location {
namespace {

using foundation::Error;
using foundation::Result;

constexpr foundation::TimeInterval answerTimeoutSeconds = 30;
constexpr qint64 maximumAnswerSize = 1024 * 1024;

Error geocoderError(const QString& message) { return locationError(ErrorCode::network, message); }

std::optional<QString> firstPresent(const QJsonObject& address, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    // A missing key and a value that is not a string both come out empty, so the next key is
    // tried: with only "town" and "village" present, the town wins.
    const QString value = address.value(QLatin1String(key)).toString();
    if (!value.isEmpty()) return value;
  }
  return std::nullopt;
}

// A Nominatim reverse answer: an object with an "address", or with an "error"
// when nothing lies at the position.
Result<std::vector<Placemark>> placemarksFrom(const QByteArray& body) {
  const QJsonDocument document = QJsonDocument::fromJson(body);
  if (!document.isObject())
    return geocoderError(QStringLiteral("The geocoder's answer is not a JSON object."));
  const QJsonObject answer = document.object();
  if (answer.contains("error") || !answer.value("address").isObject())
    return locationError(ErrorCode::geocodeFoundNoResult,
                         QStringLiteral("No place was found at this position."));
  const QJsonObject address = answer.value("address").toObject();
  Placemark placemark;
  placemark.locality = firstPresent(address, {"city", "town", "village"});
  placemark.country = firstPresent(address, {"country"});
  if (auto code = firstPresent(address, {"country_code"})) placemark.isoCountryCode = code->toUpper();
  return std::vector<Placemark>{placemark};
}

bool isLoopback(const QString& host) {
  return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
         QHostAddress(host).isLoopback();
}

Result<QUrl> requestUrl(const LocationCoordinate2D& coordinate) {
  const QString endpoint = foundation::Settings::value("geocoderEndpoint", Geocoder::defaultEndpoint());
  if (endpoint.isEmpty())
    return geocoderError(QStringLiteral("No geocoder is set: the setting geocoderEndpoint is empty."));
  QUrl url(endpoint, QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != "https" && url.scheme() != "http"))
    return geocoderError("The setting geocoderEndpoint is not an http or https address: " + endpoint);
  // The position travels in the address: in the clear only within this machine.
  if (url.scheme() == "http" && !isLoopback(url.host()))
    return geocoderError("The setting geocoderEndpoint uses plain http to another machine; only https may "
                         "leave this one: " +
                         endpoint);
  // Starting from the setting's own query keeps the parameters it already has.
  QUrlQuery query(url);
  query.addQueryItem("format", "jsonv2");
  // Fixed notation, with a point in any locale: 0.00001 is sent as 0.0000100, not as 1e-05.
  query.addQueryItem("lat", QString::number(coordinate.latitude, 'f', 7));
  query.addQueryItem("lon", QString::number(coordinate.longitude, 'f', 7));
  query.addQueryItem("zoom", "14");
  query.addQueryItem("addressdetails", "1");
  url.setQuery(query);
  return url;
}

Result<std::vector<Placemark>> outcomeOf(QNetworkReply& reply) {
  // The status is 0 when no HTTP answer arrived. A 404 also sets an error on the reply, but it
  // passes the first check and is reported by its number.
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply.error() != QNetworkReply::NoError && status == 0)
    return geocoderError("The geocoder cannot be reached: " + reply.errorString());
  if (status < 200 || status > 299)
    return geocoderError(QStringLiteral("The geocoder answered HTTP %1.").arg(status));
  return placemarksFrom(reply.readAll());
}

} // namespace

Geocoder::Geocoder() : network_(std::make_unique<QNetworkAccessManager>()) {}

Geocoder::~Geocoder() {
  // Pending answers are dropped: their completions may belong to objects gone by now.
  for (QNetworkReply* reply : network_->findChildren<QNetworkReply*>()) {
    // abort emits finished at once, so the handlers are removed first; otherwise the completion
    // would run from here.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->abort();
  }
}

QString Geocoder::defaultEndpoint() { return QStringLiteral("https://nominatim.openstreetmap.org/reverse"); }

QString Geocoder::userAgent() {
  return QStringLiteral("Orvel/" ORVEL_VERSION " (personal journal for Linux)");
}

void Geocoder::reverseGeocodeLocation(const Location& location, CompletionHandler completionHandler) {
  const auto url = requestUrl(location.coordinate);
  if (!url) {
    const Error error = url.error();
    // Queued so that the caller gets its answer after this call has returned. With the network
    // manager as context, the call is dropped if the geocoder is destroyed first.
    QMetaObject::invokeMethod(
        network_.get(), [completionHandler, error] { completionHandler({}, error); }, Qt::QueuedConnection);
    return;
  }
  QNetworkRequest request(url.value());
  request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
  request.setRawHeader("Accept", "application/json");
  request.setRawHeader("Accept-Language", QLocale::system().bcp47Name().toUtf8());
  QNetworkReply* reply = network_->get(request);
  // Why the answer was cut short: too large, or too late on the installed clock.
  auto cutShort = std::make_shared<std::optional<Error>>();
  auto cut = [reply, cutShort](const Error& why) {
    // The first reason wins. It has to be set before abort, because abort emits finished
    // synchronously and that handler reads it.
    if (*cutShort) return;
    *cutShort = why;
    reply->abort();
  };
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [cut](qint64 received, qint64 total) {
    // total is -1 while the length is unknown, so the received bytes are checked as well; an
    // announced length over the limit ends the download early. Exactly 1048576 bytes still pass.
    if (received > maximumAnswerSize || total > maximumAnswerSize)
      cut(geocoderError(QStringLiteral("The geocoder's answer is larger than 1 MiB.")));
  });
  const foundation::TaskId timeout =
      foundation::MainQueue::asyncAfter(answerTimeoutSeconds, [alive = QPointer<QNetworkReply>(reply), cut] {
        if (alive)
          cut(geocoderError(
              QStringLiteral("The geocoder did not answer within %1 seconds.").arg(answerTimeoutSeconds)));
      });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, completionHandler, cutShort, timeout] {
    foundation::MainQueue::cancel(timeout);
    // The reply is still emitting its signal here, so its deletion has to wait for the event loop.
    reply->deleteLater();
    auto outcome = *cutShort ? Result<std::vector<Placemark>>(**cutShort) : outcomeOf(*reply);
    if (outcome)
      completionHandler(outcome.value(), std::nullopt);
    else
      completionHandler({}, outcome.error());
  });
}

} // namespace location
