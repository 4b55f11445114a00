#include "uikit/UIMenuBuilder.h"

#include <QApplication>
#include <QWidget>

namespace uikit {
namespace {

using Children = UIMenu::Children;
constexpr int command = UIKeyModifierFlags::command;
constexpr int shift = UIKeyModifierFlags::shift;

// Sends an editing command to the focused widget (text fields and editors have these slots).
std::function<void()> toFocusWidget(const char* slot) {
  return [slot] {
    if (QWidget* widget = QApplication::focusWidget()) QMetaObject::invokeMethod(widget, slot);
  };
}

std::function<void()> toActiveWindow(std::function<void(QWidget&)> operation) {
  return [operation = std::move(operation)] {
    if (QWidget* window = QApplication::activeWindow()) operation(*window);
  };
}

std::shared_ptr<UIKeyCommand> keyCommand(const QString& title, std::function<void()> action,
                                         const QString& input, int flags) {
  return std::make_shared<UIKeyCommand>(title, std::nullopt, std::move(action), input, flags);
}

std::shared_ptr<UIMenu> standardMenuBar() {
  const QString appName = QApplication::applicationDisplayName();
  auto application = std::make_shared<UIMenu>(
      appName, UIMenuApplication,
      Children{std::make_shared<UIMenu>(QObject::tr("Services"), UIMenuServices, Children{}),
               keyCommand(
                   QObject::tr("Quit %1").arg(appName), [] { QApplication::quit(); }, "q", command)});
  auto file = std::make_shared<UIMenu>(
      QObject::tr("File"), UIMenuFile,
      Children{keyCommand(QObject::tr("Close Window"),
                          toActiveWindow([](QWidget& window) { window.close(); }), "w", command)});
  auto edit = std::make_shared<UIMenu>(
      QObject::tr("Edit"), UIMenuEdit,
      Children{keyCommand(QObject::tr("Undo"), toFocusWidget("undo"), "z", command),
               keyCommand(QObject::tr("Redo"), toFocusWidget("redo"), "z", command | shift),
               keyCommand(QObject::tr("Cut"), toFocusWidget("cut"), "x", command),
               keyCommand(QObject::tr("Copy"), toFocusWidget("copy"), "c", command),
               keyCommand(QObject::tr("Paste"), toFocusWidget("paste"), "v", command),
               keyCommand(QObject::tr("Select All"), toFocusWidget("selectAll"), "a", command)});
  auto format = std::make_shared<UIMenu>(QObject::tr("Format"), UIMenuFormat, Children{});
  auto view = std::make_shared<UIMenu>(
      QObject::tr("View"), UIMenuView,
      Children{std::make_shared<UIMenu>(QObject::tr("Toolbar"), UIMenuToolbar, Children{}),
               keyCommand(QObject::tr("Enter Full Screen"),
                          toActiveWindow([](QWidget& window) { window.showFullScreen(); }), "f",
                          command | UIKeyModifierFlags::control)});
  auto window = std::make_shared<UIMenu>(
      QObject::tr("Window"), UIMenuWindow,
      Children{keyCommand(QObject::tr("Minimize"),
                          toActiveWindow([](QWidget& window) { window.showMinimized(); }), "m", command)});
  auto help = std::make_shared<UIMenu>(QObject::tr("Help"), UIMenuHelp, Children{});
  return std::make_shared<UIMenu>(QString(), UIMenuRoot,
                                  Children{application, file, edit, format, view, window, help});
}

} // namespace

UIMenuBuilder::UIMenuBuilder() : root_(standardMenuBar()) {}

UIMenu* UIMenuBuilder::parentOf(UIMenu& menu, const UIMenuIdentifier& identifier, size_t& index) {
  for (size_t i = 0; i < menu.children_.size(); ++i) {
    auto* child = dynamic_cast<UIMenu*>(menu.children_[i].get());
    if (!child) continue;
    if (child->identifier() == identifier) {
      index = i;
      return &menu;
    }
    if (UIMenu* parent = parentOf(*child, identifier, index)) return parent;
  }
  return nullptr;
}

UIMenu* UIMenuBuilder::find(const UIMenuIdentifier& identifier) const {
  if (identifier == UIMenuRoot) return root_.get();
  size_t index = 0;
  UIMenu* parent = parentOf(*root_, identifier, index);
  return parent ? static_cast<UIMenu*>(parent->children_[index].get()) : nullptr;
}

const UIMenu* UIMenuBuilder::menu(const UIMenuIdentifier& identifier) const { return find(identifier); }

void UIMenuBuilder::removeMenu(const UIMenuIdentifier& identifier) {
  size_t index = 0;
  if (UIMenu* parent = parentOf(*root_, identifier, index))
    parent->children_.erase(parent->children_.begin() + index);
}

void UIMenuBuilder::insertSibling(std::shared_ptr<UIMenu> menu, const UIMenuIdentifier& afterMenu) {
  size_t index = 0;
  if (UIMenu* parent = parentOf(*root_, afterMenu, index))
    parent->children_.insert(parent->children_.begin() + index + 1, std::move(menu));
}

void UIMenuBuilder::insertSiblingBefore(std::shared_ptr<UIMenu> menu, const UIMenuIdentifier& beforeMenu) {
  size_t index = 0;
  if (UIMenu* parent = parentOf(*root_, beforeMenu, index))
    parent->children_.insert(parent->children_.begin() + index, std::move(menu));
}

void UIMenuBuilder::insertChildAtStart(std::shared_ptr<UIMenu> menu, const UIMenuIdentifier& ofMenu) {
  if (UIMenu* parent = find(ofMenu)) parent->children_.insert(parent->children_.begin(), std::move(menu));
}

void UIMenuBuilder::insertChildAtEnd(std::shared_ptr<UIMenu> menu, const UIMenuIdentifier& ofMenu) {
  if (UIMenu* parent = find(ofMenu)) parent->children_.push_back(std::move(menu));
}

} // namespace uikit
