#include "discuss/CustomAlertInteractive.h"

#include "controls/Looks.h"

using namespace ui;

namespace {

Element dialogButton(const QString& title, std::function<void()> action) {
  return HStack({Button(std::move(action), Text(title))
                     .buttonStyle(ButtonStyle::plain())
                     .foregroundColor(Color::blue)
                     .padding(5)
                     .background(ZStack({Color::white, Color::systemGroupedBackground}))
                     .cornerRadius(15)});
}

} // namespace

Element CustomAlertInteractive::body() const {
  const CustomAlertInteractive self = *this;
  const Element texts = VStack(
      HorizontalAlignment::leading,
      {ScrollView(
          VStack({Text("Orvel Discuss is powered by ChatGPT4o Mini, a private API that does not train on your data."),
                  Text("If you consent, Orvel will anonymously send all entries related to the chosen topic and "
                       "date range to the ChatGPT4o Mini API."),
                  Text("This will also include any conversation you engage with in Orvel Discuss in order to "
                       "provide the service")
                      .bold(),
                  Text("Visit ChatGPT's privacy page for more details.").foregroundColor(Color::blue)})
              .padding(trailing))});
  return VStack({looks::logo(),
                 Text("Privacy Policy").font(Font::headline),
                 texts.frame(FlexibleFrame{.maxWidth = 300})
                     .padding(5)
                     .background(Color::blue.opacity(0.1))
                     .cornerRadius(15)
                     .padding(),
                 HStack({dialogButton("Cancel", [self] { self.showAlertInteractive.set(false); }).padding(trailing),
                         dialogButton("Okay", [self] {
                           self.showAlertInteractive.set(false);
                           self.AssistantChooseWhat.set(false);
                           self.selectIsMade.set(true);
                           if (self.onOkay) self.onOkay();
                         })})})
      .padding()
      .background(Color::white)
      .cornerRadius(10);
}
