#include "assistant/ButtonGrid.h"

#include "foundation/Log.h"

using namespace ui;

namespace {

Element modeButton(const JournalItem& item, const std::function<void(const JournalItem&)>& action) {
  return Button([action, item] { action(item); },
                HStack({SymbolImage(item.symbol).foregroundColor(Color::gray).font(Font::headline),
                        Text(item.title)
                            .foregroundColor(Color::gray)
                            .font(Font::headline.design(FontDesign::rounded))}))
      .buttonStyle(ButtonStyle::plain())
      .padding(5)
      .background(ZStack({Color::white, uiColor(item.color).opacity(0.2)}))
      .cornerRadius(15)
      .id(item.id);
}

Element grid(const std::vector<JournalItem>& items, const std::function<void(const JournalItem&)>& action) {
  const size_t half = items.size() / 2;
  std::vector<Element> left, right;
  for (size_t i = 0; i < items.size(); ++i) (i < half ? left : right).push_back(modeButton(items[i], action));
  left.push_back(Spacer());
  right.push_back(Spacer());
  return HStack({VStack(HorizontalAlignment::trailing, left), VStack(HorizontalAlignment::leading, right)});
}

} // namespace

Color uiColor(SystemColor color) {
  switch (color) {
  case SystemColor::blue:
    return Color::blue;
  case SystemColor::red:
    return Color::red;
  case SystemColor::orange:
    return Color::orange;
  case SystemColor::green:
    return Color::green;
  case SystemColor::yellow:
    return Color::yellow;
  case SystemColor::clear:
    break;
  }
  return Color::clear;
}

Element ButtonGrid::body() const { return grid(items, action); }

Element ButtonGridTwo::body() const {
  const auto pressed = action;
  return grid(items, [pressed](const JournalItem& item) {
    foundation::logLine("ButtonGridTwo pressed: ", item.title);
    pressed(item);
  });
}
