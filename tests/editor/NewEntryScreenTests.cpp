// The new-entry screen on its own, shown while the editor's screen number is
// 1 as the editor shows it, over editor values that log every write: its
// starts and notifications, its sheets and popovers, "Close" and the leave
// rule, the event form, the flavour buttons, the choosers and bookmarks.

#include "editor/Screen1View.h"

#include "appstate/NotificationNames.h"
#include "browser/BrowserViewModel.h"
#include "entrytext/AttachmentLines.h"
#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "projects/allProjectsShort.h"
#include "topics/allCategories.h"
#include "ui/TestHost.h"

#include <QDateTimeEdit>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using foundation::Date;
using ui::Idiom;
using ui::PresentationDetent;
using ui::Surface;

QString shown(const std::optional<QString>& value) { return value.value_or("none"); }
QString shown(bool value) { return value ? "true" : "false"; }
QString shown(int value) { return QString::number(value); }
QString shown(const QString& value) { return '"' + value + '"'; }
QString shown(const QStringList& value) { return '[' + value.join(',') + ']'; }

// The editor's values, as the entry editor owns them.
struct EditorValues : ui::ObservableObject {
  ui::Published<QString> text;
  ui::Published<int> screenNumber{1};
  ui::Published<bool> showChoices{false};
  ui::Published<bool> showCategoryRowSide{false};
  ui::Published<bool> convertOrvel{false};
  ui::Published<bool> detailViewSheet{false};
  ui::Published<bool> done{false};
  ui::Published<std::optional<QString>> selectedTopLevel;
  ui::Published<std::optional<QString>> selectedCategory;
  ui::Published<std::optional<QString>> selectedSubcategory;
  ui::Published<std::optional<QString>> selectedSubSubcategory;
  ui::Published<bool> showCategoryRow{false};
  ui::Published<bool> isProjectSelected{false};
  ui::Published<QStringList> projectTags;
  ui::Published<QStringList> subprojectTags;
  ui::Published<QStringList> subSubprojectTags;
  ui::Published<std::optional<QString>> selectedProject;
  ui::Published<std::optional<QString>> selectedSubproject;
  ui::Published<std::optional<QString>> selectedSubSubproject;
  ui::Published<QString> projectTitle;
  ui::Published<QString> subprojectTitle;
  ui::Published<QString> subsubprojectTitle;
  ui::Published<QString> extractedReferences;
  ui::Published<bool> showWebPage{false};
  ui::Published<QString> newBookmarkURL;
  ui::Published<bool> closeScreen1{false};
  ui::Published<DiaryEntry> entry;
};

// The editor's first screen: the new-entry screen while the number is 1.
struct FirstScreen {
  std::shared_ptr<EditorValues> values;
  std::function<Screen1View()> make;
  ui::Element body() const { return ui::If(values->screenNumber.get() == 1, make()); }
};

class NewEntryScreenTest : public testing::Test {
public:
  // 2026-01-01 09:00 UTC
  static constexpr Date nine = Date::since1970(1767258000);

  // A binding to the editor's value that logs each write as "name=value".
  template <class T> ui::Binding<T> logged(const QString& name, ui::Published<T> EditorValues::*property) {
    const auto model = values;
    const auto log = writes;
    return ui::Binding<T>([model, property] { return ((*model).*property).get(); },
                          [model, property, log, name](const T& value) {
                            *log << name + '=' + shown(value);
                            ((*model).*property).set(value);
                          });
  }
  // The entry's binding logs which of its fields a write changes.
  ui::Binding<DiaryEntry> loggedEntry() {
    const auto model = values;
    const auto log = writes;
    return ui::Binding<DiaryEntry>([model] { return model->entry.get(); },
                                   [model, log](const DiaryEntry& value) {
                                     const DiaryEntry before = model->entry.get();
                                     if (value.eventEndDate != before.eventEndDate) *log << "entry.eventEndDate";
                                     if (value.date != before.date) *log << "entry.date";
                                     if (value.eventName != before.eventName) *log << "entry.eventName";
                                     model->entry.set(value);
                                   });
  }

