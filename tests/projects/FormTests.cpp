// The new-project form and the sub-project form, through the test host.
#include "projects/allProjectsShort.h"
#include "projects/allProjectsShortProjectTab.h"

#include "store/AuthorizationManager.h"
#include "ui/TestHost.h"

#include "foundation/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLineEdit>

#include <memory>

using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

// Mounts the two project forms in a test host, types and taps in them as a user would, and checks
// what they write back. Each form is bound to the fields of one FormValues object, so a test sets
// starting values there, mounts the form, acts, and reads the results from the same object. A
// shared counter records how often the form reported completion. The journal the forms read is the
// shared AuthorizationManager's entries, so these have to be set before the form is mounted.
// Refusals are read from the alert on screen.
struct FormValues : ui::ObservableObject {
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
  ui::Published<QString> projectTag;
  ui::Published<QString> subprojectTag;
};

// Only the id and the text are given; the other fields keep DiaryEntry's defaults. The forms'
// project names and categories come from lines inside the text.
DiaryEntry entryWithText(const QString& id, const QString& text) {
  DiaryEntry entry;
  entry.id = id;
  entry.text = text;
  return entry;
}

class FormTest : public testing::Test {
protected:
  // The mounted form goes first, so it is no longer there to react when the journal is emptied.
  // The manager is shared by the whole process, so entries left in it would reach the next test
  // and could turn a free title into a duplicate.
  ~FormTest() override {
    host.reset();
    AuthorizationManager::shared()->entries.set({});
  }
  void typeInto(const QString& placeholder, const QString& text) {
    // The field is found by its placeholder, and the cast is unchecked, so the node must host a
    // QLineEdit. setText replaces the whole content rather than adding to it.
    host->setHostedValue(host->role("textField", placeholder),
                         [text](QWidget* widget) { static_cast<QLineEdit*>(widget)->setText(text); });
    host->settle();
  }
  bool alertShows(const QString& title, const QString& message) const {
    // Exactly one presentation must be open: a second alert stacked on the first fails the check
    // even when both texts are found.
    return host->presentations().size() == 1 && host->text(title) && host->text(message);
  }
  void closeAlert() {
    host->tap("OK");
    host->settle();
  }

  // Shared ownership lets the bindings hold the object a form was mounted with. A test that puts a
  // new FormValues here must mount again, or the form keeps writing to the previous one.
  std::shared_ptr<FormValues> values = std::make_shared<FormValues>();
  std::shared_ptr<int> completions = std::make_shared<int>(0);
  std::unique_ptr<ui::TestHost> host;
};

class NewProjectFormTest : public FormTest {
protected:
  void mount() {
    const auto v = values;
    // The callback copies the pointer, not the number, so its increments show in the fixture's
    // counter.
    const auto done = completions;
    host = std::make_unique<ui::TestHost>(
        ui::Element(allProjectsShort{.isProjectSelected = ui::bind(v, &FormValues::isProjectSelected),
                                     .projectTags = ui::bind(v, &FormValues::projectTags),
                                     .subprojectTags = ui::bind(v, &FormValues::subprojectTags),
                                     .subSubprojectTags = ui::bind(v, &FormValues::subSubprojectTags),
                                     .selectedProject = ui::bind(v, &FormValues::selectedProject),
                                     .selectedSubproject = ui::bind(v, &FormValues::selectedSubproject),
                                     .selectedSubSubproject = ui::bind(v, &FormValues::selectedSubSubproject),
                                     .projectTitle = ui::bind(v, &FormValues::projectTitle),
                                     .subprojectTitle = ui::bind(v, &FormValues::subprojectTitle),
                                     .subsubprojectTitle = ui::bind(v, &FormValues::subsubprojectTitle),
                                     .onSelectionComplete = [done] { ++*done; }}),
        ui::TestHost::Options{.size = {700, 500}});
    host->settle();
  }
  // An empty category means no tile is tapped, which leaves the form without a choice. An empty
  // title is still typed, as an empty string.
  void start(const QString& title, const QString& category = "Home") {
    typeInto("Type Project Name...", title);
    if (!category.isEmpty()) host->tap(category);
    host->tap("Start Project");
    host->settle();
  }
  bool refusedAsIncomplete() const {
    return alertShows("Project form incomplete", "Please enter a Project Name and select Category to proceed.");
  }
  // Both the form's own items and the journal's projects lead to this one alert, so it does not
  // tell which of them held the title.
  bool refusedAsDuplicate() const {
    return alertShows("Project Title already exists.", "Please change Project Title to proceed.");
  }
};

