// Draws a card of each block kind offscreen into
// <build>/tests/lists/entry-cards.png.
#include "CardFixture.h"
#include "PhotoFiles.h"

#include "entrytext/AttachmentLines.h"
#include "photos/PhotoLibrary.h"

#include <QDir>
#include <QImage>

namespace {

// Stacks seven event cards and one reminder card in a scroll view, renders them and saves the
// picture as a PNG for a person to look at. The checks cover only the preparation and the saving,
// not how the cards look. The photo has to be in the library first, because the last event's text
// carries its identifier. The cards share the creator's bindings, but each has a constant entry of
// its own. The test fills the fixture's host itself instead of calling mount().
class EntryCardsScreenshot : public CardFixture {};

TEST_F(EntryCardsScreenshot, DrawsEveryKindOfCard) {
  // The same moment goes into the file's Exif data and into the identifier below, so both must use
  // this value. Its fraction .12 is written separately, as the sub-second text "120".
  const foundation::Date taken = foundation::Date::since1970(1714553253.12);
  phototest::writeJpeg(photos::PhotoLibrary::shared().folder() + "/IMG_1.jpg", {400, 300},
                       phototest::Exif{phototest::exifDateText(taken), "+00:00", "120", 0},
                       QColor(70, 140, 90));
  // The library is read again only after the file is written; the test stops if that fails.
  ASSERT_TRUE(photos::PhotoLibrary::shared().refreshNow().ok());
  // The leading line break puts the photo line on a line of its own when it is appended to a text.
  const QString photo = "\nPhotoUID: " + photoIdentifier("IMG_1.jpg", taken);
  const DiaryEntry reminder = savedReminder("Call the garden centre");
  struct Kind {
    QString title;
    QString text;
    QColor color;
  };
  // The order matters: the loop below picks the selected card by its index.
  const std::vector<Kind> kinds = {
      {"Seed order",
       "Tomatoes and beans #garden\n\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: Garden",
       QColor(52, 199, 89)},
      {"Evening walk", "Along the river #walk #Journal\nOrvel Reference: Well-Being", QColor(255, 149, 0)},
      {"Deep work", "Two hours on the report\nReference: Productivity\nURLID: https://example.org",
       QColor(0, 122, 255)},
      {"Talk with the AI",
       "What went well today?\nOrvel AI Conversation - Guided Journaling:\n ---\nQ\nA\n --- \nOrvelGJ\n"
       "selectedTop:Gratitude\nselectedTopSymbol:heart\nselectedSub:Morning\nselectedSubSymbol:sun.max\n"
       "Orvel Reference Topic Tags:   \n >>>> #Journal",
       QColor(175, 82, 222)},
      {"Career plans",
       "Ideas for next year #career\nOrvel Reference Topic Tags:   \n >>>> #Productivity\n > #Goals\n"
       " >> #Career Goals\n >>> #Job Promotion",
       QColor(255, 59, 48)},
      {"Lunch with Sam", "At the corner café", QColor(90, 200, 250)},
      {"Morning light", "First sun in weeks #photo" + photo, QColor(255, 204, 0)},
  };
  std::vector<ui::Element> cards;
  auto c = creator;
  for (size_t i = 0; i < kinds.size(); ++i) {
    // Ids run from card-0 to card-6, and the times start eight hours after the clock's now, half
    // an hour apart. Card 3, for example, lies 8 h + 3 * 30 min = 9.5 h ahead.
    const DiaryEntry entry{.id = QString("card-%1").arg(i),
                           .date = clock.now().addingTimeInterval(8 * 3600 + double(i) * 1800),
                           .text = kinds[i].text,
                           .eventName = kinds[i].title,
                           .associatedColor = kinds[i].color};
    // A constant binding lets every card show a different entry, which the creator's single entry
    // could not do. Index 5, "Lunch with Sam", is the one drawn as selected.
    cards.push_back(ui::Element(EntryView{.state = {.eventStore = eventStore,
                                                    .selectedEntry = ui::bind(c, &CardCreator::selectedEntry),
                                                    .entry = ui::Binding<DiaryEntry>::constant(entry),
                                                    .isSelected = i == 5,
                                                    .isNoteIcon = ui::bind(c, &CardCreator::isNoteIcon),
                                                    .isReminderOn = ui::bind(c, &CardCreator::isReminderOn),
                                                    .showReminder = ui::bind(c, &CardCreator::showReminder),
                                                    .selectedTab = ui::bind(c, &CardCreator::selectedTab)}})
                        .id(entry.id));
  }
  DiaryEntry shownReminder = reminder;
  // The reminder's card keeps the id it was saved under instead of a card-n id, and it leaves
  // isSelected at its default.
  cards.push_back(ui::Element(EntryView{.state = {.eventStore = eventStore,
                                                  .selectedEntry = ui::bind(c, &CardCreator::selectedEntry),
                                                  .entry = ui::Binding<DiaryEntry>::constant(shownReminder),
                                                  .isNoteIcon = ui::bind(c, &CardCreator::isNoteIcon),
                                                  .isReminderOn = ui::bind(c, &CardCreator::isReminderOn),
                                                  .showReminder = ui::bind(c, &CardCreator::showReminder),
                                                  .selectedTab = ui::bind(c, &CardCreator::selectedTab)}})
                      .id(reminder.id));
  // The two environment objects are attached outside the scroll view, so they are available to all
  // the cards in it. The host is 3000 high because the picture shows only what fits into its view
  // without scrolling.
  host = std::make_unique<ui::TestHost>(
      ui::ScrollView(
          ui::VStack(ui::HorizontalAlignment::leading, 40, std::move(cards)).padding(ui::Edge::top, 40))
          .background(ui::Color::systemGroupedBackground)
          .environmentObject(appStatePhoto)
          .environmentObject(deleteTriggered),
      ui::TestHost::Options{.size = {440, 3000}});
  // Pending work has to end before the render, or the picture could miss what is still loading.
  finishWork();
  const QImage image = host->render(2);
  ASSERT_FALSE(image.isNull());
  const QString path = QStringLiteral(LISTS_TEST_OUTPUT_DIR) + "/entry-cards.png";
  // Qt takes the image format from the file's suffix. The save returns false if, for instance, the
  // folder does not exist.
  ASSERT_TRUE(image.save(path));
  EXPECT_TRUE(QFile::exists(path));
}

} // namespace
