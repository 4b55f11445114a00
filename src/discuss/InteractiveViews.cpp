#include "discuss/InteractiveViews.h"

#include "discuss/ThingsICanDo.h"

#include "Looks.h"

#include "foundation/Calendar.h"
#include "uikit/UIApplication.h"

using namespace ui;
using namespace discusslooks;

std::optional<InteractiveViews::DateRange> InteractiveViews::DateRange::fromRawValue(const QString& text) {
  for (Case value : allCases)
    if (DateRange(value).rawValue() == text) return DateRange(value);
  return std::nullopt;
}

QString InteractiveViews::DateRange::rawValue() const {
  return QStringLiteral("From ") + ::DateRange(::DateRange::Case(case_)).rawValue();
}

foundation::Date InteractiveViews::DateRange::range(foundation::Date now) const {
  return ::DateRange(::DateRange::Case(case_)).range(now);
}

InteractiveViews::InteractiveViews(std::shared_ptr<InteractiveSessionData> sessionData,
                                   Binding<QString> newQuestion, Binding<std::optional<DiaryEntry>> entry,
                                   QString selectedPersonality, Binding<bool> isWake, Binding<bool> isSignedIn,
                                   Binding<bool> showSignInPopover)
    : userSettings(SettingsManager::shared()->userSettings.shared()), isWake(std::move(isWake)),
      sessionData(std::move(sessionData)), newQuestion(std::move(newQuestion)), entry(std::move(entry)),
      selectedPersonality(std::move(selectedPersonality)),
      entries(AuthorizationManager::shared()->entries.shared()), isSignedIn(std::move(isSignedIn)),
      showSignInPopover(std::move(showSignInPopover)) {}

QString InteractiveViews::greetingBasedOnTime() const {
  const int hour = foundation::Calendar::current().component(foundation::Calendar::Component::hour,
                                                             foundation::Date::now());
  if (hour >= 5 && hour < 12) return QStringLiteral("Good morning");
  if (hour >= 12 && hour < 18) return QStringLiteral("Good afternoon");
  return QStringLiteral("Good evening");
}

void InteractiveViews::handleButtonPress(const QString& label) const {
  newQuestion.set(label + u' ' + newQuestion.get());
  showInitialButtons.set(false);
}

void InteractiveViews::openOnlyOneSection(int section) const {
  isAssistantMenuExpanded.set(section == assistantMenu);
  isChatOpen.set(section == chat);
  isThingsExpanded.set(section == suggestedPrompts);
  isProfileOpen.set(section == profile);
}

void InteractiveViews::hideKeyboard() const {
  uikit::UIApplication::shared().sendAction(uikit::UIResponderAction::resignFirstResponder, nullptr, nullptr,
                                            nullptr);
}

const QStringList& InteractiveViews::topicRows() const {
  return listsCache->topicsWithEntries(entries.shared(), iconProvider->categoryIcons.keys(),
                                       selectedDateRange->range());
}

const QStringList& InteractiveViews::projectRows() const {
  return listsCache->projectNames(entries.shared(), *isShowArchives);
}

namespace {

// A card's header: symbol and title, blue while the card is open, gray while
// it is closed.
Element sectionHeader(const QString& symbol, const QString& title, bool open, bool symbolKeepsDefaultFont) {
  const Color tint = open ? Color::blue : Color::gray;
  Element image = SymbolImage(symbol).foregroundColor(tint);
  if (!symbolKeepsDefaultFont) image = image.font(Font::subheadline);
  return HStack({image, Text(title).font(Font::subheadline.design(FontDesign::rounded)).foregroundColor(tint)});
}

// The header row of a card: a button that opens it while it is closed and
// does nothing while it is open.
Element headerRow(const Element& header, std::function<void()> open) {
  return HStack({plainButton(std::move(open), header), Spacer()});
}

} // namespace

