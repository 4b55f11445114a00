#include "assistant/InteractiveViewsMini.h"

#include "assistant/ButtonGrid.h"
#include "assistant/ChatRequest.h"
#include "entrytext/AiConversation.h"
#include "store/SettingsManager.h"

#include "controls/Looks.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"

#include <array>

using namespace ui;
using foundation::logLine;

namespace {

const QString welcomeMarker = QStringLiteral("Welcome to Orvel's");
const QString greetingQuestion = QStringLiteral("Welcome to Orvel's AI Journal.");
const QString defaultTemplate = QStringLiteral(
    "Greet the user by name. Conduct guided journaling with 5 separate responses.\nFocus on {childName}.");

QString turnIdentity(const ChatInteraction& turn) {
  return QString::number(turn.timestamp.timeIntervalSinceReferenceDate(), 'f', 6);
}

Element bubble(const QString& text, const Color& tint) {
  return Text(text)
      .font(Font::body.design(FontDesign::rounded))
      .padding(top, 20)
      .frame(FlexibleFrame{.maxWidth = 240, .alignment = Alignment::leading})
      .padding(10)
      .background(ZStack({Color::white, tint}))
      .foregroundColor(Color::black)
      .cornerRadius(15);
}

Element tag(Element content) {
  return content.padding(5).background(ZStack({Color::white, Color::blue.opacity(0.1)})).cornerRadius(15);
}

const Font tagFont = Font::subheadline.design(FontDesign::rounded).weight(FontWeight::semibold);


} // namespace

Element InteractiveViewsMini::body() const {
  const InteractiveViewsMini self = *this;
  const Element chat = VStack({chatArea(), chatTextEditorView().padding(horizontalEdges, 2.5)})
      .padding(10)
      .background(Color::white)
      .clipShape(Shape{ShapeKind::roundedRectangle, 15})
      .frame(FlexibleFrame{.maxHeight = infinity})
      .alert("Sign-In/Token Limit Reached", tokenManager.binding(&TokenManager::showAlert),
             {AlertButton{"OK", [self] { self.isLoading.set(false); }, ButtonRole::none, true}},
             "You are either Signed Out or you have reached your monthly limit for Orvel Discuss. If you "
             "have not "
             "signed in then put Orvel to Sleep and then wake the AI again and sign in when prompted.");
  return failedTurn.attached(chat).onDisappear([self] { self.endConversation(); });
}

Element InteractiveViewsMini::chatArea() const {
  const InteractiveViewsMini self = *this;
  const std::vector<ChatInteraction>& history = sessionData->chatHistory.get();
  const QString last = history.empty() ? QString() : turnIdentity(history.back());
  return ScrollViewReader([self, history, last](ScrollViewProxy proxy) {
    const Element header = VStack({HStack({Spacer(), VStack({self.journalHierarchyView()}), Spacer()}),
                                   Element(Color::clear)
                                       .frame(FixedFrame{.height = 1})
                                       .onAppear([self] { self.appear(); })
                                       .popover(self.isUsernamePopoverPresented.binding(),
                                                [self] {
                                                  return UsernamePopover{self.tempUsername.binding(),
                                                                         self.usernameError.binding(),
                                                                         [self] { self.saveUsername(); }};
                                                })});
    return ScrollView(VStack(HorizontalAlignment::trailing, 8,
                             {header,
                              ForEach(history, turnIdentity,
                                      [self](const ChatInteraction& turn) { return self.turnView(turn); }),
                              Spacer()})
                          .frame(FlexibleFrame{.maxHeight = infinity}))
        .padding(horizontalEdges, 2.5)
        .onChange<QString>(last, [proxy](const QString& identity) {
          if (!identity.isEmpty()) proxy.scrollTo(identity, UnitPoint::bottom);
        });
  });
}

Element InteractiveViewsMini::turnView(const ChatInteraction& turn) const {
  const std::optional<JournalItem>& top = selectedTop.get();
  const Color tint = (top ? looks::uiColor(top->color) : Color::yellow).opacity(0.1);
  const Element question =
      turn.question.contains(welcomeMarker)
          ? Element()
          : ZStack(Alignment::topTrailing,
                   {HStack({Spacer(), bubble(turn.question, Color::blue.opacity(0.2))}),
                    tag(Text(*username).font(tagFont).foregroundColor(Color::gray)).padding(5)});
  const Element response =
      ZStack(Alignment::topLeading,
             {HStack({bubble(turn.response, tint), Spacer()}),
              tag(HStack({looks::logo(14, 4), Text("Orvel").font(tagFont).foregroundColor(Color::gray)}))
                  .padding(5)});
  return HStack({VStack(HorizontalAlignment::trailing,
                        {question.id(turnIdentity(turn) + "-q"), response.id(turnIdentity(turn) + "-r")}),
                 Spacer()})
      .id(turnIdentity(turn));
}

