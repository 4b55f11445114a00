#include "uikit/UIWindow.h"

#include "uikit/NSToolbar.h"
#include "uikit/UIDevice.h"
#include "uikit/UIMenu.h"
#include "uikit/UIWindowScene.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace uikit {
namespace {

Qt::ToolButtonStyle toolButtonStyle(NSToolbarDisplayMode mode) {
  switch (mode) {
  case NSToolbarDisplayMode::iconOnly:
    return Qt::ToolButtonIconOnly;
  case NSToolbarDisplayMode::labelOnly:
    return Qt::ToolButtonTextOnly;
  case NSToolbarDisplayMode::defaultMode:
  case NSToolbarDisplayMode::iconAndLabel:
    break;
  }
  return Qt::ToolButtonTextUnderIcon;
}

int widgetExtent(qreal points) { return int(std::clamp<qreal>(points, 0, QWIDGETSIZE_MAX)); }

QWidget* flexibleSpace() {
  auto* space = new QWidget;
  space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  return space;
}

void addItem(QToolBar& bar, const NSToolbarItem& item) {
  if (item.isFlexibleSpace()) {
    bar.addWidget(flexibleSpace())->setObjectName(item.itemIdentifier());
    return;
  }
  auto* action = bar.addAction(item.label());
  action->setObjectName(item.itemIdentifier());
  action->setToolTip(item.toolTip());
  if (item.image()) action->setIcon(item.image()->icon(bar.palette().color(QPalette::ButtonText)));
  QObject::connect(action, &QAction::triggered, action, [run = item.action()] {
    if (run) run();
  });
  if (auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(action)))
    button->setAutoRaise(!item.isBordered());
}

void addElements(QMenu& menu, const UIMenu::Children& children);

void addElement(QMenu& menu, const UIMenuElement& element) {
  if (auto* submenu = dynamic_cast<const UIMenu*>(&element)) {
    QMenu* qSubmenu = menu.addMenu(submenu->title());
    qSubmenu->menuAction()->setObjectName(submenu->identifier());
    addElements(*qSubmenu, submenu->children());
  } else if (auto* command = dynamic_cast<const UIKeyCommand*>(&element)) {
    QAction* action = menu.addAction(command->title());
    action->setShortcut(command->keySequence());
    action->setShortcutContext(Qt::ApplicationShortcut);
    if (command->image()) action->setIcon(command->image()->icon(menu.palette().color(QPalette::Text)));
    QObject::connect(action, &QAction::triggered, action, [run = command->action()] {
      if (run) run();
    });
  }
}

void addElements(QMenu& menu, const UIMenu::Children& children) {
  for (const auto& child : children) addElement(menu, *child);
}

// A window starts at the size a device of the idiom shows, within the screen.
QSize defaultSize(const UIScreen& screen) {
  QSize size(1280, 800);
  switch (UIDevice::current().userInterfaceIdiom()) {
  case UIUserInterfaceIdiom::phone:
    size = QSize(390, 844);
    break;
  case UIUserInterfaceIdiom::pad:
    size = QSize(1180, 820);
    break;
  case UIUserInterfaceIdiom::mac:
  case UIUserInterfaceIdiom::unspecified:
    break;
  }
  return screen.qScreen() ? size.boundedTo(screen.qScreen()->availableSize()) : size;
}

// Hears the window's close events and keeps the window open when told to.
class CloseFilter : public QObject {
public:
  explicit CloseFilter(std::function<bool()> shouldClose) : shouldClose_(std::move(shouldClose)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close || !shouldClose_ || shouldClose_()) return false;
    event->ignore();
    return true;
  }

private:
  std::function<bool()> shouldClose_;
};

} // namespace

UIWindow::UIWindow(UIWindowScene& windowScene)
    : scene_(&windowScene), window_(std::make_unique<QMainWindow>()) {
  window_->setWindowTitle(QApplication::applicationDisplayName());
  if (auto* screen = windowScene.screen().qScreen()) window_->setScreen(screen);
  window_->resize(defaultSize(windowScene.screen()));
  windowScene.attach(this);
}

UIWindow::~UIWindow() {
  if (scene_) scene_->detach(this);
}

void UIWindow::setRootViewController(std::unique_ptr<UIViewController> controller) {
  delete window_->takeCentralWidget();
  rootViewController_ = std::move(controller);
  if (rootViewController_ && rootViewController_->view())
    window_->setCentralWidget(rootViewController_->view());
}

void UIWindow::makeKeyAndVisible() {
  window_->show();
  window_->raise();
  window_->activateWindow();
}

bool UIWindow::isKeyWindow() const { return window_->isActiveWindow(); }

bool UIWindow::isHidden() const { return !window_->isVisible(); }

QRectF UIWindow::frame() const { return QRectF(window_->geometry()); }

void UIWindow::setFrame(const QRectF& frame) { window_->setGeometry(frame.toRect()); }

void UIWindow::setShouldClose(std::function<bool()> shouldClose) {
  if (closeFilter_) window_->removeEventFilter(closeFilter_.get());
  closeFilter_ = std::make_unique<CloseFilter>(std::move(shouldClose));
  window_->installEventFilter(closeFilter_.get());
}

void UIWindow::close() { window_->close(); }

void UIWindow::showToolbar(NSToolbar* toolbar) {
  if (!toolbar) {
    delete toolBar_;
    toolBar_ = nullptr;
    return;
  }
  if (!toolBar_) {
    toolBar_ = new QToolBar;
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->toggleViewAction()->setEnabled(false);
    window_->addToolBar(Qt::TopToolBarArea, toolBar_);
  }
  toolBar_->clear();
  toolBar_->setObjectName(toolbar->identifier());
  toolBar_->setToolButtonStyle(toolButtonStyle(toolbar->displayMode()));
  qreal iconPoints = 0;
  for (const auto& item : toolbar->items())
    if (item->image()) iconPoints = std::max(iconPoints, item->image()->pointSize());
  if (iconPoints > 0) toolBar_->setIconSize(QSize(widgetExtent(iconPoints), widgetExtent(iconPoints)));
  for (const auto& item : toolbar->items()) addItem(*toolBar_, *item);
}

void UIWindow::applySizeLimits(QSizeF minimum, QSizeF maximum) {
  window_->setMinimumSize(widgetExtent(minimum.width()), widgetExtent(minimum.height()));
  window_->setMaximumSize(widgetExtent(maximum.width()), widgetExtent(maximum.height()));
}

void UIWindow::setMenuBar(const UIMenu& root) {
  auto* bar = new QMenuBar;
  for (const auto& child : root.children()) {
    auto* menu = dynamic_cast<const UIMenu*>(child.get());
    if (!menu) continue;
    QMenu* qMenu = bar->addMenu(menu->title());
    qMenu->menuAction()->setObjectName(menu->identifier());
    addElements(*qMenu, menu->children());
  }
  window_->setMenuBar(bar);
}

} // namespace uikit
