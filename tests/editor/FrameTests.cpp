// The frame: which changes of the entry open it, the content area's card,
// the main tab's save and the embedded browser's callbacks.

#include "EditorFixture.h"
#include "LocalHttpServer.h"

namespace {

class FrameTest : public EditorFixture {
protected:
  QColor pixel(QPointF at) { return host->render().pixelColor(at.toPoint()); }
  static QColor over(const QColor& colour, double opacity) {
    const QColor white(Qt::white);
    const double alpha = colour.alphaF() * opacity;
    return QColor::fromRgbF(colour.redF() * alpha + white.redF() * (1 - alpha),
                            colour.greenF() * alpha + white.greenF() * (1 - alpha),
                            colour.blueF() * alpha + white.blueF() * (1 - alpha));
  }
  static bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
  }
};

TEST_F(FrameTest, TheEntryTheEditorFirstShowsIsNotOpened) {
  creator->entry.set({.id = "first", .text = "First words"});
  creator->editingText.set("as the creator left it");
  mount();
  advance(1.5);
  EXPECT_EQ(creator->editingText.get(), "as the creator left it");
  show({.id = "second", .text = "Second words"});
  advance(1.5);
  EXPECT_EQ(creator->editingText.get(), "Second words");
}

TEST_F(FrameTest, ThreeEntriesWithinATenthLeaveOnlyTheLastOnesLines) {
  mount();
  show({.id = "a", .text = "Alpha\n > #Work"});
  advance(0.03);
  show({.id = "b", .text = "Beta\nURLID: http://127.0.0.1:9/b"});
  advance(0.03);
  show({.id = "c", .text = "Gamma\n > #Home", .associatedColor = Qt::darkRed});
  advance(2);
  EXPECT_EQ(creator->editingText.get(), "Gamma");
  EXPECT_EQ(creator->extractedReferences.get(), " > #Home");
  EXPECT_EQ(editor->categoryTags.get(), QStringList{"Home"});
  EXPECT_EQ(creator->text.get(), "Gamma\n > #Home");
  EXPECT_EQ(editor->colorBack.get(), QColor(Qt::darkRed));
  EXPECT_FALSE(editor->showWebPage.get());
}

// A title or a date written into the open entry changes it in place: what
// was typed and the entry's state stay.
TEST_F(FrameTest, ATitleOrDateWrittenIntoTheEntryKeepsWhatWasTyped) {
  mount();
  open("Morning\n > #Work");
  editor->selectedTop.set(mode("Reflect"));
  creator->editingText.set("Morning, and more");
  for (int field = 0; field < 2; ++field) {
    DiaryEntry edited = creator->entry.get();
    if (field == 0)
      edited.eventName = "A new title";
    else
      edited.eventEndDate = clock.now().addingTimeInterval(3600);
    creator->entry.set(edited);
    host->settle();
    advance(1.5);
    EXPECT_EQ(creator->editingText.get(), "Morning, and more") << field;
    EXPECT_EQ(editor->categoryTags.get(), QStringList{"Work"}) << field;
    EXPECT_EQ(editor->selectedTop.get()->title, "Reflect") << field;
  }
}

TEST_F(FrameTest, TypingJustAfterSaveSurvivesTheSavedEntryComingBack) {
  mount();
  const DiaryEntry stored = open("Draft");
  creator->editingText.set("Draft two");
  host->tap("Save");
  creator->editingText.set("Draft two, and three");
  host->settle();
  advance(1.5);
  EXPECT_EQ(creator->editingText.get(), "Draft two, and three");
  EXPECT_EQ(notesInCalendarFile(stored.id), "Draft two\n");
}

TEST_F(FrameTest, TheContentAreaIsAtLeast350HighOnAPhoneAnd400Elsewhere) {
  struct Case {
    ui::Idiom idiom;
    double height;
  };
  for (const Case& c : {Case{ui::Idiom::phone, 350}, Case{ui::Idiom::pad, 400}, Case{ui::Idiom::mac, 400}}) {
    creator = std::make_shared<Creator>();
    creator->screenNumber.set(1);
    mount(c.idiom);
    host->resize({900, 120});
    const QRectF browser = host->frame(host->tree().identity("BrowserView"));
    const QRectF whole = host->frame(&host->runtime().window().root());
    EXPECT_DOUBLE_EQ(browser.top() - whole.top(), c.height + 8) << int(c.idiom);
  }
}

