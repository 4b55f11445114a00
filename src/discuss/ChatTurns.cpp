#include "discuss/InteractiveViews.h"

#include "assistant/JournalDigests.h"

#include "foundation/Log.h"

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
  const std::optional<QString> question = beginTypedQuestion(newQuestion, isLoading);
  if (!question) return;
  runTurn(*question, {.question = *question, .failureLine = failureLine, .isTypedQuestion = true});
}

void InteractiveViews::handleNewQuestion() const {
  const std::optional<QString> question = beginTypedQuestion(newQuestion, isLoading);
  if (!question) return;
  runTurn(*question, {.question = *question,
                      .failureLine = QStringLiteral("Failed to get response from API3."),
                      .isTypedQuestion = true,
                      .queuesCompletion = true});
}

void InteractiveViews::runTurn(const QString& text, const TurnSteps& steps) const {
  const InteractiveViews self = *this;
  const bool typed = steps.isTypedQuestion;
  runChatTurn({sessionData.shared(), selectedPersonality, isLoading, searchResults, failedTurn,
               tokenManager.shared()},
              {.text = text,
               .question = steps.question,
               .failureLine = steps.failureLine,
               .logsOutcome = typed,
               .logsRepeat = typed && !steps.queuesCompletion,
               .queuesCompletion = steps.queuesCompletion,
               .editor = typed ? std::optional(newQuestion) : std::nullopt,
               .refused =
                   [self, storesAlert = steps.storesAlert](const QString& message) {
                     if (storesAlert) {
                       self.alertMessage.set(message);
                       self.showAlert.set(true);
                     } else {
                       logLine("Alert: ", message);
                     }
                   },
               .answered =
                   [self, typed](ChatInteraction turn, const QString& query) {
                     const QString response = turn.response;
                     appendChatTurn(self.sessionData.shared(), std::move(turn),
                                    [self, response, query, typed](size_t count) {
                                      self.lastApiResponse.set(response);
                                      if (typed) logLine("Chat history after appending: ", qulonglong(count));
                                      if (!query.isEmpty()) self.generatedWebSearchQuery.set(query);
                                    });
                   }});
}

void InteractiveViews::appendResponseToSelectedEntry() const {
  appendResponseToEntry(lastApiResponse, entry);
}