  Screen1View makeScreen() {
    const auto model = values;
    const auto log = writes;
    return Screen1View{
        .text = logged("text", &EditorValues::text),
        .screenNumber = logged("screenNumber", &EditorValues::screenNumber),
        .showChoices = logged("showChoices", &EditorValues::showChoices),
        .showCategoryRowSide = logged("showCategoryRowSide", &EditorValues::showCategoryRowSide),
        .convertOrvel = logged("convertOrvel", &EditorValues::convertOrvel),
        .detailViewSheet = logged("detailViewSheet", &EditorValues::detailViewSheet),
        .done = logged("done", &EditorValues::done),
        .selectedTopLevel = logged("selectedTopLevel", &EditorValues::selectedTopLevel),
        .selectedCategory = logged("selectedCategory", &EditorValues::selectedCategory),
        .selectedSubcategory = logged("selectedSubcategory", &EditorValues::selectedSubcategory),
        .selectedSubSubcategory = logged("selectedSubSubcategory", &EditorValues::selectedSubSubcategory),
        .showCategoryRow = logged("showCategoryRow", &EditorValues::showCategoryRow),
        .isProjectSelected = logged("isProjectSelected", &EditorValues::isProjectSelected),
        .projectTags = logged("projectTags", &EditorValues::projectTags),
        .subprojectTags = logged("subprojectTags", &EditorValues::subprojectTags),
        .subSubprojectTags = logged("subSubprojectTags", &EditorValues::subSubprojectTags),
        .selectedProject = logged("selectedProject", &EditorValues::selectedProject),
        .selectedSubproject = logged("selectedSubproject", &EditorValues::selectedSubproject),
        .selectedSubSubproject = logged("selectedSubSubproject", &EditorValues::selectedSubSubproject),
        .projectTitle = logged("projectTitle", &EditorValues::projectTitle),
        .subprojectTitle = logged("subprojectTitle", &EditorValues::subprojectTitle),
        .subsubprojectTitle = logged("subsubprojectTitle", &EditorValues::subsubprojectTitle),
        .extractedReferences = logged("extractedReferences", &EditorValues::extractedReferences),
        .showWebPage = logged("showWebPage", &EditorValues::showWebPage),
        .newBookmarkURL = logged("newBookmarkURL", &EditorValues::newBookmarkURL),
        .newEntryAction = [log] { *log << "newEntryAction"; },
        .SaveorUpdate = [log] { *log << "SaveorUpdate"; },
        // The editor's part: the entry's one page line, then its save.
        .addWebPage =
            [model, log](const QString& address) {
              model->extractedReferences.set(withWebPageLine(model->extractedReferences.get(), address));
              *log << "addWebPage " + address;
            },
        .closeScreen1 = logged("closeScreen1", &EditorValues::closeScreen1),
        .entry = loggedEntry(),
        // The editor's selection-complete action: the editing screen, the
        // start sub-screen closed, the top level it found.
        .onSelectionComplete =
            [model, log] {
              *log << "onSelectionComplete with " + shown(model->selectedTopLevel.get());
              model->screenNumber.set(2);
              model->showCategoryRowSide.set(false);
            },
    };
  }

  void mount(Idiom idiom = Idiom::mac) {
    host = std::make_unique<ui::TestHost>(ui::Element(FirstScreen{values, [this] { return makeScreen(); }}),
                                          ui::TestHost::Options{.size = {1200, 900}, .idiom = idiom});
    host->settle();
    writes->clear();
  }
  const Screen1View& screen() const {
    const Screen1View* view = host->tree().view<Screen1View>();
    EXPECT_NE(view, nullptr);
    return *view;
  }
  void post(const QString& name) {
    foundation::NotificationCenter::defaultCenter().post(name);
    host->settle();
  }
  // The presentation whose content shows `title`, or null.
  Surface* subScreen(const QString& title) const {
    for (Surface* surface : host->presentations()) {
      bool found = false;
      for (const ui::Node* node : host->tree().all([&](const ui::Node& n) { return n.primitive().label() == title; }))
        found = found || &node->surface() == surface;
      if (found) return surface;
    }
    return nullptr;
  }
  void setDate(const QString& picker, Date date) {
    host->setHostedValue(host->role("datePicker", picker), [date](QWidget* widget) {
      static_cast<QDateTimeEdit*>(widget)->setDateTime(QDateTime::fromSecsSinceEpoch(qint64(date.timeIntervalSince1970())));
    });
  }
  // The title the duration menu shows.
  QString durationShown() const {
    const ui::Node* picker = host->role("picker");
    return picker ? firstText(*picker) : QString();
  }
  static QString firstText(const ui::Node& node) {
    if (node.primitive().role() == "text") return node.primitive().label();
    for (const auto& child : node.children())
      if (QString found = firstText(*child); !found.isEmpty()) return found;
    return {};
  }

