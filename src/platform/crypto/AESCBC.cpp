#include "crypto/AESCBC.h"

#include <openssl/evp.h>

#include <memory>

namespace crypto {

std::variant<QByteArray, CryptorStatus> aesCBCDecrypt(const QByteArray& data, const QByteArray& key,
                                                      const QByteArray& iv) {
  if (key.size() != keySize || iv.size() != blockSize) return paramError;
  if (data.isEmpty() || data.size() % blockSize != 0) return alignmentError;
  const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                EVP_CIPHER_CTX_free);
  if (!context) return memoryFailure;
  const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
  const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.constData());
  if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, keyBytes, ivBytes) != 1)
    return unimplemented;

  QByteArray plaintext(data.size() + blockSize, Qt::Uninitialized);
  auto* out = reinterpret_cast<unsigned char*>(plaintext.data());
  int written = 0;
  if (EVP_DecryptUpdate(context.get(), out, &written,
                        reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) != 1)
    return decodeError;
  int last = 0;
  if (EVP_DecryptFinal_ex(context.get(), out + written, &last) != 1) return decodeError;
  plaintext.truncate(written + last);
  return plaintext;
}

} // namespace crypto
