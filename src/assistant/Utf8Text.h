#pragma once
// Bytes read as UTF-8, or nothing when they are not valid UTF-8.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <optional>

inline std::optional<QString> utf8Text(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) return std::nullopt;
  return text;
}
