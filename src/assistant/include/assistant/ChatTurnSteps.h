#pragma once
// Steps that every AI chat view takes the same way: a turn, its append to
// the history and to the entry, the end of a refused turn, the alert of a
// failed one, the question a trailing line feed sends, and the popover that
// asks for the user's name.

#include "assistant/InteractiveSessionData.h"
#include "assistant/SearchResultItem.h"
#include "assistant/TokenManager.h"
#include "entrytext/AiConversation.h"
#include "store/DiaryEntry.h"
#include "store/SettingsManager.h"

#include "ui/State.h"
#include "ui/Views.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A refused turn gets no completion: the waiting ends here, and the allowance
// alert shows even when the manager did not raise it (a charge that could not
// be stored).
void endRefusedTurn(const ui::State<bool>& isLoading, TokenManager& tokenManager);

// The alert "Orvel AI did not answer" with the failed turn's response text.
struct FailedTurnAlert {
  ui::State<bool> isPresented{false};
  ui::State<QString> responseText{};

  void show(const std::optional<QString>& response) const;
  ui::Element attached(const ui::Element& view) const;
};

// What a question edited into `value` sends: the text without its trailing
// line feeds when it ends in one (the shortened value is a change of its own,
// and one still ending in a line feed would send again), else none.
std::optional<QString> questionEndedByLineFeed(const QString& value);

// One chat turn of a view: the text sent, and how this turn differs from
// the view's others.
struct TurnRequest {
  QString text;             // sent to the service
  QString question;         // recorded with the reply
  QString failureLine;      // logged when no reply comes
  bool logsOutcome = false; // a typed question's log lines: the search results, the outcome, a failed reply
  bool logsRepeat = false;  // logs whether the history holds the reply already
  bool queuesCompletion = false; // the reply is handled one main-queue turn after it comes
  // Emptied when it still holds the question once the reply is in.
  std::optional<ui::Binding<QString>> editor = std::nullopt;
  // False once the view has ended the conversation: a reply then is dropped.
  std::function<bool()> isCurrent = {};
  // The refusal's text, before the waiting ends; none: the text is dropped.
  std::function<void(const QString&)> refused = {};
  // A reply, with the search query the service generated.
  std::function<void(ChatInteraction turn, const QString& query)> answered = {};
};

// What every chat view holds for its turns.
struct ChatTurnView {
  std::shared_ptr<InteractiveSessionData> sessionData;
  QString personality;
  ui::State<bool> isLoading;
  ui::State<std::vector<SearchResultItem>> searchResults;
  FailedTurnAlert failedTurn;
  std::shared_ptr<TokenManager> tokenManager;
};

// The question in `newQuestion` as a typed turn begins: none when it is
// empty (logged as such); else the waiting starts, logged with the question.
std::optional<QString> beginTypedQuestion(const ui::Binding<QString>& newQuestion,
                                          const ui::State<bool>& isLoading);

// Sends the turn and waits: a reply goes to `answered`, a failure to the
// view's alert, a refusal ends the waiting with the allowance alert.
void runChatTurn(const ChatTurnView& view, TurnRequest turn);

// Appends `turn` to the history one main-queue turn later, then hands the
// new length to `appended`.
void appendChatTurn(std::shared_ptr<InteractiveSessionData> session, ChatInteraction turn,
                    std::function<void(size_t count)> appended = {});

// Adds the last reply to the entry, on a line of its own and escaped so that
// it cannot pass for a reference line, and forgets it.
template <class EntryHolder>
void appendResponseToEntry(const ui::State<std::optional<QString>>& lastApiResponse,
                           const EntryHolder& entry) {
  const std::optional<QString> response = lastApiResponse.get();
  if (!response) return;
  if (std::optional<DiaryEntry> selected = entry.get()) {
    selected->text += u'\n' + escapedForTranscript(*response);
    entry.set(selected);
  }
  lastApiResponse.set(std::nullopt);
}

// Stores `name` as the profile's user name; false when the settings file then
// does not hold it (it could not be written).
bool storeUsername(const QString& name);

inline const QString usernameNotSaved = QStringLiteral("Your name could not be saved. Please try again.");

// The name steps of a chat view, over its `username`, `tempUsername`,
// `usernameError` and `isUsernamePopoverPresented`: the stored name, or the
// popover that asks for one; and the popover's Save, which keeps the popover
// open with the refusal when the name could not be stored.
template <class ChatView>
void showStoredUsernameOrAsk(const ChatView& view) {
  const UserSettings profile = SettingsManager::shared()->load();
  if (!profile.username.isEmpty())
    view.username.set(profile.username);
  else
    view.isUsernamePopoverPresented.set(true);
}
template <class ChatView>
void saveTypedUsername(const ChatView& view) {
  const QString name = view.tempUsername.get();
  if (name.isEmpty()) return;
  if (!storeUsername(name)) {
    view.usernameError.set(usernameNotSaved);
    return;
  }
  view.usernameError.set(QString());
  view.username.set(name);
  view.isUsernamePopoverPresented.set(false);
}

// The popover's content: "Enter Username", the field, "Save", and the refusal
// of a name that could not be saved under it. A view of its own, so that it
// follows the state it reads.
struct UsernamePopover {
  ui::Binding<QString> tempUsername;
  ui::Binding<QString> usernameError;
  std::function<void()> save;

  ui::Element body() const;
};
