#pragma once
// The message session with a paired watch: activation and its state, incoming
// messages that each get exactly one reply, and the inactive and deactivated
// callbacks.
//
// On Linux the watch is a companion program of the same user
// (tools/orvel-quick-entry). The session listens on a local socket, by default
// $XDG_RUNTIME_DIR/orvel-watch.sock, created with mode 0600 (a runtime folder
// that is refused makes the activation fail with its reason). It accepts only
// peers of the same user (from the socket's peer credentials) and messages of
// at most 64 KiB that are JSON objects (see MessageFrame.h); anything else gets
// a failure reply and a log line and never reaches the delegate. Removing the
// socket file makes the session inactive, then deactivated.
//
// All callbacks arrive on the main thread.

#include "foundation/Error.h"

#include <QString>
#include <QVariantMap>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;
class QLocalServer;
class QLocalSocket;

namespace watch {

enum class ActivationState { notActivated = 0, inactive = 1, activated = 2 };

// Takes the reply to one message. Callable from any thread; only the first call
// is sent. When every copy is gone without a call, the peer gets
// {"status": "failed", "error": "No reply"}.
using ReplyHandler = std::function<void(const QVariantMap& reply)>;

class Session;

class SessionDelegate {
public:
  virtual ~SessionDelegate() = default;
  virtual void activationDidComplete(Session& session, ActivationState state,
                                     const std::optional<foundation::Error>& error) = 0;
  virtual void sessionDidBecomeInactive(Session& session) = 0;
  virtual void sessionDidDeactivate(Session& session) = 0;
  virtual void didReceiveMessage(Session& session, const QVariantMap& message, ReplyHandler replyHandler) = 0;
};

class Session {
public:
  // The user of a connected peer, from its socket descriptor; nothing when unknown.
  using PeerUserLookup = std::function<std::optional<uid_t>(qintptr socketDescriptor)>;

  explicit Session(const QString& socketPath);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Whether this system can hold a session: the runtime folder is writable.
  static bool isSupported();
  // The application's session on the default socket path.
  static Session& defaultSession();
  // The user of the peer from SO_PEERCRED.
  static std::optional<uid_t> peerCredentialsUser(qintptr socketDescriptor);

  void setDelegate(SessionDelegate* delegate) { delegate_ = delegate; }
  SessionDelegate* delegate() const { return delegate_; }
  // Starts listening; the delegate hears the outcome on the main queue. A stale
  // socket file is replaced; one that another program answers on is not.
  void activate();
  ActivationState activationState() const { return state_; }
  const QString& socketPath() const { return socketPath_; }
  // Tests simulate peers of another user through this.
  void setPeerUserLookup(PeerUserLookup lookup) { peerUserLookup_ = std::move(lookup); }

private:
  std::optional<foundation::Error> listen();
  void acceptPendingConnections();
  void readMessage(QLocalSocket* socket, QByteArray& buffer);
  void refuse(QLocalSocket* socket, const QString& reason);
  void refuseMessage(QLocalSocket* socket, const QString& reason);
  void socketFileChanged();

  QString socketPath_;
  std::optional<foundation::Error> socketPathError_; // why there is no socket path
  SessionDelegate* delegate_ = nullptr;
  ActivationState state_ = ActivationState::notActivated;
  PeerUserLookup peerUserLookup_ = &Session::peerCredentialsUser;
  std::unique_ptr<QLocalServer> server_;
  std::unique_ptr<QFileSystemWatcher> socketWatcher_;
};

} // namespace watch
