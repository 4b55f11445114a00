/*
 * Converts messages to and from newline-ended JSON lines and cuts such lines out of a receive
 * buffer. Both ends of the link use the same functions, so the size limit and the framing agree in
 * either direction.
 */
#include "watch/MessageFrame.h"

#include "foundation/Paths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace watch {

foundation::Error linkError(ErrorCode code, const QString& message) {
  return {QStringLiteral("WCErrorDomain"), static_cast<int>(code), message};
}

foundation::Result<QString> defaultSocketPath() {
  const auto folder = foundation::Paths::runtimeDirectory();
  if (!folder) return folder.error();
  return folder.value() + "/orvel-watch.sock";
}

foundation::Result<QByteArray> encodeMessage(const QVariantMap& message) {
  QByteArray line = QJsonDocument(QJsonObject::fromVariantMap(message)).toJson(QJsonDocument::Compact);
  // The limit leaves out the newline: 65536 bytes of JSON pass and travel as 65537. Compact JSON
  // escapes line breaks inside strings, so the added newline is the only one.
  if (line.size() > maximumMessageSize)
    return linkError(ErrorCode::messageTooLarge, QStringLiteral("The message is larger than 64 KiB."));
  return line + '\n';
}

foundation::Result<QVariantMap> decodeMessage(const QByteArray& line) {
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
  if (parseError.error != QJsonParseError::NoError)
    return linkError(ErrorCode::invalidMessage, QStringLiteral("Malformed message"));
  if (!document.isObject())
    return linkError(ErrorCode::invalidMessage, QStringLiteral("Message is not an object"));
  return document.object().toVariantMap();
}

// With {"a":1}, a newline and {"b" in the buffer, `line` gets the first 7 bytes, 8 are removed and
// {"b" stays for the next call. Unless the result is complete, both arguments are left as they
// were.
FrameStatus takeFrame(QByteArray& buffer, QByteArray& line) {
  const qsizetype newline = buffer.indexOf('\n');
  // Exactly 65536 bytes without a newline is still incomplete, since the newline may come next.
  if (newline < 0)
    return buffer.size() > maximumMessageSize ? FrameStatus::tooLarge : FrameStatus::incomplete;
  // One read can bring an overlong line together with its newline, so the length is checked here
  // too.
  if (newline > maximumMessageSize) return FrameStatus::tooLarge;
  line = buffer.left(newline);
  buffer.remove(0, newline + 1);
  return FrameStatus::complete;
}

} // namespace watch
