#pragma once
// The two-column grids of guided modes: the first half of the items on the
// left (aligned trailing), the rest on the right (aligned leading), each a
// tinted button. ButtonGridTwo also logs the pressed item's title.

#include "assistant/JournalItem.h"

#include "ui/Binding.h"
#include "ui/Views.h"

#include <functional>
#include <vector>

struct ButtonGrid {
  ui::Binding<bool> modeChosen;
  std::vector<JournalItem> items;
  std::function<void(const JournalItem&)> action;
  ui::Element body() const;
};

struct ButtonGridTwo {
  ui::Binding<bool> modeChosen;
  std::vector<JournalItem> items;
  std::function<void(const JournalItem&)> action;
  ui::Element body() const;
};
