// The entry card's layout: what it shows that the journal browser's card
// does not (its date line, its top row's markers and "Event" badge, its lock
// switch); the rest is shared (lists/CardBehaviour.h).

#include "lists/EntryView.h"

#include "lists/CardBehaviour.h"

using namespace ui;
using namespace cardbehaviour;

Element EntryView::body() const {
  const DiaryEntry shown = entry.get();
  const bool reminder = shown.eventType == EntryType::reminder;
  Element card =
      VStack(HorizontalAlignment::leading,
             {builtIf(!reminder, [&] { return eventCard(*this); }),
              builtIf(reminder && isReminderOn.get() && !isReminderCompleted.get(), [&] { return reminderBlock(*this); }),
              If(!isReminderOn.get(), Text("").font(Font::caption2))})
          .frame(FlexibleFrame{.minWidth = 160, .maxWidth = infinity})
          .padding(horizontalEdges, 10);
  return withLifecycle(*this, withMenuAndDialogs(*this, card));
}

Element EntryView::dateTextView() const {
  return Text(::dateText(entry.get()))
      .foregroundColor(Color::blue)
      .font(environment().resolvedFont().design(FontDesign::rounded));
}

Element EntryView::middleBlock() const {
  return textPanel(*this, dateTextView(), setCover.get() || entry.get().text.contains(u"SongUID:"));
}

Element EntryView::topRowEntry() const {
  const DiaryEntry shown = entry.get();
  const TopicTags topics{topLevelTags.get(), categoryTags.get(), subcategoryTags.get(), subSubcategoryTags.get()};
  return topRow(*this, topRowBlock(topics, projectTags.get(), shown.text, shown.eventType), cardchips::eventChip());
}

Element EntryView::bottomRowEntry() const {
  const bool open = isNoteIconEntry.get();
  return bottomRow(*this, HStack({cardchips::symbol(open ? QStringLiteral("lock.open") : QStringLiteral("lock"),
                                                    Font::subheadline, open ? Color::blue : Color::gray)}));
}
