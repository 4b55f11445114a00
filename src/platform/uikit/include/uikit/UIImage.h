#pragma once
// A system symbol image: the symbol's name with its point size, tint and
// rendering mode, drawn by the symbols layer (the same table the views use).

#include <QColor>
#include <QIcon>
#include <QSizeF>
#include <QString>

#include <optional>

namespace uikit {

enum class UIImageRenderingMode { automatic = 0, alwaysOriginal = 1, alwaysTemplate = 2 };

struct UIImageSymbolConfiguration {
  qreal pointSize = 17;
};

class UIImage {
public:
  // None for a name the symbol table does not know.
  static std::optional<UIImage> systemImage(const QString& systemName);

  UIImage withConfiguration(const UIImageSymbolConfiguration& configuration) const;
  UIImage withTintColor(const QColor& color,
                        UIImageRenderingMode mode = UIImageRenderingMode::automatic) const;
  UIImage withRenderingMode(UIImageRenderingMode mode) const;

  const QString& systemName() const { return systemName_; }
  qreal pointSize() const { return pointSize_; }
  const std::optional<QColor>& tintColor() const { return tintColor_; }
  UIImageRenderingMode renderingMode() const { return renderingMode_; }
  QSizeF size() const;
  // The image drawn in its tint; a template image without a tint takes `templateColor`.
  QIcon icon(const QColor& templateColor) const;

private:
  explicit UIImage(QString systemName) : systemName_(std::move(systemName)) {}
  QString systemName_;
  qreal pointSize_ = 17;
  std::optional<QColor> tintColor_;
  UIImageRenderingMode renderingMode_ = UIImageRenderingMode::automatic;
};

} // namespace uikit
