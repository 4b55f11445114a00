#pragma once
// The suggested prompts: eight categories, each a header over two prompt
// buttons, in two columns of four (`ThingsICanDo`) or in one row
// (`ThingsICanDoHorizontal`, which runs its chat turn itself). A press on a
// header folds its category; a press on a prompt sends the prompt's text and
// switches the Discuss screen to its chat.

#include "assistant/ChatTurnSteps.h"
#include "assistant/InteractiveSessionData.h"
#include "assistant/Period.h"
#include "assistant/SearchResultItem.h"
#include "store/DiaryEntry.h"

#include "foundation/Date.h"
#include "ui/State.h"
#include "ui/Views.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

// One prompt button: its title, what it does and its symbol.
struct PromptButton {
  QString title;
  std::function<void()> action;
  QString symbol;
};

// The Discuss screen's flags that a prompt press writes.
struct PromptFlags {
  ui::Binding<bool> isSummarizeDiscuss;
  ui::Binding<bool> isExpandedWakeChat;
  ui::Binding<bool> isChatOpen;
  ui::Binding<bool> isAssistantMenuExpanded;
  ui::Binding<bool> isThingsExpanded;
};

// The categories' titles and symbols, by index.
const QStringList& promptCategoryTitles();
const QStringList& promptCategorySymbols();

struct ThingsICanDo {
  using SendMessage = std::function<void(const QString&, std::optional<foundation::Date>, Period,
                                         const std::optional<DiaryEntry>&)>;
  SendMessage sendMessage;
  ui::Binding<std::optional<DiaryEntry>> entry;
  std::function<void(const QString&)> sendThingsMessage;
  ui::Binding<bool> isSummarizeDiscuss;
  ui::Binding<bool> isExpandedWakeChat;
  ui::Binding<bool> isChatOpen;
  ui::Binding<bool> isAssistantMenuExpanded;
  ui::Binding<bool> isThingsExpanded;
  ui::State<std::map<int, bool>> expandedStates{};

  ui::Element body() const;
  // The prompt panel of category `index`; "Unknown View" outside 0 to 7.
  ui::Element contentView(int index) const;
  ui::Element buttonsView(const std::vector<PromptButton>& buttons) const;
  // Two panels built like the categories' that no category shows.
  ui::Element HelpView() const;
  ui::Element mindfulnessView() const;
};

struct ThingsICanDoHorizontal {
  ThingsICanDoHorizontal(std::optional<DiaryEntry> entry, ui::Binding<bool> isSummarizeDiscuss,
                         ui::Binding<bool> isExpandedWakeChat, ui::Binding<bool> isChatOpen,
                         ui::Binding<bool> isAssistantMenuExpanded, ui::Binding<bool> isThingsExpanded,
                         std::shared_ptr<InteractiveSessionData> sessionData);

  QString selectedPersonality = QStringLiteral("Formal");
  ui::State<std::optional<DiaryEntry>> entry;
  ui::Binding<bool> isSummarizeDiscuss;
  ui::Binding<bool> isExpandedWakeChat;
  ui::Binding<bool> isChatOpen;
  ui::Binding<bool> isAssistantMenuExpanded;
  ui::Binding<bool> isThingsExpanded;
  ui::State<std::map<int, bool>> expandedStates{};
  ui::State<bool> isLoading{false};
  ui::ObservedObject<InteractiveSessionData> sessionData;
  ui::State<std::vector<SearchResultItem>> searchResults{};
  ui::State<std::optional<QString>> lastApiResponse{std::nullopt};
  FailedTurnAlert failedTurn;

  ui::Element body() const;
  ui::Element contentView(int index) const;
  ui::Element buttonsView(const std::vector<PromptButton>& buttons) const;
  void sendThingsMessage(const QString& message) const;
  void appendResponseToSelectedEntry() const;
};
