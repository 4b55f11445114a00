#include "app/HelpSheetView.h"

#include "controls/Looks.h"
#include "help/HelpView.h"

using namespace ui;

Element HelpSheetView::body() const {
  const DismissAction dismiss = environment().dismiss;
  return VStack({VStack({looks::logo(), Text("Orvel Help").font(looks::rounded(Font::headline))}).padding(),
                 ScrollView(HelpView{showHelpRow.binding(), showAskHuman.binding(),
                                     showOrvelUpdates.binding(), userEmail.binding(),
                                     suggestionMail.binding(), isShowingMailView.binding()}),
                 looks::blueButton(
                     [dismiss] { dismiss(); },
                     Text("Close").foregroundColor(Color::blue).font(looks::rounded(Font::subheadline)))
                     .padding()})
      .frame(FixedFrame{.height = 800});
}
