#include "discuss/ThingsICanDo.h"

#include "assistant/TokenManager.h"

#include "foundation/Log.h"

#include <array>

using namespace ui;
using foundation::logLine;

namespace {

struct Prompt {
  const char* title;
  const char* symbol;
  const char* text;
};

struct Category {
  const char* title;
  const char* symbol;
  std::array<Prompt, 2> prompts;
};

const std::array<Category, 8> categories{{
    {"How to Orvel", "pencil",
     {{{"Write", "heart", "Help me write a journal."},
       {"Structure", "brain.head.profile", "How can I structure my journal?"}}}},
    {"Set Goals", "flag",
     {{{"Values", "scale.3d", "Help me to set my values in life"},
       {"Purpose", "flag.2.crossed", "Help me to set my Purpose and Mission in life."}}}},
    {"Coach", "person.fill.questionmark",
     {{{"Advise", "lightbulb", "I'm looking for advice on a decision."},
       {"Motivate", "bolt.circle.fill", "I need some motivation right now."}}}},
    {"People", "person.3.fill",
     {{{"Work", "figure.2.circle", "Help me enhance my work relationships."},
       {"Family", "house", "Assist me with family matters."}}}},
    {"Work", "briefcase.fill",
     {{{"Work", "briefcase", "I need career advice."}, {"Network", "briefcase", "I need networking advice."}}}},
    {"Well Being", "cross.case",
     {{{"Physical", "heart", "Give me tips to improve my physical well-being?"},
       {"Mental Health", "brain.head.profile", "How can I improve my psychological well-being?"}}}},
    {"Learn", "book.fill",
     {{{"Tutor", "graduationcap", "I need tutoring assistance."},
       {"Learn", "books.vertical", "I want to learn about further education."}}}},
    {"Entertain", "theatermasks.fill",
     {{{"Make me smile", "face.smiling", "Tell me a joke."},
       {"Bedtime Story", "moon.dust.circle.fill", "Tell me a bedtime story."}}}},
}};

// Panels built like the categories' that no index shows.
const std::array<Prompt, 2> helpPrompts{{{"FAQs", "heart", "Tell me FAQs."},
                                         {"Starting", "brain.head.profile", "Help me get started with logging."}}};
const std::array<Prompt, 2> mindfulnessPrompts{
    {{"Destress", "wind", "Guide me through a destressing exercise."},
     {"Gratitude", "hands.sparkles", "Help me recognize things to be grateful for."}}};

bool isExpanded(const std::map<int, bool>& states, int index) {
  const auto it = states.find(index);
  return it == states.end() || it->second;
}

// A prompt press: the flags in their order around the prompt's own action.
void press(const PromptFlags& flags, const std::function<void()>& action) {
  flags.isSummarizeDiscuss.set(false);
  if (!flags.isExpandedWakeChat.get()) flags.isExpandedWakeChat.set(true);
  action();
  flags.isChatOpen.set(true);
  flags.isAssistantMenuExpanded.set(false);
  flags.isThingsExpanded.set(false);
}

Element promptPanel(const std::vector<PromptButton>& buttons, const PromptFlags& flags) {
  return HStack({LazyVGrid({GridItem::flexible(10)}, 0,
                           {ForEach(
                               buttons, [](const PromptButton& button) { return button.title; },
                               [&flags](const PromptButton& button) {
                                 return Button([flags, action = button.action] { press(flags, action); },
                                               HStack({SymbolImage(button.symbol).foregroundColor(Color::blue),
                                                       Text(button.title)
                                                           .font(Font::subheadline)
                                                           .foregroundColor(Color::blue)}))
                                     .buttonStyle(ButtonStyle::plain())
                                     .padding(5)
                                     .background(Color::systemGroupedBackground)
                                     .clipShape(Shape{ShapeKind::roundedRectangle, 15})
                                     .padding(top | bottom, 5);
                               })})
                     .frame(FlexibleFrame{.maxWidth = infinity})});
}

std::vector<PromptButton> promptButtons(const std::array<Prompt, 2>& prompts,
                                        const std::function<void(const QString&)>& send) {
  std::vector<PromptButton> buttons;
  for (const Prompt& prompt : prompts)
    buttons.push_back({prompt.title, [send, text = QString::fromUtf8(prompt.text)] { send(text); }, prompt.symbol});
  return buttons;
}

Element categoryContent(int index, const std::function<Element(const std::vector<PromptButton>&)>& panel,
                        const std::function<void(const QString&)>& send) {
  if (index < 0 || index >= int(categories.size())) return Text("Unknown View");
  return panel(promptButtons(categories[size_t(index)].prompts, send));
}

// The cell of category `index`: its header button over its prompt panel
// while it is expanded, tinted blue then, grouped grey when folded.
Element cell(int index, const State<std::map<int, bool>>& expandedStates, const Element& content, bool asRow) {
  const bool expanded = isExpanded(*expandedStates, index);
  const Element header = VStack({SymbolImage(promptCategorySymbols()[index]).foregroundColor(Color::blue),
                                 Text(promptCategoryTitles()[index]).foregroundColor(Color::blue)})
                             .frame(FlexibleFrame{.maxWidth = infinity});
  const Element label = VStack(
      {header, If(expanded, VStack({content})
                                .background(Color::white)
                                .clipShape(Shape{ShapeKind::roundedRectangle, 15}))});
  const Element button = Button(
                             [expandedStates, index] {
                               std::map<int, bool> states = *expandedStates;
                               states[index] = !isExpanded(states, index);
                               expandedStates.set(std::move(states));
                             },
                             label)
                             .buttonStyle(ButtonStyle::plain());
  const Element inner = HStack({button})
                            .padding(5)
                            .background(expanded ? Color::blue.opacity(0.2) : Color::systemGroupedBackground)
                            .background(Color::white)
                            .clipShape(Shape{ShapeKind::roundedRectangle, 15});
  return asRow ? HStack({inner}) : VStack({inner});
}

Element column(int first, const State<std::map<int, bool>>& expandedStates,
               const std::function<Element(int)>& content) {
  std::vector<Element> cells;
  for (int index = first; index < first + 4; ++index)
    cells.push_back(cell(index, expandedStates, content(index), false).id(index));
  return VStack({LazyVGrid({GridItem::flexible(10)}, 5, std::move(cells)), Spacer()});
}

} // namespace

