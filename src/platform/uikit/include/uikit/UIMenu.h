#pragma once
// A menu of the menu bar: a title, an identifier, and its children (commands
// and submenus), fixed when it is made.

#include "uikit/UIKeyCommand.h"

#include <QString>

#include <memory>
#include <vector>

namespace uikit {

using UIMenuIdentifier = QString;
inline const UIMenuIdentifier UIMenuRoot = QStringLiteral("com.orvel.menu.root");
inline const UIMenuIdentifier UIMenuApplication = QStringLiteral("com.orvel.menu.application");
inline const UIMenuIdentifier UIMenuServices = QStringLiteral("com.orvel.menu.services");
inline const UIMenuIdentifier UIMenuFile = QStringLiteral("com.orvel.menu.file");
inline const UIMenuIdentifier UIMenuEdit = QStringLiteral("com.orvel.menu.edit");
inline const UIMenuIdentifier UIMenuFormat = QStringLiteral("com.orvel.menu.format");
inline const UIMenuIdentifier UIMenuView = QStringLiteral("com.orvel.menu.view");
inline const UIMenuIdentifier UIMenuToolbar = QStringLiteral("com.orvel.menu.toolbar");
inline const UIMenuIdentifier UIMenuWindow = QStringLiteral("com.orvel.menu.window");
inline const UIMenuIdentifier UIMenuHelp = QStringLiteral("com.orvel.menu.help");

class UIMenu final : public UIMenuElement {
public:
  using Children = std::vector<std::shared_ptr<UIMenuElement>>;
  UIMenu(QString title, UIMenuIdentifier identifier, Children children)
      : UIMenuElement(std::move(title)), identifier_(std::move(identifier)), children_(std::move(children)) {}
  UIMenu(QString title, Children children) : UIMenu(std::move(title), {}, std::move(children)) {}

  const UIMenuIdentifier& identifier() const { return identifier_; }
  const Children& children() const { return children_; }

private:
  friend class UIMenuBuilder;
  UIMenuIdentifier identifier_;
  Children children_;
};

} // namespace uikit
