#include "controls/AiLabels.h"

#include "controls/Looks.h"

#include "entrytext/AiConversation.h"

using namespace ui;

Element AiLabels(const QString& text) {
  struct Badge {
    AiMode mode;
    QStringList symbols;
    Color tint;
  };
  static const std::vector<Badge> badges = {
      {AiMode::guidedJournaling, {"laurel.leading", "laurel.trailing"}, Color::yellow},
      {AiMode::detoxifyRelationships, {"staroflife.circle.fill"}, Color::green},
      {AiMode::creativeWriting, {"paintbrush.pointed.fill"}, Color::orange},
      {AiMode::planAnalyse, {"bolt.badge.clock.fill"}, Color::blue},
      {AiMode::processEmotions, {"bolt.heart.fill"}, Color::red},
  };
  const QList<AiMode> modes = aiModesIn(text);
  std::vector<Element> rows;
  for (const Badge& badge : badges) {
    std::vector<Element> symbols;
    for (const QString& name : badge.symbols)
      symbols.push_back(SymbolImage(name).foregroundColor(Color::gray).font(Font::subheadline));
    // The laurels are pulled together.
    if (symbols.size() == 2) symbols.front() = symbols.front().padding(Edge::trailing, -5);
    rows.push_back(If(modes.contains(badge.mode),
                      HStack({looks::pillOverWhite(HStack(std::move(symbols)), badge.tint.opacity(0.2))})));
  }
  return VStack(std::move(rows));
}
