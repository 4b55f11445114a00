#pragma once
// The help sheet: the logo and "Orvel Help" over the help panel, with a
// "Close" button. Each presentation starts from these initial values.

#include "ui/Views.h"

struct HelpSheetView {
  ui::State<bool> showAskHuman{true};
  ui::State<bool> showHelpRow{true};
  ui::State<bool> showOrvelUpdates{true};
  ui::State<QString> userEmail{QString()};
  ui::State<QString> suggestionMail{QString()};
  ui::State<bool> isShowingMailView{false};

  ui::Element body() const;
};