  foundation::ManualClock clock{nine};
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"), foundation::TimeZone("UTC")};
  std::shared_ptr<EditorValues> values = std::make_shared<EditorValues>();
  std::shared_ptr<QStringList> writes = std::make_shared<QStringList>();
  std::unique_ptr<ui::TestHost> host;
};

TEST_F(NewEntryScreenTest, AppearingSetsTheJournalTopLevelAndHidesTheJournalChoices) {
  mount();
  EXPECT_EQ(values->selectedTopLevel.get(), "Journal");
  EXPECT_FALSE(screen().showJournalChoices.get());
  EXPECT_EQ(screen().selectedFlavor.get(), EntryFlavor::topic);
  ASSERT_NE(host->text("New Orvel"), nullptr);
  EXPECT_NE(host->symbol("plus.circle"), nullptr);
  EXPECT_TRUE(host->presentations().empty());

  for (auto hide : {+[](EditorValues& v) { v.showChoices.set(true); }, +[](EditorValues& v) { v.screenNumber.set(2); }}) {
    values->showChoices.set(false);
    values->screenNumber.set(1);
    host->settle();
    hide(*values);
    host->settle();
    EXPECT_EQ(host->text("New Orvel"), nullptr);
  }
}

TEST_F(NewEntryScreenTest, EachStartRunsItsStepsInOrderAndOpensItsSubScreen) {
  const struct {
    const char* start;
    std::function<void(NewEntryScreenTest&)> run;
    QStringList steps;
    QString title;
  } cases[] = {
      {"New Orvel", [](NewEntryScreenTest& t) { t.host->tap("New Orvel"); },
       {"showCategoryRowSide=true", "newEntryAction", "selectedCategory=none", "selectedProject=none"},
       "Start New Orvel"},
      {"triggerNewOrvel", [](NewEntryScreenTest& t) { t.post(NotificationName::triggerNewOrvel); },
       {"showCategoryRowSide=true", "newEntryAction", "selectedCategory=none", "selectedProject=none", "screenNumber=1"},
       "Start New Orvel"},
      {"triggerNewEvent", [](NewEntryScreenTest& t) { t.post(NotificationName::triggerNewEvent); },
       {"newEntryAction", "selectedCategory=none", "selectedProject=none", "screenNumber=1"},
       "Add Event"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    values = std::make_shared<EditorValues>();
    mount();
    c.run(*this);
    QStringList steps = *writes;
    steps.removeIf([](const QString& step) { return step.startsWith("selectedDetent"); });
    EXPECT_EQ(steps.mid(0, c.steps.size()), c.steps) << writes->join(" ").toStdString();
    ASSERT_EQ(host->presentations().size(), 1u);
    host->render().save(QString("/tmp/screen1-%1.png").arg(c.start));
    EXPECT_NE(subScreen(c.title), nullptr);
    EXPECT_NE(host->text("Close"), nullptr);
    host.reset();
  }
}

TEST_F(NewEntryScreenTest, ANotificationLeavesTheOtherSubScreenOpenAndFindsNoScreenOnTheEditingScreen) {
  mount();
  post(NotificationName::triggerNewOrvel);
  values->selectedCategory.set(QString("Random"));
  writes->clear();
  post(NotificationName::triggerNewOrvel);
  EXPECT_EQ(host->presentations().size(), 1u) << "the start sub-screen stays open";
  EXPECT_TRUE(writes->contains("newEntryAction"));
  EXPECT_EQ(values->selectedCategory.get(), std::nullopt);

  post(NotificationName::triggerNewEvent);
  EXPECT_TRUE(values->showCategoryRowSide.get());
  EXPECT_TRUE(screen().showScreenEvent.get());
  EXPECT_NE(subScreen("Start New Orvel"), nullptr);
  EXPECT_NE(subScreen("Add Event"), nullptr);

  values->screenNumber.set(2);
  host->settle();
  writes->clear();
  post(NotificationName::triggerNewOrvel);
  post(NotificationName::triggerNewEvent);
  EXPECT_FALSE(writes->contains("newEntryAction")) << writes->join(" ").toStdString();
  EXPECT_EQ(values->screenNumber.get(), 2);
}

// Sheets at 0.25 on the Mac, popovers at 0.6 on a tablet or phone; a detent
// the user moved to is reset when a sub-screen opens again.
// On the Mac a sub-screen is a sheet as high as its content within the
// window; elsewhere a popover that opens at its fraction and moves between
// its detents.
TEST_F(NewEntryScreenTest, SubScreensAreSheetsOnTheMacAndPopoversElsewhereOpeningAtTheirFraction) {
  const struct {
    Idiom idiom;
    Surface::Kind kind;
    double fraction;
  } cases[] = {{Idiom::mac, Surface::Kind::sheet, 0.25},
               {Idiom::pad, Surface::Kind::popover, 0.6},
               {Idiom::phone, Surface::Kind::popover, 0.6}};
  for (const auto& c : cases) {
    for (const QString& title : {QString("Start New Orvel"), QString("Add Event")}) {
      SCOPED_TRACE(QString("%1 %2").arg(int(c.idiom)).arg(title).toStdString());
      values = std::make_shared<EditorValues>();
      mount(c.idiom);
      const QString notification = title == "Add Event" ? NotificationName::triggerNewEvent : NotificationName::triggerNewOrvel;
      post(notification);
      Surface* surface = subScreen(title);
      ASSERT_NE(surface, nullptr);
      EXPECT_EQ(surface->kind(), c.kind);
      EXPECT_EQ(screen().selectedDetent.get(), PresentationDetent::fraction(c.fraction));
      if (c.idiom == Idiom::mac) {
        EXPECT_TRUE(surface->detents().empty());
        EXPECT_EQ(host->identity("dragIndicator"), nullptr);
        EXPECT_GT(surface->frame().height(), 0.25 * 900) << "not cut to a quarter of the window";
        EXPECT_LE(surface->frame().bottom(), 900 - 20);
        EXPECT_TRUE(host->isHitTestable(host->text("Close")));
      } else {
        EXPECT_EQ(surface->detents(), (std::vector<PresentationDetent>{c.fraction, PresentationDetent::medium}));
        EXPECT_EQ(surface->detent(), PresentationDetent::fraction(c.fraction));
        EXPECT_DOUBLE_EQ(surface->frame().height(), c.fraction * 900);
        host->tap(host->identity("dragIndicator"));
        EXPECT_EQ(screen().selectedDetent.get(), PresentationDetent::medium);
        EXPECT_DOUBLE_EQ(surface->frame().height(), 450);
      }

      host->tap("Close");
      EXPECT_TRUE(host->presentations().empty());
      post(notification);
      surface = subScreen(title);
      ASSERT_NE(surface, nullptr);
      EXPECT_EQ(screen().selectedDetent.get(), PresentationDetent::fraction(c.fraction));
      if (c.idiom != Idiom::mac) {
        EXPECT_DOUBLE_EQ(surface->frame().height(), c.fraction * 900);
      }
      host.reset();
    }
  }
}

// Both sub-screens open for typing: the focus is in the title field, so the
// first keys go there, on every idiom and at every opening.
TEST_F(NewEntryScreenTest, EachSubScreenOpensWithTheFocusInItsTitleField) {
  for (const Idiom idiom : {Idiom::mac, Idiom::pad, Idiom::phone}) {
    for (const auto& [notification, placeholder] :
         {std::pair{NotificationName::triggerNewOrvel, QString()}, {NotificationName::triggerNewEvent, QString("Enter title")}}) {
      SCOPED_TRACE(QString("%1 %2").arg(int(idiom)).arg(notification).toStdString());
      values = std::make_shared<EditorValues>();
      mount(idiom);
      for (int opening = 0; opening < 2; ++opening) {
        post(notification);
        const ui::Node* title = host->role("textField");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->primitive().label(), placeholder);
        EXPECT_EQ(host->runtime().focusedNode(), title);
        host->tap("Close");
      }
      host.reset();
    }
  }
}

