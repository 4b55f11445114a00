// Every way out of an entry keeps what was typed in it, under its own entry,
// and nothing else: the triggers against the times of an opening, over the
// calendar files; the round trip of an entry opened and saved again; another
// program's change met with and without typed text; the way out of a refused
// save, chosen by the user or, where nobody can be asked, taken for them.

#include "EditorFixture.h"
#include "SavedEntry.h"
#include "TestEnvironment.h"

#include "appstate/EntrySwitch.h"
#include "eventkit/EventStore.h"
#include "foundation/Files.h"
#include "store/AuthorizationManager.h"

#include <QDirIterator>

#include <map>

namespace {

const QString block = "Orvel Reference Topic Tags:   \n >>>> #Journal\n > #Random";

class WayOutTest : public EditorFixture {
protected:
  int updates() const { return int(log.lines().filter("Updated entry: ").size()); }
};

// The tab handler runs before the entry's change handler when both change in
// one update pass: the typed text still goes to its own entry.
TEST_F(WayOutTest, ATabChangeAndAnEntryChangeInOnePassSaveTheTextUnderItsOwnEntry) {
  mount();
  const DiaryEntry alpha = open("Alpha words");
  const DiaryEntry beta = savedEntry("Beta words");
  creator->editingText.set("Alpha words, typed");
  host->settle();
  creator->selectedTab.set(1);
  creator->entry.set(beta);
  host->settle();
  advance(1.5);
  EXPECT_EQ(notesInCalendarFile(alpha.id), "Alpha words, typed\n");
  EXPECT_EQ(notesInCalendarFile(beta.id), "Beta words");
  EXPECT_EQ(creator->editingText.get(), "Beta words");
  EXPECT_EQ(updates(), 1) << "saved once";
}

// A bookmark picked on the new-entry screen while the new entry's opening
// still reads it: the saved event holds the page line, and so does the editor.
TEST_F(WayOutTest, ABookmarkPickedJustAfterNewIsSavedWithItsPageLine) {
  startsNewEntries = true;
  creator->screenNumber.set(1);
  mount();
  open("Before");
  editor->startNewEntry();
  host->settle();
  advance(0.3);
  editor->addWebPage("https://river.example/");
  host->settle();
  advance(1.5);
  const QString identifier = creator->entry.get().id;
  EXPECT_EQ(notesInCalendarFile(identifier), "URLID: https://river.example/");
  EXPECT_EQ(creator->extractedReferences.get(), "URLID: https://river.example/");
}

struct Trigger {
  const char* name;
  std::function<void(Creator&, const DetailView&)> run;
  // What the entry open at the trigger holds afterwards, from its text and
  // what was typed in it.
  std::function<QString(const QString& text)> written;
};

TEST_F(WayOutTest, EachTriggerBeforeDuringAndAfterAnOpeningKeepsEachFilesText) {
  const auto same = [](const QString& text) { return text; };
  const Trigger triggers[] = {
      {"Save", [](Creator&, const DetailView& e) { e.SaveorUpdate(); }, same},
      {"tab change", [](Creator& c, const DetailView&) { c.selectedTab.set(2); }, same},
      {"card switch", [](Creator&, const DetailView&) { EntrySwitch::shared()->open({}); }, same},
      {"New", [](Creator&, const DetailView& e) { e.startNewEntry(); }, same},
      {"block chosen",
       [](Creator&, const DetailView& e) {
         e.selectedTopLevel.set(QString("Journal"));
         e.selectedCategory.set(QString("Random"));
         e.selectionComplete();
       },
       [](const QString& text) { return text + "\n" + block; }},
      {"bookmark picked", [](Creator&, const DetailView& e) { e.addWebPage("https://river.example/"); },
       [](const QString& text) { return text + "\nURLID: https://river.example/"; }},
      {"window closed", [](Creator&, const DetailView&) { EntrySwitch::shared()->keepTypedTexts([](bool) {}); },
       same},
  };
  enum class When { before, during, after };
  for (const Trigger& trigger : triggers) {
    for (const When when : {When::before, When::during, When::after}) {
      SCOPED_TRACE(std::string(trigger.name) + (when == When::before   ? " before"
                                                : when == When::during ? " during"
                                                                       : " after"));
      creator = std::make_shared<Creator>();
      mount();
      const DiaryEntry alpha = open("Alpha words\n > #Work");
      const DiaryEntry beta = savedEntry("Beta words");
      creator->editingText.set("Alpha words and more");
      host->settle();
      const QString typed = "Alpha words and more\n > #Work";
      if (when == When::before) {
        trigger.run(*creator, *editor);
        host->settle();
        advance(2);
        EXPECT_EQ(notesInCalendarFile(alpha.id), trigger.written(typed)) << "written by the trigger itself";
        show(beta);
      } else {
        show(beta);
        advance(when == When::during ? 0.3 : 1.5);
        trigger.run(*creator, *editor);
        host->settle();
      }
      advance(2.5);
      EXPECT_EQ(notesInCalendarFile(alpha.id), when == When::before ? trigger.written(typed) : typed);
      EXPECT_EQ(notesInCalendarFile(beta.id), when == When::before ? "Beta words" : trigger.written("Beta words"));
    }
  }
}

// Opened and saved without typing, an entry keeps its text byte for byte;
// text typed at its end follows its last line.
TEST_F(WayOutTest, AReopenedEntryKeepsItsTextAndTakesTypedWordsAtItsEnd) {
  const QString texts[] = {"Planned the week\n\nOrvel Reference Topic Tags:   \n >>>> #Journal\n > #Random",
                           "  Indented\nSame\nSame\n",
                           "Walk\nURLID: https://river.example/\nafter the page"};
  for (const QString& text : texts) {
    creator = std::make_shared<Creator>();
    mount();
    const DiaryEntry stored = open(text);
    editor->SaveorUpdate();
    host->settle();
    EXPECT_EQ(notesInCalendarFile(stored.id), text);
  }
  creator = std::make_shared<Creator>();
  mount();
  const DiaryEntry stored = open("Walk\n > #Work");
  creator->editingText.set(creator->editingText.get() + "\nBy the river");
  editor->SaveorUpdate();
  host->settle();
  EXPECT_EQ(notesInCalendarFile(stored.id), "Walk\nBy the river\n > #Work");
  show(creator->entry.get());
  advance(1.5);
  EXPECT_EQ(creator->editingText.get(), "Walk\nBy the river");

  // Saved without reference lines, an entry ends in a line feed; typing at
  // its end continues its last line.
  creator = std::make_shared<Creator>();
  mount();
  const DiaryEntry plain = open("Walk\n");
  EXPECT_EQ(creator->editingText.get(), "Walk");
  creator->editingText.set(creator->editingText.get() + " by the river");
  editor->SaveorUpdate();
  host->settle();
  EXPECT_EQ(notesInCalendarFile(plain.id), "Walk by the river\n");
}

// Another program rewrites the open entry's file.
TEST_F(WayOutTest, AnotherProgramsChangeIsShownWhenNothingWasTypedAndRefusedOverTypedText) {
  mount();
  const DiaryEntry stored = open("Walk");
  eventkit::EventStore peer; // another program over the same folders
  const auto rewrite = [&](const QString& notes) {
    const eventkit::EventPtr event = peer.eventWithIdentifier(stored.id);
    ASSERT_TRUE(event);
    event->notes = notes;
    ASSERT_TRUE(peer.saveEvent(event, eventkit::Span::thisEvent, true).ok());
  };
  rewrite("Walk changed by a peer");
  AuthorizationManager::shared()->fetchEntriesAndUpdate();
  host->settle();
  advance(1.5);
  EXPECT_EQ(creator->editingText.get(), "Walk changed by a peer") << "nothing typed: the newer version shows";

  creator->editingText.set("Walk, changed by a peer, and typed");
  host->settle();
  rewrite("Walk, changed again");
  AuthorizationManager::shared()->fetchEntriesAndUpdate();
  host->settle();
  advance(1.5);
  host->tap("Save");
  host->settle();
  EXPECT_EQ(notesInCalendarFile(stored.id), "Walk, changed again");
  EXPECT_EQ(creator->editingText.get(), "Walk, changed by a peer, and typed") << "the typed text stays";
  EXPECT_NE(host->text("The calendar item was changed by another program since it was read, so it was not "
                       "overwritten."),
            nullptr);
}

// A strip of the Home tab saves the open entry with the editor's texts and a
// line of its own, and hands the saved entry back: nothing is refused.
TEST_F(WayOutTest, TheOpenEntrySavedElsewhereWithTheTextsOpensWithoutARefusal) {
  mount();
  const DiaryEntry stored = open("Walk");
  creator->editingText.set("Walk, typed");
  host->settle();
  DiaryEntry withSong = creator->entry.get();
  withSong.text = "Walk, typed\nSongUID: 7|Song|Artist";
  const DiaryEntry saved = testsupport::savedThroughSharedStore(clock, withSong);
  creator->entry.set(saved);
  host->settle();
  advance(1.5);
  EXPECT_EQ(notesInCalendarFile(stored.id), "Walk, typed\nSongUID: 7|Song|Artist");
  EXPECT_EQ(creator->editingText.get(), "Walk, typed");
  EXPECT_FALSE(editor->showErrorAlert.get());
}

// --- the way out of a refused save ------------------------------------------

// An item of the calendar folders as its file holds it.
struct StoredItem {
  QString collection; // the calendar's folder
  QByteArray bytes;
  // A property's value, unfolded and unescaped.
  QString property(const QString& name) const {
    QString text = QString::fromUtf8(bytes);
    text.replace("\r\n", "\n").replace("\n ", "");
    for (const QString& line : text.split(u'\n')) {
      if (!line.startsWith(name + ':') && !line.startsWith(name + ';')) continue;
      QString value;
      const QString raw = line.mid(line.indexOf(u':') + 1);
      for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'\\' || i + 1 == raw.size()) {
          value += raw[i];
          continue;
        }
        const QChar escaped = raw[++i];
        value += escaped == u'n' || escaped == u'N' ? QChar(u'\n') : escaped;
      }
      return value;
    }
    return {};
  }
};

