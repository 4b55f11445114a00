#pragma once
// What was typed in the Projects tab's cards, by entry id, while it differs
// from the card's last split. The tab owns it, so it outlives a card that
// leaves the screen (whose own state goes with it): that card's save still
// has the typed lines, and after a refusal the card shows them again at its
// next showing, and the window's close and the quit try them again.

#include "appstate/EntrySwitch.h"

#include <QString>

#include <map>
#include <memory>

struct CardDraft {
  QString shownText;           // the entry's text the card split
  QString editingText;         // the user's lines as typed
  QString extractedReferences; // the reference lines of the split
  // Set when its save was refused once the card had left: asked at the
  // window's close and the quit while the draft waits.
  std::shared_ptr<EntrySwitch::Keeper> retry;
};

struct CardDrafts {
  std::map<QString, CardDraft> byId;
};
