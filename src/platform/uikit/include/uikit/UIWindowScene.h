#pragma once
// A window scene: the screen it stands on, its windows, the size limits of
// its windows and, on the Mac idiom, a title bar. Phone and pad scenes have
// no title bar, as on those devices.

#include "uikit/UIScene.h"
#include "uikit/UIScreen.h"
#include "uikit/UITitlebar.h"

#include <QSizeF>

#include <memory>
#include <vector>

namespace uikit {

class UIWindow;
class UIWindowScene;

class UISceneSizeRestrictions {
public:
  QSizeF minimumSize() const { return minimumSize_; }
  void setMinimumSize(QSizeF size);
  // Values beyond what a window can take (the greatest finite value) mean no limit.
  QSizeF maximumSize() const { return maximumSize_; }
  void setMaximumSize(QSizeF size);

private:
  friend class UIWindowScene;
  explicit UISceneSizeRestrictions(UIWindowScene& scene) : scene_(scene) {}
  UIWindowScene& scene_;
  QSizeF minimumSize_;
  QSizeF maximumSize_{1e300, 1e300};
};

class UIWindowScene final : public UIScene {
public:
  explicit UIWindowScene(UIScreen screen);
  ~UIWindowScene() override;
  UIWindowScene(const UIWindowScene&) = delete;
  UIWindowScene& operator=(const UIWindowScene&) = delete;

  const UIScreen& screen() const { return screen_; }
  // The windows on this scene, in creation order (not owned).
  const std::vector<UIWindow*>& windows() const { return windows_; }
  // None unless the device idiom (at the scene's creation) is the Mac.
  UITitlebar* titlebar() const { return titlebar_.get(); }
  UISceneSizeRestrictions* sizeRestrictions() { return &sizeRestrictions_; }

private:
  friend class UIWindow;
  friend class UISceneSizeRestrictions;
  void attach(UIWindow* window);
  void detach(UIWindow* window);
  void showToolbarInWindows();
  void applySizeRestrictions();

  UIScreen screen_;
  std::vector<UIWindow*> windows_;
  std::unique_ptr<UITitlebar> titlebar_;
  UISceneSizeRestrictions sizeRestrictions_{*this};
};

} // namespace uikit
