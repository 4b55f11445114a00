#include "app/HomeRow.h"

#include "controls/Looks.h"

using namespace ui;

Element rowHeader(const QString& symbol, const QString& title, Binding<bool> toggled, Color tint,
                  std::optional<Font> symbolFont) {
  Element image = SymbolImage(symbol).foregroundColor(tint);
  if (symbolFont) image = image.font(*symbolFont);
  return Button([toggled] { toggled.set(!toggled.get()); },
                HStack({image, Text(title).foregroundColor(tint).font(Font::subheadline.design(FontDesign::rounded))}))
      .buttonStyle(ButtonStyle::plain());
}

Element collapsibleHeader(const QString& symbol, const QString& title, Binding<bool> isExpanded,
                          std::optional<Font> symbolFont) {
  const Color tint = isExpanded.get() ? Color::blue : Color::gray;
  return rowHeader(symbol, title, std::move(isExpanded), tint, std::move(symbolFont));
}

Element HomeRow::body() const {
  const bool expanded = isExpanded.get();
  const auto helpFlag = showHelp;
  const Element header = collapsibleHeader(symbol, title, isExpanded, symbolFont);
  const Element helpButton =
      Button([helpFlag] { helpFlag.set(true); },
             HStack({SymbolImage("questionmark.circle").foregroundColor(Color::gray)}))
          .buttonStyle(ButtonStyle::plain())
          .alert("About " + title, showHelp,
                 {AlertButton{.title = "OK", .action = [helpFlag] { helpFlag.set(false); }, .isDefault = true}},
                 description);
  const Element headerRow = HStack({expanded ? header : header.help(description), Spacer(),
                                    If(extras.has_value(), extras.value_or(EmptyView())),
                                    If(!expanded, helpButton)});
  const Element row = If(expanded, VStack({headerRow, content}), headerRow);
  return looks::groupedCard(row.frame(FlexibleFrame{.maxWidth = infinity}), {.whiteUnderlay = whiteUnderlay})
      .padding(outerPadding);
}