TEST_F(NewEntryScreenTest, CloseKeepsTheEditorOnItsFirstScreenWithAnEmptyTopicPath) {
  for (const QString& notification : {NotificationName::triggerNewOrvel, NotificationName::triggerNewEvent}) {
    SCOPED_TRACE(notification.toStdString());
    values = std::make_shared<EditorValues>();
    mount();
    post(notification);
    values->selectedCategory.set(QString("Random"));
    values->selectedSubcategory.set(QString("Walks"));
    values->selectedSubSubcategory.set(QString("River"));
    values->done.set(true);
    values->convertOrvel.set(true);
    host->settle();
    host->tap("Close");
    EXPECT_TRUE(host->presentations().empty());
    EXPECT_EQ(values->screenNumber.get(), 1);
    EXPECT_FALSE(values->closeScreen1.get());
    EXPECT_TRUE(writes->contains("closeScreen1=true")) << "Close marked the stay";
    EXPECT_TRUE(values->detailViewSheet.get());
    EXPECT_FALSE(values->convertOrvel.get());
    EXPECT_FALSE(values->done.get());
    for (auto level : {&EditorValues::selectedTopLevel, &EditorValues::selectedCategory,
                        &EditorValues::selectedSubcategory, &EditorValues::selectedSubSubcategory})
      EXPECT_EQ(((*values).*level).get(), std::nullopt);
    EXPECT_FALSE(values->showCategoryRowSide.get());
    EXPECT_FALSE(screen().showScreenEvent.get());
    EXPECT_NE(host->text("New Orvel"), nullptr);
    host.reset();
  }
}

