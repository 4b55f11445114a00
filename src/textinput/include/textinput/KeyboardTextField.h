#pragma once
// An invisible text field whose first-responder status follows a binding both
// ways: setting the binding to true gives the field the keyboard focus, false
// takes it away; the field beginning or ending editing, whoever moved the
// focus, writes the binding.

#include "uikit/UITextField.h"
#include "uikit/UIViewRepresentable.h"

#include "ui/Views.h"

#include <memory>

struct KeyboardTextField {
  ui::Binding<bool> isFirstResponder = {};

  class Coordinator;
  using UIViewType = uikit::UITextField;
  using Context = uikit::UIViewRepresentableContext<Coordinator>;

  Coordinator makeCoordinator() const;
  // A text field as it comes, hidden, with the coordinator as its delegate.
  std::shared_ptr<uikit::UITextField> makeUIView(Context& context) const;
  void updateUIView(uikit::UITextField& textField, Context& context) const;

  ui::Element body() const;
};

// The text field's delegate: writes editing's start and end into the binding
// of the view that made it.
class KeyboardTextField::Coordinator : public uikit::UITextFieldDelegate {
public:
  explicit Coordinator(KeyboardTextField parent) : parent(std::move(parent)) {}

  KeyboardTextField parent;

  void textFieldDidBeginEditing(uikit::UITextField& textField) override;
  void textFieldDidEndEditing(uikit::UITextField& textField) override;
};
