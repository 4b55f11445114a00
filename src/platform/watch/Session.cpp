/*
 * Serves the watch link on a local socket. Activation claims the socket path and starts listening;
 * each connection is checked for its user, read up to one line, decoded and passed to the delegate
 * with a reply function. Replies go through a ReplyChannel, which lets one through and moves it to
 * the main queue. A watcher on the socket file ends the activation when the file disappears, after
 * which the session can be activated again.
 */
#include "watch/Session.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/SharedPerHome.h"
#include "watch/MessageFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace watch {
namespace {

QVariantMap failureReply(const QString& reason) { return {{"status", "failed"}, {"error", reason}}; }

// Writes the reply and closes the connection once it has been sent.
void sendReply(QLocalSocket* socket, const QVariantMap& reply) {
  auto line = encodeMessage(reply);
  // The replacement is short and fixed, so it fits the limit and its value can be read without a
  // check.
  if (!line) line = encodeMessage(failureReply(QStringLiteral("Reply too large")));
  socket->write(line.value());
  // Qt delays the disconnection until the pending bytes are written, so the reply is not cut off.
  socket->disconnectFromServer();
}

// The one reply to one message: the first call is sent, later ones are
// dropped, and none at all sends a failure when the last handler goes away.
class ReplyChannel {
public:
  explicit ReplyChannel(QLocalSocket* socket) : socket_(socket) {}
  ~ReplyChannel() {
    // Runs when the last copy of the reply function is dropped. If nobody replied, the peer gets a
    // failure instead of waiting for its time-out.
    if (!replied_.exchange(true)) deliver(socket_, failureReply(QStringLiteral("No reply")));
  }
  void reply(const QVariantMap& reply) {
    // The exchange sets the flag and returns its old value in one step, so of two threads replying
    // at once just one sees false and delivers.
    if (replied_.exchange(true)) {
      foundation::logLine("Watch link ignored a second reply to one message.");
      return;
    }
    deliver(socket_, reply);
  }

private:
  // The socket lives on the main thread; a reply from elsewhere is handed over.
  static void deliver(QPointer<QLocalSocket> socket, QVariantMap reply) {
    foundation::MainQueue::async([socket, reply = std::move(reply)] {
      // By the time this runs the peer may have hung up, and the socket may have been deleted with
      // its connection; the reply is then dropped.
      if (socket && socket->state() == QLocalSocket::ConnectedState) sendReply(socket, reply);
    });
  }

  QPointer<QLocalSocket> socket_;
  std::atomic<bool> replied_ = false;
};

// Tells a live server from a leftover file by connecting to it. This blocks the caller for up to
// one second.
bool answersOnSocket(const QString& path) {
  QLocalSocket probe;
  probe.connectToServer(path);
  const bool answered = probe.waitForConnected(1000);
  probe.abort();
  return answered;
}

} // namespace

Session::Session(const QString& socketPath)
    : socketPath_(socketPath), server_(std::make_unique<QLocalServer>()),
      socketWatcher_(std::make_unique<QFileSystemWatcher>()) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // The server is the context of both connections and is owned by the session, so neither lambda
  // is called once the server is gone.
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                   [this] { acceptPendingConnections(); });
  QObject::connect(socketWatcher_.get(), &QFileSystemWatcher::fileChanged, server_.get(),
                   [this] { socketFileChanged(); });
}

Session::~Session() {
  // Closing the server removes the watched file. With the watcher gone first, that removal cannot
  // be taken for a lost socket and reported to the delegate.
  socketWatcher_.reset();
  if (server_->isListening()) server_->close(); // removes the socket file
}

bool Session::isSupported() {
  // A runtime folder that is refused is reported by the activation.
  const auto path = defaultSocketPath();
  // The folder is tested rather than the socket, which need not exist before activation.
  return !path || QFileInfo(QFileInfo(path.value()).absolutePath()).isWritable();
}

Session& Session::defaultSession() {
  static foundation::SharedPerHome<Session> sessions([] {
    const auto path = defaultSocketPath();
    auto session = std::make_shared<Session>(path ? path.value() : QString());
    // The error is kept so that listen can report it through the delegate; the path is empty in
    // that case.
    if (!path) session->socketPathError_ = path.error();
    return session;
  });
  return *sessions.get();
}

// The kernel supplies these credentials, so they do not depend on anything the peer sends. The
// sender uses the same check on the server it reaches.
std::optional<uid_t> Session::peerCredentialsUser(qintptr socketDescriptor) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
      length != sizeof credentials)
    return std::nullopt;
  return credentials.uid;
}

