#pragma once
// The AI options of the text editor's bar: the "Wake AI" switch and a help
// button that has the main screen explain Wake AI. Turning the switch on while
// signed out has the text editor open its sign-in sheet.

#include "ui/Views.h"

struct aiOptions {
  ui::Binding<bool> isAiOn;
  ui::Binding<bool> isSignedIn;
  ui::Binding<bool> showSignInPopover;
  ui::Binding<double> textEditorHeight;
  ui::Binding<bool> isMagnified;
  ui::Binding<bool> aiHelp;

  ui::Element body() const;
};
