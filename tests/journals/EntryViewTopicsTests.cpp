// The browser's card in its strip, over real calendar files: its top row's
// choice, its columns, its day badge, its switches, its reminder block and
// its delete.
#include "BrowserFixture.h"
#include "CalendarFiles.h"
#include "ReadOnlyFolder.h"

#include "QStringPrinting.h"

#include <QFontMetricsF>
#include <QFileInfo>

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using ui::Idiom;

// A table first checks the function that picks a card's top row, with no screen involved. The
// other tests save real calendar items, mount the browser and drive a card by taps, then check the
// drawn nodes, the shared creator and delete signals, and the .ics file itself. Saving has to come
// before mounting, and a delete needs the clock run until idle and the screen settled before its
// outcome can be read. The tag lines below put each saved item in the "Well-Being" group.
const QString topic = QStringLiteral("\nOrvel Reference Topic Tags:   \n >>>> #Well-Being\n > #Health");

TEST(BrowserCardTopRow, ChoosesProjectsThenTopicsThenTheEntrysKind) {
  const TopicTags type{{"Well-Being"}, {}, {}, {}};
  const TopicTags category{{}, {"Health"}, {}, {}};
  const TopicTags subOnly{{}, {}, {"Sports"}, {"Team Sports"}};
  const TopicTags eventType{{"Event"}, {}, {}, {}};
  const QStringList project{"Garden"};
  // The rows bear out this order: a project shows only when there are no topics, and topics
  // together with projects fall back to the entry's kind. Without projects, a marker such as
  // OrvelPA at the start of a line gives the journal block, while the same kind of marker inside a
  // sentence or in lower case does not. Next, a type or category gives the topic block, and
  // sub-topics alone again leave the choice to the kind.
  const struct {
    TopicTags topics;
    QStringList projects;
    const char* text;
    EntryType kind;
    CardBlock block;
  } cases[] = {
      {{}, project, "", EntryType::event, CardBlock::project},
      {{}, project, "", EntryType::reminder, CardBlock::project},
      {category, project, "", EntryType::event, CardBlock::event}, // topics and projects: the kind
      {type, {}, "Plan\nOrvelPA", EntryType::event, CardBlock::aiJournal},
      {category, {}, "Walk\nOrvelGJ closes a talk", EntryType::event, CardBlock::aiJournal},
      {category, {}, "a code OrvelGJ inside a sentence", EntryType::event, CardBlock::topic}, // the mode reader's rule
      {type, {}, "Plan\norvelpa", EntryType::event, CardBlock::topic},
      {type, {}, "Walk\nOrvel Reference: Well-Being", EntryType::event, CardBlock::topic}, // no web markers
      {eventType, {}, "", EntryType::event, CardBlock::topic},                             // no "Event" rule
      {subOnly, {}, "", EntryType::event, CardBlock::event},
      {subOnly, {}, "", EntryType::reminder, CardBlock::reminder},
      {{}, {}, "", EntryType::reminder, CardBlock::reminder},
  };
  for (const auto& row : cases)
    EXPECT_EQ(browserTopRowBlock(row.topics, row.projects, QString::fromUtf8(row.text), row.kind), row.block)
        << row.text << " " << int(row.block);
}

class BrowserCardTest : public BrowserFixture {
protected:
  // A wrong count is reported but does not stop the test, so callers that go on to use the node
  // check for null first; with several cards the first is returned.
  ui::Node* onlyCard(const QString& group = "Well-Being") {
    const auto cards = cardsOf(group);
    EXPECT_EQ(cards.size(), 1u);
    return cards.empty() ? nullptr : cards.front();
  }
};

