#pragma once
// What the project card and the sub-project card do alike: the split of the
// entry's text into the user's lines and the reference lines (the editor's
// one splitter and composer), save, archive and restore, the task-list
// title, and the parts of the open card both lay out the same way.
//
// A card is a view holding the tab's `inputs`, its `entry`, its `state`, its
// static `sizes` and `messages`, and the small functions where the two cards
// differ (`handOnSaved`, `restorePressed`, `taskListRefreshed`). The text it
// shows follows its entry while nothing is typed in it. Every operation
// saves the journal store's current copy of the entry with only its text
// changed; a failure, or an entry the store no longer lists, shows an alert
// and keeps what was typed. While the open card shows, the window's close
// and the quit save its typed text too.

#include "appstate/EntrySwitch.h"
#include "appstate/WayOut.h"
#include "controls/Looks.h"
#include "entrytext/ArchiveMarker.h"
#include "entrytext/EntryText.h"
#include "entrytext/ProjectBlock.h"
#include "projects/CardDrafts.h"
#include "reminders/ProjectListView.h"
#include "store/AuthorizationManager.h"

#include "foundation/DateFormatter.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "ui/Views.h"

#include <optional>

namespace projectcard {

// The lines a card logs, and shows when its entry is not found.
struct Messages {
  const char* saveSucceeded; // logged with the saved text
  const char* saveNotFound;
  const char* archiveNotFound;
};

inline bool onPhone() { return ui::environment().idiom == ui::Idiom::phone; }

// --- text ---------------------------------------------------------------------

// The split the card's editor shows: the user's lines without line feeds at
// their end, so what is typed at the end of the text stays on its line.
inline SplitEntryText cardSplit(const QString& text) {
  SplitEntryText parts = updateEditingText(text, QString());
  while (parts.editingText.endsWith(u'\n')) parts.editingText.chop(1);
  return parts;
}

inline CardDraft draftOf(const QString& text) {
  const SplitEntryText parts = cardSplit(text);
  return {text, parts.editingText, parts.extractedReferences, {}};
}

// Something was typed since the text was split.
inline bool isEdited(const CardDraft& draft) {
  return draft.editingText != cardSplit(draft.shownText).editingText;
}

template <class Card> bool isEdited(const Card& card) {
  return card.state.editingText.get() != card.state.splitEditingText.get();
}

// The card's text as it stands: what a save of it writes and checks.
template <class Card> CardDraft currentDraft(const Card& card) {
  return {card.state.text.get(), card.state.editingText.get(), card.state.extractedReferences.get(), {}};
}

inline QString composition(const CardDraft& draft) {
  return composeEntryText(draft.editingText, draft.extractedReferences);
}

// Keeps the card's draft with the tab while it is edited, and drops it once not.
template <class Card> void noteDraft(const Card& card) {
  const QString id = card.entry.get().id;
  if (isEdited(card))
    card.inputs.drafts->byId[id] = currentDraft(card);
  else
    card.inputs.drafts->byId.erase(id);
}

// Shows `text` and its split; `typed` (the editor's text before) stays
// when it differs from it, as typed after the save that wrote `text` began.
template <class Card> void show(const Card& card, const QString& text, const QString& typed) {
  const SplitEntryText parts = cardSplit(text);
  card.state.text.set(text);
  card.state.extractedReferences.set(parts.extractedReferences);
  card.state.splitEditingText.set(parts.editingText);
  if (card.state.editingText.get() == typed) card.state.editingText.set(parts.editingText);
  noteDraft(card);
}

// Fills the editor from the entry's text; an edit is a difference from this
// split. Lines whose save was refused after the card had left come back as
// typed.
template <class Card> void split(const Card& card, const QString& text) {
  const auto draft = card.inputs.drafts->byId.find(card.entry.get().id);
  const bool refused = draft != card.inputs.drafts->byId.end() && draft->second.retry;
  const QString typed = refused ? draft->second.editingText : QString();
  card.state.editingText.set(typed);
  show(card, text, refused ? QString() : typed);
}

// The one source of the text a card shows: its entry. Once the entry's text
// changes (a save of the editor, another program's, read at the store's
// next fetch), an unedited card shows the new text; an edited one keeps what
// was typed, and its save then meets the other version.
template <class Card> void follow(const Card& card, const QString& entryText) {
  if (entryText != card.state.text.get() && !isEdited(card)) split(card, entryText);
}

// "P", "P/S" or "P/S/SS" from the entry's project lines.
inline QString taskListTitle(const QString& text) {
  const ProjectTags titles = extractProjectTagsFromNotes(text);
  if (titles.subprojectTitle.isEmpty()) return titles.projectTitle;
  if (titles.subsubprojectTitle.isEmpty()) return titles.projectTitle + u'/' + titles.subprojectTitle;
  return titles.projectTitle + u'/' + titles.subprojectTitle + u'/' + titles.subsubprojectTitle;
}

// --- operations -------------------------------------------------------------------

template <class Card>
void saveDraft(const Card& card, const CardDraft& draft, EntrySwitch::Answer answered = {});

// The window's close and the quit save `draft` of a card that has left the
// screen again, until it is saved or the card shows it. The keeper's card
// holds drafts of its own, so the tab's drafts do not hold themselves.
template <class Card> void retryAtClose(const Card& card, CardDraft& draft) {
  Card away = card;
  away.inputs.drafts = std::make_shared<CardDrafts>();
  const std::weak_ptr<CardDrafts> drafts = card.inputs.drafts;
  const QString id = card.entry.get().id;
  CardDraft typed = draft;
  typed.retry.reset();
  draft.retry = std::make_shared<EntrySwitch::Keeper>([away, typed, drafts, id](EntrySwitch::Answer answer) {
    saveDraft(away, typed, [answer, typed, drafts, id](bool saved) {
      if (const std::shared_ptr<CardDrafts> tabDrafts = drafts.lock(); saved && tabDrafts) {
        const auto found = tabDrafts->byId.find(id);
        if (found != tabDrafts->byId.end() && found->second.editingText == typed.editingText)
          tabDrafts->byId.erase(found);
      }
      answer(saved);
    });
  });
  EntrySwitch::shared()->attachCard(draft.retry);
}

// A failed operation keeps what was typed. The open card says why; for a
// card that has left the screen the tab says why, and its draft waits for
// its next showing.
template <class Card> void fail(const Card& card, const QString& message) {
  card.state.isLoadingSave.set(false);
  if (card.state.isOnScreen.get()) {
    card.state.errorMessage.set(message);
    card.state.showErrorAlert.set(true);
    return;
  }
  const auto draft = card.inputs.drafts->byId.find(card.entry.get().id);
  if (draft != card.inputs.drafts->byId.end()) retryAtClose(card, draft->second);
  if (card.inputs.onRefusedAway) card.inputs.onRefusedAway(message);
}

// A refused save: its log line, and the same text in the alert.
template <class Card> void refuse(const Card& card, const QString& description) {
  foundation::logLine("Error saving entry: ", description);
  fail(card, "Error saving entry: " + description);
}

// The card lets what was typed go and shows its entry as stored.
template <class Card> void letTypedGo(const Card& card) {
  const QString id = card.entry.get().id;
  card.inputs.drafts->byId.erase(id);
  const auto item = AuthorizationManager::shared()->eventStore().calendarItemWithIdentifier(id);
  const QString stored = item ? item->notes.value_or(QString()) : card.entry.get().text;
  const QString storedLines = cardSplit(stored).editingText;
  card.state.editingText.set(storedLines);
  show(card, stored, storedLines);
}

// Saves `typed` as a new entry beside the card's entry, in its calendar, at
// its time, under its title. Refused, the card holds the typed words again.
template <class Card> void keepAsNewEntry(const Card& card, const CardDraft& typed, WayOut::Saved saved) {
  using foundation::logLine;
  const QString id = card.entry.get().id;
  const auto& listed = AuthorizationManager::shared()->entries.get();
  const auto found = std::ranges::find_if(listed, [&](const DiaryEntry& e) { return e.id == id; });
  DiaryEntry beside = found != listed.end() ? *found : card.entry.get();
  beside.text = composition(typed);
  const Card self = card;
  AuthorizationManager::shared()->saveEntryBeside(
      beside, [self, typed, saved](const foundation::Result<DiaryEntry>& result) {
        foundation::MainQueue::async([self, typed, saved, result] {
          if (!result.ok()) {
            const QString reason = result.error().localizedDescription();
            logLine("Error saving entry: ", reason);
            self.state.editingText.set(typed.editingText);
            self.inputs.drafts->byId[self.entry.get().id] = typed;
            saved(reason);
            return;
          }
          logLine(Card::messages.saveSucceeded, " ", foundation::Private(result.value().text));
          saved(std::nullopt);
        });
      });
}

// A save that would overwrite another version of the entry offers the way
// out: the typed words kept as a new entry beside it or discarded (the card
// then shows the other version, and `answer` learns they are kept), or
// Cancel (the card keeps them, and `answer` learns they are not).
template <class Card>
void offerWayOut(const Card& card, const CardDraft& typed, const QString& reason,
                 EntrySwitch::Answer answer) {
  foundation::logLine("Error saving entry: ", reason);
  card.state.isLoadingSave.set(false);
  const Card self = card;
  WayOut::offer(reason,
                {.keepAsNew =
                     [self, typed](WayOut::Saved saved) {
                       letTypedGo(self);
                       keepAsNewEntry(self, typed, std::move(saved));
                     },
                 .discard = [self] { letTypedGo(self); }},
                std::move(answer),
                card.state.isOnScreen.get() ? card.state.wayOut.binding() : card.inputs.wayOutAway);
}

enum class Operation { save, archive, restore };

// What an operation writes for the card's text `draft`.
inline QString textToWrite(Operation operation, const CardDraft& draft) {
  switch (operation) {
  case Operation::save:
    return composition(draft);
  case Operation::archive:
    return appendArchiveMarker(composition(draft));
  case Operation::restore:
    return removeArchiveStatus(composition(draft));
  }
  return {};
}

// The stored item's notes when they are no longer the text the card showed
// (the editor or another program changed them since).
inline std::optional<QString> changedSinceShown(const QString& id, const QString& shownText) {
  const auto item = AuthorizationManager::shared()->eventStore().calendarItemWithIdentifier(id);
  if (!item || item->notes.value_or(QString()) == shownText) return std::nullopt;
  return item->notes.value_or(QString());
}

// Writes what `operation` makes of `from` (the card's text as it stands, or
// as it was when the card left the screen) into the store's current copy of
// the card's entry, one turn of the main queue later. What the save needs is
// taken now, so it also runs for a card that has left the screen. Notes
// changed since the card showed them are not overwritten: an unedited card
// shows them, archived or restored as asked; an edited one offers the way
// out. On
// success the card shows the saved text and its split. `answered` learns
// whether the typed text was kept.
template <class Card>
void saveText(const Card& card, Operation operation, const CardDraft& from,
              EntrySwitch::Answer answered = {}) {
  using foundation::logLine;
  using foundation::Private;
  card.state.isLoadingSave.set(true);
  const Card self = card;
  const auto answer = [answered = std::move(answered)](bool saved) {
    if (answered) answered(saved);
  };
  foundation::MainQueue::async([self, operation, from, answer] {
    const QString id = self.entry.get().id;
    const std::shared_ptr<AuthorizationManager>& store = AuthorizationManager::shared();
    const auto& listed = store->entries.get();
    const auto found = std::ranges::find_if(listed, [&](const DiaryEntry& e) { return e.id == id; });
    if (found == listed.end()) {
      const QString message = operation == Operation::save      ? Card::messages.saveNotFound
                              : operation == Operation::archive ? Card::messages.archiveNotFound
                                                                : "Error: Entry not found in entries array.";
      logLine(message);
      fail(self, message);
      answer(false);
      return;
    }
    CardDraft source = from;
    if (const std::optional<QString> stored = changedSinceShown(id, from.shownText)) {
      if (isEdited(from)) {
        offerWayOut(
            self, from,
            QStringLiteral("The calendar item was changed by another program since it was read, so it "
                           "was not overwritten."),
            answer);
        return;
      }
      source = draftOf(*stored);
      if (operation == Operation::save) {
        self.state.isLoadingSave.set(false);
        show(self, *stored, from.editingText);
        answer(true);
        return;
      }
    }
    DiaryEntry changed = *found;
    changed.text = textToWrite(operation, source);
    logLine("Updated entries[index].text: ", Private(changed.text));
    const QString typed = from.editingText;
    store->saveEntry(changed, [self, operation, typed, answer](const foundation::Result<DiaryEntry>& result) {
      foundation::MainQueue::async([self, operation, typed, answer, result] {
        if (!result.ok()) {
          refuse(self, result.error().localizedDescription());
          answer(false);
          return;
        }
        self.state.isLoadingSave.set(false);
        const DiaryEntry& saved = result.value();
        show(self, saved.text, typed);
        if (operation == Operation::save) {
          logLine(Card::messages.saveSucceeded, " ", Private(saved.text));
          // The tab's list takes the saved text, so the card shows it when
          // it shows again.
          self.handOnSaved(saved);
          answer(true);
          return;
        }
        if (operation == Operation::restore) logLine("Save successful: ", Private(saved.text));
        if (self.inputs.onReloadEntries) self.inputs.onReloadEntries();
        answer(true);
      });
    });
  });
}

// Saves `draft` (the card's text as it stands, or as it was when the card
// left the screen) as the card's Save does.
template <class Card> void saveDraft(const Card& card, const CardDraft& draft, EntrySwitch::Answer answered) {
  using foundation::logLine;
  using foundation::Private;
  logLine("editingText: ", Private(draft.editingText));
  logLine("extractedReferences: ", Private(draft.extractedReferences));
  logLine("text: ", Private(composition(draft)));
  saveText(card, Operation::save, draft, std::move(answered));
}

template <class Card> void SaveorUpdate(const Card& card, EntrySwitch::Answer answered = {}) {
  saveDraft(card, currentDraft(card), std::move(answered));
}

template <class Card> void archive(const Card& card) {
  saveText(card, Operation::archive, currentDraft(card));
}

template <class Card> void unarchive(const Card& card) {
  using foundation::logLine;
  using foundation::Private;
  const CardDraft shown = currentDraft(card);
  logLine("updated text below:");
  logLine(Private(textToWrite(Operation::restore, shown)));
  logLine("updated text above:");
  saveText(card, Operation::restore, shown);
}

// --- layout -------------------------------------------------------------------------

// The entry's colour: a strip of 4, then the colour at 0.2.
inline ui::Element colourBand(const QColor& color) {
  using namespace ui;
  return HStack(
      VerticalAlignment::center, 0,
      {Element(Color(color)).frame(FixedFrame{.width = 4}).clipShape({ShapeKind::roundedRectangle, 2}),
       Element(Color(color).opacity(0.2))});
}

// The card's panel: padded 10 over the colour band on white, rounded at 15.
inline ui::Element cardPanel(ui::Element content, const QColor& color) {
  using namespace ui;
  return content.padding(10)
      .background(colourBand(color))
      .background(Color::white)
      .cornerRadius(15)
      .padding(5);
}

inline ui::Element headerButton(ui::Element label, std::function<void()> action) {
  using namespace ui;
  return looks::pill(HStack({Button(std::move(action), label).buttonStyle(ButtonStyle::plain())}),
                     Color::white.opacity(0.3))
      .contentShape();
}

template <class Card> void setWide(const Card& card, bool wide) {
  card.state.isWide.set(wide);
  card.state.textEditorWidth.set(wide ? Card::sizes.wideWidth : Card::sizes.narrowWidth);
}

// The width button ("< >" narrow, "> <" wide) and the magnifier.
template <class Card> std::vector<ui::Element> sizeButtons(const Card& card) {
  using namespace ui;
  const Card self = card;
  Element width = headerButton(Text(card.state.isWide.get() ? "> <" : "< >").foregroundColor(Color::blue),
                               [self] { setWide(self, !self.state.isWide.get()); });
  Element magnifier = headerButton(
      looks::blueSymbol(card.state.isMagnified.get() ? "minus.magnifyingglass" : "plus.magnifyingglass",
                        Font::subheadline),
      [self] {
        const bool magnified = !self.state.isMagnified.get();
        self.state.isMagnified.set(magnified);
        self.state.textEditorHeight.set(magnified ? Card::sizes.tallHeight : Card::sizes.shortHeight);
      });
  return {width, magnifier};
}

// The editor on the user's lines and the font-size slider below it.
template <class Card> ui::Element textColumn(const Card& card) {
  using namespace ui;
  const Card self = card;
  Element editor = VStack({TextEditor(card.state.editingText.binding())
                               .padding(10)
                               .font(Font::system(card.state.fontSize.get()).design(FontDesign::rounded))
                               .onAppear([self] { split(self, self.entry.get().text); })
                               .template onChange<QString>(card.state.editingText.get(),
                                                           [self](const QString&) { noteDraft(self); })
                               .template onChange<QString>(
                                   card.entry.get().text, [self](const QString& now) { follow(self, now); })})
                       .background(Color::white)
                       .cornerRadius(15)
                       .padding(5);
  Element slider = HStack(
      {SymbolImage("textformat.size").font(Font::title3), Slider(card.state.fontSize.binding(), 8, 30, 1)});
  return VStack({editor, slider});
}

// The task column: closed, a "checklist" button; open, the "Reminders"
// header and the task list of the entry's project path.
template <class Card> ui::Element taskColumn(const Card& card) {
  using namespace ui;
  const Card self = card;
  const Element checklist = looks::blueSymbol("checklist", Font::subheadline.weight(FontWeight::semibold));
  const bool open = card.state.isRemindersOn.get();
  Element content;
  if (!open) {
    content = Button(
                  [self] {
                    self.state.isRemindersOn.set(true);
                    foundation::MainQueue::async([self] { setWide(self, true); });
                  },
                  HStack({HStack({checklist}).padding(5)}))
                  .buttonStyle(ButtonStyle::plain())
                  .padding(horizontalEdges, 10)
                  .background(Color::white.opacity(0.3))
                  .cornerRadius(15);
  } else {
    const QString title = taskListTitle(card.entry.get().text);
    Element header =
        HStack({Button([self] { self.state.isRemindersOn.set(false); },
                       HStack({checklist,
                               HStack({Text("Reminders").foregroundColor(Color::blue).font(Font::subheadline),
                                       Spacer()})}))
                    .buttonStyle(ButtonStyle::plain())})
            .padding(Edge::leading, 10)
            .padding(Edge::bottom, -10)
            .padding(Edge::top, 10);
    Element list =
        If(card.inputs.isProjectListOn.get() && !title.isEmpty(),
           VStack(HorizontalAlignment::leading,
                  {HStack({Spacer(),
                           VStack({ProjectListView{.selectedEntry = card.inputs.selectedEntry,
                                                   .isProjectListOn = card.inputs.isProjectListOn,
                                                   .showBottomRow = card.inputs.showBottomRow,
                                                   .showBottomRowSum = card.inputs.showBottomRowSum,
                                                   .authorizationManager = card.inputs.authManager,
                                                   .projectTitle = Binding<QString>::constant(title),
                                                   .refreshList = card.state.refreshList.binding(),
                                                   .refreshListSub = card.state.refreshListSub.binding()}}),
                           Spacer()})}));
    content = VStack({header, list});
  }
  return VStack({content})
      .frame(FixedFrame{.width = open ? 220.0 : 25.0})
      .background(open ? Color::white.opacity(0.3) : Color::clear)
      .cornerRadius(15)
      .padding(Edge::trailing, 5);
}

// The task list goes and comes back a turn later with fresh state when
// `flag` turns true.
template <class Card>
ui::Element refreshingOn(const Card& card, ui::Element content, const ui::State<bool>& flag) {
  const Card self = card;
  return content.template onChange<bool>(flag.get(), [self, flag](const bool& requested) {
    if (!requested) return;
    Card::taskListRefreshed();
    self.inputs.isProjectListOn.set(false);
    flag.set(false);
    foundation::MainQueue::async([self] { self.inputs.isProjectListOn.set(true); });
  });
}

// Archive or Restore (as the tab shows archives), and Save.
template <class Card> ui::Element buttonRow(const Card& card) {
  using namespace ui;
  const Card self = card;
  const bool archives = card.inputs.isShowArchives.get();
  Element archiveButton =
      looks::pill(HStack({Button(
                              [self, archives] {
                                if (!archives) {
                                  archive(self);
                                  return;
                                }
                                unarchive(self);
                                Card::restorePressed();
                              },
                              HStack({looks::blueSymbol(archives ? "archivebox" : "archivebox.fill"),
                                      Text(archives ? "Restore" : "Archive")
                                          .foregroundColor(Color::blue)
                                          .font(looks::rounded(Font::subheadline))}))
                              .buttonStyle(ButtonStyle::plain())}),
                  Color::white);
  // Blue at 0.2 while a save, archive or restore is under way.
  Element saveButton = looks::pillOverWhite(
      HStack({Button([self] { SaveorUpdate(self); },
                     Text("Save").foregroundColor(Color::blue).font(looks::rounded(Font::subheadline)))
                  .buttonStyle(ButtonStyle::plain())}),
      card.state.isLoadingSave.get() ? Color::blue.opacity(0.2) : Color::clear);
  return HStack({archiveButton, saveButton});
}

// "Created:" or "Modified:" and the date in `pattern`, footnote, grey.
inline ui::Element dateLine(const QString& label, foundation::Date date, const QString& pattern) {
  using namespace ui;
  const Font font = looks::rounded(Font::footnote);
  return HStack(
      {Text(label).font(font).foregroundColor(Color::gray).padding(Edge::trailing, -5),
       Text(foundation::cachedDateFormatter(pattern).string(date)).font(font).foregroundColor(Color::gray)});
}

// While the open card shows, the window's close and the quit save what was
// typed in it (an unedited card writes nothing), and a refusal shows its
// alert.
template <class Card> void keepTypedTextAtClose(const Card& card) {
  const Card self = card;
  card.state.isOnScreen.set(true);
  *card.state.switchKeeper = [self](EntrySwitch::Answer answer) {
    if (!isEdited(self)) {
      answer(true);
      return;
    }
    SaveorUpdate(self, std::move(answer));
  };
  EntrySwitch::shared()->attachCard(card.state.switchKeeper.shared());
}

template <class Card> void leaveTypedTextAtClose(const Card& card) {
  card.state.isOnScreen.set(false);
  *card.state.switchKeeper = {};
}

// The open card's content at its size (the phone's fixed width), in its panel,
// with the error alert and the way out's.
template <class Card> ui::Element openCardFrame(const Card& card, ui::Element rows) {
  using namespace ui;
  const Card self = card;
  const double width = onPhone() ? Card::sizes.phoneWidth : card.state.textEditorWidth.get();
  const Element framed =
      cardPanel(rows.frame(FixedFrame{.width = width, .height = double(card.state.textEditorHeight.get())}),
                card.entry.get().associatedColor)
          .alert("Error", card.state.showErrorAlert.binding(), {}, card.state.errorMessage.get());
  return wayOutAlert(framed, card.state.wayOut.binding())
      .onAppear([self] { keepTypedTextAtClose(self); })
      .onDisappear([self] { leaveTypedTextAtClose(self); });
}

} // namespace projectcard

namespace projectcard {

// Saves what was typed in the card, if anything: as it stands while the
// card lives, else its draft (the card has left the screen and its state
// went with it).
template <class Card> void saveIfEdited(const Card& card) {
  if (isEdited(card)) {
    SaveorUpdate(card);
    return;
  }
  const auto draft = card.inputs.drafts->byId.find(card.entry.get().id);
  if (draft != card.inputs.drafts->byId.end()) saveDraft(card, CardDraft(draft->second));
}

// Another main tab saves what was typed in the card.
template <class Card> ui::Element keepingTypedText(const Card& card, ui::Element content) {
  const Card self = card;
  return content.template onChange<int>(card.inputs.selectedTab.get(),
                                        [self](const int&) { saveIfEdited(self); });
}

} // namespace projectcard
