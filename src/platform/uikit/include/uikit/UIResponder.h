#pragma once
// An object that takes part in building the menu bar. The application asks
// its delegate, when the delegate is a responder, once launching has finished.

namespace uikit {

class UIMenuBuilder;

class UIResponder {
public:
  virtual ~UIResponder() = default;
  virtual void buildMenu(UIMenuBuilder& builder) { (void)builder; }
};

} // namespace uikit
