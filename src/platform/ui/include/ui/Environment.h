#pragma once
// Values a view inherits from its ancestors: font, foreground colour, enabled
// state, line limit, the dismiss action of the enclosing presentation, the
// device idiom, the text size, the button style and the environment objects
// by type.

#include "ui/Color.h"
#include "ui/Font.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>

namespace ui {

enum class Idiom { mac, pad, phone };

struct ButtonStyle;

// Closes the presentation that holds the view; does nothing outside one.
struct DismissAction {
  std::function<void()> action;
  void operator()() const {
    if (action) action();
  }
};

// How the lines of a text of several lines sit within its frame.
enum class TextAlignment { leading, center, trailing };

// How a text field draws its surround: the platform's own frame, or a white
// field in a thin rounded border.
enum class TextFieldStyle { automatic, roundedBorder };

struct EnvironmentValues {
  std::optional<Font> font;
  std::optional<Color> foregroundColor;
  std::optional<Color> tint;
  bool isEnabled = true;
  std::optional<int> lineLimit;
  TextAlignment multilineTextAlignment = TextAlignment::leading;
  DismissAction dismiss;
  Idiom idiom = Idiom::mac;
  ContentSizeCategory sizeCategory = ContentSizeCategory::large;
  std::shared_ptr<const ButtonStyle> buttonStyle;
  TextFieldStyle textFieldStyle = TextFieldStyle::automatic;
  std::function<void()> submit;
  std::map<std::type_index, std::shared_ptr<void>> objects;

  const Font& resolvedFont() const { return font ? *font : Font::body; }
};

// The environment of the view whose body is being evaluated (defaults
// outside an evaluation).
const EnvironmentValues& environment();

} // namespace ui
