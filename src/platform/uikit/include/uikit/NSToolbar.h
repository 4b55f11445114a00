#pragma once
// A title-bar toolbar: an identifier, a delegate that makes the items, and a
// display mode. A window scene's title bar shows it in a QToolBar in the
// window's top area; setting a new toolbar replaces every item, made anew by
// the delegate.

#include "uikit/NSToolbarItem.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace uikit {

class NSToolbar;

enum class NSToolbarDisplayMode { defaultMode = 0, iconAndLabel = 1, iconOnly = 2, labelOnly = 3 };

class NSToolbarDelegate {
public:
  virtual ~NSToolbarDelegate() = default;
  // The item for an identifier, or none for an identifier the delegate does not know.
  virtual std::unique_ptr<NSToolbarItem> itemForItemIdentifier(NSToolbar& toolbar,
                                                               const NSToolbarItemIdentifier& itemIdentifier,
                                                               bool willBeInsertedIntoToolbar) = 0;
  virtual QList<NSToolbarItemIdentifier> toolbarDefaultItemIdentifiers(NSToolbar& toolbar) = 0;
  virtual QList<NSToolbarItemIdentifier> toolbarAllowedItemIdentifiers(NSToolbar& toolbar) {
    return toolbarDefaultItemIdentifiers(toolbar);
  }
};

class NSToolbar {
public:
  explicit NSToolbar(QString identifier) : identifier_(std::move(identifier)) {}

  const QString& identifier() const { return identifier_; }
  NSToolbarDelegate* delegate() const { return delegate_; }
  // Not owned; must outlive the toolbar.
  void setDelegate(NSToolbarDelegate* delegate) { delegate_ = delegate; }
  NSToolbarDisplayMode displayMode() const { return displayMode_; }
  void setDisplayMode(NSToolbarDisplayMode mode) { displayMode_ = mode; }

  // The items, asked of the delegate for its default identifiers when the
  // toolbar is first shown; identifiers the delegate answers with none are left out.
  const std::vector<std::unique_ptr<NSToolbarItem>>& items();
  QList<NSToolbarItemIdentifier> allowedItemIdentifiers();

private:
  QString identifier_;
  NSToolbarDelegate* delegate_ = nullptr;
  NSToolbarDisplayMode displayMode_ = NSToolbarDisplayMode::defaultMode;
  std::vector<std::unique_ptr<NSToolbarItem>> items_;
  bool itemsMade_ = false;
};

} // namespace uikit
