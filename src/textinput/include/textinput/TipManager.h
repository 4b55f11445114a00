#pragma once
// Shows tips, for now by writing the tip's title to the log; nothing is
// displayed and nothing is remembered about the tip.

#include "textinput/Tip.h"

class TipManager {
public:
  static TipManager& shared();

  void show(const Tip& tip) const;

private:
  TipManager() = default;
};
