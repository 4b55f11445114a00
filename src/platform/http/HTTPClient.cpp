#include "http/HTTPClient.h"

#include "foundation/MainQueue.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

namespace http {
namespace {

using foundation::Error;
using foundation::Result;

Error httpError(ErrorCode code, const QString& message) { return Error{errorDomain, code, message}; }

// One manager for the run, owned by the application object.
QNetworkAccessManager& network() {
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) {
    manager = new QNetworkAccessManager(QCoreApplication::instance());
    manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    manager->setStrictTransportSecurityEnabled(false);
  }
  return *manager;
}

bool isLoopback(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

Result<QUrl> checkedURL(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != "https" && scheme != "http"))
    return httpError(unsupportedURL, "The address is not an http or https address: " + text);
  if (scheme == "http" && !isLoopback(url.host()))
    return httpError(secureConnectionRequired,
                     "Plain http is allowed only to this computer; the address needs https: " + text);
  return url;
}

void answerLater(Completion completion, Result<Response> result) {
  foundation::MainQueue::async(
      [completion = std::move(completion), result = std::move(result)] { completion(result); });
}

Result<Response> outcomeOf(QNetworkReply& reply, bool timedOutOnClock) {
  if (timedOutOnClock) return httpError(timedOut, QStringLiteral("The request timed out."));
  if (const QVariant limit = reply.property("bodyLimitExceeded"); limit.isValid())
    return httpError(dataLengthExceedsMaximum,
                     QStringLiteral("The answer is larger than %1 bytes.").arg(limit.toLongLong()));
  const QNetworkReply::NetworkError error = reply.error();
  if (error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError)
    return httpError(redirectToOtherOrigin,
                     QStringLiteral("The server redirected the request to another origin or in a loop."));
  if (reply.property("certificateRejected").toBool())
    return httpError(serverCertificateUntrusted, "The server's certificate is not trusted: " +
                                                     reply.property("certificateErrors").toString());
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid()) return Response{status.toInt(), reply.readAll()};
  switch (error) {
  case QNetworkReply::HostNotFoundError:
    return httpError(cannotFindHost,
                     "A server with the specified host name could not be found: " + reply.errorString());
  case QNetworkReply::ConnectionRefusedError:
    return httpError(cannotConnectToHost, "Could not connect to the server: " + reply.errorString());
  case QNetworkReply::RemoteHostClosedError:
    return httpError(networkConnectionLost, "The network connection was lost: " + reply.errorString());
  case QNetworkReply::SslHandshakeFailedError:
    return httpError(secureConnectionFailed,
                     "A secure connection to the server cannot be made: " + reply.errorString());
  default:
    return httpError(unknown, reply.errorString());
  }
}

void send(QNetworkReply* reply, Completion completion, std::optional<qint64> maximumBodySize = std::nullopt) {
  QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply](const QList<QSslError>& errors) {
    QStringList texts;
    for (const QSslError& error : errors) texts << error.errorString();
    reply->setProperty("certificateRejected", true);
    reply->setProperty("certificateErrors", texts.join(QStringLiteral("; ")));
  });
  if (maximumBodySize)
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, limit = *maximumBodySize](qint64 received, qint64 total) {
                       if (received <= limit && total <= limit) return;
                       reply->setProperty("bodyLimitExceeded", limit);
                       reply->abort();
                     });
  const QPointer<QNetworkReply> watched(reply);
  const foundation::TaskId timeout = foundation::MainQueue::asyncAfter(timeoutSeconds, [watched] {
    if (!watched || watched->isFinished()) return;
    watched->setProperty("timedOutOnClock", true);
    watched->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, reply,
                   [reply, timeout, completion = std::move(completion)] {
                     foundation::MainQueue::cancel(timeout);
                     reply->deleteLater();
                     answerLater(completion, outcomeOf(*reply, reply->property("timedOutOnClock").toBool()));
                   });
}

QNetworkRequest requestFor(const QUrl& url, const Headers& headers) {
  QNetworkRequest request(url);
  for (const auto& [name, value] : headers) request.setRawHeader(name.toUtf8(), value.toUtf8());
  return request;
}

QByteArray encodedQuery(const QueryItems& query) {
  QByteArray encoded;
  for (const auto& [name, value] : query) {
    if (!encoded.isEmpty()) encoded += '&';
    encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
  }
  return encoded;
}

} // namespace

void postJSON(const QString& url, const QJsonObject& body, const Headers& headers, Completion completion) {
  const auto checked = checkedURL(url);
  if (!checked) return answerLater(std::move(completion), checked.error());
  QNetworkRequest request = requestFor(checked.value(), headers);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  send(network().post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)), std::move(completion));
}

void get(const QString& url, const QueryItems& query, const Headers& headers, Completion completion,
         std::optional<qint64> maximumBodySize) {
  const auto checked = checkedURL(url);
  if (!checked) return answerLater(std::move(completion), checked.error());
  QUrl target = checked.value();
  const QByteArray extra = encodedQuery(query);
  if (!extra.isEmpty()) {
    const QByteArray existing = target.query(QUrl::FullyEncoded).toUtf8();
    target.setQuery(QString::fromLatin1(existing.isEmpty() ? extra : existing + '&' + extra),
                    QUrl::StrictMode);
  }
  send(network().get(requestFor(target, headers)), std::move(completion), maximumBodySize);
}

} // namespace http
