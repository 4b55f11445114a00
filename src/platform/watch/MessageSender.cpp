/*
 * Sends one message over a local socket and waits for one reply line. The socket's handlers and
 * the timer share an Exchange, and each way the exchange can end goes through its finish, which
 * tears down the socket and queues the completion. After connecting, the server's user is checked
 * before the message is written; arriving bytes are then gathered until they form a whole line.
 */
#include "watch/MessageSender.h"

#include "foundation/MainQueue.h"
#include "watch/MessageFrame.h"
#include "watch/Session.h"

#include <QLocalSocket>

#include <memory>

#include <unistd.h>

namespace watch {
namespace {

// One exchange: the socket, what has arrived so far, and the completion that
// runs once, whichever of reply, error or time-out comes first.
struct Exchange {
  // Also marks whether the exchange is open: finish empties it, and later calls return at once.
  ReplyCompletion completion;
  QLocalSocket* socket = nullptr;
  QByteArray received;
  // Separates a link that could not be reached from one that failed after connecting.
  bool connected = false;
  foundation::TaskId timeout = 0;

  void finish(foundation::Result<QVariantMap> result) {
    if (!completion) return;
    foundation::MainQueue::cancel(timeout);
    // Aborting can emit disconnected, which would call finish again, so the handlers are removed
    // first. This also releases their shares of the exchange.
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    // finish may be running inside one of the socket's own signals, so the socket cannot be
    // deleted on the spot.
    socket->deleteLater();
    // Never inside the caller's own call: connecting can fail at once.
    foundation::MainQueue::async([completion = std::exchange(completion, nullptr),
                                  result = std::move(result)] { completion(result); });
  }
};

foundation::Error noReply(const QString& why) {
  return linkError(ErrorCode::invalidMessage, "The watch link gave no valid reply: " + why);
}

} // namespace

void sendMessage(const QVariantMap& message, ReplyCompletion completion, const QString& socketPath,
                 foundation::TimeInterval timeout) {
  auto line = encodeMessage(message);
  // An oversized message fails before a socket is made, yet the completion is still queued, as for
  // the other outcomes.
  if (!line) {
    foundation::MainQueue::async([completion, error = line.error()] { completion(error); });
    return;
  }
  auto exchange = std::make_shared<Exchange>();
  exchange->completion = std::move(completion);
  exchange->socket = new QLocalSocket;
  QLocalSocket* socket = exchange->socket;

  QObject::connect(socket, &QLocalSocket::connected, socket, [exchange, socketPath, line = line.value()] {
    exchange->connected = true;
    // Whoever took the path first could be listening there: only a server of
    // this user's gets the message.
    const std::optional<uid_t> server = Session::peerCredentialsUser(exchange->socket->socketDescriptor());
    if (!server || *server != ::getuid()) {
      const QString who = server ? "user " + QString::number(*server) : QStringLiteral("an unknown user");
      exchange->finish(linkError(ErrorCode::notReachable, "The watch link at " + socketPath +
                                                              " is served by " + who +
                                                              ", not by this user; nothing was sent."));
      return;
    }
    exchange->socket->write(line);
  });
  QObject::connect(socket, &QLocalSocket::readyRead, socket, [exchange] {
    // A reply may arrive in pieces, so bytes add up across signals until takeFrame finds a
    // newline.
    exchange->received += exchange->socket->readAll();
    QByteArray reply;
    switch (takeFrame(exchange->received, reply)) {
    case FrameStatus::incomplete:
      return;
    case FrameStatus::tooLarge:
      exchange->finish(noReply(QStringLiteral("the reply is too large")));
      return;
    case FrameStatus::complete:
      break;
    }
    auto decoded = decodeMessage(reply);
    // A malformed reply is reported as no valid reply, with the decoder's reason kept in the text.
    exchange->finish(decoded ? decoded : noReply(decoded.error().message));
  });
  QObject::connect(
      socket, &QLocalSocket::errorOccurred, socket, [exchange, socketPath](QLocalSocket::LocalSocketError) {
        if (!exchange->connected)
          exchange->finish(linkError(ErrorCode::notReachable,
                                     "Orvel's watch link at " + socketPath +
                                         " cannot be reached: " + exchange->socket->errorString()));
        else
          exchange->finish(noReply(exchange->socket->errorString()));
      });
  // A server that closes before a full line has arrived ends the wait here. After a reply this
  // handler is already disconnected.
  QObject::connect(socket, &QLocalSocket::disconnected, socket,
                   [exchange] { exchange->finish(noReply(QStringLiteral("the connection closed"))); });
  // One deadline covers connecting, checking and waiting for the reply; partial data does not
  // extend it.
  exchange->timeout = foundation::MainQueue::asyncAfter(timeout, [exchange] {
    exchange->finish(
        linkError(ErrorCode::timedOut, QStringLiteral("The watch link did not answer in time.")));
  });
  // Connecting comes last because a local socket can succeed or fail within this call, and finish
  // needs the handlers and the timer id in place.
  socket->connectToServer(socketPath);
}

} // namespace watch
