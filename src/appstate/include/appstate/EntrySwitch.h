#pragma once
// The one way out of the entry open in the editor. Everything that opens
// another entry (the Today cards, the search results, and any list of cards
// that opens entries) goes through `open`, and the window's close and the
// application's quit ask `keepTypedTexts`. The editor on screen puts its
// keeper here: it saves what was typed in its entry when that differs from
// what it opened, once, and answers whether the entry may be left. A refused
// save offers the way out (WayOut): the words kept as a new entry or
// discarded, and the entry left; or Cancel, and the entry and its texts kept.
// With no editor on screen every way out is free.
//
// Cards that edit an entry text of their own (the Projects tab's cards) put
// theirs here too while they show an editor: the close and the quit ask them
// after the editor, each in turn, and go on only when every one kept its
// texts. Opening another entry in the editor does not ask them.
//
// Rows that edit a text of their own outside any entry (a task's title) put
// theirs here as well: they are asked at every way out, the opening of
// another entry too, and always answer that they kept their texts.

#include <functional>
#include <memory>
#include <vector>

class WayOut;

class EntrySwitch {
public:
  using Answer = std::function<void(bool kept)>;
  using Keeper = std::function<void(Answer)>;

  // One per home, as the journal store.
  static const std::shared_ptr<EntrySwitch>& shared();

  // Runs `openNext` once the open entry's typed texts are kept; a refused
  // save runs `refused` instead.
  void open(std::function<void()> openNext, std::function<void()> refused = {});
  // Answers whether the typed texts of the open entry and of every card on
  // screen are kept. Asks made while a keeping runs get its answer: the
  // texts are saved once.
  void keepTypedTexts(Answer answer);
  // The same when the application ends (SIGTERM): from now on nobody is
  // asked, so a refused save keeps the typed words as a new entry, and so
  // does each way out still waiting for its choice. Answers once all are.
  void keepTypedTextsAtEnd(Answer answer);
  bool isEnding() const { return ending_; }

  // The offers of the way out waiting for the user's choice. Their alerts
  // own them: an offer whose alert is gone is no longer waiting.
  void awaitChoice(std::weak_ptr<WayOut> offer);
  void chosen(const WayOut& offer);

  // The editor's part: the keeper is asked while it lives (the editor's
  // node owns it), the latest attached one.
  void attach(std::weak_ptr<Keeper> keeper) { keeper_ = std::move(keeper); }
  // A card's part: asked at the close and the quit while it lives and holds
  // a function; attaching it again changes nothing.
  void attachCard(std::weak_ptr<Keeper> keeper);
  // A row's part: asked at every way out while it lives and holds a
  // function; attaching it again changes nothing.
  void attachRow(std::weak_ptr<Keeper> keeper);

private:
  void keepEditorTexts(Answer answer);
  void keepCardTexts(std::vector<std::shared_ptr<Keeper>> keepers, size_t next, bool kept);
  void keepRowTexts();

  std::weak_ptr<Keeper> keeper_;
  std::vector<Answer> waiting_;
  std::vector<std::weak_ptr<Keeper>> cardKeepers_;
  std::vector<std::weak_ptr<Keeper>> rowKeepers_;
  std::vector<Answer> closing_;
  std::vector<std::weak_ptr<WayOut>> offers_;
  bool ending_ = false;
};
