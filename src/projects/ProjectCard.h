#pragma once
// What the project card and the sub-project card do alike: the split of the
// entry's text into the user's lines and the reference lines (the editor's
// one splitter and composer), save, archive and restore, the task-list
// title, and the parts of the open card both lay out the same way.
//
// A card is a view with the fields both cards declare (entry, bindings,
// `text`, the split, sizes and flags) and a static `looks` of its sizes and
// messages. Every operation saves the journal store's current copy of the
// entry with only its text changed; a failure, or an entry the store no
// longer lists, shows an alert and keeps what was typed. While the open card
// shows, the window's close and the quit save its typed text too.

#include "appstate/EntrySwitch.h"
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

struct Looks {
  int narrowWidth;
  int wideWidth;
  int shortHeight;
  int tallHeight;
  int phoneWidth;
  const char* saveSucceeded;      // logged with the saved text
  const char* saveNotFound;       // logged and shown when a save finds no entry
  const char* archiveNotFound;
  bool logsRestorePressed;        // "unarchive button pressed"
  bool logsTaskListRefresh;       // "refreshlist"
  bool handsSavedEntryOn; // a save writes the saved entry through `entry`, else reloads the tab's list
};

inline bool onPhone() { return ui::environment().idiom == ui::Idiom::phone; }

// --- text ---------------------------------------------------------------------

template <class Card> bool isEdited(const Card& card) {
  return card.editingText.get() != card.splitEditingText.get();
}

// The card's text as it stands: what a save of it writes and checks.
template <class Card> CardDraft currentDraft(const Card& card) {
  return {card.text.get(), card.editingText.get(), card.extractedReferences.get()};
}

inline QString composition(const CardDraft& draft) {
  return composeEntryText(draft.editingText, draft.extractedReferences);
}

// Keeps the card's draft with the tab while it is edited, and drops it once not.
template <class Card> void noteDraft(const Card& card) {
  const QString id = card.entry.get().id;
  if (isEdited(card))
    card.drafts->byId[id] = currentDraft(card);
  else
    card.drafts->byId.erase(id);
}

// Fills the editor from `text`; an edit is a difference from this split.
// Lines whose save was refused after the card had left come back as typed.
template <class Card> void split(const Card& card) {
  const SplitEntryText parts = updateEditingText(card.text.get(), QString());
  const auto draft = card.drafts->byId.find(card.entry.get().id);
  const bool refused = draft != card.drafts->byId.end() && draft->second.retry;
  card.editingText.set(refused ? draft->second.editingText : parts.editingText);
  card.extractedReferences.set(parts.extractedReferences);
  card.splitEditingText.set(parts.editingText);
  noteDraft(card);
}

// After a save: the stored text and its split, keeping what was typed
// while it was written (`typed` is the editor's text the save began with).
template <class Card> void showSaved(const Card& card, const QString& savedText, const QString& typed) {
  card.text.set(savedText);
  const SplitEntryText parts = updateEditingText(savedText, QString());
  card.extractedReferences.set(parts.extractedReferences);
  card.splitEditingText.set(parts.editingText);
  if (card.editingText.get() == typed) card.editingText.set(parts.editingText);
  noteDraft(card);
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
  away.drafts = std::make_shared<CardDrafts>();
  const std::weak_ptr<CardDrafts> drafts = card.drafts;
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
  card.isLoadingSave.set(false);
  if (card.isOnScreen.get()) {
    card.errorMessage.set(message);
    card.showErrorAlert.set(true);
    return;
  }
  if (const auto draft = card.drafts->byId.find(card.entry.get().id); draft != card.drafts->byId.end())
    retryAtClose(card, draft->second);
  if (card.onRefusedAway) card.onRefusedAway(message);
}

// A refused save: its log line, and the same text in the alert.
template <class Card> void refuse(const Card& card, const QString& description) {
  foundation::logLine("Error saving entry: ", description);
  fail(card, "Error saving entry: " + description);
}

enum class Operation { save, archive, restore };