void Session::activate() {
  std::optional<foundation::Error> error;
  // Activating an active session does not listen again, but the delegate is still told, with the
  // activated state and no error.
  if (state_ != ActivationState::activated) {
    error = listen();
    state_ = error ? ActivationState::notActivated : ActivationState::activated;
  }
  // Stands in for the session's lifetime: the server dies with the session, so a null pointer
  // tells the queued block not to touch `this`.
  QPointer<QLocalServer> alive = server_.get();
  foundation::MainQueue::async([this, alive, state = state_, error] {
    if (alive && delegate_) delegate_->activationDidComplete(*this, state, error);
  });
}

std::optional<foundation::Error> Session::listen() {
  if (socketPathError_) return linkError(ErrorCode::sessionNotActivated, socketPathError_->message);
  QDir().mkpath(QFileInfo(socketPath_).absolutePath());
  if (QFileInfo::exists(socketPath_)) {
    // The probe must come before the removal, or a running program would lose its socket file to
    // this one.
    if (answersOnSocket(socketPath_))
      return linkError(ErrorCode::sessionNotActivated,
                       "Another program already answers on the watch link's socket " + socketPath_ + ".");
    QLocalServer::removeServer(socketPath_); // left behind by a program that ended
  }
  if (!server_->listen(socketPath_))
    return linkError(ErrorCode::sessionNotActivated,
                     "The watch link cannot listen on " + socketPath_ + ": " + server_->errorString());
  // Owner only, whatever the umask or the platform plugin did.
  ::chmod(QFile::encodeName(socketPath_).constData(), S_IRUSR | S_IWUSR);
  // The watcher can only take a path that exists, so it is added once listening has created the
  // file.
  socketWatcher_->addPath(socketPath_);
  return std::nullopt;
}

void Session::acceptPendingConnections() {
  // One newConnection signal may stand for several waiting connections, so the queue is emptied.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    const std::optional<uid_t> peer = peerUserLookup_(socket->socketDescriptor());
    // A failed lookup counts as a foreign user. The peer gets a reply, but its data is not read.
    if (!peer || *peer != ::getuid()) {
      foundation::logLine("Watch link refused a peer of ",
                          peer ? "user " + QString::number(*peer) : QStringLiteral("an unknown user"), ".");
      refuse(socket, QStringLiteral("Not allowed"));
      continue;
    }
    // Each connection has its own buffer, owned by its readyRead handler, so partial lines of
    // different peers do not mix.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QLocalSocket::readyRead, socket,
                     [this, socket, buffer] { readMessage(socket, *buffer); });
  }
}

void Session::readMessage(QLocalSocket* socket, QByteArray& buffer) {
  buffer += socket->readAll();
  QByteArray line;
  const FrameStatus frame = takeFrame(buffer, line);
  // The handler stays connected, and the next bytes are appended to what is already held.
  if (frame == FrameStatus::incomplete) return;
  QObject::disconnect(socket, &QLocalSocket::readyRead, nullptr, nullptr); // one message per connection
  buffer.clear();
  if (frame == FrameStatus::tooLarge) {
    refuseMessage(socket, QStringLiteral("Message too large"));
    return;
  }
  auto message = decodeMessage(line);
  if (!message) {
    refuseMessage(socket, message.error().message);
    return;
  }
  if (delegate_ == nullptr) {
    refuseMessage(socket, QStringLiteral("No handler"));
    return;
  }
  // The channel lives as long as some copy of the reply function. The delegate may keep one and
  // answer later, from another thread if need be.
  auto channel = std::make_shared<ReplyChannel>(socket);
  delegate_->didReceiveMessage(*this, message.value(),
                               [channel](const QVariantMap& reply) { channel->reply(reply); });
}

void Session::refuse(QLocalSocket* socket, const QString& reason) {
  QObject::disconnect(socket, &QLocalSocket::readyRead, nullptr, nullptr);
  sendReply(socket, failureReply(reason));
}

void Session::refuseMessage(QLocalSocket* socket, const QString& reason) {
  foundation::logLine("Watch link refused a message: ", reason);
  refuse(socket, reason);
}

void Session::socketFileChanged() {
  // The watcher also fires when the file is merely modified, so only its absence counts. The state
  // test ignores signals outside an activation.
  if (state_ != ActivationState::activated || QFileInfo::exists(socketPath_)) return;
  // The delegate is called twice: first as inactive, while the server object still listens, then
  // as notActivated once it is closed. From the second call on, activate can claim the path anew.
  state_ = ActivationState::inactive;
  if (delegate_) delegate_->sessionDidBecomeInactive(*this);
  socketWatcher_->removePath(socketPath_);
  server_->close();
  state_ = ActivationState::notActivated;
  if (delegate_) delegate_->sessionDidDeactivate(*this);
}

} // namespace watch
