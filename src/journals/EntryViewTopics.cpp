#include "journals/EntryViewTopics.h"

#include "lists/CardBehaviour.h"
#include "lists/CardChips.h"

#include "entrytext/AiConversation.h"
#include "foundation/DateFormatter.h"

#include <array>

using namespace ui;
using namespace cardbehaviour;

CardBlock browserTopRowBlock(const TopicTags& topics, const QStringList& projectTags, const QString& text,
                             EntryType eventType) {
  if (topics.categoryTags.isEmpty() && !projectTags.isEmpty()) return CardBlock::project;
  const bool topical = !topics.categoryTags.isEmpty() || !topics.topLevelTags.isEmpty();
  if (topical && projectTags.isEmpty()) return isAIJournal(text) ? CardBlock::aiJournal : CardBlock::topic;
  return eventType == EntryType::reminder ? CardBlock::reminder : CardBlock::event;
}

bool EntryViewTopics::operator==(const EntryViewTopics& other) const {
  const auto flags = [](const EntryViewTopics& card) {
    const EntryCardState& state = card.state;
    return std::array{card.displayDate.get(), state.isNoteIcon.get(),   state.isReminderOn.get(),
                      state.isPhotoOn.get(),  state.isCalendarOn.get(), state.isFolderOn.get(),
                      state.isTextOn.get(),   state.showReminder.get()};
  };
  return state.isSelected == other.state.isSelected && state.eventStore == other.state.eventStore &&
         state.authManager.shared() == other.state.authManager.shared() && flags(*this) == flags(other) &&
         state.entry.get() == other.state.entry.get();
}

Element EntryViewTopics::body() const {
  // The rows are built while the body is, so they may read the card itself.
  const CardRows rows{.topRowEntry = [this] { return topRowEntry(); },
                      .middleBlock = [this] { return middleBlock(); },
                      .bottomRowEntry = [this] { return bottomRowEntry(); }};
  Element column = cardColumn(state, rows)
                       .frame(FixedFrame{.height = state.isNoteIconEntry.get() ? 350.0 : 230.0})
                       .frame(FixedFrame{.width = 250})
                       .padding(horizontalEdges, 5);
  Element card = VStack(HorizontalAlignment::center,
                        {HStack(VerticalAlignment::center, {dayColumn(), column}), Spacer()});
  return withLifecycle(state, withMenuAndDialogs(state, card));
}

Element EntryViewTopics::dayColumn() const {
  // The other cards of a day stand close to its first: a column of one point.
  if (!displayDate.get()) return Element(Color::clear).frame(FixedFrame{.width = 1});
  const foundation::Date date = state.entry.get().date;
  const auto formatted = [&](const char* pattern) {
    return foundation::cachedDateFormatter(QString::fromLatin1(pattern)).string(date);
  };
  Element names =
      HStack({HStack(VerticalAlignment::center,
                     {Text(formatted("EEE"))
                          .font(Font::title3.bold().design(FontDesign::rounded))
                          .foregroundColor(Color::red)
                          .padding(Edge::leading, -5),
                      Text(formatted("MMM"))
                          .font(Font::title3.design(FontDesign::rounded))
                          .foregroundColor(Color::gray)
                          .padding(Edge::leading, -5)})
                  .fixedSize()}); // the names overlap the badge's width rather than wrap
  Element day = VStack({Text(formatted("d"))
                            .font(Font::system(60, FontWeight::bold, FontDesign::rounded))
                            .foregroundColor(Color::black)})
                    .frame(FlexibleFrame{.maxHeight = 60})
                    .padding(Edge::top, -15);
  Element badge = VStack(HorizontalAlignment::center, {names, day})
                      .frame(FlexibleFrame{.maxWidth = 80})
                      .padding(Edge::leading, 10);
  return VStack(HorizontalAlignment::center, {HStack(VerticalAlignment::center, {badge}), Spacer()});
}

Element EntryViewTopics::middleBlock() const {
  return textPanel(state, timeLine(state), state.setCover.get());
}

Element EntryViewTopics::topRowEntry() const {
  return topRow(
      state, browserTopRowBlock,
      HStack(VerticalAlignment::center,
             {SymbolImage(QStringLiteral("calendar.day.timeline.left")).foregroundColor(Color::blue)}));
}

Element EntryViewTopics::bottomRowEntry() const {
  const bool open = state.isNoteIconEntry.get();
  const Color color = open ? Color::blue : Color::gray;
  return bottomRow(state,
                   HStack({cardchips::symbol(open ? QStringLiteral("lock.open") : QStringLiteral("lock"),
                                             Font::subheadline, color),
                           Text(open ? QStringLiteral("Close") : QStringLiteral("Open"))
                               .font(Font::subheadline)
                               .foregroundColor(color)}));
}
