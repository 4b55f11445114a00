#include "foundation/StableHash.h"

#include <QtEndian>

#include <cstring>

namespace foundation {
namespace {

constexpr quint64 prime1 = 0x9E3779B185EBCA87ULL;
constexpr quint64 prime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr quint64 prime3 = 0x165667B19E3779F9ULL;
constexpr quint64 prime4 = 0x85EBCA77C2B2AE63ULL;
constexpr quint64 prime5 = 0x27D4EB2F165667C5ULL;

constexpr quint64 rotateLeft(quint64 value, int bits) { return (value << bits) | (value >> (64 - bits)); }

// Input words are read little-endian whatever the machine.
quint64 read64(const uchar* at) {
  quint64 value;
  std::memcpy(&value, at, sizeof value);
  return qFromLittleEndian(value);
}

quint64 read32(const uchar* at) {
  quint32 value;
  std::memcpy(&value, at, sizeof value);
  return qFromLittleEndian(value);
}

quint64 round(quint64 accumulator, quint64 input) {
  accumulator += input * prime2;
  return rotateLeft(accumulator, 31) * prime1;
}

quint64 mergeRound(quint64 hash, quint64 accumulator) {
  hash ^= round(0, accumulator);
  return hash * prime1 + prime4;
}

} // namespace

quint64 xxh64(QByteArrayView bytes, quint64 seed) {
  const auto* at = reinterpret_cast<const uchar*>(bytes.data());
  const auto* const end = at + bytes.size();
  quint64 hash;
  if (bytes.size() >= 32) {
    quint64 v1 = seed + prime1 + prime2;
    quint64 v2 = seed + prime2;
    quint64 v3 = seed;
    quint64 v4 = seed - prime1;
    for (; end - at >= 32; at += 32) {
      v1 = round(v1, read64(at));
      v2 = round(v2, read64(at + 8));
      v3 = round(v3, read64(at + 16));
      v4 = round(v4, read64(at + 24));
    }
    hash = rotateLeft(v1, 1) + rotateLeft(v2, 7) + rotateLeft(v3, 12) + rotateLeft(v4, 18);
    for (const quint64 v : {v1, v2, v3, v4}) hash = mergeRound(hash, v);
  } else {
    hash = seed + prime5;
  }
  hash += static_cast<quint64>(bytes.size());
  for (; end - at >= 8; at += 8) hash = rotateLeft(hash ^ round(0, read64(at)), 27) * prime1 + prime4;
  if (end - at >= 4) {
    hash = rotateLeft(hash ^ (read32(at) * prime1), 23) * prime2 + prime3;
    at += 4;
  }
  for (; at < end; ++at) hash = rotateLeft(hash ^ (*at * prime5), 11) * prime1;
  hash ^= hash >> 33;
  hash *= prime2;
  hash ^= hash >> 29;
  hash *= prime3;
  hash ^= hash >> 32;
  return hash;
}

} // namespace foundation
