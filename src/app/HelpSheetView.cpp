#include "app/HelpSheetView.h"

#include "controls/LoadingView.h"
#include "help/HelpView.h"

using namespace ui;

Element HelpSheetView::body() const {
  const DismissAction dismiss = environment().dismiss;
  return VStack({
                    VStack({LogoImage(), Text("Orvel Help").font(Font::headline.design(FontDesign::rounded))})
                        .padding(),
                    ScrollView(HelpView{showHelpRow.binding(), showAskHuman.binding(),
                                        showOrvelUpdates.binding(), userEmail.binding(),
                                        suggestionMail.binding(), isShowingMailView.binding()}),
                    HStack({Button([dismiss] { dismiss(); },
                                   Text("Close")
                                       .foregroundColor(Color::blue)
                                       .font(Font::subheadline.design(FontDesign::rounded)))
                                .buttonStyle(ButtonStyle::plain())})
                        .padding(5)
                        .background(Color::blue.opacity(0.2))
                        .background(Color::white)
                        .cornerRadius(15)
                        .padding(),
                })
      .frame(FixedFrame{.height = 800});
}
