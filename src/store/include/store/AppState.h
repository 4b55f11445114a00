#pragma once
// App-wide flags read by the entry cards, the Today sidebar, the journal
// browser and the reminder rows.

#include "ui/ObservableObject.h"

#include <memory>

class AppState : public ui::ObservableObject {
public:
  static const std::shared_ptr<AppState>& shared();

  ui::Published<bool> isTextOnAlternative{true};
};
