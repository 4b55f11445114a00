/*
 * Answers HTTP requests inside the test process, driven by Qt signals, so it moves only while the
 * event loop runs. Each connection gathers bytes until the request head is complete, records the
 * request, then sends a fixed answer and closes. Recording comes first, so hanging and unknown
 * paths are seen too.
 */
#include "TestHttpServer.h"

#include <QTcpSocket>

namespace webkittest {

TestHttpServer::TestHttpServer() {
  // No port is given, so the system picks a free one and url() reads it back.
  server_.listen(QHostAddress::LocalHost);
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(*socket); });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

void TestHttpServer::serve(const QByteArray& path, const QByteArray& body, const QByteArray& contentType) {
  answers_.insert(path, {body, contentType});
}

QUrl TestHttpServer::url(const QByteArray& path) const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QString::fromUtf8(path)));
}

QList<SeenRequest> TestHttpServer::requestsFor(const QByteArray& path) const {
  QList<SeenRequest> found;
  for (const SeenRequest& request : requests_)
    if (request.path == path) found << request;
  return found;
}

void TestHttpServer::answer(QTcpSocket& socket) {
  QByteArray buffered = socket.property("buffered").toByteArray() + socket.readAll();
  const qsizetype headerEnd = buffered.indexOf("\r\n\r\n");
  // A head can arrive in pieces; the part so far is kept on the socket, so connections do not mix.
  if (headerEnd < 0) {
    socket.setProperty("buffered", buffered);
    return;
  }
  socket.setProperty("buffered", QByteArray());
  const QList<QByteArray> lines = buffered.left(headerEnd).split('\n');
  SeenRequest seen;
  seen.path = lines.value(0).split(' ').value(1);
  for (const QByteArray& line : lines)
    if (line.toLower().startsWith("user-agent:")) seen.userAgent = line.mid(11).trimmed();
  requests_ << seen;
  if (hanging_.contains(seen.path)) return;

  const auto found = answers_.constFind(seen.path);
  const QByteArray status = found == answers_.constEnd() ? "404 Not Found" : "200 OK";
  const Answer reply = found == answers_.constEnd() ? Answer{"not found", "text/plain"} : *found;
  socket.write("HTTP/1.1 " + status + "\r\nContent-Type: " + reply.contentType +
               "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
               "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + reply.body);
  // Closes only after the pending bytes are written.
  socket.disconnectFromHost();
}

} // namespace webkittest
