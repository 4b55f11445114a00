#pragma once
// The collapsible row of the Home tab: a header that opens and closes it
// (blue while open, grey with the description as hover help while closed), a
// help button with the "About <title>" alert while closed, optional extras
// beside the header, the content while open, all on a rounded grouped card.

#include "ui/Views.h"

#include <optional>

// A plain button of a symbol and a title in `tint` that flips `toggled`.
// The symbol takes `symbolFont` when one is given.
ui::Element rowHeader(const QString& symbol, const QString& title, ui::Binding<bool> toggled, ui::Color tint,
                      std::optional<ui::Font> symbolFont = ui::Font::subheadline);
// The header of a collapsible row or card: blue while open, grey while closed.
ui::Element collapsibleHeader(const QString& symbol, const QString& title, ui::Binding<bool> isExpanded,
                              std::optional<ui::Font> symbolFont = ui::Font::subheadline);

struct HomeRow {
  QString symbol;
  QString title;
  ui::Binding<bool> isExpanded;
  ui::Binding<bool> showHelp;
  QString description;
  std::optional<ui::Element> extras = std::nullopt;
  ui::Element content = {};
  bool whiteUnderlay = false;
  ui::EdgeInsets outerPadding;
  std::optional<ui::Font> symbolFont = ui::Font::subheadline;

  ui::Element body() const;
};
