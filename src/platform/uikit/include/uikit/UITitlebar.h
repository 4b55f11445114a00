#pragma once
// The title bar of a window scene: the toolbar it shows and its look.

#include "uikit/NSToolbar.h"

#include <functional>
#include <memory>

namespace uikit {

enum class UITitlebarTitleVisibility { visible = 0, hidden = 1 };
enum class UITitlebarToolbarStyle {
  automatic = 0,
  expanded = 1,
  preference = 2,
  unified = 3,
  unifiedCompact = 4
};

class UITitlebar {
public:
  NSToolbar* toolbar() const { return toolbar_.get(); }
  // Replaces the toolbar; the windows of the scene show the new one at once.
  void setToolbar(std::unique_ptr<NSToolbar> toolbar);
  UITitlebarTitleVisibility titleVisibility() const { return titleVisibility_; }
  void setTitleVisibility(UITitlebarTitleVisibility visibility) { titleVisibility_ = visibility; }
  UITitlebarToolbarStyle toolbarStyle() const { return toolbarStyle_; }
  void setToolbarStyle(UITitlebarToolbarStyle style) { toolbarStyle_ = style; }

private:
  friend class UIWindowScene;
  explicit UITitlebar(std::function<void()> onToolbarChange) : onToolbarChange_(std::move(onToolbarChange)) {}
  std::unique_ptr<NSToolbar> toolbar_;
  UITitlebarTitleVisibility titleVisibility_ = UITitlebarTitleVisibility::visible;
  UITitlebarToolbarStyle toolbarStyle_ = UITitlebarToolbarStyle::automatic;
  std::function<void()> onToolbarChange_;
};

} // namespace uikit