Element InteractiveViewsMini::chatTextEditorView() const {
  const InteractiveViewsMini self = *this;
  const Color field = Color::systemGroupedBackground.opacity(0.6);
  const Element send =
      isLoading.get()
          ? ProgressView().tint(Color::blue).padding()
          : VStack({Spacer(), looks::blueButton(
                                  [self] {
                                    self.isKeyboardFocused.set(false);
                                    self.askQuestion();
                                  },
                                  SymbolImage("chevron.forward").foregroundColor(Color::blue))
                                  .padding(trailing, 15)})
                // At least 20 wide: wide enough for the padded button, so it
                // stays clear of the question field beside it.
                .frame(FlexibleFrame{
                    .minWidth = 20, .minHeight = 80, .maxHeight = 80, .alignment = Alignment::trailing});
  const Element editor = TextEditor(newQuestion)
                             .focused(isKeyboardFocused.binding())
                             .frame(FixedFrame{.height = 100})
                             .font(Font::body.design(FontDesign::rounded))
                             .background(field)
                             .clipShape(Shape{ShapeKind::roundedRectangle, 15})
                             .overlay(If(newQuestion.get().isEmpty(), Text("Type message to Orvel AI")
                                                                          .foregroundColor(Color::gray)
                                                                          .padding(top | leading, 5)
                                                                          .allowsHitTesting(false)),
                                      Alignment::topLeading)
                             .onChange<QString>(newQuestion.get(), [self](const QString& value) {
                               self.questionChanged(value);
                             });
  return VStack(
      {HStack({editor, send}).padding(2).background(field).cornerRadius(15),
       HStack({Spacer(), looks::blueButton([self] { self.writeBack(); },
                                           Text("Exit and Add to Orvel").foregroundColor(Color::blue))})});
}

Element InteractiveViewsMini::journalHierarchyView() const {
  const InteractiveViewsMini self = *this;
  const std::optional<JournalItem>& chosen = selectedTop.get();
  const auto panel = [](std::vector<Element> content) {
    return VStack(HorizontalAlignment::center, 20, std::move(content))
        .padding(5)
        .background(ZStack({Color::white, Color::systemGroupedBackground.opacity(0.6)}))
        .cornerRadius(15);
  };
  if (!chosen)
    return panel(
        {looks::logo().padding(top, 16),
         Text("Select AI Journaling mode").font(Font::headline.design(FontDesign::rounded)),
         Text("After your selection is made a guided journaling session will take place with Orvel AI, "
              "giving you a chat that you can then save to your Orvel. The mode chosen will replace this "
              "Orvel's journal label. To discard the chat press 'Sleep', to save it, press 'Exit and Add to "
              "Orvel' at the bottom.")
             .multilineTextAlignment(TextAlignment::center)
             .font(Font::subheadline.design(FontDesign::rounded)),
         ButtonGrid{modeChosen, JournalData::topItems(),
                    [self](const JournalItem& item) { self.selectedTop.set(item); }}});
  if (selectedSub.get() || !chosen->children) return EmptyView();
  return panel(
      {looks::logo().padding(top, 16),
       HStack({SymbolImage(chosen->symbol).font(Font::headline).foregroundColor(Color::blue),
               Text(chosen->title)
                   .foregroundColor(Color::gray)
                   .font(Font::headline.design(FontDesign::rounded))}),
       Text("Select to begin AI Journaling.").font(Font::body.design(FontDesign::rounded)),
       ButtonGridTwo{modeChosen, *chosen->children,
                     [self](const JournalItem& item) {
                       logLine("JournalHierarchyView selected sub: ", item.title);
                       self.selectedSub.set(item);
                       self.handleSelectedMode(item);
                     }},
       looks::blueButton(
           [self] {
             self.selectedTop.set(std::nullopt);
             self.selectedSub.set(std::nullopt);
             self.modeChosen.set(false);
           },
           HStack({SymbolImage("chevron.left.2").foregroundColor(Color::blue).font(Font::subheadline),
                   Text("Back")
                       .foregroundColor(Color::blue)
                       .font(Font::subheadline.design(FontDesign::rounded))}))});
}

void InteractiveViewsMini::appear() const {
  endConversation();
  for (const auto& flag : {journalingMode, detoxifiMode, creativeMode, planAnalyzeMode, emotionMode})
    flag.set(false);
  selectedTop.set(std::nullopt);
  selectedSub.set(std::nullopt);
  newQuestion.set(QString());
  sessionData->chatHistory = std::vector<ChatInteraction>{};
  showStoredUsernameOrAsk(*this);
}

