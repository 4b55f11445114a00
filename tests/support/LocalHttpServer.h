#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: fixed answers by path (the
// query string is ignored when matching), an answer for every other path,
// paths that never answer, and a record of the requests it saw (with their
// bodies, read up to Content-Length).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QUrl>

#include <optional>
#include <utility>

class QTcpSocket;

namespace testsupport {

struct HttpRequest {
  QByteArray method;
  QByteArray target; // path and query, as sent
  QList<std::pair<QByteArray, QByteArray>> headers;
  QByteArray body;

  QByteArray path() const {
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
  }
  QUrl url() const { return QUrl("http://127.0.0.1" + QString::fromUtf8(target)); }
  // The value of the first header of that name (any case), or empty.
  QByteArray header(const QByteArray& name) const;
};

struct HttpAnswer {
  using Headers = QList<std::pair<QByteArray, QByteArray>>;
  HttpAnswer(int status = 200, QByteArray body = {}, QByteArray contentType = "text/html",
             Headers headers = {})
      : status(status), body(std::move(body)), contentType(std::move(contentType)),
        headers(std::move(headers)) {}

  int status;
  QByteArray body;
  QByteArray contentType;
  Headers headers; // sent after the standard ones, as "Location"
};

class LocalHttpServer {
public:
  LocalHttpServer();

  void serve(const QByteArray& path, HttpAnswer answer) { answers_.insert(path, std::move(answer)); }
  void serve(const QByteArray& path, const QByteArray& body, const QByteArray& contentType = "text/html") {
    serve(path, HttpAnswer{200, body, contentType});
  }
  // The answer for every path that has none of its own (404 otherwise).
  void serveEveryOtherPath(HttpAnswer answer) { fallback_ = std::move(answer); }
  // Accepts requests for `path` and never answers them.
  void hang(const QByteArray& path) { hanging_ << path; }

  QUrl url(const QByteArray& path) const;
  const QList<HttpRequest>& requests() const { return requests_; }
  QList<HttpRequest> requestsFor(const QByteArray& path) const;

private:
  void answer(QTcpSocket& socket);

  QTcpServer server_;
  QHash<QByteArray, HttpAnswer> answers_;
  std::optional<HttpAnswer> fallback_;
  QList<QByteArray> hanging_;
  QList<HttpRequest> requests_;
};

} // namespace testsupport