// Every item file of the calendars, by path.
std::map<QString, StoredItem> storedItems() {
  std::map<QString, StoredItem> items;
  QDirIterator files(AuthorizationManager::shared()->eventStore().calendarsFolder(), {"*.ics"}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    items[path] = {QFileInfo(path).dir().dirName(), foundation::readFile(path).data};
  }
  return items;
}

// Why the save of the typed words is refused: another program rewrote the
// file after the editor read it, or the file holds text that is not UTF-8,
// which a rewrite would lose.
enum class Refusal { changedElsewhere, notFullyRead };

class RefusedSaveTest : public WayOutTest {
protected:
  // Entry `title` in a calendar of its own beside the default one, as
  // another program wrote it, opened in a new editor with words and a title
  // typed in it.
  void openAndType(const QString& title, Refusal refusal) {
    // A home of its own, as the entry switch remembers an end.
    host.reset();
    editor.reset();
    foundation::Background::waitForIdle();
    testsupport::endTestHome();
    testsupport::startTestHome();
    grantCalendarAccess();
    const eventkit::EventStore& store = AuthorizationManager::shared()->eventStore();
    ASSERT_TRUE(store.defaultCalendarForNewEvents());
    const QString folder = store.calendarsFolder() + "/journal";
    ASSERT_TRUE(foundation::writeFileAtomically(folder + "/displayname", "Journal"));
    path = folder + '/' + QString(title).replace(' ', '-') + ".ics";
    ASSERT_TRUE(foundation::writeFileAtomically(path, item(title, "Walk\\n > #Work", refusal == Refusal::notFullyRead)));
    AuthorizationManager::shared()->fetchEntriesAndUpdate();
    const auto listed = [title]() -> std::optional<DiaryEntry> {
      for (const DiaryEntry& entry : AuthorizationManager::shared()->entries.get())
        if (entry.eventName == title) return entry;
      return std::nullopt;
    };
    ASSERT_TRUE(clock.runUntil([&] { return listed().has_value(); }));
    creator = std::make_shared<Creator>();
    newEntries = 0;
    mount();
    show(*listed());
    advance(1.5);
    ASSERT_EQ(creator->editingText.get(), "Walk");
    creator->editingText.set("Walk, typed");
    DiaryEntry retitled = creator->entry.get();
    retitled.eventName = title + " by the river";
    creator->entry.set(retitled);
    host->settle();
    if (refusal == Refusal::changedElsewhere) {
      ASSERT_TRUE(foundation::writeFileAtomically(path, item(title, "Walk changed by a peer", false)));
    }
    before = storedItems();
  }
  static QByteArray item(const QString& title, const QString& notes, bool latin1Location) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//peer//EN\r\nBEGIN:VEVENT\r\nUID:" +
           QString(title).replace(' ', '-').toUtf8() +
           "\r\nDTSTAMP:20251231T120000Z\r\nDTSTART:20260101T090000Z\r\nDTEND:20260101T093000Z\r\nSUMMARY:" +
           title.toUtf8() + "\r\n" + (latin1Location ? QByteArray("LOCATION:Caf\xe9\r\n") : QByteArray()) +
           "DESCRIPTION:" + notes.toUtf8() + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  }
  // The items written since `openAndType`, each file there before as it was.
  std::vector<StoredItem> newItems() {
    std::vector<StoredItem> added;
    for (const auto& [file, stored] : storedItems()) {
      const auto old = before.find(file);
      if (old == before.end())
        added.push_back(stored);
      else
        EXPECT_EQ(stored.bytes, old->second.bytes) << file.toStdString() << " rewritten";
    }
    return added;
  }
  // The typed words kept beside the other version: same calendar, same time,
  // the title as typed.
  void expectKeptAsNewEntry(const QString& title) {
    const std::vector<StoredItem> added = newItems();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].collection, "journal");
    EXPECT_EQ(added[0].property("SUMMARY"), title + " by the river");
    EXPECT_EQ(added[0].property("DTSTART"), "20260101T090000Z");
    EXPECT_EQ(added[0].property("DTEND"), "20260101T093000Z");
    EXPECT_EQ(added[0].property("DESCRIPTION"), "Walk, typed\n > #Work");
  }
  bool offered() const { return host->text("Entry Not Saved") != nullptr; }

  QString path;
  std::map<QString, StoredItem> before;
};