TEST_F(FrameTest, AMainTabChangeSavesExceptAFreshEntryWithNothingWritten) {
  mount();
  const DiaryEntry stored = open("Before");
  creator->editingText.set("After");
  creator->selectedTab.set(1);
  host->settle();
  EXPECT_EQ(notesInCalendarFile(stored.id), "After\n");
  EXPECT_EQ(saves, 1);

  show({.id = "FRESH-UUID", .date = clock.now(), .eventName = "Fresh"});
  advance(1.5);
  creator->selectedTab.set(2);
  host->settle();
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(creator->entry.get().id, "FRESH-UUID");
  creator->editingText.set("Now something");
  creator->selectedTab.set(0);
  host->settle();
  EXPECT_EQ(saves, 2);
  EXPECT_NE(creator->entry.get().id, "FRESH-UUID");
}

// The bar at the card's leading edge and the tint beside it.
TEST_F(FrameTest, TheBarAndTintAreBlueUntilTheEntryHasTagsOrText) {
  struct Case {
    QStringList categories, projects;
    QString text;
    bool calendarColour;
  };
  const Case cases[] = {
      {{}, {}, {}, false},
      {{"Work"}, {}, {}, true},
      {{}, {"Garden:leaf"}, {}, true},
      {{}, {}, "Words", true},
  };
  for (const Case& c : cases) {
    creator = std::make_shared<Creator>();
    creator->entry.set({.id = "shown", .text = c.text});
    mount();
    editor->colorBack.set(QColor(Qt::darkGreen));
    editor->categoryTags.set(c.categories);
    editor->projectTags.set(c.projects);
    host->settle();
    const QRectF card = host->frame(host->identity("TopDetailView"));
    const QPointF barAt(13, card.center().y());
    const QPointF tintAt(card.left() + 200, card.center().y());
    const QColor bar = c.calendarColour ? QColor(Qt::darkGreen) : over(ui::Color::blue.value, 0.7);
    const QColor tint = over(c.calendarColour ? QColor(Qt::darkGreen) : ui::Color::blue.value, 0.2);
    EXPECT_TRUE(near(pixel(barAt), bar)) << c.text.toStdString() << pixel(barAt).name().toStdString();
    EXPECT_TRUE(near(pixel(tintAt), tint)) << c.text.toStdString() << pixel(tintAt).name().toStdString();
    editor->isFetchingCoverImage.set(true);
    host->settle();
    EXPECT_TRUE(near(pixel(barAt), tint)) << "no bar while a cover loads";
  }
}

TEST_F(FrameTest, TheCoverShowsOnlyOnTheFirstScreenWithoutASongLine) {
  struct Case {
    int screen;
    QString text;
    bool photo;
    bool cover;      // the cover photo
    bool entryTint;  // the entry's calendar colour at 0.2
  };
  const QString photoLine = "Beach\nPhotoUID: IMG_1.jpg|2025-12-31T10:00:00.000Z";
  const Case cases[] = {
      {1, photoLine, true, true, false},
      {1, photoLine, false, false, true},
      {2, photoLine, true, false, false},
      {1, photoLine + "\nSongUID: 7|Song|Artist", true, false, false},
  };
  for (const Case& c : cases) {
    creator = std::make_shared<Creator>();
    log.clear();
    creator->screenNumber.set(c.screen);
    creator->entry.set({.id = "shown", .text = c.text, .associatedColor = Qt::darkMagenta});
    mount();
    editor->setCover.set(true);
    HeldWorkers held; // no answer to the cover request before the spinner is checked
    photos::Asset asset;
    asset.localIdentifier = "asset";
    if (c.photo) editor->selectedPhoto.set(asset);
    host->settle();
    // The cover asks for the photo as it comes on screen.
    EXPECT_EQ(log.contains("Starting fetchCoverImage for asset: asset"), c.cover) << c.screen << c.text.toStdString();
    // Beside the header's cover card, which is at most 220 wide.
    const QRectF card = host->frame(host->identity("TopDetailView"));
    const QColor tint = pixel({card.right() - 20, card.center().y()});
    EXPECT_EQ(near(tint, over(QColor(Qt::darkMagenta), 0.2)), c.entryTint) << c.screen << c.text.toStdString();
  }
}

TEST_F(FrameTest, ATapOnTheFirstScreensContentStartsANewEntryAndOnTheSecondDoesNothing) {
  for (int screen : {1, 2}) {
    creator = std::make_shared<Creator>();
    creator->screenNumber.set(screen);
    newEntries = 0;
    mount();
    editor->selectedCategory.set("Work");
    editor->selectedProject.set("Garden");
    // The header's empty corner, beside its date and above its title field.
    const QRectF header = host->frame(host->identity("TopDetailView"));
    host->tapAt({header.right() - 20, header.top() + 4});
    EXPECT_EQ(newEntries, screen == 1 ? 1 : 0);
    EXPECT_EQ(creator->showCategoryRowSide.get(), screen == 1);
    EXPECT_EQ(editor->selectedCategory.get().has_value(), screen != 1);
    EXPECT_EQ(editor->selectedProject.get().has_value(), screen != 1);
  }
}

