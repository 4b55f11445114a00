#pragma once
// An object that takes part in building the menu bar and may hold the
// keyboard focus. The application asks its delegate, when the delegate is a
// responder, to build the menu bar once launching has finished. A responder
// that is no view never becomes the first responder; views do over Qt's focus
// (UIView.h).

namespace uikit {

class UIMenuBuilder;

class UIResponder {
public:
  virtual ~UIResponder() = default;
  virtual void buildMenu(UIMenuBuilder& builder) { (void)builder; }

  virtual bool canBecomeFirstResponder() const { return false; }
  // Whether the responder is the first responder afterwards.
  virtual bool becomeFirstResponder() { return false; }
  // Gives up the first responder status; true when the responder no longer has it.
  virtual bool resignFirstResponder() { return true; }
  virtual bool isFirstResponder() const { return false; }
};

} // namespace uikit