TEST_F(NewProjectFormTest, ShowsTheCatalogueCategoriesInOrder) {
  mount();
  const QStringList texts = host->texts();
  const auto at = [&](const char* name) { return texts.indexOf(name); };
  // indexOf gives -1 for a missing text. With Family known to be at 0 or later, the rising chain
  // below also proves that the other three are shown.
  ASSERT_GE(at("Family"), 0);
  EXPECT_LT(at("Family"), at("Home"));
  EXPECT_LT(at("Home"), at("Personal"));
  EXPECT_LT(at("Personal"), at("Work"));
  EXPECT_NE(host->symbol("list.bullet.clipboard"), nullptr);
}

TEST_F(NewProjectFormTest, AStartedProjectIsRecordedOnceAndCompletes) {
  // Values of the sub-project level are set beforehand to show that starting a project leaves that
  // level alone.
  values->selectedSubproject.set(QString("Kept"));
  values->subprojectTags.set({"x:y:z"});
  mount();
  foundation::LogCapture log;
  start("Garden");
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_EQ(values->selectedProject.get(), "Garden");
  EXPECT_THAT(values->projectTags.get(), ElementsAre("Garden:Home"));
  EXPECT_TRUE(values->isProjectSelected.get());
  EXPECT_EQ(*completions, 1);
  EXPECT_TRUE(log.contains("Selected Icon: Home"));
  EXPECT_TRUE(log.contains("Adding new project"));
  EXPECT_EQ(values->selectedSubproject.get(), "Kept");
  EXPECT_THAT(values->subprojectTags.get(), ElementsAre("x:y:z"));

  // The second press with the same title meets its own item.
  host->tap("Start Project");
  // The callback here only counts, so the form stays mounted after completing and can be pressed
  // again. Garden:Home, appended by the first press, is what the second press collides with.
  host->settle();
  EXPECT_TRUE(refusedAsDuplicate());
  EXPECT_TRUE(log.contains("Title already exists"));
  EXPECT_EQ(*completions, 1);
  EXPECT_THAT(values->projectTags.get(), ElementsAre("Garden:Home"));
}

TEST_F(NewProjectFormTest, AnIncompleteFormIsRefusedAndWritesNothing) {
  struct Case {
    const char* name;
    QString title;
    QString category;
  };
  const Case cases[] = {{"neither", "", ""}, {"no category", "Garden", ""}, {"no title", "", "Work"}};
  for (const Case& row : cases) {
    // Fresh values for each row keep one row's title and items out of the next. The counter needs
    // no reset, since no row may complete.
    values = std::make_shared<FormValues>();
    mount();
    foundation::LogCapture log;
    start(row.title, row.category);
    EXPECT_TRUE(refusedAsIncomplete()) << row.name;
    EXPECT_TRUE(log.contains("No icon selected")) << row.name;
    // "No icon selected" is expected in every row, even where Work was tapped and only the title
    // is missing. This line tells the rows apart: the category is logged as None just when none
    // was tapped.
    EXPECT_EQ(log.contains("Selected Icon: None"), row.category.isEmpty()) << row.name;
    EXPECT_FALSE(values->selectedProject.get().has_value()) << row.name;
    EXPECT_TRUE(values->projectTags.get().isEmpty()) << row.name;
    EXPECT_EQ(*completions, 0) << row.name;
    closeAlert();
    EXPECT_TRUE(host->presentations().empty()) << row.name;
    // Closing the alert must not clear the field, so the user can complete what was typed.
    EXPECT_EQ(values->projectTitle.get(), row.title) << row.name;
  }
}