TEST_F(RefusedSaveTest, EveryWayOutOffersToKeepTheWordsAsANewEntryOrDiscardThemOrStay) {
  struct WayOutCase {
    const char* name;
    // Takes the way out; the probe says whether it went on.
    std::function<std::function<bool()>()> take;
  };
  const WayOutCase waysOut[] = {
      {"another card",
       [] {
         auto opened = std::make_shared<bool>(false);
         EntrySwitch::shared()->open([opened] { *opened = true; });
         return [opened] { return *opened; };
       }},
      {"the window's close",
       [] {
         auto closed = std::make_shared<bool>(false);
         EntrySwitch::shared()->keepTypedTexts([closed](bool kept) { *closed = kept; });
         return [closed] { return *closed; };
       }},
      {"New",
       [this] {
         editor->startNewEntry();
         return [this] { return newEntries > 0; };
       }},
      {"the editor's New Orvel",
       [this] {
         host->tap("New Orvel");
         return [this] { return newEntries > 0; };
       }},
  };
  enum class Choice { keep, discard, cancel };
  int run = 0;
  for (const Refusal refusal : {Refusal::changedElsewhere, Refusal::notFullyRead}) {
    for (const WayOutCase& wayOut : waysOut) {
      for (const Choice choice : {Choice::keep, Choice::discard, Choice::cancel}) {
        SCOPED_TRACE(std::string(wayOut.name) + (refusal == Refusal::changedElsewhere ? ", changed" : ", unreadable") +
                     (choice == Choice::keep ? ", keep" : choice == Choice::discard ? ", discard" : ", cancel"));
        const QString title = QStringLiteral("Walk %1").arg(++run);
        openAndType(title, refusal);
        const std::function<bool()> wentOn = wayOut.take();
        host->settle();
        advance(0.1);
        ASSERT_TRUE(offered());
        EXPECT_FALSE(wentOn());
        ASSERT_TRUE(host->tap(choice == Choice::keep      ? "Keep as New Entry"
                              : choice == Choice::discard ? "Discard"
                                                          : "Cancel"));
        host->settle();
        advance(1.5);
        EXPECT_FALSE(offered());
        EXPECT_EQ(wentOn(), choice != Choice::cancel);
        if (choice == Choice::keep) {
          expectKeptAsNewEntry(title);
          continue;
        }
        EXPECT_TRUE(newItems().empty());
        if (choice == Choice::discard) continue;
        // Cancel keeps the words in the editor, and the next way out asks again.
        EXPECT_EQ(creator->editingText.get(), "Walk, typed");
        wayOut.take();
        host->settle();
        advance(0.1);
        EXPECT_TRUE(offered());
        host->tap("Cancel");
        host->settle();
      }
    }
  }
}

