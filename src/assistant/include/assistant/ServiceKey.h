#pragma once
// The chat service's key, kept enciphered (AES-256-CBC, PKCS#7) in the
// settings and deciphered for each turn. The key is never stored, shown or
// logged.

#include <QByteArray>
#include <QString>

#include <optional>

// The Base64 text deciphered with the UTF-8 bytes of the key text (32) and
// of the IV text (16), as they stand; nothing on any failure, each logged.
std::optional<QString> decryptAPIKeyAES_CBC(const QString& encryptedKey, const QString& secretKey,
                                            const QString& iv);

// The plaintext, or nothing when the cipher reports an error (logged with its status).
std::optional<QByteArray> aesCBCDecrypt(const QByteArray& data, const QByteArray& key, const QByteArray& iv);
