// Draws the Journals tab offscreen on the Mac into
// <build>/tests/journals/journals-tab.png: two groups of cards, one card
// with its photo as the cover.
#include "BrowserFixture.h"
#include "PhotoFiles.h"

#include "entrytext/AttachmentLines.h"
#include "photos/PhotoLibrary.h"

#include <QFile>
#include <QImage>

namespace {

// Fills the store with four made-up entries, two under each of two types, and mounts the Mac
// layout at a fixed size. Once the background work is done, it renders the window to an image and
// saves that as a PNG. The test checks only that an image was made and written, so its look is
// left to whoever opens the file.
TEST_F(BrowserFixture, DrawsTheJournalsTab) {
  // 86400 + 3600 seconds is 25 hours, the same age as the "Morning light" entry whose identifier
  // names this photo.
  const foundation::Date taken = clock.now().addingTimeInterval(-86400 - 3600);
  phototest::writeJpeg(photos::PhotoLibrary::shared().folder() + "/IMG_1.jpg", {400, 300},
                       phototest::Exif{phototest::exifDateText(taken), "+00:00", "", 0}, QColor(70, 140, 90));
  ASSERT_TRUE(photos::PhotoLibrary::shared().refreshNow().ok());
  const QString tags = "\nOrvel Reference Topic Tags:   \n >>>> #";
  const auto at = [&](const QString& id, double hoursAgo, const QString& text, QColor color) {
    return DiaryEntry{.id = id,
                      .date = clock.now().addingTimeInterval(-hoursAgo * 3600),
                      .text = text,
                      .eventName = id,
                      .associatedColor = color};
  };
  setStoreEntries({
      at("Morning light", 25, "First sun in weeks #photo" + tags + "Well-Being\n > #Leisure\nPhotoUID: " +
                                  photoIdentifier("IMG_1.jpg", taken),
         QColor(255, 204, 0)),
      at("Evening run", 30, "Five kilometres by the river" + tags + "Well-Being\n > #Health\n >> #Sports",
         QColor(52, 199, 89)),
      at("Standup", 2, "Plans for the sprint #work" + tags + "Productivity\n > #Work", QColor(0, 122, 255)),
      at("Review", 50, "Quarterly review notes" + tags + "Productivity\n > #Goals", QColor(255, 59, 48)),
  });
  mount(ui::Idiom::mac, {1100, 1200});
  // Two rounds, because settling after the photo is found can start the loading of its cover;
  // rendering sooner could draw the card without it.
  foundation::Background::waitForIdle();
  settle();
  foundation::Background::waitForIdle();
  settle();
  const QImage image = host->render(1);
  ASSERT_FALSE(image.isNull());
  const QString path = QStringLiteral(JOURNALS_TEST_OUTPUT_DIR) + "/journals-tab.png";
  ASSERT_TRUE(image.save(path));
  EXPECT_TRUE(QFile::exists(path));
}

} // namespace
