#pragma once
// The general pasteboard: the desktop's clipboard (QClipboard), shared with
// every other program of the session.

#include <QString>

#include <optional>

namespace uikit {

class UIPasteboard {
public:
  static UIPasteboard& general();

  // The clipboard's text; none when it holds no text.
  std::optional<QString> string() const;
  void setString(const QString& text);

private:
  UIPasteboard() = default;
};

} // namespace uikit