TEST_F(NewEntryScreenTest, ADismissalByTheSystemMovesTheEditorToTheEditingScreen) {
  const struct {
    Idiom idiom;
    std::function<void(ui::TestHost&)> dismiss;
  } cases[] = {{Idiom::pad, [](ui::TestHost& host) { host.tapAt({1190, 10}); }},
               {Idiom::phone, [](ui::TestHost& host) { host.tapAt({1190, 10}); }},
               {Idiom::mac, [](ui::TestHost& host) { host.dismissTop(); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.idiom));
    values = std::make_shared<EditorValues>();
    mount(c.idiom);
    post(NotificationName::triggerNewOrvel);
    values->selectedCategory.set(QString("Random"));
    host->settle();
    c.dismiss(*host);
    EXPECT_EQ(values->screenNumber.get(), 2);
    EXPECT_EQ(values->selectedTopLevel.get(), std::nullopt);
    EXPECT_EQ(values->selectedCategory.get(), std::nullopt);
    EXPECT_TRUE(values->detailViewSheet.get());
    EXPECT_EQ(host->tree().view<Screen1View>(), nullptr) << "the editor left its first screen";
    host.reset();
  }
}

// The sheet cannot be swiped away, but Escape does what its "Close" does.
TEST_F(NewEntryScreenTest, EscapeClosesTheSheetAsItsCloseButtonDoes) {
  mount(Idiom::mac);
  post(NotificationName::triggerNewOrvel);
  ASSERT_EQ(host->presentations().size(), 1u);
  host->pressKey(Qt::Key_Escape);
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_EQ(values->screenNumber.get(), 1);
}

// --- the event form ------------------------------------------------------------------------

