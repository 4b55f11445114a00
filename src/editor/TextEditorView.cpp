#include "editor/TextEditorView.h"

#include "editor/aiOptions.h"

#include "assistant/InteractiveViewsMini.h"
#include "assistant/SignInCompletion.h"
#include "auth/SignInWithAppleButton.h"
#include "controls/Looks.h"
#include "controls/PageSetting.h"
#include "foundation/Log.h"

using namespace ui;
using foundation::logLine;

namespace {

constexpr double normalHeight = 300;
constexpr double tallHeight = 550;

// A longer text is shown read-only and only in part: the text field lays a
// paragraph out whole at every key and every paint, which takes seconds for
// a few hundred thousand characters on one line.
constexpr qsizetype longestEditableText = 100'000;
const QString tooLongNotice = QStringLiteral(
    "This text is longer than 100,000 characters, so only its beginning is shown and it cannot be edited here. "
    "Its title can still be changed.");

const QString aiCodes[] = {QStringLiteral("OrvelGJ"), QStringLiteral("OrvelDR"), QStringLiteral("OrvelCW"),
                           QStringLiteral("OrvelPA"), QStringLiteral("OrvelPE")};

Element filling(Element content) {
  return content.frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity});
}

// A blue title as a plain button, with no pill.
Element blueTextButton(const QString& title, const Font& font, std::function<void()> action) {
  return Button(std::move(action), Text(title).font(font).foregroundColor(Color::blue))
      .buttonStyle(ButtonStyle::plain());
}

// The first `length` characters of `text`, never half of a surrogate pair.
QString beginningOf(const QString& text, qsizetype length) {
  QString beginning = text.left(length);
  if (beginning.size() < text.size() && beginning.back().isHighSurrogate()) beginning.chop(1);
  return beginning;
}

} // namespace

AiSlot aiSlotFor(const QString& text) {
  if (!text.contains(QStringLiteral("Orvel Reference Topic Tags:"))) return AiSlot::none;
  for (const QString& code : aiCodes)
    if (text.contains(code)) return AiSlot::aiUsed;
  return AiSlot::options;
}

SplitEntryText splitForEditor(const QString& text, const QString& extractedReferences) {
  SplitEntryText split = updateEditingText(text, extractedReferences);
  while (split.editingText.endsWith(u'\n')) split.editingText.chop(1);
  return split;
}

SplitEntryText splitForColumn(const QString& text, const QString& editingText, const QString& extractedReferences) {
  if (editingText.isEmpty()) return splitForEditor(text, extractedReferences);
  // The held references first, then those of `text` they lack.
  return {editingText, updateEditingText(extractedReferences, text).extractedReferences};
}

void TextEditorView::updateEditingText(const QString& from) const {
  const SplitEntryText split = splitForColumn(from, editingText.get(), extractedReferences.get());
  editingText.set(split.editingText);
  extractedReferences.set(split.extractedReferences);
}

void TextEditorView::toggleMagnifier() const {
  isMagnified.set(!isMagnified.get());
  textEditorHeight.set(isMagnified.get() ? tallHeight : normalHeight);
}

void TextEditorView::signInCompleted(const foundation::Result<auth::AuthorizationAppleIDCredential>& result) const {
  if (::signInCompleted(result, isSignedIn, showSignInPopover.binding())) textEditorHeight.set(tallHeight);
}

void TextEditorView::closeSignIn() const {
  showSignInPopover.set(false);
  isAiOn.set(false);
  textEditorHeight.set(normalHeight);
}

Element TextEditorView::body() const {
  const TextEditorView self = *this;
  const bool waitsForSignIn = isAiOn.get() && !isSignedIn.get();
  // The switch found on, or turned on, while signed out asks for a sign-in.
  const auto askForSignIn = [self] {
    if (self.isAiOn.get() && !self.isSignedIn.get()) self.showSignInPopover.set(true);
  };
  // Any way of closing the sheet that leaves the user signed out is a Close,
  // so the column never waits behind a closed sheet.
  const Binding<bool> sheetShown([self] { return self.showSignInPopover.get(); },
                                 [self](const bool& shown) {
                                   if (!shown && self.isAiOn.get() && !self.isSignedIn.get())
                                     self.closeSignIn();
                                   else
                                     self.showSignInPopover.set(shown);
                                 });
  return If(waitsForSignIn, filling(ProgressView()).padding(), editorColumn())
      .sheet(sheetShown, [self] { return self.signInSheet(); })
      .onAppear(askForSignIn)
      .onChange<bool>(waitsForSignIn, [askForSignIn](const bool&) { askForSignIn(); });
}

Element TextEditorView::editorColumn() const {
  const TextEditorView self = *this;
  return VStack(HorizontalAlignment::leading, {topBar(), If(isAiOn.get(), compactChat(), textArea())})
      .frame(FlexibleFrame{.minWidth = 220})
      .padding(5)
      .background(Color::white.opacity(0.3))
      .cornerRadius(15)
      .contentShape()
      .onAppear([self] { self.updateEditingText(self.text.get()); });
}

Element TextEditorView::topBar() const {
  return HStack({Spacer(), HStack({aiSlot(), magnifierButton()}).padding(Edge::top, 5)}).padding(Edge::top, -5);
}

