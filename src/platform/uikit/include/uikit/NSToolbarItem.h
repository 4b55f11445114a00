#pragma once
// One item of a title-bar toolbar: a button with identifier, label, title,
// tooltip, symbol image and action, or the flexible space.

#include "uikit/UIImage.h"

#include <QString>

#include <functional>
#include <optional>

namespace uikit {

using NSToolbarItemIdentifier = QString;
inline const NSToolbarItemIdentifier NSToolbarFlexibleSpaceItemIdentifier =
    QStringLiteral("NSToolbarFlexibleSpaceItem");

class NSToolbarItem {
public:
  explicit NSToolbarItem(NSToolbarItemIdentifier itemIdentifier)
      : itemIdentifier_(std::move(itemIdentifier)) {}

  const NSToolbarItemIdentifier& itemIdentifier() const { return itemIdentifier_; }
  bool isFlexibleSpace() const { return itemIdentifier_ == NSToolbarFlexibleSpaceItemIdentifier; }

  // The text shown with the icon when the toolbar shows labels.
  const QString& label() const { return label_; }
  void setLabel(QString label) { label_ = std::move(label); }
  // The button's own title; kept with the item (the button shows the label).
  const QString& title() const { return title_; }
  void setTitle(QString title) { title_ = std::move(title); }
  const QString& toolTip() const { return toolTip_; }
  void setToolTip(QString toolTip) { toolTip_ = std::move(toolTip); }
  const std::optional<UIImage>& image() const { return image_; }
  void setImage(std::optional<UIImage> image) { image_ = std::move(image); }
  // What a press runs (the target's action).
  const std::function<void()>& action() const { return action_; }
  void setAction(std::function<void()> action) { action_ = std::move(action); }
  bool isBordered() const { return isBordered_; }
  void setBordered(bool bordered) { isBordered_ = bordered; }

private:
  NSToolbarItemIdentifier itemIdentifier_;
  QString label_;
  QString title_;
  QString toolTip_;
  std::optional<UIImage> image_;
  std::function<void()> action_;
  bool isBordered_ = false;
};

} // namespace uikit