TEST(EventFormDurations, LabelsAndChoices) {
  const std::pair<int, const char*> labels[] = {{15, "15 min"}, {30, "30 min"}, {45, "45 min"},
                                                {60, "1 hour"}, {120, "2 hours"}, {90, "90 min"}};
  for (const auto& [minutes, label] : labels) EXPECT_EQ(durationLabel(minutes), label);
  EXPECT_EQ(durationChoices(), (std::vector<int>{15, 30, 45, 60, 120}));
}

class EventFormTest : public NewEntryScreenTest {
protected:
  void SetUp() override {
    mount();
    post(NotificationName::triggerNewEvent);
    host->tap(host->identity("dragIndicator")); // the whole form in sight
  }
  Date end() const { return screen().eventEndDate.get(); }
  Date start() const { return screen().eventStartDate.get(); }
  void choose(const QString& duration) { ASSERT_TRUE(host->pick(host->role("picker"), duration)); }
};

TEST_F(EventFormTest, AFreshFormStartsNowEndsAQuarterHourLaterWithNoDuration) {
  EXPECT_NE(host->text("Title:"), nullptr);
  EXPECT_NE(host->text("When:"), nullptr);
  EXPECT_NE(host->role("datePicker", "Starts:"), nullptr);
  EXPECT_NE(host->role("datePicker", "Ends:"), nullptr);
  EXPECT_EQ(start(), nine);
  EXPECT_EQ(end(), nine.addingTimeInterval(900));
  EXPECT_EQ(durationShown(), "Select Duration");
}

TEST_F(EventFormTest, ADurationMovesTheEndAndKeepsItInStepWithTheStart) {
  choose("1 hour");
  EXPECT_EQ(end(), nine.addingTimeInterval(3600));
  EXPECT_EQ(durationShown(), "1 hour");
  choose("45 min");
  EXPECT_EQ(end(), nine.addingTimeInterval(45 * 60));

  choose("30 min");
  const Date tenPast2 = nine.addingTimeInterval(5 * 3600 + 600); // 14:10
  setDate("Starts:", tenPast2);
  EXPECT_EQ(start(), tenPast2);
  EXPECT_EQ(end(), nine.addingTimeInterval(5 * 3600 + 40 * 60)) << "14:40";

  // A hand-set end stays until the start or the duration changes again.
  const Date handSet = nine.addingTimeInterval(8 * 3600);
  setDate("Ends:", handSet);
  EXPECT_EQ(end(), handSet);
  EXPECT_EQ(screen().selectedDuration.get(), 30);
  choose("30 min");
  EXPECT_EQ(end(), handSet) << "choosing the same duration again changes nothing";
  setDate("Starts:", nine);
  EXPECT_EQ(end(), nine.addingTimeInterval(30 * 60));

  // "Select Duration" leaves the end, and the start no longer moves it.
  choose("Select Duration");
  EXPECT_EQ(end(), nine.addingTimeInterval(30 * 60));
  setDate("Starts:", tenPast2);
  EXPECT_EQ(end(), nine.addingTimeInterval(30 * 60)) << "the end may now lie before the start";
}

TEST_F(EventFormTest, DoneWritesTheEndThenTheStartSetsEventAndCompletesWithoutCheckingAnything) {
  host->type(host->role("textField", "Enter title"), "Dentist");
  EXPECT_EQ(values->entry.get().eventName, "Dentist");
  host->type(host->role("textField", "Enter title"), "!");
  EXPECT_EQ(values->entry.get().eventName, "Dentist!") << "every keystroke reaches the entry";

  const Date later = nine.addingTimeInterval(3 * 3600);
  setDate("Starts:", later); // after the end: written as picked
  writes->clear();
  host->tap("Done");
  QStringList order = *writes;
  order = order.mid(0, 4);
  EXPECT_EQ(order, (QStringList{"entry.eventEndDate", "entry.date", "selectedTopLevel=Event",
                                "onSelectionComplete with Event"}));
  EXPECT_EQ(values->entry.get().date, later);
  EXPECT_EQ(values->entry.get().eventEndDate, nine.addingTimeInterval(900));
  EXPECT_EQ(values->entry.get().eventName, "Dentist!");
  EXPECT_EQ(values->screenNumber.get(), 2) << "the leave rule agrees with the editor";
  EXPECT_EQ(values->selectedTopLevel.get(), std::nullopt);
}

