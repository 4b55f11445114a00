#pragma once
// The journal browser's card: one entry in a topic group's strip. A day
// column (the day's badge on the first card of each day, else a column of one
// point) beside a card column 250 wide and 230 tall (350 while its photo row
// is open), which holds the event block or, for an open reminder while
// reminders are shown, the reminder block.
//
// It reads, looks up, searches, deletes and completes as the list's card
// does, through the same code (lists/CardBehaviour.h); what is its own is its
// layout, its top row's choice (no web markers; topics before kind), its
// event badge without text, its time line and its "Open"/"Close" switch.

#include "entrytext/TopicBlock.h"
#include "lists/CardText.h"
#include "lists/EntryCardState.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

// The block the browser card's top row shows, by the first rule that holds:
// project chips for projects without categories; for topics without
// projects, the AI journal card when a line begins with a mode code (as the
// mode reader reads them), else the topic chips; else the reminder or the
// event badge.
CardBlock browserTopRowBlock(const TopicTags& topics, const QStringList& projectTags, const QString& text,
                             EntryType eventType);

struct EntryViewTopics {
  // --- given by the strip, in the initialiser's order -----------------------
  ui::Binding<bool> displayDate{};
  EntryCardState state; // as the list's card holds it

  ui::Element body() const;
  // The same card again: the same entry, badge, selection, stores and
  // switches. The strip makes new values at each redraw, over the same
  // bindings and the same refill; an equal value keeps the card as it is.
  bool operator==(const EntryViewTopics& other) const;

  // What differs from the list's card; the rest is in CardBehaviour.h.
  ui::Element dayColumn() const;
  ui::Element middleBlock() const;
  ui::Element topRowEntry() const;
  ui::Element bottomRowEntry() const;
};
