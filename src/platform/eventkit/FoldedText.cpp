#include "FoldedText.h"

#include <algorithm>
#include <cstring>

namespace eventkit {
namespace {

enum Mode : char { patches = 'p', original = 'o' };

void appendVarint(QByteArray& out, quint32 value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

quint32 foldedLengthOf(QByteArrayView data) {
  quint32 length = 0;
  if (data.size() >= 4) std::memcpy(&length, data.constData() + data.size() - 4, 4);
  return length;
}

// The UTF-8 of text.toCaseFolded(): ASCII folds to its lower case, which
// spares the Unicode tables for the text of most journals.
QByteArray caseFolded(const QString& text, const QByteArray& utf8) {
  if (!std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return text.toCaseFolded().toUtf8();
  QByteArray folded = utf8;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

} // namespace

FoldedText::FoldedText(const QString& text) {
  const QByteArray original = text.toUtf8();
  data_ = caseFolded(text, original);
  const quint32 length = static_cast<quint32>(data_.size());
  if (original.size() != data_.size()) {
    data_ += Mode::original;
    data_ += original;
  } else {
    data_ += Mode::patches;
    qsizetype last = 0;
    for (qsizetype i = 0; i < original.size(); ++i) {
      if (original[i] == data_[i]) continue;
      appendVarint(data_, static_cast<quint32>(i - last));
      data_ += original[i];
      last = i;
    }
  }
  data_.append(reinterpret_cast<const char*>(&length), 4);
  // Converting to UTF-8 reserves room for the worst case, three bytes for
  // each character; a record keeps this text for as long as it lives.
  data_.squeeze();
}

bool FoldedText::isStoredForm(QByteArrayView data) {
  const quint32 length = foldedLengthOf(data);
  return data.size() >= 5 && length <= static_cast<quint32>(data.size() - 5) &&
         (data[length] == Mode::patches || data[length] == Mode::original);
}

FoldedText FoldedText::fromData(QByteArray data) {
  FoldedText text;
  if (isStoredForm(data)) text.data_ = std::move(data);
  return text;
}

QString FoldedText::textOf(QByteArrayView data) {
  if (!isStoredForm(data)) return {};
  const quint32 length = foldedLengthOf(data);
  const char* rest = data.constData() + length + 1;
  const char* end = data.constData() + data.size() - 4;
  if (data[length] == Mode::original) return QString::fromUtf8(rest, end - rest);
  QByteArray restored(data.constData(), length);
  quint32 at = 0;
  while (rest < end) {
    quint32 distance = 0;
    for (int shift = 0; rest < end; shift += 7) {
      const auto byte = static_cast<unsigned char>(*rest++);
      distance |= quint32(byte & 0x7F) << shift;
      if (!(byte & 0x80)) break;
    }
    at += distance;
    if (rest >= end || at >= length) break;
    restored[at] = *rest++;
  }
  return QString::fromUtf8(restored);
}

bool FoldedText::storedFormContains(QByteArrayView data, QByteArrayView foldedNeedle) {
  if (!isStoredForm(data)) return false;
  if (foldedNeedle.isEmpty()) return true;
  return ::memmem(data.data(), foldedLengthOf(data), foldedNeedle.data(), foldedNeedle.size()) != nullptr;
}

} // namespace eventkit
