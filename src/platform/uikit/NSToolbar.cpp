#include "uikit/NSToolbar.h"

namespace uikit {

const std::vector<std::unique_ptr<NSToolbarItem>>& NSToolbar::items() {
  if (itemsMade_ || !delegate_) return items_;
  itemsMade_ = true;
  for (const NSToolbarItemIdentifier& identifier : delegate_->toolbarDefaultItemIdentifiers(*this)) {
    if (identifier == NSToolbarFlexibleSpaceItemIdentifier) {
      items_.push_back(std::make_unique<NSToolbarItem>(identifier));
    } else if (auto item = delegate_->itemForItemIdentifier(*this, identifier, true)) {
      items_.push_back(std::move(item));
    }
  }
  return items_;
}

QList<NSToolbarItemIdentifier> NSToolbar::allowedItemIdentifiers() {
  return delegate_ ? delegate_->toolbarAllowedItemIdentifiers(*this) : QList<NSToolbarItemIdentifier>{};
}

} // namespace uikit