TEST_F(FrameTest, TheBrowsersHelpOpensTheAboutBrowserAlert) {
  mount();
  host->view<BrowserView>()->browserHelp.set(true);
  host->settle();
  ASSERT_EQ(host->presentations().size(), 1u);
  EXPECT_NE(host->text("About Browser"), nullptr);
  EXPECT_NE(host->text("Loads the Orvel web browser where you can surf the web and add pages to a Orvel."), nullptr);
  host->tap("OK");
  EXPECT_FALSE(editor->browserHelp.get());
  EXPECT_TRUE(host->presentations().empty());
}

TEST_F(FrameTest, TheBrowsersSaveCallbackSavesTheOpenEntry) {
  mount();
  const DiaryEntry stored = open("Page notes");
  creator->extractedReferences.set("URLID: http://127.0.0.1:9/a");
  host->view<BrowserView>()->onSelectionComplete();
  host->settle();
  EXPECT_EQ(notesInCalendarFile(stored.id), "Page notes\nURLID: http://127.0.0.1:9/a");
}

// The browser's new entry holds the page's line and nothing of the entry
// open before; without an address nothing is written or saved.
TEST_F(FrameTest, TheBrowsersNewEntryGetsOnePageLineAndNothingOfTheEntryBefore) {
  startsNewEntries = true;
  for (const QString& address : {QString("http://127.0.0.1:9/page"), QString()}) {
    creator = std::make_shared<Creator>();
    saves = 0;
    mount();
    const DiaryEntry before = open("Old words\nURLID: http://127.0.0.1:9/old\n > #Work");
    editor->currentURL.set(address);
    host->view<BrowserView>()->onNewOrvel();
    host->settle();
    EXPECT_EQ(creator->screenNumber.get(), 1);
    EXPECT_TRUE(creator->showCategoryRowSide.get());
    advance(0.1);
    host->settle();
    advance(1.5);
    const DiaryEntry created = creator->entry.get();
    EXPECT_NE(created.id, before.id);
    if (address.isEmpty()) {
      EXPECT_EQ(saves, 0);
      EXPECT_EQ(notesInCalendarFile(created.id), "<no file>");
      continue;
    }
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(notesInCalendarFile(created.id), "\nURLID: " + address);
    EXPECT_EQ(creator->extractedReferences.get(), "URLID: " + address);
    EXPECT_EQ(creator->editingText.get(), "");
    EXPECT_EQ(notesInCalendarFile(before.id), "Old words\nURLID: http://127.0.0.1:9/old\n > #Work");
  }
}

} // namespace

// The browser saves the open entry with its page, then the editor's own save
// runs: it finds the calendar as the browser left it and refuses nothing.
TEST_F(FrameTest, TheBrowsersAddPageIsFollowedByTheEditorsSaveWithoutARefusal) {
  testsupport::LocalHttpServer server;
  server.serve("/page", "<!DOCTYPE html><html><body style='min-height:600px'><p>A page</p></body></html>");
  mount();
  const DiaryEntry stored = open("Day");
  editor->currentURL.set(server.url("/page").toString());
  host->settle();
  host->tap("Browser");
  auto* page = static_cast<webkit::WKWebView*>(ui::hostedWidget(*host->tree().role("webView")));
  // The test host places the page but shows no window; a hidden page reads as blank to the page check,
  // which would reload it with the phone agent while Add Page reads its address.
  page->show();
  ASSERT_TRUE(clock.runUntil([&] { return !page->isLoading() && page->url() == server.url("/page"); }, 30));
  advance(0.1);
  host->tap("Add Page to Orvel");
  const QString notes = "Day\nURLID: " + server.url("/page").toString();
  ASSERT_TRUE(clock.runUntil([&] { return notesInCalendarFile(stored.id) == notes; }, 30));
  advance(1.5);
  EXPECT_FALSE(editor->showErrorAlert.get());
  EXPECT_EQ(notesInCalendarFile(stored.id), notes);
  EXPECT_EQ(creator->editingText.get(), "Day");
  EXPECT_EQ(creator->extractedReferences.get(), "URLID: " + server.url("/page").toString());
}
