#pragma once
// The column in which the user writes an entry's text. It shows the user's
// lines in a text field and keeps the entry's reference lines aside, so they
// can be neither seen nor damaged; the editor screen owns every value it
// edits and alone saves. A bar at the top holds the AI slot (the AI options
// for a topic entry that has not used AI, a notice that AI was used once it
// has) and the magnifier. While the AI switch is on and the user is signed in
// the compact AI chat takes the text field's place; while it is on and the
// user is signed out a progress indicator takes the whole column's, and the
// sign-in sheet asks the user to sign in. A text of more than 100,000
// characters is shown read-only, its beginning only, under a notice.

#include "assistant/InteractiveSessionData.h"
#include "assistant/JournalItem.h"
#include "auth/AuthorizationAppleIDProvider.h"
#include "entrytext/EntryText.h"
#include "ui/Views.h"

#include <optional>

// What the bar shows beside the magnifier, from the entry's full text.
enum class AiSlot { none, options, aiUsed };
AiSlot aiSlotFor(const QString& text);

// The split the editor shows: that of the entry-text rules, without empty
// lines at the end of the user's lines (the rules' join adds one, and a save
// trims them), so text typed at the end of an entry follows its last line.
SplitEntryText splitForEditor(const QString& text, const QString& extractedReferences);

// The split as the column comes on screen: the reference lines of `text`
// join `extractedReferences`, and the user's lines of `text` are taken only
// while `editingText` is empty, so what was typed since the last save stays.
SplitEntryText splitForColumn(const QString& text, const QString& editingText, const QString& extractedReferences);

struct TextEditorView {
  ui::Binding<bool> showTextBox; // accepted from the editor screen, not read
  ui::Binding<QString> text;
  ui::Binding<QString> editingText;
  ui::Binding<bool> isMagnified;
  ui::Binding<double> textEditorHeight;
  ui::Binding<double> fontSize;
  ui::Binding<bool> isPresentingSheet; // accepted, not read
  ui::Binding<bool> setCover;
  ui::Binding<QString> extractedReferences;
  ui::Binding<bool> isSignedIn;
  ui::StateObject<InteractiveSessionData> interactiveSession{};
  ui::State<QString> newQuestion{};
  ui::State<bool> showSignInPopover{false};
  ui::Binding<bool> isAiOn;
  ui::Binding<std::optional<JournalItem>> selectedTop;
  ui::Binding<std::optional<JournalItem>> selectedSub;
  ui::Binding<std::optional<JournalItem>> selectedSubSub;    // accepted, not read
  ui::Binding<std::optional<JournalItem>> selectedSubSubSub; // accepted, not read
  ui::Binding<bool> modeChosen;
  ui::Binding<bool> AiUsed;
  ui::Binding<bool> isLoadingSave;
  ui::Binding<bool> aiHelp;

  ui::Element body() const;

  // Splits the entry's full text into `editingText` and `extractedReferences`
  // (see splitForColumn).
  void updateEditingText(const QString& from) const;
  // Tall (550) or normal (300).
  void toggleMagnifier() const;
  // The sign-in sheet's outcomes.
  void signInCompleted(const foundation::Result<auth::AuthorizationAppleIDCredential>& result) const;
  void closeSignIn() const;

private:
  ui::Element editorColumn() const;
  ui::Element topBar() const;
  ui::Element aiSlot() const;
  ui::Element aiUsedIndicator() const;
  ui::Element aiUsedNotice() const;
  ui::Element magnifierButton() const;
  ui::Element textArea() const;
  ui::Element compactChat() const;
  ui::Element signInSheet() const;
  ui::Element signInPopoverContent() const;
};
