#include "help/ProvideFeedback.h"

#include "help/FeedbackForm.h"

#include "controls/Looks.h"

using namespace ui;
using looks::rounded;

namespace {

// "Close" and "OK": blue on a white pill.
Element whitePillButton(const QString& title, const Font& font, std::function<void()> action) {
  return Button(std::move(action),
                looks::pillOverWhite(Text(title).foregroundColor(Color::blue).font(rounded(font)),
                                     Color::white.opacity(0.3)))
      .buttonStyle(ButtonStyle::plain());
}

} // namespace

Element ProvideFeedback::body() const {
  const ProvideFeedback self = *this;
  const Binding<bool> shown = showProvideFeedback;
  return VStack(
      {Button(
           [shown] { shown.set(!shown.get()); },
           HStack({SymbolImage("rectangle.3.group.bubble.fill")
                       .foregroundColor(Color::blue)
                       .font(Font::subheadline),
                   Text("Provide Feedback").foregroundColor(Color::blue).font(rounded(Font::subheadline))}))
           .buttonStyle(ButtonStyle::plain())
           .sheet(shown, [self] { return self.sheet(); })});
}

Element ProvideFeedback::sheet() const {
  // The grouped background reaches every edge of the sheet.
  return VStack({If(showFeedbackForm.get(), formState(), thankYouState())})
      .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity})
      .background(Element(Color::systemGroupedBackground));
}

Element ProvideFeedback::formState() const {
  const Binding<bool> shown = showProvideFeedback;
  return VStack(
      {HStack({Spacer(), whitePillButton("Close", Font::subheadline, [shown] { shown.set(false); })})
           .padding(),
       VStack({looks::logo(), Text("Provide Feedback").font(rounded(Font::headline))}).padding(Edge::top, 10),
       Element(FeedbackForm{.showFeedbackForm = showFeedbackForm.binding()}).padding()});
}

Element ProvideFeedback::thankYouState() const {
  const Binding<bool> shown = showProvideFeedback;
  const State<bool> form = showFeedbackForm;
  return VStack({VStack({looks::logo(), Text("Thank you for your feedback!").font(rounded(Font::headline)),
                         Text("We'll respond asap.").font(rounded(Font::body))})
                     .padding(Edge::top, 10),
                 HStack({whitePillButton("OK", Font::body, [shown, form] {
                   shown.set(false);
                   form.set(true);
                 })})});
}
