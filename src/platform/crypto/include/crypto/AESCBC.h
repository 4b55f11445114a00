#pragma once
// AES-256-CBC decryption with PKCS#7 padding, the one cipher operation the
// system uses. On Linux: OpenSSL 3's EVP interface. Pure: no state is kept.

#include <QByteArray>

#include <variant>

namespace crypto {

// The status numbers of a failed operation, after the platform's cryptor
// status codes (printed in decimal in log lines).
enum CryptorStatus : int {
  success = 0,
  paramError = -4300,     // a key not of 32 bytes or an IV not of 16
  bufferTooSmall = -4301, // not reachable: the output always has room
  memoryFailure = -4302,
  alignmentError = -4303, // a ciphertext that is empty or not whole 16-byte blocks
  decodeError = -4304,    // the padding does not check out (wrong key, IV or data)
  unimplemented = -4305,
};

inline constexpr int keySize = 32;
inline constexpr int blockSize = 16;

// The plaintext, padding removed, or the status of the failure.
std::variant<QByteArray, CryptorStatus> aesCBCDecrypt(const QByteArray& data, const QByteArray& key,
                                                      const QByteArray& iv);

} // namespace crypto
