#include "discuss/InteractiveViews.h"

#include "Looks.h"

using namespace ui;
using namespace discusslooks;

Element InteractiveViews::AssistantMenu() const {
  const InteractiveViews self = *this;
  const auto flavorButton = [self](const QString& symbol, const QString& title, Flavor flavor) {
    return HStack({looks::blueButton(
        [self, flavor] {
          self.selectedFlavor.set(flavor);
          self.isChatOpen.set(false);
        },
        VStack({looks::blueSymbol(symbol, Font::title3),
                Text(title).font(rounded.weight(FontWeight::regular)).foregroundColor(Color::blue)})
            .frame(FixedFrame{.height = 40})
            .frame(FlexibleFrame{.maxWidth = infinity}))});
  };
  const Element chooser = VStack({HStack({HStack({flavorButton("leaf", "Journals", Flavor::topic),
                                                   flavorButton("list.bullet.clipboard", "Projects", Flavor::project)})})
                                      .padding(top, 10)});
  const Element note = looks::pillOverWhite(
      VStack({HStack({SymbolImage("lock").font(Font::title3).foregroundColor(Color::black),
                      Text("Orvel Security").font(Font::title3).foregroundColor(Color::gray)}),
              HStack({Text("This will securely send specific Journals/Projects you choose to ChatGPT4o Mini; OpenAI "
                           "will not use your data for training their model. This is required to deliver the "
                           "service and fully activate Orvel Discuss.")
                          .font(Font::subheadline.design(FontDesign::rounded)),
                      Spacer()})}),
      groupedFill);
  const Element panel =
      VStack({ScrollView(VStack({*selectedFlavor == Flavor::topic ? TopicPick() : ProjectPick()}).padding(trailing, 10)),
              Spacer(), note});
  const std::optional<QString> topic = selectedTopic.get();
  const Element back = HStack({looks::pillOverWhite(plainButton(
                                          [self] {
                                            self.selectedFlavor.set(Flavor::blankName);
                                            self.selectIsMade.set(false);
                                            self.selectedTopic.set(QString());
                                            self.AssistantChooseWhat.set(true);
                                          },
                                          HStack({SymbolImage("chevron.left")
                                                      .foregroundColor(Color::blue)
                                                      .font(Font::title3)})),
                                      Color::systemGroupedBackground),
                               Spacer()});
  const Element chosen = VStack(
      {HStack({back, If(topic.has_value(),
                        HStack({SymbolImage(iconProvider->categoryIcons.value(topic.value_or(QString())))
                                    .foregroundColor(Color::blue),
                                Text(topic.value_or(QString())).font(rounded)}))})});
  return VStack({If(*selectedFlavor == Flavor::blankName, chooser), If(*selectedFlavor != Flavor::blankName, panel),
                 If(*selectIsMade, chosen)});
}
