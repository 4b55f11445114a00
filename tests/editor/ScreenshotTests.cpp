// The editor as the Qt renderer shows it, for a person to look at: the
// editing screen with its side column on the Mac, the Pencil panel on a pad.

#include "EditorFixture.h"

#include "LocalHttpServer.h"
#include "PhotoFiles.h"

#include "appstate/NotificationNames.h"
#include "foundation/ISO8601DateFormatter.h"
#include "foundation/NotificationCenter.h"
#include "foundation/MainQueue.h"
#include "photos/PhotoLibrary.h"

#include <QDir>

namespace {

// 2025-12-31 10:00:00 UTC
constexpr foundation::Date taken = foundation::Date::since1970(1767175200);

class ScreenshotTest : public EditorFixture {
protected:
  void save(const QImage& image, const QString& name) {
    const QString path = QStringLiteral(ORVEL_EDITOR_SCREENSHOT_DIR "/") + name;
    ASSERT_TRUE(image.save(path)) << path.toStdString();
  }
  testsupport::LocalHttpServer server;
};

TEST_F(ScreenshotTest, TheEditingScreenWithItsSideColumnOnTheMac) {
  server.serve("/page", "<!DOCTYPE html><html><body style='background:#e8f0ff;font:20px sans-serif'>"
                        "<h1>River walk</h1><p>Notes from the path along the water.</p></body></html>");
  phototest::writeJpeg(photos::PhotoLibrary::shared().folder() + "/IMG_1.jpg", {400, 300},
                       phototest::Exif{phototest::exifDateText(taken), "+00:00", {}, 0}, QColor(0x3a, 0x7c, 0x5a));
  ASSERT_TRUE(photos::PhotoLibrary::shared().refreshNow().ok());
  const QString notes = "Walked along the river at dawn.\nOrvel Reference Project\nOrvelProject: Garden\n"
                        "OrvelProjectTag: leaf\nPhotoUID: IMG_1.jpg|2025-12-31T10:00:00.000Z\nURLID: " +
                        server.url("/page").toString();
  const DiaryEntry stored = savedEntry(notes);
  creator->entry.set({.id = "first"});
  const QImage image = screenshot(
      ui::Idiom::mac, {1400, 1200},
      [&] {
        creator->entry.set(stored);
        clock.advance(2.0);
        foundation::Background::waitForIdle();
        clock.advance(1.0);
        editor->showWebPage.set(true);
        clock.runUntil([&] {
          const auto view = editor->miniBrowserWebView.get();
          return view && view->url() == server.url("/page") && !view->isLoading();
        }, 30);
        clock.runUntil([] { return false; }, 1.0); // the page paints
      },
      [&] {
        EXPECT_TRUE(editor->selectedPhoto.get())
            << log.lines().filter("asset", Qt::CaseInsensitive).join("\n").toStdString()
            << log.lines().filter("identifier", Qt::CaseInsensitive).join("\n").toStdString();
      });
  save(image, "editor-mac.png");
}

TEST_F(ScreenshotTest, ThePencilPanelOnAPad) {
  const QImage image = screenshot(ui::Idiom::pad, {1200, 1400}, [&] {
    creator->entry.set(savedEntry("Sketch of the garden beds."));
    clock.advance(2.0);
    editor->showKeyboard.set(false);
    editor->showPencil.set(true);
  });
  save(image, "editor-pencil-pad.png");
}

TEST_F(ScreenshotTest, TheStartSheetOfANewEntry) {
  creator->screenNumber.set(1);
  startsNewEntries = true;
  creator->entry.set(freshEntry());
  const QImage image = screenshot(ui::Idiom::mac, {1400, 900}, [&] {
    foundation::NotificationCenter::defaultCenter().post(NotificationName::triggerNewOrvel);
    clock.advance(1.0);
  });
  EXPECT_TRUE(creator->showCategoryRowSide.get()) << "the start sheet is open";
  save(image, "new-entry-start.png");
}

TEST_F(ScreenshotTest, TheDateAndTimeSheet) {
  creator->entry.set({.id = "first"});
  const DiaryEntry stored = savedEntry("Walked along the river at dawn.");
  const QImage image = screenshot(
      ui::Idiom::mac, {1400, 900},
      [&] {
        creator->entry.set(stored);
        clock.advance(2.0);
        editor->showDatePicker.set(true);
      },
      [&] { EXPECT_TRUE(editor->showDatePicker.get()) << "the date sheet is open"; });
  save(image, "date-sheet.png");
}

} // namespace
