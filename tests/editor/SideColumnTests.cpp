// The side column: its panel buttons, the reminders list's title, the photo
// panel on real pictures and the web page panel's address.

#include "EditorFixture.h"

#include "LocalHttpServer.h"
#include "PhotoFiles.h"

#include "foundation/ISO8601DateFormatter.h"
#include "foundation/MainQueue.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "photos/PhotoLibrary.h"
#include "reminders/ProjectListView.h"

#include <QFile>

namespace {

class SideColumnTest : public EditorFixture {
protected:
  // A picture in the photo library whose EXIF date is `takenAt` (UTC).
  void picture(const QString& name, const QString& takenAt) {
    const auto date = foundation::ISO8601DateFormatter().date(takenAt);
    ASSERT_TRUE(date);
    phototest::writeJpeg(photos::PhotoLibrary::shared().folder() + "/" + name, {32, 24},
                         phototest::Exif{phototest::exifDateText(*date), "+00:00", {}, 0});
    ASSERT_TRUE(photos::PhotoLibrary::shared().refreshNow().ok());
  }
  // The opening and the photo lookup it starts, done.
  void openAndLookUp(const QString& notes) {
    open(notes);
    foundation::Background::waitForIdle();
    host->settle();
  }
  // A symbol of the side column (the browser panel below has a globe of its own).
  bool shows(const char* symbol) const {
    return !host->all([symbol](const ui::Node& node) {
                  if (node.primitive().role() != u"image" ||
                      node.primitive().label() != QLatin1String(symbol))
                    return false;
                  for (const ui::Node* up = node.parent(); up; up = up->parent())
                    if (up->primitive().identity() == u"BrowserView") return false;
                  return true;
                })
                .empty();
  }
  // A side panel's magnifier: the last one shown, after the text editor's.
  ui::Node* panelMagnifier() const {
    const auto found = host->all([](const ui::Node& node) {
      return node.primitive().role() == u"image" && node.primitive().label() == u"plus.magnifyingglass";
    });
    return found.empty() ? nullptr : found.back();
  }
};

const QString project = "Day\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: leaf";
const QString attachments = "\nPhotoUID: IMG_1.jpg|2025-12-31T10:00:00.000Z\nURLID: http://127.0.0.1:9/page";

TEST_F(SideColumnTest, EachPanelButtonOpensItsPanelAndClosesTheOthers) {
  mount();
  openAndLookUp(project + attachments);
  struct Step {
    const char* button;
    bool reminders, photo, webPage;
  };
  creator->showPhotoCol.set(true);
  creator->isProjectListOn.set(false);
  editor->showWebPage.set(true);
  host->settle();
  for (const Step& s : {Step{"checklist", true, false, false}, Step{"photo", false, true, false},
                        Step{"globe", false, false, true}, Step{"checklist", true, false, false}}) {
    ASSERT_TRUE(host->tap(host->symbol(s.button))) << s.button;
    EXPECT_EQ(creator->isProjectListOn.get(), s.reminders) << s.button;
    EXPECT_EQ(creator->showPhotoCol.get(), s.photo) << s.button;
    EXPECT_EQ(editor->showWebPage.get(), s.webPage) << s.button;
  }
  host->tap("Reminders"); // the panel's own header closes it
  EXPECT_FALSE(creator->isProjectListOn.get());
}

TEST_F(SideColumnTest, NoProjectNoPhotoNoPageShowsAnEmptyColumn) {
  mount();
  creator->isProjectListOn.set(true);
  openAndLookUp("Just words");
  EXPECT_FALSE(shows("checklist"));
  EXPECT_FALSE(shows("photo"));
  EXPECT_FALSE(shows("globe"));
  EXPECT_EQ(host->view<ProjectListView>(), nullptr);
}

// The titles show beside the symbols only while exactly one of the
// reminders and photo panels is open.
TEST_F(SideColumnTest, ThePanelButtonsTitlesFollowTheOpenPanels) {
  mount();
  openAndLookUp(project + attachments);
  creator->isProjectListOn.set(false);
  creator->showPhotoCol.set(false);
  host->settle();
  EXPECT_EQ(host->text("Reminders"), nullptr);
  EXPECT_EQ(host->text("Photo"), nullptr);
  creator->showPhotoCol.set(true);
  host->settle();
  EXPECT_NE(host->text("Reminders"), nullptr);
}

// Opening an entry of a project opens its reminders once the opening has read
// the project lines again; an entry without one leaves the panel as it was,
// and the editor's own save reopens nothing the user closed.
TEST_F(SideColumnTest, AnOpenedEntryOfAProjectOpensItsReminders) {
  struct Case {
    QString notes;
    bool wasOpen;
    bool opens;
  };
  const Case cases[] = {
      {project, false, true},
      {project + "\nOrvelSubproject: Seeds\nOrvelSubprojectTag: leaf", false, true},
      {"Just words", false, false},
      {"Just words", true, true},
  };
  for (const Case& c : cases) {
    creator = std::make_shared<Creator>();
    creator->entry.set({.id = "first"});
    creator->isProjectListOn.set(c.wasOpen);
    mount();
    show({.id = "shown", .text = c.notes});
    advance(0.3);
    EXPECT_EQ(creator->isProjectListOn.get(), c.opens) << c.notes.toStdString();
  }

  creator = std::make_shared<Creator>();
  mount();
  openAndLookUp(project);
  EXPECT_NE(host->view<ProjectListView>(), nullptr);
  host->tap("Reminders");
  ASSERT_FALSE(creator->isProjectListOn.get());
  ASSERT_TRUE(host->tap("Save"));
  advance(2.0);
  EXPECT_FALSE(creator->isProjectListOn.get());
  EXPECT_EQ(saves, 1);
}

TEST_F(SideColumnTest, TheTaskListLooksForTheProjectPath) {
  struct Case {
    QString notes;
    QString title;
  };
  const Case cases[] = {
      {project, "Garden"},
      {project + "\nOrvelSubproject: Seeds\nOrvelSubprojectTag: leaf", "Garden/Seeds"},
      {project + "\nOrvelSubproject: Seeds\nOrvelSubprojectTag: leaf\nOrvelSubSubproject: Tomatoes\n"
                 "OrvelSubSubprojectTag: leaf",
       "Garden/Seeds/Tomatoes"},
  };
  for (const Case& c : cases) {
    creator = std::make_shared<Creator>();
    mount();
    openAndLookUp(c.notes);
    creator->isProjectListOn.set(true);
    host->settle();
    const ProjectListView* list = host->view<ProjectListView>();
    ASSERT_NE(list, nullptr) << c.title.toStdString();
    EXPECT_EQ(list->projectTitle.get(), c.title);
    EXPECT_EQ(list->authorizationManager, AuthorizationManager::shared());
  }
}

TEST_F(SideColumnTest, ATaskListAskingForRefreshComesBackOnTheNextTurn) {
  mount();
  openAndLookUp(project);
  creator->isProjectListOn.set(true);
  host->settle();
  const ui::Node* before = host->identity("ProjectListView");
  ASSERT_NE(before, nullptr);
  const auto old = before->weak();
  host->view<ProjectListView>()->refreshList.set(true);
  host->runtime().update();
  EXPECT_FALSE(creator->isProjectListOn.get());
  EXPECT_FALSE(editor->refreshList.get());
  host->settle();
  EXPECT_TRUE(creator->isProjectListOn.get());
  EXPECT_TRUE(old.expired());
  EXPECT_NE(host->view<ProjectListView>(), nullptr);
}

TEST_F(SideColumnTest, ThePhotoPanelShowsThePictureItsLineNames) {
  picture("IMG_1.jpg", "2025-12-31T10:00:00Z");
  mount();
  openAndLookUp("Beach" + attachments);
  ASSERT_TRUE(creator->showPhotoCol.get());
  ASSERT_TRUE(editor->selectedPhoto.get());
  EXPECT_EQ(editor->selectedPhoto.get()->originalFilename, "IMG_1.jpg");
  foundation::Background::waitForIdle();
  host->settle();
  EXPECT_TRUE(editor->fetchedCoverImage.get());
  host->tap(panelMagnifier());
  ASSERT_EQ(host->presentations().size(), 1u);
  EXPECT_EQ(host->presentations().front()->frame().size(), QSizeF(500, 550));
  host->tap("Close");
  EXPECT_FALSE(editor->showLargePhoto.get());
  host->tap(host->symbol("photo")); // the panel's close button
  EXPECT_FALSE(creator->showPhotoCol.get());
}

TEST_F(SideColumnTest, ALookupForAnotherEntrysPhotosSelectsNothing) {
  picture("IMG_1.jpg", "2025-12-31T10:00:00Z");
  picture("IMG_2.jpg", "2025-12-31T11:00:00Z");
  mount();
  openAndLookUp("Beach\nPhotoUID: IMG_1.jpg|2025-12-31T10:00:00.000Z\nSongUID: 7|Song|Artist");
  editor->selectedPhoto.set(std::nullopt);
  host->settle();
  // The photo button is on screen; a stale lookup answers meanwhile.
  photoChecker->fetchPhotosByIdentifiers({"IMG_2.jpg|2025-12-31T11:00:00.000Z"});
  host->settle();
  EXPECT_EQ(editor->selectedPhoto.get(), std::nullopt);
  host->tap(host->symbol("photo"));
  EXPECT_TRUE(creator->showPhotoCol.get());
  EXPECT_EQ(editor->selectedPhoto.get(), std::nullopt);
}

TEST_F(SideColumnTest, MalformedOrUnmatchedPhotoLinesLeaveThePanelEmpty) {
  picture("IMG_1.jpg", "2025-12-31T10:00:00Z");
  for (const char* line : {"PhotoUID: IMG_1.jpg", "PhotoUID: IMG_1.jpg|yesterday",
                           "PhotoUID: IMG_9.jpg|2025-12-31T10:00:00.000Z"}) {
    creator = std::make_shared<Creator>();
    mount();
    openAndLookUp(QString("Beach\n") + line);
    EXPECT_TRUE(creator->showPhotoCol.get()) << line;
    EXPECT_EQ(editor->selectedPhoto.get(), std::nullopt) << line;
    EXPECT_EQ(host->role("progress"), nullptr) << line;
  }
}

TEST_F(SideColumnTest, TheWebPageLineTable) {
  struct Case {
    QString text;
    std::optional<QString> address; // none: no web page line
  };
  const Case cases[] = {
      {"Day\nURLID: http://127.0.0.1:9/A", "http://127.0.0.1:9/A"},
      {"Day\n \tURLID: http://127.0.0.1:9/indented", "http://127.0.0.1:9/indented"},
      {"Day\nurlid: http://127.0.0.1:9/lower", "http://127.0.0.1:9/lower"},
      {"URLID: http://127.0.0.1:9/first\nURLID: http://127.0.0.1:9/second", "http://127.0.0.1:9/first"},
      {"URLID: http://127.0.0.1:9/page and more words", "http://127.0.0.1:9/page"},
      {"Day\nURLID: https://", std::nullopt},
      {"Day, see URLID: https://example.org/", std::nullopt},
  };
  foundation::ScopedSetting fallback("webPageFallbackURL", "http://127.0.0.1:9/fallback");
  for (const Case& c : cases) {
    creator = std::make_shared<Creator>();
    creator->entry.set({.id = "first"});
    mount();
    show({.id = "shown", .text = c.text});
    advance(2);
    EXPECT_EQ(shows("globe"), c.address.has_value()) << c.text.toStdString();
    editor->showWebPage.set(true);
    host->settle();
    EXPECT_EQ(editor->WebPageURL.get(), c.address.value_or("http://127.0.0.1:9/fallback"))
        << c.text.toStdString();
    EXPECT_EQ(host->role("webView") != nullptr, c.address.has_value()) << c.text.toStdString();
  }
}

TEST_F(SideColumnTest, TheWebPagePanelShowsThePageAndResizes) {
  testsupport::LocalHttpServer server;
  server.serve("/page", "<!DOCTYPE html><html><head><title>Walk</title></head><body>Walk</body></html>");
  mount();
  openAndLookUp("Day\nURLID: " + server.url("/page").toString());
  ASSERT_TRUE(editor->showWebPage.get());
  ASSERT_TRUE(clock.runUntil([&] { return server.requestsFor("/page").size() == 1; }, 30));
  EXPECT_EQ(editor->WebPageURL.get(), server.url("/page").toString());
  EXPECT_TRUE(log.contains("No valid WebPageURL found in entry.text.") == false);
  ASSERT_NE(host->text("< >"), nullptr);
  host->tap("< >");
  EXPECT_EQ(editor->webpageDetailWidth.get(), ui::infinity);
  EXPECT_NE(host->text("</>"), nullptr);
  host->tap(panelMagnifier());
  EXPECT_EQ(editor->webpageDetailHeight.get(), 400);
  EXPECT_NE(host->symbol("minus.magnifyingglass"), nullptr);
  host->tap(host->symbol("globe"));
  EXPECT_FALSE(editor->showWebPage.get());
}

// An empty fallback, or one that is not http or https (a local file, a
// script), loads no page and logs one line naming the setting.
TEST_F(SideColumnTest, WithoutAnAddressOrAnHttpFallbackThePanelShowsNoPageAndNamesTheSetting) {
  const QString file = foundation::Paths::dataDirectory() + "/page.html";
  QFile page(file);
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<!DOCTYPE html><html><body>Local</body></html>");
  page.close();
  for (const QString& value :
       {QString(), QUrl::fromLocalFile(file).toString(), QString("javascript:alert(1)")}) {
    SCOPED_TRACE(value.toStdString());
    foundation::ScopedSetting fallback("webPageFallbackURL", value);
    creator = std::make_shared<Creator>();
    log.clear();
    mount();
    openAndLookUp("Day\nURLID: https://");
    editor->showWebPage.set(true);
    host->settle();
    // One line for each time the panel looked for its page.
    const qsizetype lookups = log.lines().count("No valid WebPageURL found in entry.text.");
    EXPECT_GE(lookups, 1);
    EXPECT_EQ(
        log.lines().count("The setting webPageFallbackURL holds no http or https address: no page is shown."),
        lookups);
    EXPECT_EQ(editor->WebPageURL.get(), QString());
    EXPECT_EQ(host->role("webView"), nullptr);
  }
}

} // namespace