TEST_F(NewProjectFormTest, ATitleIsTestedAgainstTheItemsAndTheJournal) {
  const QString archive = "\n_____________________\nOrvel Project Status: Archived\n_____________________\n";
  // Kitchen is an active project and Attic an archived one, and both names count as taken. In the
  // third entry the label stands in the middle of a line, so Cellar is plain prose and stays free.
  AuthorizationManager::shared()->entries.set(
      {entryWithText("1", "\n\nOrvel Reference Project\nOrvelProject: Kitchen\nOrvelProjectTag: Home"),
       entryWithText("2", "OrvelProject: Attic\nOrvelProjectTag: Home" + archive),
       entryWithText("3", "I dream of OrvelProject: Cellar")});
  struct Case {
    const char* name;
    QStringList items;
    QString title;
    bool accepted;
    QString item; // the item a start appends
  };
  // An item's title is what precedes its first colon: a:b:Work blocks "a", while Garden without a
  // colon blocks nothing. The comparison is exact, so "garden" and "Garden Shed" pass beside
  // Garden. Blanks are not trimmed and count as a title.
  const Case cases[] = {
      {"an item's title", {"Garden:Home"}, "Garden", false, ""},
      {"a longer title", {"Garden:Home"}, "Garden Shed", true, "Garden Shed:Home"},
      {"another case", {"Garden:Home"}, "garden", true, "garden:Home"},
      {"an item without a colon", {"Garden"}, "Garden", true, "Garden:Home"},
      {"a title after an item with a colon", {"a:b:Work"}, "a", false, ""},
      {"a project of the journal", {}, "Kitchen", false, ""},
      {"an archived project of the journal", {}, "Attic", false, ""},
      {"a title in the user's words", {}, "Cellar", true, "Cellar:Home"},
      {"blanks", {}, "   ", true, "   :Home"},
      {"a colon", {}, "a:b", true, "a:b:Home"},
      {"a line break", {}, "Back\nyard", true, "Back yard:Home"},
  };
  for (const Case& row : cases) {
    values = std::make_shared<FormValues>();
    // The items are in place before the form is mounted, and a refused row must leave this list
    // exactly as given.
    values->projectTags.set(row.items);
    *completions = 0;
    mount();
    start(row.title);
    EXPECT_EQ(*completions, row.accepted ? 1 : 0) << row.name;
    if (row.accepted) {
      EXPECT_EQ(values->projectTags.get().last(), row.item) << row.name;
      // The five characters of ":Home" are cut from the end rather than splitting at a colon,
      // because a title may hold one: a:b:Home gives a:b, where a split at the first colon would
      // give a.
      EXPECT_EQ(values->selectedProject.get(), row.item.chopped(QString(":Home").size())) << row.name;
    } else {
      EXPECT_TRUE(refusedAsDuplicate()) << row.name;
      EXPECT_EQ(values->projectTags.get(), row.items) << row.name;
      EXPECT_FALSE(values->isProjectSelected.get()) << row.name;
    }
  }
}

class SubprojectFormTest : public FormTest {
protected:
  // The Projects tab's way: the parent fixed, no sub-sub-project level.
  void mount(const QString& parent) {
    const auto v = values;
    const auto done = completions;
    // The parent and the sub-sub-project values are constants, not tied to FormValues. What the
    // form writes is therefore checked through the remaining bindings.
    host = std::make_unique<ui::TestHost>(
        ui::Element(allProjectsShortProjectTab{
            .isProjectSelected = ui::bind(v, &FormValues::isProjectSelected),
            .selectedProject = ui::Binding<std::optional<QString>>::constant(parent),
            .selectedSubproject = ui::bind(v, &FormValues::selectedSubproject),
            .selectedSubSubproject = ui::Binding<std::optional<QString>>::constant(std::nullopt),
            .projectTitle = ui::bind(v, &FormValues::projectTitle),
            .subprojectTitle = ui::bind(v, &FormValues::subprojectTitle),
            .subsubprojectTitle = ui::Binding<QString>::constant(QString()),
            .projectTags = ui::bind(v, &FormValues::projectTags),
            .subprojectTags = ui::bind(v, &FormValues::subprojectTags),
            .subSubprojectTags = ui::Binding<QStringList>::constant(QStringList()),
            .projectTag = ui::bind(v, &FormValues::projectTag),
            .subprojectTag = ui::bind(v, &FormValues::subprojectTag),
            .onSelectionComplete = [done] { ++*done; }}),
        ui::TestHost::Options{.size = {700, 500}});
    host->settle();
  }
  bool refusedAsIncomplete() const {
    return alertShows("Sub-Project form incomplete",
                      "Please enter a Sub-Project Name and select Category to proceed.");
  }
};

