#include "uikit/UIWindowScene.h"

#include "uikit/UIDevice.h"
#include "uikit/UIWindow.h"

#include <QWidget>

#include <algorithm>

namespace uikit {

void UITitlebar::setToolbar(std::unique_ptr<NSToolbar> toolbar) {
  toolbar_ = std::move(toolbar);
  onToolbarChange_();
}

void UISceneSizeRestrictions::setMinimumSize(QSizeF size) {
  minimumSize_ = size;
  scene_.applySizeRestrictions();
}

void UISceneSizeRestrictions::setMaximumSize(QSizeF size) {
  maximumSize_ = size;
  scene_.applySizeRestrictions();
}

UIWindowScene::UIWindowScene(UIScreen screen) : screen_(screen) {
  if (UIDevice::current().userInterfaceIdiom() == UIUserInterfaceIdiom::mac)
    titlebar_.reset(new UITitlebar([this] { showToolbarInWindows(); }));
}

UIWindowScene::~UIWindowScene() {
  for (UIWindow* window : windows_) window->scene_ = nullptr;
}

void UIWindowScene::attach(UIWindow* window) {
  windows_.push_back(window);
  if (titlebar_) window->showToolbar(titlebar_->toolbar());
  window->applySizeLimits(sizeRestrictions_.minimumSize(), sizeRestrictions_.maximumSize());
}

void UIWindowScene::detach(UIWindow* window) { std::erase(windows_, window); }

void UIWindowScene::showToolbarInWindows() {
  for (UIWindow* window : windows_) window->showToolbar(titlebar_->toolbar());
}

void UIWindowScene::applySizeRestrictions() {
  for (UIWindow* window : windows_)
    window->applySizeLimits(sizeRestrictions_.minimumSize(), sizeRestrictions_.maximumSize());
}

} // namespace uikit