void InteractiveViewsMini::saveUsername() const { saveTypedUsername(*this); }

void InteractiveViewsMini::endConversation() const { conversation.set(conversation.get() + 1); }

// A reply that comes after its conversation ended is dropped.
void InteractiveViewsMini::runTurn(TurnRequest turn) const {
  const auto session = sessionData.shared();
  turn.isCurrent = [conversation = conversation, sentIn = conversation.get()] {
    return conversation.get() == sentIn;
  };
  turn.answered = [session](ChatInteraction answered, const QString&) {
    appendChatTurn(session, std::move(answered));
  };
  runChatTurn({session, selectedPersonality, isLoading, searchResults, failedTurn, tokenManager.shared()},
              std::move(turn));
}

void InteractiveViewsMini::questionChanged(const QString& question) const {
  const std::optional<QString> sent = questionEndedByLineFeed(question);
  if (!sent) return;
  newQuestion.set(*sent);
  askQuestion();
  isKeyboardFocused.set(false);
}

void InteractiveViewsMini::askQuestion() const {
  const std::optional<QString> question = beginTypedQuestion(newQuestion, isLoading);
  if (!question) return;
  runTurn({.text = *question,
           .question = *question,
           .failureLine = QStringLiteral("Failed to get response from API."),
           .logsOutcome = true,
           .editor = newQuestion});
}

QString InteractiveViewsMini::conversationText() const {
  QList<ChatTurn> turns;
  for (const ChatInteraction& turn : sessionData->chatHistory.get())
    turns.append({turn.question, turn.response});
  const std::array<std::pair<AiMode, bool>, 5> flags{{{AiMode::guidedJournaling, journalingMode.get()},
                                                      {AiMode::detoxifyRelationships, detoxifiMode.get()},
                                                      {AiMode::creativeWriting, creativeMode.get()},
                                                      {AiMode::planAnalyse, planAnalyzeMode.get()},
                                                      {AiMode::processEmotions, emotionMode.get()}}};
  QString text;
  for (const auto& [mode, set] : flags)
    if (set) text += aiConversationBlock(mode, turns);
  const std::optional<JournalItem>& top = selectedTop.get();
  const std::optional<JournalItem>& sub = selectedSub.get();
  return text + labelLines({top ? top->title : QString(), top ? top->symbol : QString(),
                            top ? colorName(top->color) : QString(), sub ? sub->title : QString(),
                            sub ? sub->symbol : QString()});
}

void InteractiveViewsMini::writeBack() const {
  editingText.set(editingText.get() + conversationText());
  endConversation();
  const InteractiveViewsMini self = *this;
  foundation::MainQueue::async([self] {
    self.isAiOn.set(false);
    self.modeChosen.set(false);
    for (const auto& flag :
         {self.journalingMode, self.detoxifiMode, self.creativeMode, self.planAnalyzeMode, self.emotionMode})
      flag.set(false);
    self.selectedTop.set(std::nullopt);
    self.selectedSub.set(std::nullopt);
    self.newQuestion.set(QString());
    self.sessionData->chatHistory = std::vector<ChatInteraction>{};
    self.textEditorHeight.set(300);
  });
}

void InteractiveViewsMini::handleSelectedMode(const JournalItem& item) const {
  isLoading.set(true);
  modeChosen.set(true);
  const std::optional<JournalItem> top = selectedTop.get();
  if (!top) {
    isLoading.set(false);
    return;
  }
  const std::array<std::pair<const char*, ui::State<bool>>, 5> titles{
      {{"General Journaling", journalingMode},
       {"Process Emotions", emotionMode},
       {"Detoxify Relationships", detoxifiMode},
       {"Creative Writing", creativeMode},
       {"Plan/Analyse", planAnalyzeMode}}};
  for (const auto& [title, flag] : titles)
    if (top->title == QLatin1String(title)) flag.set(true);
  startGenericPrompt(*top, item);
}

void InteractiveViewsMini::startGenericPrompt(const JournalItem& parent, const JournalItem& child) const {
  QString prompt = parent.prompt.value_or(defaultTemplate);
  prompt.replace(QStringLiteral("{parentName}"), parent.title);
  prompt.replace(QStringLiteral("{childName}"), child.title);
  prompt.replace(QStringLiteral("{username}"), username.get());
  runTurn({.text = prompt,
           .question = greetingQuestion,
           .failureLine = QStringLiteral("Failed to get response for generic prompt.")});
}
