#pragma once
// The collapsible row of the Home tab: a header that opens and closes it
// (blue while open, grey with the description as hover help while closed), a
// help button with the "About <title>" alert while closed, optional extras
// beside the header, the content while open, all on a rounded grouped card.

#include "ui/Views.h"

#include <optional>

// The header of a collapsible row or card: symbol and title in blue while
// open, grey while closed; a click opens or closes it.
ui::Element collapsibleHeader(const QString& symbol, const QString& title, ui::Binding<bool> isExpanded);

struct HomeRow {
  QString symbol;
  QString title;
  ui::Binding<bool> isExpanded;
  ui::Binding<bool> showHelp;
  QString description;
  std::optional<ui::Element> extras;
  ui::Element content;
  bool whiteUnderlay = false;
  ui::EdgeInsets outerPadding;

  ui::Element body() const;
};
