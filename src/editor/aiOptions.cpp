#include "editor/aiOptions.h"

using namespace ui;

Element aiOptions::body() const {
  const Binding<bool> help = aiHelp;
  return VStack({HStack({Toggle("Wake AI", isAiOn).font(Font::subheadline).fixedSize(),
                         Button([help] { help.set(true); },
                                SymbolImage(QStringLiteral("questionmark.circle"))
                                    .foregroundColor(Color::blue)
                                    .font(Font::subheadline))
                             .buttonStyle(ButtonStyle::plain())})
                     .padding(5)
                     .background(Color::white.opacity(0.3))
                     .cornerRadius(15)});
}