TEST_F(BrowserCardTest, TheColumnIs250WideAnd230TallOr350WithItsPhotoRowOpen) {
  savedEvent("Ran by the sea" + topic, "Run");
  mount();
  ui::Node* card = onlyCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(columnFrame(card).size(), QSizeF(250, 230));
  // The event badge has no text; the switch reads "Open" in gray.
  EXPECT_NE(host->text("Open"), nullptr);
  EXPECT_EQ(host->color(host->text("Open")), ui::Color::gray.value);
  // The fixture's now is midnight UTC on 1 January 2026 and this event lies an hour before it,
  // hence 11 PM.
  EXPECT_NE(host->text("11:00 PM"), nullptr); // the time line
  ASSERT_TRUE(host->tap("Open"));
  EXPECT_NE(host->text("Close"), nullptr);
  EXPECT_EQ(host->color(host->text("Close")), ui::Color::blue.value);
  // The open photo row adds 120 points, 230 + 120 = 350, and leaves the width alone. The card is
  // looked up again because the tap has changed the tree.
  EXPECT_EQ(columnFrame(onlyCard()).size(), QSizeF(250, 350));
  EXPECT_NE(host->text("Ran by the sea"), nullptr); // the photo row's text

  // The browser's switch opens every card's row.
  ASSERT_TRUE(host->tap("Close"));
  // The card's own switch was closed just before, so the 350 points that follow can come only from
  // the shared switch.
  creator->isNoteIcon.set(true);
  settle();
  EXPECT_EQ(columnFrame(onlyCard()).size(), QSizeF(250, 350));
}

// In the card's 250-point column the topic's name keeps to one line.
TEST_F(BrowserCardTest, TheTopicsNameKeepsToOneLine) {
  savedEvent("Ran by the sea" + topic, "Run");
  for (const Idiom idiom : {Idiom::mac, Idiom::pad, Idiom::phone}) {
    SCOPED_TRACE(int(idiom));
    mount(idiom);
    ui::Node* card = onlyCard();
    ASSERT_NE(card, nullptr);
    // The group's header shows the same name, so only texts that lie inside the card's column are
    // counted.
    const auto names = host->tree().all([&](const ui::Node& n) {
      return n.primitive().role() == "text" && n.primitive().label() == "Well-Being" &&
             columnFrame(card).contains(n.frame());
    });
    ASSERT_EQ(names.size(), 1u);
    // One line is about one font height tall and two lines about two, so a limit of 1.5 tells them
    // apart without depending on exact metrics.
    EXPECT_LT(host->frame(names.front()).height(), 1.5 * QFontMetricsF(host->font(names.front())).height())
        << "one line, " << host->frame(names.front()).width() << " wide";
  }
}

TEST_F(BrowserCardTest, TheFirstCardOfEachDayCarriesItsBadgeOnBothSidesOfMidnight) {
  // Now is 2026-01-01 00:00 UTC.
  savedEvent("After midnight" + topic, "A", -0.5);
  // The third argument is hours before now, and a negative one lies ahead: A is at 00:30 on 1
  // January, B at 23:30 and C at 23:00 on 31 December. A and B each open a day and carry a badge;
  // C shares B's day and has none.
  savedEvent("Before midnight" + topic, "B", 0.5);
  savedEvent("Earlier that evening" + topic, "C", 1);
  mount(Idiom::mac, {1200, 1200});
  std::vector<bool> badges;
  QStringList titles;
  for (const ui::Node* card : cardsOf("Well-Being")) {
    badges.push_back(cardView(card).displayDate.get());
    titles.append(cardView(card).state.entry.get().eventName);
  }
  EXPECT_THAT(titles, ElementsAre("A", "B", "C"));
  EXPECT_THAT(badges, ElementsAre(true, true, false));
  for (const char* text : {"Thu", "Jan", "1", "Wed", "Dec", "31"}) EXPECT_NE(host->text(text), nullptr) << text;
  EXPECT_EQ(host->color(host->text("Thu")), ui::Color::red.value);
  EXPECT_EQ(host->color(host->text("Dec")), ui::Color::gray.value);
  // The day column of a badge-less card takes one point, beside the column
  // and its padding at the stack's spacing.
  const auto cards = cardsOf("Well-Being");
  // 1 for the empty day column, 8 for the spacing and 260 for the 250-point column with its
  // padding make 269 points.
  EXPECT_NEAR(cards[2]->frame().width(), 1 + 8 + 260, 0.5);
}

TEST_F(BrowserCardTest, AnOpenReminderTakesItsTapsAndItsCircleCompletesItInTheFile) {
  const DiaryEntry reminder = savedReminder("Call mum", "Ask about Sunday" + topic);
  mount();
  ASSERT_NE(host->text("Call mum"), nullptr);
  EXPECT_NE(host->text("Well-Being"), nullptr); // its topic chips, not its list
  // The first tap has to reach the reminder and open it, and the circle after it is a separate
  // target with its own effect.
  ASSERT_TRUE(host->tap("Call mum"));
  EXPECT_TRUE(creator->showReminder.get());
  ASSERT_TRUE(host->tap(host->symbol("circle.fill")));
  // Reading the file shows that the completion was saved and not merely drawn.
  EXPECT_TRUE(fileContents(fileOf(reminder.id)).contains("STATUS:COMPLETED"));
  EXPECT_EQ(host->text("Call mum"), nullptr);
  // The column keeps its size.
  EXPECT_EQ(columnFrame(onlyCard()).size(), QSizeF(250, 230));
}

