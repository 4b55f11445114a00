#include "discuss/CustomAlertInteractive.h"
#include "discuss/InteractiveViews.h"

#include "Looks.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"

#include <algorithm>

using namespace ui;
using namespace discusslooks;
using foundation::logLine;

namespace {

const QString allTopics = QStringLiteral("All");

} // namespace

Element InteractiveViews::backRow(const QString& title, std::function<void()> action) const {
  const Element chip = SymbolImage("chevron.left")
                           .foregroundColor(Color::blue)
                           .font(Font::title3)
                           .padding(5)
                           .background(ZStack({Color::white, Color::systemGroupedBackground}))
                           .cornerRadius(15);
  return HStack({plainButton(std::move(action), HStack({chip, Text(title).font(rounded)})), Spacer()}).padding(10);
}

Element InteractiveViews::selectionRow(const Element& label, std::function<void()> action) const {
  return VStack(HorizontalAlignment::leading, {plainButton(std::move(action), label.padding(5))})
      .padding(5)
      .background(ZStack({Color::white, Color::systemGroupedBackground}))
      .clipShape(Shape{ShapeKind::roundedRectangle, 15})
      .padding(5)
      .padding(bottom, -10);
}

Element InteractiveViews::consentPopover(const Element& anchor) const {
  const InteractiveViews self = *this;
  return anchor.popover(showAlertInteractive.binding(), [self] {
    return Element(CustomAlertInteractive{self.showAlertInteractive.binding(), self.AssistantChooseWhat.binding(),
                                          self.selectIsMade.binding(), [self] {
                                            self.dontAskAgain.set(true);
                                            const std::optional<PendingChoice> choice = self.pendingChoice.get();
                                            self.pendingChoice.set(std::nullopt);
                                            if (choice)
                                              foundation::MainQueue::async([self, choice = *choice] {
                                                self.chooseTopic(choice);
                                              });
                                          }});
  });
}

Element InteractiveViews::TopicPick() const {
  const InteractiveViews self = *this;
  if (*selectedFlavor != Flavor::topic) return EmptyView();
  std::vector<PickerOption<DateRange>> periods;
  for (DateRange::Case period : DateRange::allCases) periods.push_back({period, DateRange(period).rawValue()});
  const Element top =
      VStack({backRow("What journal topic?", [self] { self.selectedFlavor.set(Flavor::blankName); }),
              Picker(QString(), selectedDateRange.binding(), periods), Spacer()})
          .onAppear([self] { self.updateEntries(); })
          .onChange<DateRange>(*selectedDateRange, [self](const DateRange&) { self.updateEntries(); });
  return VStack({top, displayAllTopics()});
}

Element InteractiveViews::displayAllTopics() const {
  const InteractiveViews self = *this;
  const SymbolTable& symbols = iconProvider->categoryIcons;
  const auto row = [&](const QString& name) {
    return selectionRow(HStack({SymbolImage(symbols.value(name)).foregroundColor(Color::blue),
                                Text(name).font(rounded), Spacer(),
                                SymbolImage("chevron.right").foregroundColor(Color::blue)}),
                        [self, name] { self.tapRow({PendingChoice::Kind::topic, name}); });
  };
  const Element everything = selectionRow(
      HStack({SymbolImage("wake").foregroundColor(Color::blue).fontWeight(FontWeight::semibold),
              Text("Discuss All Topics").font(rounded), Spacer(),
              SymbolImage("chevron.right").foregroundColor(Color::blue)}),
      [self] { self.tapRow({PendingChoice::Kind::allTopics, allTopics}); });
  return VStack({ForEach(topicRows(), [](const QString& name) { return name; }, row),
                 consentPopover(everything)});
}

void InteractiveViews::tapRow(const PendingChoice& choice) const {
  orvelDiscussActivated.set(true);
  if (!*dontAskAgain) {
    pendingChoice.set(choice);
    showAlertInteractive.set(true);
    return;
  }
  const InteractiveViews self = *this;
  foundation::MainQueue::async([self, choice] { self.chooseTopic(choice); });
}

void InteractiveViews::chooseTopic(const PendingChoice& choice) const {
  switch (choice.kind) {
  case PendingChoice::Kind::topic:
    AssistantChooseWhat.set(false);
    selectIsMade.set(true);
    selectedTopic.set(choice.name);
    break;
  case PendingChoice::Kind::allTopics:
    selectedTopic.set(allTopics);
    AssistantChooseWhat.set(false);
    selectIsMade.set(false);
    break;
  case PendingChoice::Kind::project:
    AssistantChooseWhat.set(false);
    selectIsMade.set(true);
    selectedProject.set(choice.name);
    break;
  }
  isChatOpen.set(true);
  isAssistantMenuExpanded.set(false);
  if (choice.kind == PendingChoice::Kind::project)
    sendProjectMessagesForSelectedEntries();
  else
    sendMessagesForSelectedEntries();
}

void InteractiveViews::updateEntries() const {
  const foundation::Date start = selectedDateRange->range();
  std::vector<DiaryEntry> kept;
  for (const DiaryEntry& candidate : AuthorizationManager::shared()->entries.get())
    if (candidate.date >= start) kept.push_back(candidate);
  std::ranges::stable_sort(kept, [](const DiaryEntry& a, const DiaryEntry& b) { return a.date > b.date; });
  const size_t count = kept.size();
  entries.set(std::move(kept));
  logLine("Filtered Entries: ", qulonglong(count));
}

void InteractiveViews::sendMessagesForSelectedEntries() const {
  const std::optional<QString> topic = selectedTopic.get();
  if (!topic) return;
  const foundation::Date now = foundation::Date::now();
  const foundation::Date start = selectedDateRange->range(now);
  const bool everything = *topic == allTopics;
  QString collected;
  bool matched = false;
  for (const DiaryEntry& candidate : entries.get())
    if (everything ? isTaggedEntry(candidate, start) : isTopicEntry(candidate, *topic, start)) {
      collected += QStringLiteral("\n\n") + candidate.text;
      matched = true;
    }
  if (!matched) return;
  const QString span = longDate(start) + QStringLiteral(" and ") + longDate(now) + u':';
  const QString prompt =
      everything ? QStringLiteral("Summarize the following journal entries tagged with 'Orvel Reference Topic "
                                  "Tags' between ") +
                       span + collected
                 : QStringLiteral("Summarize the following journal entries for the topic '") + *topic +
                       QStringLiteral("' between ") + span + collected;
  sendMessage(prompt, std::nullopt, Period::log, std::nullopt);
}
