#include "assistant/ServiceKey.h"

#include "Utf8Text.h"

#include "crypto/AESCBC.h"
#include "foundation/Log.h"

using foundation::logLine;

std::optional<QByteArray> aesCBCDecrypt(const QByteArray& data, const QByteArray& key, const QByteArray& iv) {
  auto result = crypto::aesCBCDecrypt(data, key, iv);
  if (const auto* status = std::get_if<crypto::CryptorStatus>(&result)) {
    logLine("AES-CBC decryption failed with status: ", int(*status));
    return std::nullopt;
  }
  return std::get<QByteArray>(std::move(result));
}

namespace {

// Standard Base64 with padding and nothing else: no white space, no line breaks.
std::optional<QByteArray> strictBase64(const QString& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  for (const QChar c : text)
    if (c.unicode() > 0x7f) return std::nullopt;
  if (!decoded) return std::nullopt;
  return *decoded;
}

} // namespace

std::optional<QString> decryptAPIKeyAES_CBC(const QString& encryptedKey, const QString& secretKey,
                                            const QString& iv) {
  const QByteArray keyBytes = secretKey.toUtf8();
  const QByteArray ivBytes = iv.toUtf8();
  if (keyBytes.size() != crypto::keySize || ivBytes.size() != crypto::blockSize) {
    logLine("Invalid key or IV");
    return std::nullopt;
  }
  const auto data = strictBase64(encryptedKey);
  if (!data) {
    logLine("Invalid encrypted key format");
    return std::nullopt;
  }
  const auto plaintext = aesCBCDecrypt(*data, keyBytes, ivBytes);
  if (!plaintext) {
    logLine("Decryption failed");
    return std::nullopt;
  }
  return utf8Text(*plaintext);
}
