#include "assistant/ButtonGrid.h"

#include "controls/Looks.h"
#include "foundation/Log.h"

using namespace ui;

namespace {

Element modeButton(const JournalItem& item, const std::function<void(const JournalItem&)>& action) {
  return looks::pillOverWhite(
             Button(
                 [action, item] { action(item); },
                 HStack({SymbolImage(item.symbol).foregroundColor(Color::gray).font(Font::headline),
                         Text(item.title).foregroundColor(Color::gray).font(looks::rounded(Font::headline))}))
                 .buttonStyle(ButtonStyle::plain()),
             looks::uiColor(item.color).opacity(0.2))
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

Element ButtonGrid::body() const { return grid(items, action); }

Element ButtonGridTwo::body() const {
  const auto pressed = action;
  return grid(items, [pressed](const JournalItem& item) {
    foundation::logLine("ButtonGridTwo pressed: ", item.title);
    pressed(item);
  });
}
