#include "textinput/KeyboardTextField.h"

KeyboardTextField::Coordinator KeyboardTextField::makeCoordinator() const { return Coordinator(*this); }

std::shared_ptr<uikit::UITextField> KeyboardTextField::makeUIView(Context& context) const {
  auto textField = std::make_shared<uikit::UITextField>();
  textField->setDelegate(&context.coordinator);
  textField->setHidden(true);
  return textField;
}

void KeyboardTextField::updateUIView(uikit::UITextField& textField, Context&) const {
  if (isFirstResponder.get())
    textField.becomeFirstResponder();
  else
    textField.resignFirstResponder();
}

ui::Element KeyboardTextField::body() const { return uikit::representedView(*this); }

void KeyboardTextField::Coordinator::textFieldDidBeginEditing(uikit::UITextField&) {
  parent.isFirstResponder.set(true);
}

void KeyboardTextField::Coordinator::textFieldDidEndEditing(uikit::UITextField&) {
  parent.isFirstResponder.set(false);
}
