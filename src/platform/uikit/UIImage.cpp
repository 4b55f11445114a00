#include "uikit/UIImage.h"

#include "symbols/Symbols.h"

namespace uikit {

std::optional<UIImage> UIImage::systemImage(const QString& systemName) {
  if (!symbols::isKnown(systemName)) return std::nullopt;
  return UIImage(systemName);
}

UIImage UIImage::withConfiguration(const UIImageSymbolConfiguration& configuration) const {
  UIImage image = *this;
  image.pointSize_ = configuration.pointSize;
  return image;
}

UIImage UIImage::withTintColor(const QColor& color, UIImageRenderingMode mode) const {
  UIImage image = *this;
  image.tintColor_ = color;
  image.renderingMode_ = mode;
  return image;
}

UIImage UIImage::withRenderingMode(UIImageRenderingMode mode) const {
  UIImage image = *this;
  image.renderingMode_ = mode;
  return image;
}

QSizeF UIImage::size() const { return symbols::size(systemName_, pointSize_); }

QIcon UIImage::icon(const QColor& templateColor) const {
  const bool drawsOwnColour = tintColor_ && renderingMode_ != UIImageRenderingMode::alwaysTemplate;
  return symbols::icon(systemName_, pointSize_, drawsOwnColour ? *tintColor_ : templateColor);
}

} // namespace uikit
