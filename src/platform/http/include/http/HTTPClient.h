#pragma once
// The HTTP client of the system's services: a JSON POST with headers of its
// own, and a GET with query parameters. On Linux: Qt Network, on the main
// thread (call these there).
//
// - Every request answers exactly once, on the main queue: the status and the
//   body whatever the status (an error page is an answer), or an error.
// - TLS certificates are always verified; nothing here turns that off.
// - A request without an answer 60 s after it was sent fails with `timedOut`;
//   the time runs on the installed clock (foundation/Clock.h).
// - Redirects are followed only within the request's origin (scheme, host and
//   port); one to another origin fails with `redirectToOtherOrigin`.
// - Plain http goes only to loopback hosts (127.0.0.0/8, ::1, "localhost"); any
//   other http address fails with `secureConnectionRequired`, unsent.

#include "foundation/Date.h"
#include "foundation/Error.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace http {

inline const QString errorDomain = QStringLiteral("NSURLErrorDomain");

// The error codes of this layer, after the platform's URL error codes.
enum ErrorCode : int {
  unknown = -1,
  unsupportedURL = -1002,
  timedOut = -1001,
  cannotFindHost = -1003,
  cannotConnectToHost = -1004,
  networkConnectionLost = -1005,
  redirectToOtherOrigin = -1007,
  dataLengthExceedsMaximum = -1103,
  secureConnectionRequired = -1022,
  secureConnectionFailed = -1200,
  serverCertificateUntrusted = -1202,
};

inline constexpr foundation::TimeInterval timeoutSeconds = 60;

struct Response {
  int statusCode = 0;
  QByteArray body;
};

using Headers = std::vector<std::pair<QString, QString>>;
using QueryItems = std::vector<std::pair<QString, QString>>;
using Completion = std::function<void(const foundation::Result<Response>& result)>;

// POSTs `body` as compact JSON with "Content-Type: application/json" and
// `headers` to `url`.
void postJSON(const QString& url, const QJsonObject& body, const Headers& headers, Completion completion);

// GETs `url` with `query` appended in order, every name and value
// percent-encoded byte for byte (a "+" goes out as %2B, a space as %20).
// With `maximumBodySize`, a body larger than that many bytes is not read on:
// the request fails with `dataLengthExceedsMaximum` as soon as the server
// announces or sends more.
void get(const QString& url, const QueryItems& query, const Headers& headers, Completion completion,
         std::optional<qint64> maximumBodySize = std::nullopt);

} // namespace http
