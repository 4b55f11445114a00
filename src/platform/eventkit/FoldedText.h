#pragma once
// A text kept case-folded, as a search scans it, together with what restores
// the original: the bytes folding changed (most letters fold to as many UTF-8
// bytes as they had), or the whole original where folding changed the length.
// One copy of a journal's text serves both reading and searching.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace eventkit {

class FoldedText {
public:
  FoldedText() = default;
  explicit FoldedText(const QString& text);

  QString text() const { return textOf(data_); }
  // The text of a stored form, which is not copied first; none for data that is not one.
  static QString textOf(QByteArrayView data);
  // Whether the folded text holds `foldedNeedle` (UTF-8 of QString::toCaseFolded()).
  bool contains(QByteArrayView foldedNeedle) const { return storedFormContains(data_, foldedNeedle); }

  // The stored form, for the persistent index.
  const QByteArray& data() const { return data_; }
  static FoldedText fromData(QByteArray data);
  // Whether `data` is a stored form.
  static bool isStoredForm(QByteArrayView data);
  // The same as contains() on the text of a stored form, which is not copied;
  // false for data that is not one.
  static bool storedFormContains(QByteArrayView data, QByteArrayView foldedNeedle);

private:
  // The folded UTF-8 text, then the restoring part: a mode byte, then either
  // the original UTF-8 or pairs of (distance from the last change, original
  // byte), distances as 7-bit varints. The last four bytes hold the folded length.
  QByteArray data_;
};

} // namespace eventkit
