#pragma once
// A scene connected to the application. The window scene is the one kind on
// Linux; the base type lets the system's code ask "is it a window scene".

namespace uikit {

class UIScene {
public:
  virtual ~UIScene() = default;
};

} // namespace uikit
