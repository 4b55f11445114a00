#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for web view tests: fixed answers by
// path, a path that never answers, and a record of the requests it saw.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QUrl>

namespace webkittest {

struct SeenRequest {
  QByteArray path;
  QByteArray userAgent;
};

class TestHttpServer {
public:
  TestHttpServer();

  // Serves `body` at `path`.
  void serve(const QByteArray& path, const QByteArray& body, const QByteArray& contentType = "text/html");
  // Accepts requests for `path` and never answers them.
  void hang(const QByteArray& path) { hanging_ << path; }

  QUrl url(const QByteArray& path) const;
  const QList<SeenRequest>& requests() const { return requests_; }
  QList<SeenRequest> requestsFor(const QByteArray& path) const;

private:
  struct Answer {
    QByteArray body;
    QByteArray contentType;
  };
  void answer(QTcpSocket& socket);

  QTcpServer server_;
  QHash<QByteArray, Answer> answers_;
  QList<QByteArray> hanging_;
  QList<SeenRequest> requests_;
};

} // namespace webkittest