const QStringList& promptCategoryTitles() {
  static const QStringList titles = [] {
    QStringList list;
    for (const Category& category : categories) list.append(category.title);
    return list;
  }();
  return titles;
}

const QStringList& promptCategorySymbols() {
  static const QStringList symbols = [] {
    QStringList list;
    for (const Category& category : categories) list.append(category.symbol);
    return list;
  }();
  return symbols;
}

Element ThingsICanDo::buttonsView(const std::vector<PromptButton>& buttons) const {
  return promptPanel(buttons, {isSummarizeDiscuss, isExpandedWakeChat, isChatOpen, isAssistantMenuExpanded,
                               isThingsExpanded});
}

Element ThingsICanDo::contentView(int index) const {
  const ThingsICanDo self = *this;
  return categoryContent(
      index, [self](const std::vector<PromptButton>& buttons) { return self.buttonsView(buttons); },
      sendThingsMessage);
}

Element ThingsICanDo::HelpView() const { return buttonsView(promptButtons(helpPrompts, sendThingsMessage)); }

Element ThingsICanDo::mindfulnessView() const {
  return buttonsView(promptButtons(mindfulnessPrompts, sendThingsMessage));
}

Element ThingsICanDo::body() const {
  const ThingsICanDo self = *this;
  const auto content = [self](int index) { return self.contentView(index); };
  const Element left = column(0, expandedStates, content)
                           .onAppear([self] {
                             std::map<int, bool> states = *self.expandedStates;
                             states[1] = true;
                             self.expandedStates.set(std::move(states));
                           })
                           .padding(trailing, -5);
  return VStack({HStack({HStack({left, column(4, expandedStates, content)})})});
}

ThingsICanDoHorizontal::ThingsICanDoHorizontal(std::optional<DiaryEntry> entry, Binding<bool> isSummarizeDiscuss,
                                               Binding<bool> isExpandedWakeChat, Binding<bool> isChatOpen,
                                               Binding<bool> isAssistantMenuExpanded, Binding<bool> isThingsExpanded,
                                               std::shared_ptr<InteractiveSessionData> sessionData)
    : entry(std::move(entry)), isSummarizeDiscuss(std::move(isSummarizeDiscuss)),
      isExpandedWakeChat(std::move(isExpandedWakeChat)), isChatOpen(std::move(isChatOpen)),
      isAssistantMenuExpanded(std::move(isAssistantMenuExpanded)), isThingsExpanded(std::move(isThingsExpanded)),
      sessionData(std::move(sessionData)) {}

Element ThingsICanDoHorizontal::buttonsView(const std::vector<PromptButton>& buttons) const {
  return promptPanel(buttons, {isSummarizeDiscuss, isExpandedWakeChat, isChatOpen, isAssistantMenuExpanded,
                               isThingsExpanded});
}

Element ThingsICanDoHorizontal::contentView(int index) const {
  const ThingsICanDoHorizontal self = *this;
  return categoryContent(
      index, [self](const std::vector<PromptButton>& buttons) { return self.buttonsView(buttons); },
      [self](const QString& message) { self.sendThingsMessage(message); });
}

Element ThingsICanDoHorizontal::body() const {
  const ThingsICanDoHorizontal self = *this;
  std::vector<Element> cells;
  for (int index = 0; index < promptCategoryTitles().size(); ++index)
    cells.push_back(cell(index, expandedStates, contentView(index), true)
                        .frame(FixedFrame{.width = 120})
                        .padding(bottom, 10)
                        .onAppear([self] {
                          std::map<int, bool> states = *self.expandedStates;
                          states[1] = true;
                          self.expandedStates.set(std::move(states));
                        })
                        .id(index));
  return failedTurn.attached(HStack(std::move(cells)));
}

void ThingsICanDoHorizontal::sendThingsMessage(const QString& message) const {
  if (message.isEmpty()) return;
  isLoading.set(true);
  const ThingsICanDoHorizontal self = *this;
  runChatTurn({sessionData.shared(), selectedPersonality, isLoading, searchResults, failedTurn,
               TokenManager::shared()},
              {.text = message,
               .question = message,
               .failureLine = QStringLiteral("Failed to get response from API1."),
               .refused = [](const QString& alert) { logLine("Alert: ", alert); },
               .answered =
                   [self](ChatInteraction turn, const QString&) {
                     const QString response = turn.response;
                     appendChatTurn(self.sessionData.shared(), std::move(turn),
                                    [self, response](size_t) { self.lastApiResponse.set(response); });
                   }});
}

void ThingsICanDoHorizontal::appendResponseToSelectedEntry() const {
  appendResponseToEntry(lastApiResponse, entry);
}
