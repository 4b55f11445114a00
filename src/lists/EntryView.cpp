// The entry card's layout: what it shows that the journal browser's card
// does not (its date line, its top row's markers and "Event" badge, its lock
// switch); the rest is shared (lists/CardBehaviour.h).

#include "lists/EntryView.h"

#include "lists/CardBehaviour.h"
#include "lists/CardChips.h"

using namespace ui;
using namespace cardbehaviour;

Element EntryView::body() const {
  // The rows are built while the body is, so they may read the card itself.
  const CardRows rows{.topRowEntry = [this] { return topRowEntry(); },
                      .middleBlock = [this] { return middleBlock(); },
                      .bottomRowEntry = [this] { return bottomRowEntry(); }};
  Element card = cardColumn(state, rows)
                     .frame(FlexibleFrame{.minWidth = 160, .maxWidth = infinity})
                     .padding(horizontalEdges, 10);
  return withLifecycle(state, withMenuAndDialogs(state, card));
}

Element EntryView::dateTextView() const {
  return Text(::dateText(state.entry.get()))
      .foregroundColor(Color::blue)
      .font(environment().resolvedFont().design(FontDesign::rounded));
}

Element EntryView::middleBlock() const {
  return textPanel(state, dateTextView(), state.setCover.get() || state.entry.get().text.contains(u"SongUID:"));
}

Element EntryView::topRowEntry() const { return topRow(state, topRowBlock, cardchips::eventChip()); }

Element EntryView::bottomRowEntry() const {
  const bool open = state.isNoteIconEntry.get();
  return bottomRow(state, HStack({cardchips::symbol(open ? QStringLiteral("lock.open") : QStringLiteral("lock"),
                                                    Font::subheadline, open ? Color::blue : Color::gray)}));
}
