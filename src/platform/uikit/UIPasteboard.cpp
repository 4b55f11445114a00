#include "uikit/UIPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace uikit {

UIPasteboard& UIPasteboard::general() {
  static UIPasteboard pasteboard;
  return pasteboard;
}

std::optional<QString> UIPasteboard::string() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return std::nullopt;
  return data->text();
}

void UIPasteboard::setString(const QString& text) { QGuiApplication::clipboard()->setText(text); }

} // namespace uikit