Element TextEditorView::aiSlot() const {
  switch (aiSlotFor(text.get())) {
  case AiSlot::options:
    return Element(aiOptions{.isAiOn = isAiOn,
                             .isSignedIn = isSignedIn,
                             .showSignInPopover = showSignInPopover.binding(),
                             .textEditorHeight = textEditorHeight,
                             .isMagnified = isMagnified,
                             .aiHelp = aiHelp})
        .padding(Edge::bottom, 5);
  case AiSlot::aiUsed:
    return aiUsedIndicator();
  case AiSlot::none:
    break;
  }
  return EmptyView();
}

Element TextEditorView::aiUsedIndicator() const {
  const TextEditorView self = *this;
  return HStack({SymbolImage(QStringLiteral("sleep")).foregroundColor(Color::gray).font(Font::subheadline)})
      .padding(5)
      .background(Color::white)
      .cornerRadius(15)
      .padding(Edge::bottom, 5)
      .onTapGesture([self] {
        self.AiUsed.set(true);
        logLine("AiUsed Pressed");
      })
      .sheet(AiUsed, [self] { return self.aiUsedNotice(); });
}

Element TextEditorView::aiUsedNotice() const {
  const Binding<bool> used = AiUsed;
  return VStack(
             HorizontalAlignment::center, 20,
             {HStack({looks::logo(),
                      Text("AI can only be used once per Orvel Entry").font(looks::rounded(Font::headline))}),
              Text("For privacy, you can only use AI once per Orvel; Orvel does not retain past "
                   "conversations. "
                   "However, you can use Orvel Discuss (top right button) to analyse past conversations that "
                   "you "
                   "authorize. To start a new conversation with AI, close this Orvel and create a New Orvel "
                   "and "
                   "select Wake AI as before.")
                  .font(looks::rounded())
                  .padding(Edge::bottom, 5),
              looks::blueButton([used] { used.set(false); },
                                Text("Close").font(looks::rounded()).foregroundColor(Color::blue))})
      .padding();
}

Element TextEditorView::magnifierButton() const {
  const TextEditorView self = *this;
  const QString symbol = isMagnified.get() ? QStringLiteral("minus.magnifyingglass")
                                           : QStringLiteral("plus.magnifyingglass");
  return looks::pill(Button([self] { self.toggleMagnifier(); }, looks::blueSymbol(symbol, Font::subheadline))
                         .buttonStyle(ButtonStyle::plain()),
                     Color::white.opacity(0.3));
}

Element TextEditorView::textArea() const {
  if (isLoadingSave.get()) return filling(ProgressView()).padding();
  const bool tooLong = text.get().size() > longestEditableText;
  const Element field =
      (tooLong ? ReadOnlyTextEditor(beginningOf(editingText.get(), longestEditableText)) : TextEditor(editingText))
          .font(Font::system(fontSize.get(), FontWeight::regular, FontDesign::rounded))
          .foregroundColor(Color::black.opacity(0.8))
          .background(Color::white)
          .clipShape(Shape{ShapeKind::roundedRectangle, 15})
          .padding(10)
          .background(setCover.get() ? Color::white.opacity(0.8) : Color::white)
          .cornerRadius(15)
          .padding(Edge::top, -5);
  if (!tooLong) return field;
  return VStack(HorizontalAlignment::leading,
                {Text(tooLongNotice).font(Font::footnote).foregroundColor(Color::gray).padding(Edge::leading, 10),
                 field});
}

Element TextEditorView::compactChat() const {
  return InteractiveViewsMini{.sessionData = interactiveSession.shared(),
                              .editingText = editingText,
                              .newQuestion = newQuestion.binding(),
                              .selectedPersonality = QStringLiteral("Default"),
                              .isAiOn = isAiOn,
                              .textEditorHeight = textEditorHeight,
                              .selectedTop = selectedTop,
                              .selectedSub = selectedSub,
                              .modeChosen = modeChosen};
}

Element TextEditorView::signInSheet() const {
  const TextEditorView self = *this;
  return VStack({Spacer(), signInPopoverContent(),
                 blueTextButton("Close", Font::caption, [self] { self.closeSignIn(); }).padding(), Spacer()});
}

Element TextEditorView::signInPopoverContent() const {
  const TextEditorView self = *this;
  return VStack({looks::logo().padding(Edge::bottom),
                 SymbolImage(QStringLiteral("lock")).font(Font::title3).foregroundColor(Color::black),
                 HStack({VStack(
                     {Text("Orvel Security").font(Font::title3).foregroundColor(Color::gray),
                      Text("Guided Journaling uses AI. All Orvel's AI features require secure Sign In.")
                          .font(Font::subheadline)
                          .foregroundColor(Color::gray)})}),
                 Spacer(),
                 Element(auth::SignInWithAppleButton{
                             [self](const auto& result) { self.signInCompleted(result); }})
                     .frame(FixedFrame{.width = 180, .height = 45})
                     .padding(),
                 blueTextButton("Privacy Policy", Font::caption, openPrivacyPage)})
      .padding()
      .frame(FixedFrame{.width = 300, .height = 300});
}
