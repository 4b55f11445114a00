#pragma once
// Builds the menu bar: starts from the standard menus (application, File,
// Edit, Format, View, Window, Help), which the responders then remove from
// and add to.

#include "uikit/UIMenu.h"

#include <memory>

namespace uikit {

class UIMenuBuilder {
public:
  // The standard menu bar.
  UIMenuBuilder();

  const UIMenu& root() const { return *root_; }
  // The menu with that identifier anywhere in the tree, or none.
  const UIMenu* menu(const UIMenuIdentifier& identifier) const;
  // Removing a menu the builder does not hold does nothing.
  void removeMenu(const UIMenuIdentifier& identifier);
  // Inserting next to, or into, a menu the builder does not hold does nothing.
  void insertSibling(std::shared_ptr<UIMenu> menu, const UIMenuIdentifier& afterMenu);
  void insertSiblingBefore(std::shared_ptr<UIMenu> menu, const UIMenuIdentifier& beforeMenu);
  void insertChildAtStart(std::shared_ptr<UIMenu> menu, const UIMenuIdentifier& ofMenu);
  void insertChildAtEnd(std::shared_ptr<UIMenu> menu, const UIMenuIdentifier& ofMenu);

private:
  // The menu holding the one with that identifier, and its place there.
  static UIMenu* parentOf(UIMenu& menu, const UIMenuIdentifier& identifier, size_t& index);
  UIMenu* find(const UIMenuIdentifier& identifier) const;
  std::shared_ptr<UIMenu> root_;
};

} // namespace uikit
