#include "LocalHttpServer.h"

#include <QTcpSocket>

namespace testsupport {

QByteArray HttpRequest::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return {};
}

LocalHttpServer::LocalHttpServer() {
  server_.listen(QHostAddress::LocalHost);
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(*socket); });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

QUrl LocalHttpServer::url(const QByteArray& path) const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QString::fromUtf8(path)));
}

QList<HttpRequest> LocalHttpServer::requestsFor(const QByteArray& path) const {
  QList<HttpRequest> found;
  for (const HttpRequest& request : requests_)
    if (request.path() == path) found << request;
  return found;
}

void LocalHttpServer::answer(QTcpSocket& socket) {
  const QByteArray buffered = socket.property("buffered").toByteArray() + socket.readAll();
  socket.setProperty("buffered", buffered);
  const qsizetype headerEnd = buffered.indexOf("\r\n\r\n");
  if (headerEnd < 0) return;
  const QList<QByteArray> lines = buffered.left(headerEnd).split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  HttpRequest request{requestLine.value(0), requestLine.value(1), {}, {}};
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0)
      request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
  }
  const qsizetype bodyLength = request.header("Content-Length").toLongLong();
  if (buffered.size() - headerEnd - 4 < bodyLength) return;
  request.body = buffered.mid(headerEnd + 4, bodyLength);
  socket.setProperty("buffered", QByteArray());
  requests_ << request;
  if (hanging_.contains(request.path())) return;

  const auto found = answers_.constFind(request.path());
  const HttpAnswer reply = found != answers_.constEnd() ? *found
                           : fallback_                  ? *fallback_
                                                        : HttpAnswer{404, "not found", "text/plain"};
  QByteArray extraHeaders;
  for (const auto& [name, value] : reply.headers) extraHeaders += "\r\n" + name + ": " + value;
  socket.write("HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status == 200 ? " OK" : " Reply") +
               "\r\nContent-Type: " + reply.contentType +
               "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + extraHeaders +
               "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + reply.body);
  socket.disconnectFromHost();
}

} // namespace testsupport
