#include "discuss/InteractiveViews.h"

#include "assistant/ChatRequest.h"
#include "assistant/JournalDigests.h"
#include "entrytext/AiConversation.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"

#include <algorithm>

using foundation::logLine;
using foundation::Private;

namespace {

const QString digestQuestion = QStringLiteral("Orvel Discuss activated...");

QString digest(Period period, foundation::Date date, const std::optional<DiaryEntry>& entry) {
  const std::vector<DiaryEntry>& entries = AuthorizationManager::shared()->entries.get();
  switch (period) {
  case Period::log:
    return entry ? entry->text : QStringLiteral("No log selected");
  case Period::day:
    return summarizeEntriesForDay(entries, date);
  case Period::week:
    return summarizeEntriesForWeek(entries, date);
  case Period::month:
    return summarizeEntriesForMonth(entries, date);
  case Period::quarter:
    return summarizeEntriesForQuarter(entries, date);
  case Period::year:
    return summarizeEntriesForYear(entries, date);
  }
  return {};
}

} // namespace

void InteractiveViews::sendMessage(const QString& message, std::optional<foundation::Date> forDate, Period period,
                                   const std::optional<DiaryEntry>& forEntry) const {
  const QString fetched = digest(period, forDate.value_or(foundation::Date::now()), forEntry);
  const QString text = message + QStringLiteral(": ") + fetched;
  logLine("Fetching entries for period: ", caseName(period));
  logLine("Fetched entries: ", Private(fetched));
  logLine("Full message: ", Private(text));
  isLoading.set(true);
  runTurn(text, {.question = digestQuestion, .failureLine = QStringLiteral("Failed to get response from API1.")});
}

void InteractiveViews::sendThingsMessage(const QString& message) const {
  if (message.isEmpty()) return;
  isLoading.set(true);
  runTurn(message, {.question = message,
                    .failureLine = QStringLiteral("Failed to get response from API1."),
                    .storesAlert = false});
}

void InteractiveViews::askQuestion() const { ask(QStringLiteral("Failed to get response from API.")); }

void InteractiveViews::sendButtonPressed() const {
  isKeyboardFocused.set(false);
  ask(QStringLiteral("Failed to get response from API3."));
}

void InteractiveViews::ask(const QString& failureLine) const {
  const QString question = newQuestion.get();
  if (question.isEmpty()) {
    logLine("New question is empty, returning.");
    return;
  }
  isLoading.set(true);
  logLine("Starting API call with question: ", Private(question));
  runTurn(question, {.question = question, .failureLine = failureLine, .isTypedQuestion = true});
}

void InteractiveViews::handleNewQuestion() const {
  const QString question = newQuestion.get();
  if (question.isEmpty()) {
    logLine("New question is empty, returning.");
    return;
  }
  isLoading.set(true);
  logLine("Starting API call with question: ", Private(question));
  runTurn(question, {.question = question,
                     .failureLine = QStringLiteral("Failed to get response from API3."),
                     .isTypedQuestion = true,
                     .queuesCompletion = true});
}

void InteractiveViews::runTurn(const QString& text, const TurnSteps& steps) const {
  const InteractiveViews self = *this;
  const auto finish = [self, steps](bool success, const std::optional<QString>& reply, const QString& query) {
    self.isLoading.set(false);
    if (steps.isTypedQuestion)
      logLine("API call completed with success: ", success,
              ", response: ", reply ? Private(*reply) : Private(QStringLiteral("nil")),
              ", generatedQuery: ", Private(query));
    if (!success || !reply) {
      logLine(steps.failureLine);
      if (steps.isTypedQuestion && reply) logLine("Response content: ", Private(*reply));
      self.failedTurn.show(reply);
      return;
    }
    if (steps.isTypedQuestion && !steps.queuesCompletion) {
      const auto& history = self.sessionData->chatHistory.get();
      logLine("Does history contain response already? ",
              std::ranges::any_of(history, [&](const ChatInteraction& turn) { return turn.response == *reply; }));
    }
    self.appendTurn({steps.question, *reply, foundation::Date::now(), self.searchResults.get()}, query,
                    steps.isTypedQuestion);
    if (steps.isTypedQuestion && self.newQuestion.get() == steps.question) self.newQuestion.set(QString());
  };
  ChatCompletion completion = finish;
  if (steps.queuesCompletion)
    completion = [finish](bool success, const std::optional<QString>& reply, const QString& query) {
      foundation::MainQueue::async([=] { finish(success, reply, query); });
    };
  getRRFollowup(
      *sessionData, text, selectedPersonality,
      [self, steps](const std::vector<SearchResultItem>& hits) {
        if (steps.isTypedQuestion) logLine("Update search results callback");
        self.searchResults.set(hits);
      },
      std::move(completion),
      [self, steps](const QString& message) {
        if (steps.storesAlert) {
          self.alertMessage.set(message);
          self.showAlert.set(true);
        } else {
          logLine("Alert: ", message);
        }
        endRefusedTurn(self.isLoading, *self.tokenManager);
      });
}

void InteractiveViews::appendTurn(ChatInteraction turn, const QString& query, bool logsCount) const {
  const InteractiveViews self = *this;
  foundation::MainQueue::async([self, turn = std::move(turn), query, logsCount] {
    std::vector<ChatInteraction> history = self.sessionData->chatHistory.get();
    history.push_back(turn);
    const size_t count = history.size();
    self.sessionData->chatHistory = std::move(history);
    self.lastApiResponse.set(turn.response);
    if (logsCount) logLine("Chat history after appending: ", qulonglong(count));
    if (!query.isEmpty()) self.generatedWebSearchQuery.set(query);
  });
}

void InteractiveViews::appendResponseToSelectedEntry() const {
  const std::optional<QString> response = lastApiResponse.get();
  if (!response) return;
  if (std::optional<DiaryEntry> selected = entry.get()) {
    selected->text += u'\n' + escapedForTranscript(*response);
    entry.set(selected);
  }
  lastApiResponse.set(std::nullopt);
}
