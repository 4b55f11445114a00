#include "assistant/ChatTurnSteps.h"

#include "assistant/ChatRequest.h"
#include "store/SettingsManager.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"

#include <algorithm>

using namespace ui;
using foundation::logLine;
using foundation::Private;

void endRefusedTurn(const State<bool>& isLoading, TokenManager& tokenManager) {
  isLoading.set(false);
  if (!tokenManager.showAlert.get()) tokenManager.showAlert = true;
}

void FailedTurnAlert::show(const std::optional<QString>& response) const {
  responseText.set(response.value_or(QString()));
  isPresented.set(true);
}

Element FailedTurnAlert::attached(const Element& view) const {
  return view.alert("Orvel AI did not answer", isPresented.binding(),
                    {AlertButton{"OK", {}, ButtonRole::none, true}}, *responseText);
}

std::optional<QString> questionEndedByLineFeed(const QString& value) {
  if (!value.endsWith('\n')) return std::nullopt;
  qsizetype length = value.size();
  while (length > 0 && value[length - 1] == '\n') --length;
  return value.left(length);
}

std::optional<QString> beginTypedQuestion(const Binding<QString>& newQuestion, const State<bool>& isLoading) {
  const QString question = newQuestion.get();
  if (question.isEmpty()) {
    logLine("New question is empty, returning.");
    return std::nullopt;
  }
  isLoading.set(true);
  logLine("Starting API call with question: ", Private(question));
  return question;
}

void runChatTurn(const ChatTurnView& view, TurnRequest turn) {
  const auto finish = [view, turn](bool success, const std::optional<QString>& reply, const QString& query) {
    if (turn.isCurrent && !turn.isCurrent()) {
      logLine("Chat reply dropped: its conversation has ended.");
      return;
    }
    view.isLoading.set(false);
    if (turn.logsOutcome)
      logLine("API call completed with success: ", success,
              ", response: ", reply ? Private(*reply) : Private(QStringLiteral("nil")),
              ", generatedQuery: ", Private(query));
    if (!success || !reply) {
      logLine(turn.failureLine);
      if (turn.logsOutcome && reply) logLine("Response content: ", Private(*reply));
      view.failedTurn.show(reply);
      return;
    }
    if (turn.logsRepeat) {
      const auto& history = view.sessionData->chatHistory.get();
      logLine("Does history contain response already? ",
              std::ranges::any_of(
                  history, [&](const ChatInteraction& earlier) { return earlier.response == *reply; }));
    }
    if (turn.answered)
      turn.answered({turn.question, *reply, foundation::Date::now(), view.searchResults.get()}, query);
    if (turn.editor && turn.editor->get() == turn.question) turn.editor->set(QString());
  };
  ChatCompletion completion = finish;
  if (turn.queuesCompletion)
    completion = [finish](bool success, const std::optional<QString>& reply, const QString& query) {
      foundation::MainQueue::async([=] { finish(success, reply, query); });
    };
  getRRFollowup(
      *view.sessionData, turn.text, view.personality,
      [view, logs = turn.logsOutcome](const std::vector<SearchResultItem>& hits) {
        if (logs) logLine("Update search results callback");
        view.searchResults.set(hits);
      },
      std::move(completion),
      [view, refused = turn.refused](const QString& message) {
        if (refused) refused(message);
        endRefusedTurn(view.isLoading, *view.tokenManager);
      });
}

void appendChatTurn(std::shared_ptr<InteractiveSessionData> session, ChatInteraction turn,
                    std::function<void(size_t count)> appended) {
  foundation::MainQueue::async(
      [session = std::move(session), turn = std::move(turn), appended = std::move(appended)] {
        std::vector<ChatInteraction> history = session->chatHistory.get();
        history.push_back(turn);
        const size_t count = history.size();
        session->chatHistory = std::move(history);
        if (appended) appended(count);
      });
}

bool storeUsername(const QString& name) {
  const auto& manager = SettingsManager::shared();
  UserSettings profile = manager->load();
  profile.username = name;
  manager->save(profile);
  return manager->load().username == name;
}

Element UsernamePopover::body() const {
  const QString error = usernameError.get();
  return VStack({Text("Enter Username").font(Font::headline).padding(),
                 TextField("Username", tempUsername).textFieldStyle(TextFieldStyle::roundedBorder).padding(),
                 If(!error.isEmpty(), Text(error).foregroundColor(Color::red)),
                 Button(save, Text("Save")
                                  .padding()
                                  .background(Color::blue)
                                  .foregroundColor(Color::white)
                                  .cornerRadius(8))
                     .padding()})
      .frame(FixedFrame{300, 200})
      .padding();
}