TEST_F(EventFormTest, TheFormKeepsItsValuesWhileTheScreenLivesAndStartsAgainWithANewScreen) {
  choose("2 hours");
  host->tap("Close");
  clock.advance(600);
  post(NotificationName::triggerNewEvent);
  EXPECT_EQ(start(), nine);
  EXPECT_EQ(end(), nine.addingTimeInterval(7200));
  host->tap(host->identity("dragIndicator"));
  EXPECT_EQ(durationShown(), "2 hours");

  ASSERT_TRUE(host->tap("Done"));
  values->screenNumber.set(1);
  host->settle();
  post(NotificationName::triggerNewEvent);
  host->tap(host->identity("dragIndicator"));
  EXPECT_EQ(start(), nine.addingTimeInterval(600));
  EXPECT_EQ(durationShown(), "Select Duration");
}

// --- the start choices ---------------------------------------------------------------------

TEST_F(NewEntryScreenTest, TheFlavourButtonsMarkTheChosenFlavourAndStackTheirLabelOnAPhone) {
  for (Idiom idiom : {Idiom::mac, Idiom::pad, Idiom::phone}) {
    SCOPED_TRACE(int(idiom));
    values = std::make_shared<EditorValues>();
    mount(idiom);
    post(NotificationName::triggerNewOrvel);
    const ui::Node* journal = host->text("Journal");
    const ui::Node* project = host->text("Project");
    ASSERT_NE(journal, nullptr);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(host->color(journal), ui::Color::blue.value);
    EXPECT_EQ(host->color(project), ui::Color::black.value);
    const QRectF leaf = host->frame(host->symbol("leaf"));
    const QRectF label = host->frame(journal);
    if (idiom == Idiom::phone) {
      EXPECT_LE(leaf.bottom(), label.top() + 0.5) << "the symbol above the label";
    } else {
      EXPECT_LE(leaf.right(), label.left() + 0.5) << "the symbol before the label";
    }
    EXPECT_NE(host->tree().view<allCategories>(), nullptr);
    EXPECT_EQ(host->tree().view<allProjectsShort>(), nullptr);
    host.reset();
  }
}

TEST_F(NewEntryScreenTest, ProjectShowsTheProjectChooserAndJournalEmptiesTheProjectTitle) {
  mount();
  post(NotificationName::triggerNewOrvel);
  values->selectedTopLevel.set(QString("Journal"));
  values->selectedCategory.set(QString("Random"));
  values->projectTitle.set("Garden");
  host->settle();
  host->tap("Project");
  EXPECT_EQ(screen().selectedFlavor.get(), EntryFlavor::project);
  EXPECT_EQ(host->tree().view<allCategories>(), nullptr);
  EXPECT_NE(host->tree().view<allProjectsShort>(), nullptr);
  EXPECT_EQ(host->color(host->text("Project")), ui::Color::blue.value);
  EXPECT_EQ(values->selectedCategory.get(), "Random") << "the topic path stays";
  EXPECT_EQ(values->projectTitle.get(), "Garden");

  for (int press = 0; press < 2; ++press) {
    host->tap("Journal");
    EXPECT_EQ(screen().selectedFlavor.get(), EntryFlavor::topic);
    EXPECT_EQ(values->projectTitle.get(), "");
    EXPECT_NE(host->tree().view<allCategories>(), nullptr);
    values->projectTitle.set("Again");
    host->settle();
  }
  EXPECT_EQ(values->selectedCategory.get(), "Random");
  EXPECT_EQ(host->presentations().size(), 1u) << "neither button closes the sub-screen";
}

