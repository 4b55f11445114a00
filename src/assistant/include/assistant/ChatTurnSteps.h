#pragma once
// Steps that every AI chat view takes the same way: the end of a refused
// turn, the alert of a failed one, the question a trailing line feed sends,
// and the popover that asks for the user's name.

#include "assistant/TokenManager.h"
#include "store/SettingsManager.h"

#include "ui/State.h"
#include "ui/Views.h"

#include <functional>
#include <optional>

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
