#pragma once
// The Discuss screen, the AI panel of the right column: the user picks
// journals by topic (or all topics) and a period, or a project; after their
// consent the matching entries, and for a project the open reminders of its
// task lists, go as one analysis prompt to the chat service. Follow-up
// questions, ready-made prompts, the profile, the token balance and the
// deletion of the allowance record complete it. Four cards: the assistant
// menu, the chat, the suggested prompts and the profile.
//
// Main thread only. Callbacks of the chat service and the reminder store come
// on the main queue and capture state handles, never the view.

#include "discuss/DiscussLists.h"

#include "assistant/ChatTurnSteps.h"
#include "assistant/InteractiveSessionData.h"
#include "assistant/Period.h"
#include "assistant/SearchResultItem.h"
#include "assistant/TokenManager.h"
#include "entrytext/TopicBlock.h"
#include "eventkit/Calendar.h"
#include "eventkit/EventStore.h"
#include "eventkit/Reminder.h"
#include "store/AuthorizationManager.h"
#include "store/DateRange.h"
#include "store/DiaryEntry.h"
#include "store/SettingsManager.h"
#include "store/UserSettings.h"
#include "topics/IconProvider.h"

#include "foundation/NotificationCenter.h"
#include "ui/State.h"
#include "ui/Views.h"

#include <QString>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

struct InteractiveViews {
  // What the assistant menu is about: nothing chosen yet, a project or a topic.
  using Flavor = EntryFlavor;

  // The period of the entries to discuss, shown as "From Past Week" and so on;
  // it starts `range` and ends now.
  class DateRange {
  public:
    enum Case { pastWeek, pastMonth, pastThreeMonths, pastYear };
    static constexpr std::array<Case, 4> allCases{pastWeek, pastMonth, pastThreeMonths, pastYear};

    constexpr DateRange(Case value = pastWeek) : case_(value) {}
    static std::optional<DateRange> fromRawValue(const QString& text);
    constexpr Case value() const { return case_; }
    QString rawValue() const; // also the display text
    foundation::Date range(foundation::Date now = foundation::Date::now()) const;
    constexpr bool operator==(const DateRange&) const = default;

  private:
    Case case_;
  };

  // A row that waits for the consent dialog's "Okay".
  struct PendingChoice {
    enum class Kind { topic, allTopics, project } kind;
    QString name;
    bool operator==(const PendingChoice&) const = default;
  };

  // The openers of the cards, as `openOnlyOneSection` numbers them.
  enum Section { assistantMenu = 1, chat = 2, suggestedPrompts = 3, profile = 4 };

  InteractiveViews(std::shared_ptr<InteractiveSessionData> sessionData, ui::Binding<QString> newQuestion,
                   ui::Binding<std::optional<DiaryEntry>> entry, QString selectedPersonality,
                   ui::Binding<bool> isWake, ui::Binding<bool> isSignedIn, ui::Binding<bool> showSignInPopover);

  ui::State<bool> showingDeleteConfirmation{false};
  ui::State<bool> isPresentingSheetiPhone{false};
  ui::State<bool> isTextEditorFocusediPhone{false};
  ui::State<bool> isSummarizeDiscuss{true};
  ui::State<bool> isTokensLeft{false};
  ui::State<bool> showingSettings{false};
  ui::State<UserSettings> userSettings;
  ui::State<bool> isExpandedSet{true};
  ui::State<bool> isProfileOpen{false};
  ui::State<bool> isAssistantMenuExpanded{true};
  ui::State<bool> isUsernamePopoverPresented{false};
  ui::State<QString> tempUsername{};
  ui::State<QString> usernameError{};
  ui::ObservedObject<TokenManager> tokenManager{TokenManager::shared()};
  ui::State<Flavor> selectedFlavor{Flavor::blankName};
  ui::State<bool> isChatOpen{false};
  ui::State<bool> showAlert{false};
  ui::State<QString> alertMessage{};
  ui::State<std::optional<QString>> selectedTopic{std::nullopt};
  ui::Binding<bool> isWake;
  ui::State<bool> selectIsMade{false};
  ui::ObservedObject<InteractiveSessionData> sessionData;
  ui::Binding<QString> newQuestion;
  ui::Binding<std::optional<DiaryEntry>> entry;
  ui::State<bool> isLoading{false};
  QString selectedPersonality;
  ui::State<QString> username{};
  ui::State<bool> showInitialButtons{true};
  ui::State<std::vector<SearchResultItem>> searchResults{};
  const IconProvider* iconProvider = &IconProvider::shared();
  ui::State<DateRange> selectedDateRange{DateRange::pastWeek};
  ui::State<bool> orvelDiscussActivated{false};
  ui::State<bool> showAlertInteractive{false};
  // The consent given once holds while the screen lives.
  ui::State<bool> dontAskAgain{false};
  ui::State<std::optional<PendingChoice>> pendingChoice{std::nullopt};
  ui::State<std::vector<DiaryEntry>> entries;
  ui::State<bool> isShowArchives{false};
  ui::State<std::optional<QString>> selectedProject{std::nullopt};
  ui::State<std::vector<eventkit::Calendar>> reminderLists{};
  ui::State<std::map<QString, std::vector<eventkit::ReminderPtr>>> reminders{};
  ui::State<std::set<QString>> selectedListIDs{};
  ui::State<std::optional<QString>> lastApiResponse{std::nullopt};
  ui::Binding<bool> isSignedIn;
  ui::Binding<bool> showSignInPopover;
  ui::State<bool> isThingsExpanded{false};
  ui::State<bool> AssistantChooseWhat{true};
  ui::State<bool> isExpandedWakeChat{true};
  ui::State<QString> generatedWebSearchQuery{};
  ui::FocusState<bool> isKeyboardFocused{false};
  FailedTurnAlert failedTurn;
  // The alert of a deletion of the allowance record that did not succeed.
  ui::State<bool> showDeletionFailure{false};
  ui::State<QString> deletionFailure{};
  // The topic rows and project names of `entries`, read once per list.
  ui::StateObject<DiscussListsCache> listsCache{};
  // The observer of "openSettingsNotification", registered once per screen.
  ui::StateObject<foundation::NotificationCenter::Observer> openSettingsObserver{};
  ui::Environment<&ui::EnvironmentValues::idiom> idiom;