// The stored item when its notes are no longer the text the card showed
// (the editor or another program changed them): the card does not
// overwrite them.
inline bool changedSinceShown(const QString& id, const QString& shownText) {
  const auto item = AuthorizationManager::shared()->eventStore().calendarItemWithIdentifier(id);
  return item && item->notes.value_or(QString()) != shownText;
}

// Saves the store's current copy of the card's entry with `newText` in
// place of `from.shownText`, one turn of the main queue later. What the
// save needs is taken now, so it also runs for a card that has left the
// screen. On success the card shows the saved text and its split.
// `answered` learns whether it was saved.
template <class Card>
void saveText(const Card& card, Operation operation, const CardDraft& from, const QString& newText,
              EntrySwitch::Answer answered = {}) {
  using foundation::logLine;
  using foundation::Private;
  card.isLoadingSave.set(true);
  const Card self = card;
  const QString id = card.entry.get().id;
  const QString shownText = from.shownText;
  const QString typed = from.editingText;
  const auto answer = [answered = std::move(answered)](bool saved) {
    if (answered) answered(saved);
  };
  foundation::MainQueue::async([self, operation, id, shownText, newText, typed, answer] {
    const std::shared_ptr<AuthorizationManager>& store = AuthorizationManager::shared();
    const auto& listed = store->entries.get();
    const auto found = std::ranges::find_if(listed, [&](const DiaryEntry& e) { return e.id == id; });
    if (found == listed.end()) {
      const QString message = operation == Operation::save      ? Card::looks.saveNotFound
                              : operation == Operation::archive ? Card::looks.archiveNotFound
                                                                : "Error: Entry not found in entries array.";
      logLine(message);
      fail(self, message);
      answer(false);
      return;
    }
    if (changedSinceShown(id, shownText)) {
      refuse(self, QStringLiteral("The calendar item was changed by another program since it was read, so it "
                                  "was not overwritten."));
      answer(false);
      return;
    }
    DiaryEntry changed = *found;
    changed.text = newText;
    logLine("Updated entries[index].text: ", Private(newText));
    store->saveEntry(changed, [self, operation, typed, answer](const foundation::Result<DiaryEntry>& result) {
      foundation::MainQueue::async([self, operation, typed, answer, result] {
        if (!result.ok()) {
          refuse(self, result.error().localizedDescription());
          answer(false);
          return;
        }
        self.isLoadingSave.set(false);
        const DiaryEntry& saved = result.value();
        showSaved(self, saved.text, typed);
        if (operation == Operation::save) {
          logLine(Card::looks.saveSucceeded, " ", Private(saved.text));
          // The tab's list takes the saved text, so the card shows it when
          // it shows again.
          if (Card::looks.handsSavedEntryOn)
            self.entry.set(saved);
          else if (self.onReloadEntries)
            self.onReloadEntries();
          answer(true);
          return;
        }
        if (operation == Operation::restore) logLine("Save successful: ", Private(saved.text));
        if (self.onReloadEntries) self.onReloadEntries();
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
  const QString composed = composition(draft);
  logLine("text: ", Private(composed));
  saveText(card, Operation::save, draft, composed, std::move(answered));
}

template <class Card> void SaveorUpdate(const Card& card, EntrySwitch::Answer answered = {}) {
  saveDraft(card, currentDraft(card), std::move(answered));
}

template <class Card> void archive(const Card& card) {
  const CardDraft shown = currentDraft(card);
  saveText(card, Operation::archive, shown, appendArchiveMarker(composition(shown)));
}

template <class Card> void unarchive(const Card& card) {
  using foundation::logLine;
  using foundation::Private;
  const CardDraft shown = currentDraft(card);
  const QString restored = removeArchiveStatus(composition(shown));
  logLine("updated text below:");
  logLine(Private(restored));
  logLine("updated text above:");
  saveText(card, Operation::restore, shown, restored);
}

// --- layout -------------------------------------------------------------------------

// The entry's colour: a strip of 4, then the colour at 0.2.
inline ui::Element colourBand(const QColor& color) {
  using namespace ui;
  return HStack(VerticalAlignment::center, 0,
                {Element(Color(color)).frame(FixedFrame{.width = 4}).clipShape({ShapeKind::roundedRectangle, 2}),
                 Element(Color(color).opacity(0.2))});
}

// The card's panel: padded 10 over the colour band on white, rounded at 15.
inline ui::Element cardPanel(ui::Element content, const QColor& color) {
  using namespace ui;
  return content.padding(10).background(colourBand(color)).background(Color::white).cornerRadius(15).padding(5);
}

inline ui::Element headerButton(ui::Element label, std::function<void()> action) {
  using namespace ui;
  return looks::pill(HStack({Button(std::move(action), label).buttonStyle(ButtonStyle::plain())}),
                     Color::white.opacity(0.3))
      .contentShape();
}

template <class Card> void setWide(const Card& card, bool wide) {
  card.isWide.set(wide);
  card.textEditorWidth.set(wide ? Card::looks.wideWidth : Card::looks.narrowWidth);
}

// The width button ("< >" narrow, "> <" wide) and the magnifier.
template <class Card> std::vector<ui::Element> sizeButtons(const Card& card) {
  using namespace ui;
  const Card self = card;
  Element width = headerButton(Text(card.isWide.get() ? "> <" : "< >").foregroundColor(Color::blue),
                               [self] { setWide(self, !self.isWide.get()); });
  Element magnifier = headerButton(
      looks::blueSymbol(card.isMagnified.get() ? "minus.magnifyingglass" : "plus.magnifyingglass", Font::subheadline),
      [self] {
        const bool magnified = !self.isMagnified.get();
        self.isMagnified.set(magnified);
        self.textEditorHeight.set(magnified ? Card::looks.tallHeight : Card::looks.shortHeight);
      });
  return {width, magnifier};
}

// The editor on the user's lines and the font-size slider below it.
template <class Card> ui::Element textColumn(const Card& card) {
  using namespace ui;
  const Card self = card;
  Element editor = VStack({TextEditor(card.editingText.binding())
                               .padding(10)
                               .font(Font::system(card.fontSize.get()).design(FontDesign::rounded))
                               .onAppear([self] { split(self); })
                               .template onChange<QString>(card.editingText.get(),
                                                           [self](const QString&) { noteDraft(self); })})
                       .background(Color::white)
                       .cornerRadius(15)
                       .padding(5);
  Element slider = HStack({SymbolImage("textformat.size").font(Font::title3),
                           Slider(card.fontSize.binding(), 8, 30, 1)});
  return VStack({editor, slider});
}

// The task column: closed, a "checklist" button; open, the "Reminders"
// header and the task list of the entry's project path.
template <class Card> ui::Element taskColumn(const Card& card) {
  using namespace ui;
  const Card self = card;
  const Element checklist = looks::blueSymbol("checklist", Font::subheadline.weight(FontWeight::semibold));
  const bool open = card.isRemindersOn.get();
  Element content;
  if (!open) {
    content = Button(
                  [self] {
                    self.isRemindersOn.set(true);
                    foundation::MainQueue::async([self] { setWide(self, true); });
                  },
                  HStack({HStack({checklist}).padding(5)}))
                  .buttonStyle(ButtonStyle::plain())
                  .padding(horizontalEdges, 10)
                  .background(Color::white.opacity(0.3))
                  .cornerRadius(15);
  } else {
    const QString title = taskListTitle(card.entry.get().text);
    Element header = HStack({Button([self] { self.isRemindersOn.set(false); },
                                    HStack({checklist, HStack({Text("Reminders")
                                                                   .foregroundColor(Color::blue)
                                                                   .font(Font::subheadline),
                                                               Spacer()})}))
                                 .buttonStyle(ButtonStyle::plain())})
                         .padding(Edge::leading, 10)
                         .padding(Edge::bottom, -10)
                         .padding(Edge::top, 10);
    Element list = If(card.isProjectListOn.get() && !title.isEmpty(),
                      VStack(HorizontalAlignment::leading,
                             {HStack({Spacer(),
                                      VStack({ProjectListView{.selectedEntry = card.selectedEntry,
                                                              .isProjectListOn = card.isProjectListOn,
                                                              .showBottomRow = card.showBottomRow,
                                                              .showBottomRowSum = card.showBottomRowSum,
                                                              .authorizationManager = card.authManager,
                                                              .projectTitle = Binding<QString>::constant(title),
                                                              .refreshList = card.refreshList.binding(),
                                                              .refreshListSub = card.refreshListSub.binding()}}),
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
template <class Card> ui::Element refreshingOn(const Card& card, ui::Element content, const ui::State<bool>& flag) {
  const Card self = card;
  return content.template onChange<bool>(flag.get(), [self, flag](const bool& requested) {
    if (!requested) return;
    if (Card::looks.logsTaskListRefresh) foundation::logLine("refreshlist");
    self.isProjectListOn.set(false);
    flag.set(false);
    foundation::MainQueue::async([self] { self.isProjectListOn.set(true); });
  });
}

// Archive or Restore (as the tab shows archives), and Save.
template <class Card> ui::Element buttonRow(const Card& card) {
  using namespace ui;
  const Card self = card;
  const bool archives = card.isShowArchives.get();
  Element archiveButton = looks::pill(
      HStack({Button(
                  [self, archives] {
                    if (!archives) {
                      archive(self);
                      return;
                    }
                    unarchive(self);
                    if (Card::looks.logsRestorePressed) foundation::logLine("unarchive button pressed");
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
      card.isLoadingSave.get() ? Color::blue.opacity(0.2) : Color::clear);
  return HStack({archiveButton, saveButton});
}

// "Created:" or "Modified:" and the date in `pattern`, footnote, grey.
inline ui::Element dateLine(const QString& label, foundation::Date date, const QString& pattern) {
  using namespace ui;
  const Font font = looks::rounded(Font::footnote);
  return HStack({Text(label).font(font).foregroundColor(Color::gray).padding(Edge::trailing, -5),
                 Text(foundation::cachedDateFormatter(pattern).string(date)).font(font).foregroundColor(Color::gray)});
}

// While the open card shows, the window's close and the quit save what was
// typed in it (an unedited card writes nothing), and a refusal shows its
// alert.
template <class Card> void keepTypedTextAtClose(const Card& card) {
  const Card self = card;
  card.isOnScreen.set(true);
  *card.switchKeeper = [self](EntrySwitch::Answer answer) {
    if (!isEdited(self)) {
      answer(true);
      return;
    }
    SaveorUpdate(self, std::move(answer));
  };
  EntrySwitch::shared()->attachCard(card.switchKeeper.shared());
}

template <class Card> void leaveTypedTextAtClose(const Card& card) {
  card.isOnScreen.set(false);
  *card.switchKeeper = {};
}

// The open card's content at its size (the phone's fixed width), in its panel,
// with the error alert.
template <class Card> ui::Element openCardFrame(const Card& card, ui::Element rows) {
  using namespace ui;
  const Card self = card;
  const double width = onPhone() ? Card::looks.phoneWidth : card.textEditorWidth.get();
  return cardPanel(rows.frame(FixedFrame{.width = width, .height = double(card.textEditorHeight.get())}),
                   card.entry.get().associatedColor)
      .alert("Error", card.showErrorAlert.binding(), {}, card.errorMessage.get())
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
  const auto draft = card.drafts->byId.find(card.entry.get().id);
  if (draft != card.drafts->byId.end()) saveDraft(card, CardDraft(draft->second));
}

// Another main tab saves what was typed in the card.
template <class Card> ui::Element keepingTypedText(const Card& card, ui::Element content) {
  const Card self = card;
  return content.template onChange<int>(card.selectedTab.get(), [self](const int&) { saveIfEdited(self); });
}

} // namespace projectcard