// Where nobody can be asked (the application ends, or the editor was shown
// another entry without asking), the refused words are kept as a new entry.
TEST_F(RefusedSaveTest, WhereNobodyCanBeAskedTheRefusedWordsAreKeptAsANewEntry) {
  struct Case {
    const char* name;
    std::function<std::function<bool()>()> leave; // the probe: answered and kept
    const char* typedTitle;                       // after the title as opened
  };
  const Case cases[] = {
      {"the application's end",
       [] {
         auto ended = std::make_shared<bool>(false);
         EntrySwitch::shared()->keepTypedTextsAtEnd([ended](bool kept) { *ended = kept; });
         return [ended] { return *ended; };
       },
       " by the river"},
      {"the end while the way out waits",
       [this] {
         auto closed = std::make_shared<bool>(false);
         auto ended = std::make_shared<bool>(false);
         EntrySwitch::shared()->keepTypedTexts([closed](bool kept) { *closed = kept; });
         host->settle();
         EXPECT_TRUE(offered());
         EntrySwitch::shared()->keepTypedTextsAtEnd([ended](bool kept) { *ended = kept; });
         return [closed, ended] { return *closed && *ended; };
       },
       " by the river"},
      // The binding moved on with the typed title: the title as opened stays.
      {"another entry shown",
       [this] {
         const DiaryEntry other = savedEntry("Other words");
         before = storedItems();
         show(other);
         return [] { return true; };
       },
       ""},
  };
  int run = 0;
  for (const Refusal refusal : {Refusal::changedElsewhere, Refusal::notFullyRead}) {
    for (const Case& leaving : cases) {
      SCOPED_TRACE(std::string(leaving.name) + (refusal == Refusal::changedElsewhere ? ", changed" : ", unreadable"));
      const QString title = QStringLiteral("Stroll %1").arg(++run);
      openAndType(title, refusal);
      const std::function<bool()> left = leaving.leave();
      host->settle();
      advance(1.5);
      EXPECT_FALSE(offered());
      EXPECT_TRUE(left());
      const std::vector<StoredItem> added = newItems();
      ASSERT_EQ(added.size(), 1u);
      EXPECT_EQ(added[0].collection, "journal");
      EXPECT_EQ(added[0].property("SUMMARY"), title + leaving.typedTitle);
      EXPECT_EQ(added[0].property("DTSTART"), "20260101T090000Z");
      EXPECT_EQ(added[0].property("DESCRIPTION"), "Walk, typed\n > #Work");
    }
  }
}

} // namespace
