#include "FormPieces.h"

using namespace ui;
using looks::rounded;

namespace projectforms {

Element whiteCard(Element content) { return looks::pill(content, Color::white); }

Element nameField(const QString& placeholder, Binding<QString> text, double groundOpacity) {
  return looks::groupedCard(TextField(placeholder, std::move(text)), {.opacity = groundOpacity});
}

Element categoryTiles(const SymbolTable& icons, const std::optional<QString>& selected, const Font& font,
                      std::function<void(const QString&)> tap) {
  const QStringList names = icons.keys();
  return ForEach(
      names, [](const QString& name) { return name; },
      [&](const QString& name) {
        const Element label = VStack(HorizontalAlignment::center,
                                     {SymbolImage(icons.value(name)).foregroundColor(Color::blue).font(font),
                                      Text(name).font(rounded(font))});
        return looks::pill(Button([tap, name] { tap(name); }, label).buttonStyle(ButtonStyle::plain()),
                           selected == name ? Color::blue.opacity(0.2) : Color::systemGroupedBackground);
      });
}

} // namespace projectforms
