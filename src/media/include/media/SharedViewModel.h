#pragma once
// A general refresh flag that the main screen hands to the entry editor and
// the Today sidebar, which observe it. Main thread only.

#include "ui/ObservableObject.h"

class SharedViewModel : public ui::ObservableObject {
public:
  ui::Published<bool> needsRefresh{false};

  void triggerRefresh(); // raises `needsRefresh`
  void resetRefresh();   // lowers it
};
