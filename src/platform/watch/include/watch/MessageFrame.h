#pragma once
// How messages travel on the watch link: one JSON object in compact form per
// line, at most 64 KiB before its newline, in both directions.

#include "foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

namespace watch {

inline constexpr qsizetype maximumMessageSize = 64 * 1024;

// Errors of the watch link (domain "WCErrorDomain").
enum class ErrorCode {
  sessionNotActivated = 1,
  notReachable = 2,
  messageTooLarge = 3,
  invalidMessage = 4,
  timedOut = 5,
};
foundation::Error linkError(ErrorCode code, const QString& message);

// $XDG_RUNTIME_DIR/orvel-watch.sock; an error when no private runtime folder
// can be used.
foundation::Result<QString> defaultSocketPath();

// The message as one line; fails when it is larger than the limit.
foundation::Result<QByteArray> encodeMessage(const QVariantMap& message);
// One line without its newline back into a message; fails unless it is a JSON object.
foundation::Result<QVariantMap> decodeMessage(const QByteArray& line);

enum class FrameStatus { incomplete, complete, tooLarge };
// Moves the first complete line of `buffer` (without its newline) into `line`.
// tooLarge once the buffer holds more than the limit without a newline.
FrameStatus takeFrame(QByteArray& buffer, QByteArray& line);

} // namespace watch
