#pragma once
// The entry card: one journal entry in a list. An event shows a top row of
// badges and chips, its date line and title, its photo row with the text
// without reference lines, a cover photo, its hashtags as search chips, its
// web page in a panel, and delete; a reminder shows a compact card with its
// completion circle.
//
// Its behaviour and most of its rows are the ones the journal browser's card
// runs too (lists/CardBehaviour.h).

#include "lists/EntryCardState.h"

#include "ui/Views.h"

struct EntryView {
  // The creator's values, the shared objects and the card's state, as the
  // browser's card holds them.
  EntryCardState state;

  ui::Element body() const;

  // What differs from the browser's card; the rest is in CardBehaviour.h.
  ui::Element dateTextView() const;
  ui::Element middleBlock() const;
  ui::Element topRowEntry() const;
  ui::Element bottomRowEntry() const;
};
