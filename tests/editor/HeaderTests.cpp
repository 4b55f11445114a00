// The entry header and its date and time sheet, mounted alone over a small
// model that stands in for the editor's values.

#include "editor/TopDetailView.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "ui/TestHost.h"

#include <QDateTimeEdit>

#include <gtest/gtest.h>

using foundation::Date;

namespace {

struct HeaderModel : ui::ObservableObject {
  ui::Published<int> screenNumber{2};
  ui::Published<bool> setCover{false};
  ui::Published<bool> showDatePicker{false};
  ui::Published<bool> showTextBox{false};
  ui::Published<DiaryEntry> entry;
};

class HeaderTest : public testing::Test {
protected:
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_GB"),
                                                     foundation::TimeZone("Europe/London")};
  std::shared_ptr<HeaderModel> model = std::make_shared<HeaderModel>();
  std::unique_ptr<ui::TestHost> host;
  QStringList categoryTags;
  QStringList projectTags;
  int settingsLoads = 0;

  static Date at(int year, int month, int day, int hour, int minute) {
    return *foundation::Calendar::current().date(
        {.year = year, .month = month, .day = day, .hour = hour, .minute = minute});
  }
  // What a picker shows for `date`: its wall time in the user's zone.
  static QDateTime wallTime(Date date) {
    using C = foundation::Calendar::Component;
    const auto f = foundation::Calendar::current().dateComponents({C::year, C::month, C::day, C::hour, C::minute}, date);
    return QDateTime(QDate(*f.year, *f.month, *f.day), QTime(*f.hour, *f.minute), Qt::UTC);
  }
  static std::shared_ptr<foundation::DateFormatter> journalFormatter() {
    auto formatter = std::make_shared<foundation::DateFormatter>();
    formatter->setDateFormat("h.mm a, EEEE d MMMM");
    formatter->setAMSymbol("AM");
    formatter->setPMSymbol("PM");
    return formatter;
  }
  void mount(ui::Idiom idiom = ui::Idiom::mac, QSizeF size = {800, 300}) {
    host.reset();
    host = std::make_unique<ui::TestHost>(
        TopDetailView{.screenNumber = ui::bind(model, &HeaderModel::screenNumber),
                      .setCover = ui::bind(model, &HeaderModel::setCover),
                      .showDatePicker = ui::bind(model, &HeaderModel::showDatePicker),
                      .showTextBox = ui::bind(model, &HeaderModel::showTextBox),
                      .entry = ui::bind(model, &HeaderModel::entry),
                      .dateFormatter = journalFormatter(),
                      .categoryTags = categoryTags,
                      .projectTags = projectTags,
                      .loadUserSettings = [this] { ++settingsLoads; },
                      .containsPhotoIdentifiers = [](const QString&) { return false; },
                      .LiveDateTimeView = [] { return ui::Text("live clock"); }},
        ui::TestHost::Options{.size = size, .idiom = idiom});
    host->settle();
  }
  QString shownDateText() const {
    for (const QString& text : host->texts())
      if (text.contains(", ")) return text;
    return {};
  }
};

} // namespace

TEST_F(HeaderTest, TheDateTextOfEventsAndOfJournalEntries) {
  struct Case {
    const char* what;
    QString text;
    Date start;
    std::optional<Date> end;
    QString expected;
  };
  const Case cases[] = {
      {"an event", "Walk", at(2025, 5, 5, 9, 30), at(2025, 5, 5, 9, 45), "9:30am - 9:45am, Monday 5 May"},
      {"an afternoon event", "Walk", at(2025, 5, 5, 14, 5), at(2025, 5, 5, 15, 30), "2:05pm - 3:30pm, Monday 5 May"},
      {"no end, across midnight", "", at(2025, 5, 5, 23, 50), std::nullopt, "11:50pm - 12:05am, Monday 5 May"},
      {"no end, on the clock change", "", at(2026, 3, 29, 0, 50), std::nullopt, "12:50am - 2:05am, Sunday 29 March"},
      {"a journal entry", "Calm\n > #Journal", at(2025, 5, 5, 9, 30), at(2025, 5, 5, 9, 45), "9.30 AM, Monday 5 May"},
      {"a project entry", "Orvel Reference Project\nGarden", at(2025, 5, 5, 21, 5), std::nullopt, "9.05 PM, Monday 5 May"},
      {"a marker in another case", "#journal", at(2025, 5, 5, 9, 30), std::nullopt, "9:30am - 9:45am, Monday 5 May"},
  };
  for (const Case& c : cases) {
    model->entry.set({.date = c.start, .eventEndDate = c.end, .text = c.text});
    mount();
    EXPECT_EQ(shownDateText(), c.expected) << c.what;
  }
}