TEST_F(SubprojectFormTest, ShowingTheFormRebuildsTheItemsFromTheJournal) {
  // Entry 3 repeats Garden:Home and adds no second item. In entry 4 the first tag precedes any
  // project and is dropped, and A and C get no project item, as no project tag follows them. The
  // sub-project tag X joins the names last read before it: B for the sub-project and C, which has
  // replaced A, giving C:B:X.
  AuthorizationManager::shared()->entries.set({
      entryWithText("1", "\n\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: Home\n"
                         "OrvelSubproject: Beds\nOrvelSubprojectTag: Plants"),
      entryWithText("2", "OrvelProject: Garden\nOrvelProjectTag: Work"),
      entryWithText("3", "OrvelProject: Garden\nOrvelProjectTag: Home"),
      entryWithText("4", "OrvelProjectTag: Orphan\nOrvelProject: A\nOrvelSubproject: B\nOrvelProject: C\n"
                         "OrvelSubprojectTag: X"),
  });
  values->selectedSubproject.set(QString("old"));
  // This item has no entry behind it. Its absence afterwards shows that the list is replaced, not
  // merged.
  values->projectTags.set({"stale:Home"});
  // The capture has to exist before mounting, because showing the form is what loads the entries.
  foundation::LogCapture log;
  mount("Garden");
  EXPECT_TRUE(log.contains("Loaded entries: 4"));
  EXPECT_THAT(values->projectTags.get(), ElementsAre("Garden:Home", "Garden:Work"));
  EXPECT_THAT(values->subprojectTags.get(), ElementsAre("Garden:Beds:Plants", "C:B:X"));
  EXPECT_FALSE(values->selectedSubproject.get().has_value());
  // The first category Garden was given picks the grid: Home's sub-project level.
  EXPECT_NE(host->text("Gardening"), nullptr) << host->texts().join(", ").toStdString();
  EXPECT_EQ(host->text("Marketing"), nullptr);
}

TEST_F(SubprojectFormTest, ATileAndDoneRecordTheSubproject) {
  AuthorizationManager::shared()->entries.set(
      {entryWithText("1", "\n\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: Home")});
  mount("Garden");
  host->tap("Gardening");
  host->settle();
  // The tap alone writes both categories and the selected flag, before any title is typed or Done
  // is pressed. Home comes from the parent's journal entry, Gardening from the tile.
  EXPECT_EQ(values->projectTag.get(), "Home");
  EXPECT_EQ(values->subprojectTag.get(), "Gardening");
  EXPECT_TRUE(values->isProjectSelected.get());

  // Done with an empty title keeps what the tap set.
  host->tap("Done");
  host->settle();
  EXPECT_TRUE(refusedAsIncomplete());
  closeAlert();
  EXPECT_EQ(values->subprojectTag.get(), "Gardening");

  foundation::LogCapture log;
  typeInto("Type Sub-Project Name...", "Raised\nbeds");
  host->tap("Done");
  host->settle();
  EXPECT_TRUE(log.contains("Adding new project"));
  // One completion in total: the refused press of Done before it did not count.
  EXPECT_EQ(*completions, 1);
  EXPECT_EQ(values->selectedSubproject.get(), "Raised beds");
  // The appended item has two parts, title and category, without the parent. Items rebuilt from
  // the journal have three, as in Garden:Beds:Plants, so code reading this list meets both shapes.
  EXPECT_EQ(values->subprojectTags.get().last(), "Raised beds:Gardening");
  // The input part is gone, so Done cannot append a second item.
  EXPECT_EQ(host->text("Done"), nullptr);
}

TEST_F(SubprojectFormTest, AParentWithoutACategoryShowsNoIconsAndDoneIsRefused) {
  // The journal is empty here, so no category can be found for the parent and there is no tile to
  // tap. The typed title alone is not enough for Done.
  mount("Nowhere");
  EXPECT_NE(host->text("No icons available"), nullptr);
  typeInto("Type Sub-Project Name...", "Beds");
  host->tap("Done");
  host->settle();
  EXPECT_TRUE(refusedAsIncomplete());
  EXPECT_EQ(*completions, 0);
  EXPECT_FALSE(values->selectedSubproject.get().has_value());
}

} // namespace