TEST_F(NewEntryScreenTest, TheChoosersGetTheEditorsValuesAndCompleteTheChoice) {
  mount();
  post(NotificationName::triggerNewOrvel);
  values->entry.set({.eventName = "Morning"});
  host->settle();
  const allCategories* topics = host->tree().view<allCategories>();
  ASSERT_NE(topics, nullptr);
  topics->selectedCategory.set(QString("Random"));
  host->settle();
  EXPECT_EQ(values->selectedCategory.get(), "Random");
  host->tree().view<allCategories>()->onSelectionComplete();
  host->settle();
  EXPECT_TRUE(writes->contains("onSelectionComplete with Journal")) << writes->join(" ").toStdString();
  EXPECT_EQ(values->screenNumber.get(), 2);
  EXPECT_EQ(values->selectedCategory.get(), std::nullopt) << "the leave rule emptied the path";

  // The project chooser: a project added completes the choice.
  values = std::make_shared<EditorValues>();
  mount();
  post(NotificationName::triggerNewOrvel);
  host->tap("Project");
  const allProjectsShort* projects = host->tree().view<allProjectsShort>();
  ASSERT_NE(projects, nullptr);
  projects->selectedProject.set(QString("Garden"));
  projects->projectTags.set({"Garden:leaf"});
  projects->isProjectSelected.set(true);
  host->settle();
  host->tree().view<allProjectsShort>()->onSelectionComplete();
  host->settle();
  EXPECT_EQ(values->projectTags.get(), QStringList{"Garden:leaf"});
  EXPECT_EQ(values->selectedProject.get(), "Garden");
  EXPECT_TRUE(values->isProjectSelected.get());
  EXPECT_TRUE(writes->contains("onSelectionComplete with Journal"));
  EXPECT_EQ(values->screenNumber.get(), 2);
}

TEST_F(NewEntryScreenTest, TheTitleFieldStartsWithTheEntrysTitleAndWritesEachChange) {
  values->entry.set({.eventName = "Orvel - Sunday"});
  mount();
  post(NotificationName::triggerNewOrvel);
  const ui::Node* field = host->role("textField");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(static_cast<QLineEdit*>(ui::hostedWidget(*field))->text(), "Orvel - Sunday");
  host->type(field, "!");
  EXPECT_EQ(values->entry.get().eventName, "Orvel - Sunday!");
}

class BookmarkTest : public NewEntryScreenTest {
protected:
  void SetUp() override {
    BookmarkStore::shared().save({{"River", "https://river.example/"}, {"Hills", "https://hills.example/a"}});
    clock.runUntilIdle();
    values->extractedReferences.set("PhotoUID: a|b");
    mount();
    post(NotificationName::triggerNewOrvel);
    host->tap(host->identity("dragIndicator")); // the bookmarks in sight
  }
  void showBookmarks() {
    ASSERT_TRUE(host->tap("Add Website to Orvel"));
  }
  void pick(const QString& name) {
    showBookmarks();
    ASSERT_TRUE(host->tap(name)) << host->texts().join(" | ").toStdString();
  }
};

TEST_F(BookmarkTest, APickedBookmarkBecomesTheEntrysPageAndIsSaved) {
  pick("River");
  EXPECT_EQ(values->extractedReferences.get(), "PhotoUID: a|b\nURLID: https://river.example/");
  EXPECT_EQ(writes->filter("addWebPage").size(), 1);
  EXPECT_EQ(host->presentations().size(), 1u) << "the sub-screen stays open";
  host->advance(2);
  EXPECT_FALSE(values->showWebPage.get()) << "without a category the panel stays shut";

  host->tap("Hills");
  EXPECT_EQ(values->extractedReferences.get(), "PhotoUID: a|b\nURLID: https://hills.example/a")
      << "a second pick replaces the page";
  EXPECT_EQ(writes->filter("addWebPage https://hills.example/a").size(), 1);
}

TEST_F(BookmarkTest, WithACategoryThePanelOpensASecondLater) {
  values->selectedCategory.set(QString("Random"));
  host->settle(); // the chooser moves to its other place and loads the bookmarks again
  pick("River");
  host->advance(0.9);
  EXPECT_FALSE(values->showWebPage.get());
  host->advance(0.2);
  EXPECT_TRUE(values->showWebPage.get());
}

} // namespace