TEST_F(BrowserCardTest, DeletingTheSelectedEventRaisesTheSignalAndTheCardLeavesItsGroup) {
  const DiaryEntry kept = savedEvent("Stays" + topic, "Kept", 2);
  const DiaryEntry gone = savedEvent("Goes" + topic, "Gone");
  // The delete signal concerns the selected entry, so the doomed event is selected first; the
  // reminder test below leaves the selection out and expects no signal.
  creator->selectedEntry.set(gone);
  mount();
  ASSERT_EQ(cardsOf("Well-Being").size(), 2u);
  ASSERT_TRUE(host->secondaryClick(host->text("Gone")));
  ASSERT_TRUE(host->tap("Delete"));
  ASSERT_TRUE(host->tap("Yes"));
  // The deletion finishes in queued work, so the queue is emptied before the screen settles and
  // the file is looked for.
  clock.runUntilIdle();
  settle();
  EXPECT_TRUE(fileOf(gone.id).isEmpty());
  EXPECT_TRUE(deleteTriggered->deleteTriggered.get());
  const auto cards = cardsOf("Well-Being");
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cardView(cards.front()).state.entry.get().id, kept.id);
}

TEST_F(BrowserCardTest, DeletingAnotherCardsReminderLeavesTheSignal) {
  const DiaryEntry reminder = savedReminder("Call mum", "Ask about Sunday" + topic);
  mount();
  ASSERT_TRUE(host->secondaryClick(host->text("Call mum")));
  ASSERT_TRUE(host->tap("Delete"));
  ASSERT_TRUE(host->tap("Yes"));
  clock.runUntilIdle();
  settle();
  EXPECT_TRUE(fileOf(reminder.id).isEmpty());
  // Nothing was selected here, so the file and the card go while the signal stays down.
  EXPECT_FALSE(deleteTriggered->deleteTriggered.get());
  EXPECT_TRUE(cardsOf("Well-Being").empty());
}

TEST_F(BrowserCardTest, ARefusedDeleteShowsTheErrorAndKeepsTheCard) {
  const DiaryEntry event = savedEvent("Stays" + topic, "Kept");
  // With the event selected, a successful delete would raise the signal; that it stays down below
  // therefore shows that the refusal stopped it.
  creator->selectedEntry.set(event);
  mount();
  const QString path = fileOf(event.id);
  // Locks the event's folder until the end of the test. The path is taken first, while the file
  // can still be looked up in the ordinary way.
  ReadOnlyFolder calendar(QFileInfo(path).path());
  if (!calendar.works()) GTEST_SKIP() << "this file system lets every change through";
  ASSERT_TRUE(host->tap(host->symbol("trash")));
  ASSERT_TRUE(host->tap("Yes"));
  clock.runUntilIdle();
  settle();
  // Exactly one presentation means that the confirmation has closed and only the error remains.
  ASSERT_EQ(host->presentations().size(), 1u);
  EXPECT_NE(host->text("Error"), nullptr);
  // The store's description, its path set off by directional isolates.
  EXPECT_NE(host->text(QStringLiteral("The file \u2068%1\u2069 could not be removed.").arg(path)), nullptr);
  EXPECT_FALSE(deleteTriggered->deleteTriggered.get());
  EXPECT_FALSE(fileOf(event.id).isEmpty());
  EXPECT_EQ(cardsOf("Well-Being").size(), 1u);
}

TEST_F(BrowserCardTest, MarkupInATitleShowsAsTyped) {
  // Qt text items can take a string like this for rich text, which would drop the tags and show
  // the bare words; the title must come out character for character.
  savedEvent("Notes" + topic, "<b>Bold</b> & <i>more</i>");
  mount();
  EXPECT_NE(host->text("<b>Bold</b> & <i>more</i>"), nullptr);
}

} // namespace
