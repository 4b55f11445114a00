#include "textinput/TipManager.h"

#include "foundation/Log.h"

TipManager& TipManager::shared() {
  static TipManager manager;
  return manager;
}

void TipManager::show(const Tip& tip) const { foundation::logLine("Showing tip: ", tip.title()); }
