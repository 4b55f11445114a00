// The Home tab's Photos row over a real pictures folder: its order, the
// Albums menu, the preview, selection mode, the photo views and attaching a
// photo to the selected entry.

#include "EntryAdditionWritten.h"
#include "media/HorizontalPhotoScrollView.h"
#include "media/PhotoViews.h"

#include "PhotoFiles.h"
#include "TestEnvironment.h"

#include "eventkit/EventStore.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/Settings.h"
#include "photos/PhotoLibrary.h"
#include "store/AuthorizationManager.h"
#include "ui/TestHost.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using eventkit::AuthorizationStatus;
using eventkit::EntityType;
using foundation::Date;
using phototest::Exif;

inline void PrintTo(const QString& string, std::ostream* os) { *os << '"' << string.toStdString() << '"'; }

namespace {

// 2024-03-05 14:07:09 UTC
constexpr Date taken = Date::since1970(1709647629);

struct EntryState : ui::ObservableObject {
  ui::Published<QString> extractedText;
  ui::Published<bool> showPhotoCol{false};
  ui::Published<bool> isProjectListOn{true};
  ui::Published<bool> newPhotoOrvel{false};
  ui::Published<int> screenNumber{2};
  ui::Published<std::optional<DiaryEntry>> selectedEntry;
  ui::Published<bool> showPhotoRow{true};
  ui::Published<bool> showColumn{true};
  // The additions handed to the editor, answered by the test.
  std::vector<EntryAddition> additions;
  int saves = 0;
};

using testsupport::written;

template <class V> const V& viewOf(const ui::Node* node) {
  return static_cast<const ui::detail::ViewPrimitive<V>&>(node->primitive()).view();
}

class PhotoStripTest : public testing::Test {
protected:
  PhotoStripTest() {
    QDir().mkpath(folder);
    eventkit::EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::fullAccess);
    AuthorizationManager::shared()->checkCalendarAuthorizationStatus();
    AuthorizationManager::shared()->checkPhotoLibraryAuthorizationStatus();
    clock.runUntilIdle();
  }
  ~PhotoStripTest() override {
    state->additions.clear(); // each holds the strip, whose callback holds the state
    host.reset();
    foundation::Background::waitForIdle();
    eventkit::EventStore::clearInjectedAuthorizationStatuses();
  }

