#pragma once
// Set by the entry cards after they delete an entry; the entry editor reacts
// and sets it back to false.

#include "ui/ObservableObject.h"

class DeleteTriggered : public ui::ObservableObject {
public:
  ui::Published<bool> deleteTriggered{false};
};
