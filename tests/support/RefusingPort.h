#pragma once
// A port on 127.0.0.1 where a connection is refused: a socket bound to it that
// does not listen, held while the value lives, so no other process can start
// listening there in the meantime (as it could on a port merely freed).

#include <QString>

namespace testsupport {

class RefusingPort {
public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  // 0 when no port could be bound.
  quint16 port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  QString url(const QString& path) const;

private:
  int socket_ = -1;
  quint16 port_ = 0;
};

} // namespace testsupport
