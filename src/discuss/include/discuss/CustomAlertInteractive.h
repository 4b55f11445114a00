#pragma once
// The consent dialog of the Discuss screen: what goes to the chat service,
// and "Cancel" or "Okay". Its answer goes into the screen's state through the
// bindings; `onOkay` runs after them, for the choice that waits for consent.

#include "ui/Views.h"

#include <functional>

struct CustomAlertInteractive {
  ui::Binding<bool> showAlertInteractive;
  ui::Binding<bool> AssistantChooseWhat;
  ui::Binding<bool> selectIsMade;
  std::function<void()> onOkay = {};

  ui::Element body() const;
};
