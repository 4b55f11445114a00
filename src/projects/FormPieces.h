#pragma once
// The pieces the project forms share: white rounded cards, the grey field
// box and the category tiles.

#include "controls/Looks.h"

#include "topics/SymbolTable.h"
#include "ui/Views.h"

#include <functional>
#include <optional>

namespace projectforms {

// Padded 5 on white, rounded at 15.
ui::Element whiteCard(ui::Element content);
// A one-line field on the grouped background over white, rounded at 15.
ui::Element nameField(const QString& placeholder, ui::Binding<QString> text, double groundOpacity);
// One tile per category of `icons`, in key order: the symbol (blue) above the
// name, blue at 0.2 when it is `selected`. A tap hands the tile's name on.
ui::Element categoryTiles(const SymbolTable& icons, const std::optional<QString>& selected, const ui::Font& font,
                          std::function<void(const QString&)> tap);

} // namespace projectforms