  ui::Element body() const;

  // Screen state.
  QString greetingBasedOnTime() const;
  void handleButtonPress(const QString& label) const;
  void openOnlyOneSection(int section) const;
  void hideKeyboard() const;

  // Chat turns.
  void sendMessage(const QString& message, std::optional<foundation::Date> forDate, Period period,
                   const std::optional<DiaryEntry>& forEntry) const;
  void sendThingsMessage(const QString& message) const;
  void askQuestion() const;
  void handleNewQuestion() const;
  void appendResponseToSelectedEntry() const;

  // Topic and project selection.
  void updateEntries() const;
  void chooseTopic(const PendingChoice& choice) const;
  void sendMessagesForSelectedEntries() const;
  void sendProjectMessagesForSelectedEntries() const;
  // The topic rows and the project names of `entries`.
  const QStringList& topicRows() const;
  const QStringList& projectRows() const;

  // Views of the cards.
  ui::Element AssistantMenu() const;
  ui::Element TopicPick() const;
  ui::Element ProjectPick() const;
  ui::Element assistantView() const;
  ui::Element chatTextEditorView() const;
  ui::Element profileContent() const;
  // The message editor's send button: a typed question, sent as `askQuestion` does.
  void sendButtonPressed() const;

  // The transcript's user-name check and the popover's Save.
  void checkUsername() const;
  void saveUsername() const;
  void copyResponse(const QString& response) const;
  void questionChanged(const QString& value) const;
  void confirmDeletion() const;
  void registerOpenSettingsObserver() const;

private:
  ui::Element displayAllTopics() const;
  ui::Element displayAllProjects() const;
  ui::Element consentPopover(const ui::Element& anchor) const;
  ui::Element selectionRow(const ui::Element& label, std::function<void()> action) const;
  ui::Element backRow(const QString& title, std::function<void()> action) const;
  ui::Element tokenBox() const;
  ui::Element deletionSheet() const;
  ui::Element menuCard() const;
  ui::Element chatCard() const;
  // The transcript in its scroll view, which brings the newest turn into sight.
  ui::Element transcriptScrollView() const;
  ui::Element promptsCard() const;
  ui::Element profileCard() const;
  void tapRow(const PendingChoice& choice) const;
  void fetchReminderLists(std::shared_ptr<eventkit::EventStore> store, std::function<void()> completion) const;
  void fetchRemindersForSelectedLists(std::shared_ptr<eventkit::EventStore> store,
                                      std::function<void()> completion) const;
  void composeProjectPrompt() const;
  // How a turn's callbacks differ by the way it started.
  struct TurnSteps {
    QString question;    // recorded with the reply
    QString failureLine; // logged when no reply comes
    bool isTypedQuestion = false; // logs the outcome and empties the editor
    bool queuesCompletion = false;
    bool storesAlert = true; // the refusal text goes to `alertMessage`, else to the log
  };
  void runTurn(const QString& text, const TurnSteps& steps) const;
  void ask(const QString& failureLine) const;
};
