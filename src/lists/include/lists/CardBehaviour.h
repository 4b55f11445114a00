#pragma once
// What both entry cards do and show alike, over the one value of state each
// card holds (lists/EntryCardState.h): the list's card (`EntryView`) and the
// journal browser's card run these same functions and hand in what is their
// own, the top row's rule and badge and the rows they lay out their own way.
//
// The card's own lookups decide what it shows: its cover comes only from
// the latest photo lookup it ran for its entry, its results sheet only from
// its latest chip search. Delete and completion change the card only after
// the store has answered; a failure shows an alert with the store's message.

#include "lists/CardText.h"
#include "lists/EntryCardState.h"

#include "ui/Views.h"

#include <QString>

#include <functional>

namespace cardbehaviour {

// The rows a card lays out its own way, each built only when its block shows.
struct CardRows {
  std::function<ui::Element()> topRowEntry;
  std::function<ui::Element()> middleBlock;
  std::function<ui::Element()> bottomRowEntry;
};

// The card's column: the event block (its top row, text panel, photo row and
// bottom row, over the colour strip and the cover, outlined while selected)
// or, for an open reminder while reminders are on, the reminder block (its
// top row, time, completion circle and title); while reminders are off, an
// empty caption line under it.
ui::Element cardColumn(const EntryCardState& card, const CardRows& rows);

// The card's appear and change handlers, around its body.
ui::Element withLifecycle(const EntryCardState& card, ui::Element body);
// The card menu, the delete confirmation and the error alert, on the whole card.
ui::Element withMenuAndDialogs(const EntryCardState& card, ui::Element body);

// The reminder's time of day, "h:mm a", in blue.
ui::Element timeLine(const EntryCardState& card);
// The date line and the title; with `coverCase` on a backing of their own
// (the cover lies behind them).
ui::Element textPanel(const EntryCardState& card, ui::Element dateLine, bool coverCase);

// Which block a card's top row shows for its entry's topics, projects, text
// and kind: each card has its own rule.
using TopRowRule = CardBlock (*)(const TopicTags& topics, const QStringList& projectTags, const QString& text,
                                 EntryType eventType);
// The top row's block by `rule`, at the trailing edge: `eventBadge` is what
// an event without chips shows.
ui::Element topRow(const EntryCardState& card, TopRowRule rule, ui::Element eventBadge);
// The hashtag chips, the action buttons (`openClose` is the label of the
// photo row's switch) and the web page panel.
ui::Element bottomRow(const EntryCardState& card, ui::Element openClose);

// Searches the journal for a chip's tag; only the latest search's answer shows.
void performSearch(const EntryCardState& card, const QString& tag);

} // namespace cardbehaviour