TEST_F(HeaderTest, WhatEachScreenShows) {
  struct Case {
    int screen;
    bool cover;
    bool tags;
    bool showTextBox;
    bool dateText;
    bool clock;
    bool textBoxButton;
  };
  const Case cases[] = {
      {1, true, false, false, true, false, false},  // the cover card
      {1, false, false, false, false, true, false}, // no tags: the live clock
      {1, false, true, false, true, false, false},  // tags: the date text
      {2, true, false, false, true, false, true},   // a cover on screen 2: the plain layout
      {2, false, false, true, true, false, false},  // the text box is on: no button
      {3, false, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    model = std::make_shared<HeaderModel>();
    model->screenNumber.set(c.screen);
    model->setCover.set(c.cover);
    model->showTextBox.set(c.showTextBox);
    model->entry.set({.date = at(2025, 5, 5, 9, 30), .text = "Walk"});
    categoryTags = c.tags ? QStringList{"Work"} : QStringList{};
    mount();
    const auto where = testing::Message() << "screen " << c.screen << " cover " << c.cover << " tags " << c.tags;
    EXPECT_EQ(host->text("9:30am - 9:45am, Monday 5 May") != nullptr, c.dateText) << where;
    EXPECT_EQ(host->text("live clock") != nullptr, c.clock) << where;
    EXPECT_EQ(host->symbol("note.text") != nullptr, c.textBoxButton) << where;
    EXPECT_NE(host->role("textField"), nullptr) << where;
  }
  projectTags = {"Garden"};
  categoryTags = {};
  model->screenNumber.set(1);
  model->setCover.set(false);
  mount();
  EXPECT_NE(host->text("9:30am - 9:45am, Monday 5 May"), nullptr) << "a project tag shows the date text";
}

TEST_F(HeaderTest, TheTextBoxButtonTurnsTheTextBoxOnAndGoes) {
  mount();
  ASSERT_TRUE(host->tap(host->symbol("note.text")));
  EXPECT_TRUE(model->showTextBox.get());
  EXPECT_EQ(host->symbol("note.text"), nullptr);
}

TEST_F(HeaderTest, ATapOnTheTitleMovesToTheEditingScreenUnderItsRules) {
  struct Case {
    int screen;
    bool cover;
    QString text;
    int after;
  };
  const Case cases[] = {
      {1, false, "", 1},     // a new, empty entry stays
      {1, false, "Walk", 2}, // once it has text
      {1, true, "", 2},      // the cover card always moves
      {3, false, "Walk", 2},
      {3, false, "", 3},
  };
  for (const Case& c : cases) {
    model = std::make_shared<HeaderModel>();
    model->screenNumber.set(c.screen);
    model->setCover.set(c.cover);
    model->entry.set({.text = c.text});
    mount();
    host->tap(host->role("textField"));
    EXPECT_EQ(model->screenNumber.get(), c.after) << c.screen << " " << c.cover << " " << c.text.toStdString();
  }
}

TEST_F(HeaderTest, TypingSetsTheTitleAndTheFieldOffTheEditingScreenLoadsTheSettings) {
  model->screenNumber.set(1);
  mount();
  EXPECT_EQ(settingsLoads, 1);
  ASSERT_TRUE(host->type(host->role("textField"), "Morning"));
  EXPECT_EQ(model->entry.get().eventName, "Morning");
  model->screenNumber.set(2);
  host->settle();
  EXPECT_EQ(settingsLoads, 1) << "the plain field of the editing screen loads nothing";
}

TEST_F(HeaderTest, TheDateButtonOpensTheSheetOnlyOffTheStartScreen) {
  model->entry.set({.date = at(2025, 5, 5, 9, 30), .text = "Walk"});
  model->screenNumber.set(1);
  categoryTags = {"Work"};
  mount();
  for (ui::Node* button : host->all([](const ui::Node& node) { return node.primitive().role() == "button"; }))
    host->tap(button);
  EXPECT_FALSE(model->showDatePicker.get());
  EXPECT_TRUE(host->presentations().empty());
  model->screenNumber.set(2);
  host->settle();
  ASSERT_TRUE(host->tap("9:30am - 9:45am, Monday 5 May"));
  EXPECT_TRUE(model->showDatePicker.get());
  ASSERT_EQ(host->presentations().size(), 1u);
  EXPECT_NE(host->text("Set Date & Time"), nullptr);
}

class DateSheetTest : public HeaderTest {
protected:
  void open(const QString& text, std::optional<Date> end = std::nullopt) {
    model->entry.set({.date = at(2025, 5, 5, 9, 30), .eventEndDate = end, .text = text});
    model->showDatePicker.set(true);
    mount(ui::Idiom::mac, {800, 700});
  }
  void pick(const QString& picker, Date date) {
    host->setHostedValue(host->role("datePicker", picker), [date](QWidget* widget) {
      static_cast<QDateTimeEdit*>(widget)->setDateTime(wallTime(date));
    });
  }
};

TEST_F(DateSheetTest, JournalAndProjectEntriesGetOneGraphicalPickerAndOthersAStartAndAnEnd) {
  for (const QString text : {"Calm\n > #Journal", "Orvel Reference Project\nGarden"}) {
    open(text);
    EXPECT_EQ(host->all([](const ui::Node& n) { return n.primitive().role() == "datePicker"; }).size(), 1u);
    EXPECT_EQ(host->role("datePicker", "Ends:"), nullptr) << text.toStdString();
  }
  open("Walk");
  EXPECT_NE(host->role("datePicker", "Starts:"), nullptr);
  EXPECT_NE(host->role("datePicker", "Ends:"), nullptr);
  model->entry.set({.date = at(2025, 5, 5, 9, 30), .text = "Walk #Journal"});
  host->settle();
  EXPECT_EQ(host->role("datePicker", "Ends:"), nullptr) << "a marker that comes switches the layout";
}

TEST_F(DateSheetTest, TheDefaultEndIsWrittenOnlyWhenPickedAndPicksStayAsPicked) {
  open("Walk");
  EXPECT_EQ(model->entry.get().eventEndDate, std::nullopt);
  auto* ends = qobject_cast<QDateTimeEdit*>(ui::hostedWidget(*host->role("datePicker", "Ends:")));
  ASSERT_NE(ends, nullptr);
  EXPECT_EQ(ends->dateTime(), wallTime(at(2025, 5, 5, 9, 45)))
      << "the start plus 15 minutes";
  pick("Starts:", at(2025, 5, 5, 11, 0));
  EXPECT_EQ(model->entry.get().date, at(2025, 5, 5, 11, 0));
  EXPECT_EQ(model->entry.get().eventEndDate, std::nullopt);
  pick("Ends:", at(2025, 5, 5, 10, 0));
  EXPECT_EQ(model->entry.get().eventEndDate, at(2025, 5, 5, 10, 0)) << "an end before the start stays as picked";
  EXPECT_EQ(model->entry.get().date, at(2025, 5, 5, 11, 0));
}

TEST_F(DateSheetTest, CloseAndDoneCloseTheSheetKeepingThePicks) {
  for (const char* button : {"Done", "Close"}) {
    open("Walk", at(2025, 5, 5, 10, 0));
    pick("Starts:", at(2025, 5, 6, 8, 0));
    ui::Node* node = host->text(button);
    ASSERT_NE(node, nullptr) << button;
    ASSERT_TRUE(host->tap(node)) << button;
    EXPECT_FALSE(model->showDatePicker.get()) << button;
    EXPECT_TRUE(host->presentations().empty()) << button;
    EXPECT_EQ(model->entry.get().date, at(2025, 5, 6, 8, 0)) << button;
  }
}