  void write(const QString& relativePath, Date date, QSize size = {40, 30}, QColor color = Qt::darkCyan) {
    phototest::writeJpeg(folder + '/' + relativePath, size,
                         Exif{phototest::exifDateText(date), "+00:00", {}, 0}, color);
  }
  void writeFile(const QString& relativePath, const QByteArray& contents) {
    QFile file(folder + '/' + relativePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
  }
  // The library reads the folder; its notices are delivered.
  void index() {
    ASSERT_TRUE(photos::PhotoLibrary::shared().refreshNow().ok());
    settle();
  }
  void settle() {
    foundation::Background::waitForIdle();
    clock.runUntilIdle();
    if (host) host->settle();
    foundation::Background::waitForIdle();
    clock.runUntilIdle();
    if (host) host->settle();
  }
  void mount(ui::Idiom idiom = ui::Idiom::mac, QSizeF size = {900, 760}) {
    auto s = state;
    host = std::make_unique<ui::TestHost>(
        ui::Element(
            HorizontalPhotoScrollView{
                .extractedText = ui::bind(s, &EntryState::extractedText),
                .showPhotoCol = ui::bind(s, &EntryState::showPhotoCol),
                .isProjectListOn = ui::bind(s, &EntryState::isProjectListOn),
                .newPhotoOrvel = ui::bind(s, &EntryState::newPhotoOrvel),
                .screenNumber = ui::bind(s, &EntryState::screenNumber),
                .photoAssets = {},
                .entries = {},
                .selectedEntry = ui::bind(s, &EntryState::selectedEntry),
                .showPhotoRow = ui::bind(s, &EntryState::showPhotoRow),
                .showLeftColumn = ui::bind(s, &EntryState::showColumn),
                .showRightColumn = ui::bind(s, &EntryState::showColumn),
                .onSave = [s] { ++s->saves; },
                .onCreateNewEntry = {},
                .onUpdateEntry = {},
                .addToEntry = [s](EntryAddition addition) { s->additions.push_back(std::move(addition)); }})
            .environmentObject(appState),
        ui::TestHost::Options{.size = size, .idiom = idiom});
    settle();
  }
  // The file names of the row's cells, in the row's order.
  QStringList row() const {
    QStringList names;
    for (const ui::Node* node :
         host->tree().all([](const ui::Node& n) { return n.primitive().type() == typeid(ThumbnailView); }))
      names << viewOf<ThumbnailView>(node).asset.originalFilename;
    return names;
  }
  ui::Node* cellOf(const QString& name) const {
    for (ui::Node* node :
         host->all([](const ui::Node& n) { return n.primitive().type() == typeid(ThumbnailView); }))
      if (viewOf<ThumbnailView>(node).asset.originalFilename == name) return node;
    return nullptr;
  }
  const HorizontalPhotoScrollView& strip() const { return *host->view<HorizontalPhotoScrollView>(); }
  bool chooseAlbum(const QString& title) {
    return host->tap(host->text("Albums")) && host->tap(host->text(title));
  }
  // The entry the editor has open.
  void selectEntry() {
    state->selectedEntry.set(
        DiaryEntry{.id = "lake", .date = clock.now(), .text = "Lake day", .eventName = "Lake"});
    host->settle();
  }
  // Opens the preview of the named photo and waits out its spinner.
  void preview(const QString& name) {
    ASSERT_TRUE(host->tap(cellOf(name)));
    host->advance(2.0);
    settle();
  }

  const QString folder = testsupport::temporaryHome() + "/Pictures";
  foundation::ScopedSetting picturesFolder{"picturesFolder", folder};
  foundation::ManualClock clock;
  foundation::LogCapture log;
  std::shared_ptr<EntryState> state = std::make_shared<EntryState>();
  std::shared_ptr<AppStatePhoto> appState = std::make_shared<AppStatePhoto>();
  std::unique_ptr<ui::TestHost> host;
};

TEST_F(PhotoStripTest, ShowsTheNewestImagesNewestFirstInEveryIdiom) {
  write("b.jpg", taken);
  write("a.jpg", taken); // the same instant: the fetch's order is kept
  write("old.jpg", taken.addingTimeInterval(-3600));
  write("new.jpg", taken.addingTimeInterval(3600));
  writeFile("clip.mp4", "a video, listed, never decoded");
  index();
  for (const ui::Idiom idiom : {ui::Idiom::mac, ui::Idiom::pad, ui::Idiom::phone}) {
    mount(idiom);
    const QStringList shown = row();
    ASSERT_EQ(shown.size(), 4) << "images only";
    EXPECT_EQ(shown.front(), "new.jpg");
    EXPECT_EQ(shown.back(), "old.jpg");
    const QStringList fetched = [&] {
      QStringList names;
      for (const photos::Asset& asset : strip().photoAssets.get()) names << asset.originalFilename;
      return names;
    }();
    EXPECT_EQ(shown.mid(1, 2), fetched.mid(1, 2)) << "equal dates keep their order";
    EXPECT_NE(host->text("Photos"), nullptr);
    EXPECT_NE(host->symbol("photo.stack"), nullptr);
    // The row is as tall as its cells, not the 760 points offered.
    const ui::Node* scroller = host->role("scrollView");
    ASSERT_NE(scroller, nullptr);
    for (const QString& name : shown) EXPECT_TRUE(host->frame(scroller).contains(host->frame(cellOf(name))));
    EXPECT_EQ(host->frame(scroller).height(), 88) << "70-point thumbnails, their 1-point border, 16 below";
  }
  // The header button closes the row through its binding, and opens it again.
  ASSERT_TRUE(host->tap(host->text("Photos")));
  EXPECT_FALSE(state->showPhotoRow.get());
  ASSERT_TRUE(host->tap(host->text("Photos")));
  EXPECT_TRUE(state->showPhotoRow.get());
}

TEST_F(PhotoStripTest, TheAlbumsMenuShowsAnAlbumWithItsVideosAndNestedFoldersAndAllPhotosAgain) {
  for (int i = 0; i < 103; ++i)
    write(QString("IMG_%1.jpg").arg(i, 3, 10, QChar('0')), taken.addingTimeInterval(i));
  write("Trips/lake.jpg", taken.addingTimeInterval(-7200));
  write("Trips/Day 2/hill.jpg", taken.addingTimeInterval(-3600));
  writeFile("Trips/boat.mp4", "a video");
  QDir().mkpath(folder + "/Empty");
  index();
  mount();
  EXPECT_EQ(row().size(), 100);

  ASSERT_TRUE(host->tap(host->text("Albums")));
  for (const QString title : {"All Photos", "Empty", "Trips"})
    EXPECT_NE(host->text(title), nullptr) << title.toStdString();
  EXPECT_EQ(host->text("Day 2"), nullptr) << "a nested folder belongs to its album";
  ASSERT_TRUE(host->tap(host->text("Trips")));
  EXPECT_EQ(row(), (QStringList{"boat.mp4", "hill.jpg", "lake.jpg"})) << "videos too, newest first";
  EXPECT_EQ(strip().selectedAlbum.get()->localizedTitle, "Trips");

  // A library change while the album shows brings back the newest images.
  write("IMG_new.jpg", taken.addingTimeInterval(500));
  index();
  EXPECT_EQ(row().size(), 100);
  EXPECT_EQ(row().front(), "IMG_new.jpg");
  EXPECT_EQ(strip().selectedAlbum.get()->localizedTitle, "Trips") << "kept, though nothing reads it";

  ASSERT_TRUE(chooseAlbum("Empty"));
  EXPECT_TRUE(row().isEmpty());
  EXPECT_NE(host->text("Albums"), nullptr) << "the header stays";
  ASSERT_TRUE(chooseAlbum("All Photos"));
  EXPECT_EQ(row().size(), 100);
  EXPECT_EQ(strip().selectedAlbum.get(), std::nullopt);
}

TEST_F(PhotoStripTest, AnEmptyLibraryGivesAnEmptyRowAndOnlyAllPhotos) {
  mount();
  EXPECT_TRUE(row().isEmpty());
  ASSERT_TRUE(host->tap(host->text("Albums")));
  EXPECT_NE(host->text("All Photos"), nullptr);
}

TEST_F(PhotoStripTest, ATapShowsASpinnerForTwoSecondsThenThePhotoWithAddToOrvel) {
  write("IMG_1.jpg", taken, {400, 300}, QColor(200, 120, 40));
  index();
  mount();
  ASSERT_TRUE(host->tap(cellOf("IMG_1.jpg")));
  ASSERT_EQ(host->presentations().size(), 1u);
  EXPECT_EQ(host->text("Add to Orvel"), nullptr);
  EXPECT_NE(host->role("progress"), nullptr);
  host->advance(1.9);
  EXPECT_EQ(host->text("Add to Orvel"), nullptr);
  host->advance(0.1);
  settle();
  ASSERT_NE(host->text("Add to Orvel"), nullptr);
  ASSERT_TRUE(clock.runUntil(
      [&] { return host->tree().view<MediumSummThumbnailView>()->image.get().has_value(); }, 5));
  const QImage shown = *host->tree().view<MediumSummThumbnailView>()->image.get();
  EXPECT_EQ(shown.height(), 300) << "a 300-point square at scale 1, aspect fill";
  EXPECT_EQ(strip().sheetAsset.get()->originalFilename, "IMG_1.jpg");

  // A click beside it closes it; the next tap previews with the spinner again.
  ASSERT_TRUE(host->tap(cellOf("IMG_1.jpg")));
  EXPECT_TRUE(host->presentations().empty());
  ASSERT_TRUE(host->tap(cellOf("IMG_1.jpg")));
  EXPECT_TRUE(strip().isLoading.get());
  EXPECT_NE(host->role("progress"), nullptr);
  host->advance(2.0);
  EXPECT_FALSE(strip().isLoading.get());
}

TEST_F(PhotoStripTest, SelectionModeTogglesPhotosInsteadOfPreviewingAndTheOutlineFollowsTheEntry) {
  write("IMG_1.jpg", taken);
  write("IMG_2.jpg", taken.addingTimeInterval(60));
  index();
  mount();
  const photos::Asset first = viewOf<ThumbnailView>(cellOf("IMG_1.jpg")).asset;
  // The outline: black only for the asset the selected entry was started from.
  const auto outlined = [&] {
    const QImage shot = host->render(1);
    QStringList black;
    for (const QString name : {"IMG_1.jpg", "IMG_2.jpg"}) {
      const QRectF frame = host->frame(cellOf(name));
      if (shot.pixelColor(int(frame.left()), int(frame.center().y())) == QColor(Qt::black)) black << name;
    }
    return black;
  };
  EXPECT_TRUE(outlined().isEmpty());
  state->selectedEntry.set(DiaryEntry{.id = "e"});
  host->settle();
  EXPECT_TRUE(outlined().isEmpty());
  state->selectedEntry.set(DiaryEntry{.id = "e", .photoIdentifier = first.localIdentifier});
  host->settle();
  EXPECT_EQ(outlined(), QStringList{"IMG_1.jpg"});
  EXPECT_EQ(strip().selectedPhotos.get().size(), 0);

  strip().isSelectingPhotos.set(true);
  host->settle();
  ASSERT_TRUE(host->tap(cellOf("IMG_1.jpg")));
  ASSERT_TRUE(host->tap(cellOf("IMG_2.jpg")));
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_EQ(strip().selectedPhotos.get(),
            (QSet<QString>{first.localIdentifier,
                           viewOf<ThumbnailView>(cellOf("IMG_2.jpg")).asset.localIdentifier}));
  ASSERT_TRUE(host->tap(cellOf("IMG_1.jpg")));
  EXPECT_EQ(strip().selectedPhotos.get().size(), 1);
}

TEST_F(PhotoStripTest, ThePhotoViewsShowTheirImageOrKeepTheirPlaceholder) {
  write("IMG_1.jpg", taken, {300, 100});
  writeFile("broken.jpg", "not a picture");
  index();
  const auto assetNamed = [](const QString& name) {
    const photos::FetchResult all = photos::PhotoLibrary::shared().fetchAssets(photos::FetchOptions{});
    for (const photos::Asset& asset : all)
      if (asset.originalFilename == name) return asset;
    return photos::Asset{};
  };
  const auto manager = std::make_shared<photos::CachingImageManager>();
  for (const QString name : {"IMG_1.jpg", "broken.jpg"}) {
    SCOPED_TRACE(name.toStdString());
    const photos::Asset asset = assetNamed(name);
    const bool decodes = name == "IMG_1.jpg";
    ui::TestHost thumbnail(ThumbnailView{.asset = asset, .cachingManager = manager}, {.size = {200, 200}});
    ui::TestHost medium(MediumSummThumbnailView{.asset = asset}, {.size = {400, 400}});
    ui::TestHost full(FullSizePhotoView{.asset = asset}, {.size = {600, 600}});
    const auto settled = [&] {
      for (ui::TestHost* view : {&thumbnail, &medium, &full}) view->settle();
      return !decodes || (thumbnail.tree().view<ThumbnailView>()->image.get() &&
                          medium.tree().view<MediumSummThumbnailView>()->image.get() &&
                          full.tree().view<FullSizePhotoView>()->fullSizeImage.get());
    };
    ASSERT_TRUE(clock.runUntil(settled, 10))
        << bool(thumbnail.tree().view<ThumbnailView>()->image.get())
        << bool(medium.tree().view<MediumSummThumbnailView>()->image.get())
        << bool(full.tree().view<FullSizePhotoView>()->fullSizeImage.get());
    foundation::Background::waitForIdle();
    clock.runUntilIdle();
    settled();
    EXPECT_EQ(thumbnail.role("progress") == nullptr, decodes);
    EXPECT_EQ(medium.role("progress") == nullptr, decodes);
    EXPECT_EQ(full.text("Loading full-size image...") == nullptr, decodes);
    if (!decodes) continue;
    const auto image = [](ui::TestHost& view) {
      return view.all([](const ui::Node& n) { return n.primitive().role() == "image"; }).at(0);
    };
    // A panorama covers its square, cropped by the clip shape.
    EXPECT_EQ(thumbnail.frame(image(thumbnail)).size(), QSizeF(210, 70));
    EXPECT_EQ(medium.frame(image(medium)).size(), QSizeF(900, 300));
    EXPECT_EQ(full.frame(image(full)).size(), QSizeF(600, 200)) << "the whole photo, fitted";
  }
}

// On the new-entry screen nothing is handed to the editor; an entry with a
// photo line (or "PhotoUID" anywhere in its reference lines) is refused by
// the editor's answer. Each notice shows until "Ok", which closes the preview.
TEST_F(PhotoStripTest, OnTheFirstScreenOrWithAPhotoAlreadyTheNoticesShowAndNothingChanges) {
  write("IMG_1.jpg", taken);
  index();
  mount();
  selectEntry();
  const struct {
    const char* name;
    int screen;
    bool handedOver;
    QString notice;
  } cases[] = {
      {"first screen", 1, false, "Open or Create a Orvel to add a Photo."},
      {"a photo already", 2, true, "You can only add 1 photo per Orvel."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    state->screenNumber.set(c.screen);
    state->additions.clear();
    log.clear();
    preview("IMG_1.jpg");
    ASSERT_TRUE(host->tap("Add to Orvel"));
    ASSERT_EQ(state->additions.size(), c.handedOver ? 1u : 0u);
    if (c.handedOver) state->additions[0].answered(EntryAddition::Outcome::holdsOne, {});
    settle();
    EXPECT_NE(host->text(c.notice), nullptr);
    EXPECT_EQ(log.contains("Duplicate Found"), c.handedOver);
    EXPECT_TRUE(state->showPhotoRow.get());
    EXPECT_FALSE(state->newPhotoOrvel.get());
    EXPECT_EQ(state->saves, 0);
    ASSERT_TRUE(host->tap("Ok"));
    EXPECT_TRUE(host->presentations().empty());
  }
}

TEST_F(PhotoStripTest, TheEditorRefusesAnEntryWhoseReferenceLinesHoldPhotoUIDAnywhere) {
  write("IMG_1.jpg", taken);
  index();
  mount();
  selectEntry();
  preview("IMG_1.jpg");
  ASSERT_TRUE(host->tap("Add to Orvel"));
  ASSERT_EQ(state->additions.size(), 1u);
  const auto& holdsOne = state->additions[0].holdsOne;
  ASSERT_TRUE(holdsOne);
  EXPECT_TRUE(holdsOne("PhotoUID: IMG_0.jpg|2024-03-05T14:07:09.000Z", "Lake day"));
  EXPECT_TRUE(holdsOne("URLID: https://example.org/PhotoUID", "Lake day"));
  EXPECT_FALSE(holdsOne("URLID: https://example.org", "Lake day, PhotoUID in my words"));
}

TEST_F(PhotoStripTest, AddToOrvelHandsThePhotoLineOverThenCollapsesTheRowAndSignalsTheCards) {
  phototest::writeJpeg(folder + "/IMG_0042.jpg", {40, 30}, Exif{"2024:03:05 14:07:09", "+00:00", "123", 0});
  index();
  mount();
  selectEntry();
  std::vector<QString> events;
  std::vector<std::optional<QString>> first, second;
  const ui::Cancellable a =
      appState->attaches().sink([&](const std::optional<QString>& id) { first.push_back(id); });
  const ui::Cancellable b =
      appState->attaches().sink([&](const std::optional<QString>& id) { second.push_back(id); });
  const ui::Cancellable c =
      state->showPhotoRow.publisher().dropFirst().sink([&](bool) { events.push_back("row"); });
  const ui::Cancellable d =
      state->newPhotoOrvel.publisher().dropFirst().sink([&](bool) { events.push_back("newPhotoOrvel"); });
  const ui::Cancellable e =
      appState->attaches().sink([&](const std::optional<QString>&) { events.push_back("attached"); });
  preview("IMG_0042.jpg");
  log.clear();
  // Two presses before the editor answers: one addition.
  host->view<HorizontalPhotoScrollView>()->addToOrvel(*strip().sheetAsset.get());
  host->view<HorizontalPhotoScrollView>()->addToOrvel(*strip().sheetAsset.get());
  ASSERT_EQ(state->additions.size(), 1u);
  EXPECT_TRUE(strip().isLoadingSave.get());
  const QString line = "PhotoUID: IMG_0042.jpg|2024-03-05T14:07:09.123Z";
  EXPECT_EQ(written(state->additions[0], ""), std::pair(line, true));
  EXPECT_EQ(written(state->additions[0], "URLID: https://example.org"),
            std::pair("URLID: https://example.org\n" + line, true));
  EXPECT_TRUE(events.empty()) << "nothing before the save ends";

  state->additions[0].answered(EntryAddition::Outcome::saved, "saved-id");
  settle();
  EXPECT_EQ(events, (std::vector<QString>{"row", "newPhotoOrvel", "attached"}));
  EXPECT_EQ(first, std::vector<std::optional<QString>>{QString("saved-id")});
  EXPECT_EQ(second, first);
  EXPECT_EQ(appState->refreshTriggerEntryID.get(), "saved-id");
  EXPECT_EQ(state->saves, 1);
  EXPECT_FALSE(strip().isLoadingSave.get());
  EXPECT_TRUE(log.contains("Formatted date string: 2024-03-05T14:07:09.123Z"));
  EXPECT_TRUE(log.contains("Generated Universal Identifier: <private: 37 chars>"));
  EXPECT_TRUE(state->isProjectListOn.get());
  clock.advance(0.9);
  EXPECT_TRUE(state->isProjectListOn.get());
  clock.advance(0.1);
  EXPECT_FALSE(state->isProjectListOn.get());
}

// A save that failed is the editor's to tell: the strip changes nothing
// and takes the next press.
TEST_F(PhotoStripTest, AnUnsavedAdditionChangesNothingAndTheNextPressIsTaken) {
  write("IMG_1.jpg", taken);
  index();
  mount();
  selectEntry();
  int attached = 0;
  const ui::Cancellable counting =
      appState->attaches().sink([&](const std::optional<QString>&) { ++attached; });
  preview("IMG_1.jpg");
  ASSERT_TRUE(host->tap("Add to Orvel"));
  ASSERT_EQ(state->additions.size(), 1u);
  state->additions[0].answered(EntryAddition::Outcome::notSaved, {});
  settle();
  EXPECT_TRUE(state->showPhotoRow.get());
  EXPECT_FALSE(state->newPhotoOrvel.get());
  EXPECT_EQ(attached, 0);
  EXPECT_EQ(state->saves, 0);
  EXPECT_FALSE(strip().isLoadingSave.get());
  ASSERT_TRUE(host->tap("Add to Orvel"));
  EXPECT_EQ(state->additions.size(), 2u);
}

// A picture for a person to look at, <build>/tests/media/photo-strip.png; it
// checks no behaviour.
class PhotoStripScreenshot : public PhotoStripTest {};

TEST_F(PhotoStripScreenshot, DrawsTheStripOverRealFiles) {
  const QColor colors[] = {QColor(200, 80, 60), QColor(60, 140, 200), QColor(90, 170, 90),
                           QColor(230, 190, 60)};
  for (int i = 0; i < 4; ++i)
    write(QString("IMG_%1.jpg").arg(i), taken.addingTimeInterval(i), {400, 300}, colors[i]);
  index();
  mount(ui::Idiom::mac, {700, 170});
  ASSERT_TRUE(clock.runUntil(
      [&] {
        settle();
        return host->role("progress") == nullptr;
      },
      10));
  const QImage image = host->render(2);
  const QString path = QStringLiteral(MEDIA_TEST_OUTPUT_DIR "/photo-strip.png");
  ASSERT_TRUE(image.save(path)) << path.toStdString();
}

} // namespace