Element InteractiveViews::menuCard() const {
  const InteractiveViews self = *this;
  if (!*isAssistantMenuExpanded)
    return card(headerRow(sectionHeader("fireworks", "Orvel Discuss", false, false),
                          [self] { self.openOnlyOneSection(assistantMenu); }));
  return card(VStack({headerRow(sectionHeader("fireworks", "Orvel Discuss", true, false), {}),
                      Text("Select Journals or Projects")
                          .font(Font::headline.design(FontDesign::rounded))
                          .foregroundColor(Color::gray)
                          .padding(top, 10)
                          .padding(bottom, -10),
                      AssistantMenu(), Spacer()})
                  .frame(FlexibleFrame{.maxHeight = infinity}));
}

Element InteractiveViews::chatCard() const {
  const InteractiveViews self = *this;
  if (!*isChatOpen)
    return card(headerRow(sectionHeader("wake", "Chat with Orvel", false, false),
                          [self] { self.openOnlyOneSection(chat); }));
  const bool phone = idiom.get() == Idiom::phone;
  Element editor = phone ? chatTextEditorView().onTapGesture([self] {
    self.isPresentingSheetiPhone.set(true);
    self.isTextEditorFocusediPhone.set(true);
  })
                         : chatTextEditorView().padding(horizontalEdges, 2.5);
  struct EditorSheet {
    InteractiveViews screen;
    Element body() const { return screen.chatTextEditorView(); }
  };
  return card(VStack({headerRow(sectionHeader("wake", "Chat with Orvel", true, true), {}),
                      transcriptScrollView().padding(horizontalEdges, 2.5),
                      VStack({editor}).sheet(
                          isPresentingSheetiPhone.binding(), [self] { return EditorSheet{self}; },
                          SheetOptions{.detents = {PresentationDetent::medium}})}));
}

Element InteractiveViews::promptsCard() const {
  const InteractiveViews self = *this;
  const auto header = [](bool open) {
    const Color tint = open ? Color::blue : Color::gray;
    Element image = SymbolImage("star.bubble.fill").foregroundColor(tint);
    if (!open) image = image.font(Font::subheadline);
    return HStack({image,
                   Text("Useful Prompts").font(Font::subheadline.design(FontDesign::rounded)).foregroundColor(tint),
                   Spacer()});
  };
  if (!*isThingsExpanded)
    return card(plainButton([self] { self.openOnlyOneSection(suggestedPrompts); }, header(false)));
  const ThingsICanDo grid{
      [self](const QString& message, std::optional<foundation::Date> date, Period period,
             const std::optional<DiaryEntry>& forEntry) { self.sendMessage(message, date, period, forEntry); },
      entry,
      [self](const QString& message) { self.sendThingsMessage(message); },
      isSummarizeDiscuss.binding(),
      isExpandedWakeChat.binding(),
      isChatOpen.binding(),
      isAssistantMenuExpanded.binding(),
      isThingsExpanded.binding()};
  return filled(VStack({plainButton({}, header(true)).padding(top, 10).padding(leading, 10),
                        ScrollView(Element(grid)).padding(trailing, 10).padding(leading, 5)}),
                0, groupedFill);
}

Element InteractiveViews::profileCard() const {
  const InteractiveViews self = *this;
  if (!*isProfileOpen)
    return card(headerRow(sectionHeader("person.circle.fill", "Profile", false, false),
                          [self] { self.openOnlyOneSection(profile); }));
  return card(VStack({headerRow(sectionHeader("person.circle.fill", "Profile", true, false), {}),
                      profileContent()}));
}

Element InteractiveViews::body() const {
  const InteractiveViews self = *this;
  const Element cards = VStack({menuCard(), chatCard(), promptsCard(), profileCard()})
                            .frame(FlexibleFrame{.maxHeight = infinity})
                            .alert("Token Limit Reached", tokenManager.binding(&TokenManager::showAlert),
                                   {AlertButton{"OK",
                                                [self] {
                                                  self.tokenManager->showAlert = false;
                                                  self.isLoading.set(false);
                                                },
                                                ButtonRole::none, true}},
                                   "You have reached your monthly limit for Orvel Discuss.")
                            .sheet(showingDeleteConfirmation.binding(), [self] { return self.deletionSheet(); },
                                   SheetOptions{.detents = {PresentationDetent::medium}})
                            .alert("Account Deletion Failed", showDeletionFailure.binding(),
                                   {AlertButton{"OK", {}, ButtonRole::none, true}}, *deletionFailure);
  return failedTurn.attached(cards);
}
