#pragma once
// The compact AI chat inside the entry's text editor: the guided-mode picker,
// the conversation as bubbles, the question field with its send button and
// "Exit and Add to Orvel", which writes the conversation into the editing
// text. Each appearance starts a fresh conversation; a reply that comes after
// its conversation ended (written back, hidden, shown anew) is dropped.

#include "assistant/ChatTurnSteps.h"
#include "assistant/InteractiveSessionData.h"
#include "assistant/JournalItem.h"
#include "assistant/TokenManager.h"

#include "ui/State.h"
#include "ui/Views.h"

#include <optional>

struct InteractiveViewsMini {
  ui::ObservedObject<InteractiveSessionData> sessionData;
  ui::Binding<QString> editingText;
  ui::Binding<QString> newQuestion;
  QString selectedPersonality;
  ui::Binding<bool> isAiOn;
  ui::Binding<double> textEditorHeight;
  ui::Binding<std::optional<JournalItem>> selectedTop;
  ui::Binding<std::optional<JournalItem>> selectedSub;
  ui::Binding<bool> modeChosen;

  ui::ObservedObject<TokenManager> tokenManager{TokenManager::shared()};
  ui::State<QString> username{};
  ui::State<bool> isUsernamePopoverPresented{false};
  ui::State<QString> tempUsername{};
  ui::State<QString> usernameError{};
  ui::FocusState<bool> isKeyboardFocused{false};
  ui::State<bool> isLoading{false};
  ui::State<std::vector<SearchResultItem>> searchResults{};
  ui::State<bool> journalingMode{false};
  ui::State<bool> detoxifiMode{false};
  ui::State<bool> creativeMode{false};
  ui::State<bool> planAnalyzeMode{false};
  ui::State<bool> emotionMode{false};
  // Counts the conversations of this view; a reply of an earlier one is dropped.
  ui::State<int> conversation{0};
  FailedTurnAlert failedTurn{};

  ui::Element body() const;

  void appear() const;
  void saveUsername() const;
  void askQuestion() const;
  // Sends when the new value ends in a line feed, without its trailing ones.
  void questionChanged(const QString& question) const;
  void writeBack() const;
  void handleSelectedMode(const JournalItem& item) const;
  void startGenericPrompt(const JournalItem& parent, const JournalItem& child) const;
  // The editing text's addition: one block per set mode flag, then the label lines.
  QString conversationText() const;

private:
  ui::Element chatArea() const;
  ui::Element turnView(const ChatInteraction& turn) const;
  ui::Element chatTextEditorView() const;
  ui::Element journalHierarchyView() const;
  void endConversation() const;
  // A turn of the conversation now open, its reply appended to the history.
  void runTurn(TurnRequest turn) const;
};
