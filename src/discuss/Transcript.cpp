#include "discuss/InteractiveViews.h"

#include "Looks.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "uikit/UIPasteboard.h"

#include <algorithm>

using namespace ui;
using namespace discusslooks;
using foundation::logLine;
using foundation::Private;

namespace {

QString turnIdentity(const ChatInteraction& turn) {
  return QString::number(turn.timestamp.timeIntervalSinceReferenceDate(), 'f', 6);
}

Element questionBubble(const QString& question) {
  if (question.contains(QStringLiteral("Orvel Discuss activated...")))
    return VStack({SymbolImage("sparkles").foregroundColor(Color::white),
                   Text("Orvel Discuss Activated").foregroundColor(Color::white)})
        .padding(5)
        .background(Color::blue)
        .cornerRadius(15);
  return Text(question)
      .font(rounded)
      .foregroundColor(Color::white)
      .padding(10)
      .background(Color::blue)
      .cornerRadius(15)
      .padding(bottom, 2)
      .padding(trailing, 5);
}

// The identity of the newest turn's row: ForEach appends the occurrence
// number to an identity seen before (two turns of one timestamp).
QString newestRowIdentity(const std::vector<ChatInteraction>& history) {
  if (history.empty()) return {};
  const QString newest = turnIdentity(history.back());
  const auto earlier = std::count_if(history.begin(), std::prev(history.end()),
                                     [&](const ChatInteraction& turn) { return turnIdentity(turn) == newest; });
  return earlier == 0 ? newest : newest + QLatin1Char('#') + QString::number(earlier);
}

} // namespace

Element InteractiveViews::assistantView() const {
  const InteractiveViews self = *this;
  const Element greeting =
      HStack({HStack({Text("Welcome to Orvel Discuss, powered by private ChatGPT4o mini.").font(rounded), Spacer()})
                  .padding(10)
                  .background(ZStack({Color::white, lightFill}))
                  .cornerRadius(15)
                  .padding(bottom, 2),
              Spacer(0)
                  .onAppear([self] { self.checkUsername(); })
                  .popover(isUsernamePopoverPresented.binding(), [self] {
                    return UsernamePopover{self.tempUsername.binding(), self.usernameError.binding(),
                                           [self] { self.saveUsername(); }};
                  })});
  const auto row = [self](const ChatInteraction& turn) {
    const QString response = turn.response;
    const Element reply = VStack(
        HorizontalAlignment::leading,
        {Text(response).font(rounded).foregroundColor(Color::black).padding(10).background(
             ZStack({Color::white, lightFill})).cornerRadius(15),
         HStack({Spacer(), plainButton([self, response] { self.copyResponse(response); },
                                       SymbolImage("doc.on.clipboard").foregroundColor(Color::blue))
                               .padding(5)
                               .background(Color::white)
                               .cornerRadius(15)
                               .padding(top, -20)})
             .padding(bottom, 2),
         Spacer()});
    return HStack({VStack(HorizontalAlignment::trailing, {HStack({Spacer(), questionBubble(turn.question)}), reply}),
                   Spacer()});
  };
  const Element loading = VStack({Spacer(), ProgressView().tint(Color::blue).scaleEffect(2).padding(), Spacer()})
                              .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity});
  return VStack(HorizontalAlignment::trailing, 8,
                {greeting, ForEach(sessionData->chatHistory.get(), turnIdentity, row), If(*isLoading, loading),
                 Spacer()})
      .frame(FlexibleFrame{.maxHeight = infinity});
}

// The newest turn comes into sight when it arrives and when the chat opens;
// the wheel and the keys scroll back from there.
Element InteractiveViews::transcriptScrollView() const {
  const InteractiveViews self = *this;
  const QString newest = newestRowIdentity(sessionData->chatHistory.get());
  return ScrollViewReader([self, newest](ScrollViewProxy proxy) {
    const auto showNewest = [proxy](const QString& turn) {
      if (!turn.isEmpty()) proxy.scrollTo(turn);
    };
    return ScrollView(self.assistantView().frame(FlexibleFrame{.maxHeight = infinity}))
        .onAppear([showNewest, newest] { showNewest(newest); })
        .onChange<QString>(newest, showNewest);
  });
}

void InteractiveViews::checkUsername() const { showStoredUsernameOrAsk(*this); }

void InteractiveViews::saveUsername() const { saveTypedUsername(*this); }

void InteractiveViews::copyResponse(const QString& response) const {
  uikit::UIPasteboard::general().setString(response);
  logLine("Response copied to clipboard: ", Private(response));
}

void InteractiveViews::questionChanged(const QString& value) const {
  const std::optional<QString> sent = questionEndedByLineFeed(value);
  if (!sent) return;
  newQuestion.set(*sent);
  askQuestion();
  isKeyboardFocused.set(false);
}

Element InteractiveViews::chatTextEditorView() const {
  const InteractiveViews self = *this;
  const bool showsKeyboardBar = idiom.get() != Idiom::mac && *isKeyboardFocused;
  const Element keyboardBar =
      HStack({Spacer(), Button(
                            [self] {
                              self.hideKeyboard();
                              foundation::MainQueue::async([self] { self.isPresentingSheetiPhone.set(false); });
                            },
                            Text("Close").font(Font::subheadline).foregroundColor(Color::blue))});
  const Element editor = TextEditor(newQuestion)
                             .focused(isKeyboardFocused.binding())
                             .background(groupedFill)
                             .frame(FixedFrame{.height = 100})
                             .frame(FlexibleFrame{.maxWidth = infinity})
                             .font(rounded)
                             .cornerRadius(15)
                             .onChange<QString>(newQuestion.get(),
                                                [self](const QString& value) { self.questionChanged(value); });
  const Element send =
      *isLoading ? ProgressView().tint(Color::blue).padding()
                 : HStack({Spacer(), plainButton([self] { self.sendButtonPressed(); },
                                                 Text("Ask Orvel").foregroundColor(Color::blue))
                                         .padding(5)
                                         .background(ZStack({Color::white, lightFill}))
                                         .cornerRadius(15)});
  return VStack({If(showsKeyboardBar, keyboardBar),
                 VStack({editor}).padding(2).background(ZStack({Color::white, groupedFill})).cornerRadius(15), send});
}
