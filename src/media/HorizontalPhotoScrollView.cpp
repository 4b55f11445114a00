#include "media/HorizontalPhotoScrollView.h"

#include "controls/Looks.h"
#include "entrytext/AttachmentLines.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "media/AttachmentNotice.h"
#include "media/DateExtensions.h"
#include "media/PhotoViews.h"
#include "photos/PhotoLibrary.h"
#include "uikit/UIScreen.h"

#include <algorithm>

using namespace ui;
using foundation::logLine;

namespace {

constexpr int newestImageCount = 100;
const Shape roundedBy15{ShapeKind::roundedRectangle, 15};

// The assets newest first; equal dates keep their order.
std::vector<const photos::Asset*> newestFirst(const std::vector<photos::Asset>& assets) {
  std::vector<const photos::Asset*> sorted;
  sorted.reserve(assets.size());
  for (const photos::Asset& asset : assets) sorted.push_back(&asset);
  std::stable_sort(sorted.begin(), sorted.end(), [](const photos::Asset* a, const photos::Asset* b) {
    return a->creationDate > b->creationDate;
  });
  return sorted;
}

} // namespace

Element HorizontalPhotoScrollView::body() const {
  const HorizontalPhotoScrollView self = *this;
  return looks::groupedCard(VStack({header(), photoRow()}), {.whiteUnderlay = false})
      .padding(Edge::leading, 10)
      .padding(Edge::trailing, 20)
      .popover(isSheetPresented.binding(), [self] { return self.preview(); }, PopoverOptions{.arrowEdge = Edge::top})
      .onAppear([self] {
        self.photoChecker->resetPhotoLibraryReference();
        self.refreshPhotoAssets();
        self.albums.set(photos::PhotoLibrary::shared().fetchTopLevelUserCollections());
      })
      // The model's later publications; the value it holds at subscription is none.
      .onReceive<std::vector<photos::Asset>>(photoChecker->photoAssets.publisher().dropFirst(),
                                             [self](const std::vector<photos::Asset>& published) {
                                               self.photoAssets.set({});
                                               self.showAssets(published);
                                             })
      .id("HorizontalPhotoScrollView");
}

Element HorizontalPhotoScrollView::header() const {
  const auto showRow = showPhotoRow;
  const Element photosButton =
      Button([showRow] { showRow.set(!showRow.get()); },
             HStack({SymbolImage("photo.stack").foregroundColor(Color::blue).font(Font::subheadline),
                     Text("Photos").foregroundColor(Color::blue).font(Font::subheadline.design(FontDesign::rounded))}))
          .buttonStyle(ButtonStyle::plain());
  const HorizontalPhotoScrollView self = *this;
  std::vector<Element> items{Button("All Photos", [self] {
    self.selectedAlbum.set(std::nullopt);
    self.showAssets(self.photoChecker->loadMostRecentPhotos(newestImageCount));
  })};
  for (const photos::AssetCollection& album : albums.get()) {
    const QString title = album.localizedTitle.isEmpty() ? QStringLiteral("Untitled") : album.localizedTitle;
    items.push_back(Button(title, [self, album] {
      self.selectedAlbum.set(album);
      photos::FetchOptions newest;
      newest.sortDescriptors = {{photos::SortDescriptor::Key::creationDate, false}};
      self.showAssets(photos::PhotoLibrary::shared().fetchAssetsInAssetCollection(album, newest).objects());
    }));
  }
  return HStack({HStack({photosButton, Spacer()}), Menu(Text("Albums"), std::move(items)), Spacer()});
}

// Lazy: only the cells in or near sight are made, so an album of thousands
// costs what its first screen of cells costs.
Element HorizontalPhotoScrollView::photoRow() const {
  struct Order {
    std::shared_ptr<const std::vector<photos::Asset>> assets; // what `sorted` points into
    std::vector<const photos::Asset*> sorted;
  };
  const std::shared_ptr<const std::vector<photos::Asset>> assets = photoAssets.shared();
  const auto order = std::make_shared<const Order>(Order{assets, newestFirst(*assets)});
  const HorizontalPhotoScrollView self = *this;
  const Element cells = ForEach(
      order->sorted.size(), [order](int i) { return order->sorted[size_t(i)]->localIdentifier; },
      [self, order](int i) { return self.cell(*order->sorted[size_t(i)]); });
  // As tall as its cells: a scroll view takes all the height offered otherwise.
  return ScrollView(LazyHStack(VerticalAlignment::center, 5, {cells}).padding(Edge::bottom), Axis::horizontal)
      .fixedSize(false, true);
}

Element HorizontalPhotoScrollView::cell(const photos::Asset& asset) const {
  const HorizontalPhotoScrollView self = *this;
  const Element thumbnail =
      Element(ThumbnailView{.asset = asset, .cachingManager = cachingManager.shared()})
          .overlay(RoundedRectangle(15).stroke(isSelected(asset) ? Color::black : Color::clear, 1))
          .onTapGesture([self, asset] { self.tapped(asset); });
  const bool chosen = selectedPhotos.get().contains(asset.localIdentifier);
  return ZStack(Alignment::topTrailing,
                {thumbnail, If(isSelectingPhotos.get(), Circle()
                                                            .fill(chosen ? Color::blue : Color::white)
                                                            .frame(FixedFrame{.width = 20, .height = 20})
                                                            .padding(5)
                                                            .onTapGesture([self, asset] { self.toggleSelection(asset); }))});
}

Element HorizontalPhotoScrollView::preview() const {
  Element content;
  if (isLoading.get()) {
    content = ProgressView();
  } else {
    const std::optional<photos::Asset>& asset = sheetAsset.get();
    content = VStack({If(asset.has_value(), asset ? Element(MediumSummThumbnailView{.asset = *asset})
                                                        .frame(FixedFrame{.width = 300, .height = 300})
                                                        .clipShape(roundedBy15)
                                                  : Element()),
                      addToOrvelRow()});
  }
  return VStack({content}).padding();
}

Element HorizontalPhotoScrollView::addToOrvelRow() const {
  const HorizontalPhotoScrollView self = *this;
  return looks::blueButton(
             [self] {
               if (const auto& asset = self.sheetAsset.get()) self.addToOrvel(*asset);
             },
             Text("Add to Orvel").font(Font::subheadline).foregroundColor(Color::blue))
      .popover(
          photoAlertDuplicate.binding(),
          [self] { return self.notice("You can only add 1 photo per Orvel.", self.photoAlertDuplicate); })
      .popover(photoAlertInner.binding(), [self] { return self.notice(noOpenEntryNotice, self.photoAlertInner); });
}

Element HorizontalPhotoScrollView::notice(const QString& message, const State<bool>& flag) const {
  const auto presented = isSheetPresented;
  return attachmentNotice(message, [flag, presented] {
    flag.set(false);
    presented.set(false);
  });
}

void HorizontalPhotoScrollView::refreshPhotoAssets() const {
  std::vector<photos::Asset> newest = photoChecker->loadMostRecentPhotos(newestImageCount);
  photoAssets.set({});
  showAssets(std::move(newest));
}

void HorizontalPhotoScrollView::showAssets(std::vector<photos::Asset> assets) const {
  // The cells' pixel size, so that each cell's request finds its image decoded.
  const int side = int(std::lround(70 * uikit::UIScreen::main().scale()));
  cachingManager->startCachingImages(assets, QSize(side, side), photos::ContentMode::aspectFill);
  photoAssets.set(std::move(assets));
}

void HorizontalPhotoScrollView::tapped(const photos::Asset& asset) const {
  if (isSelectingPhotos.get()) {
    toggleSelection(asset);
    return;
  }
  sheetAsset.set(asset);
  isSheetPresented.set(!isSheetPresented.get());
  isLoading.set(true);
  const auto loading = isLoading;
  foundation::MainQueue::asyncAfter(2.0, [loading] { loading.set(false); });
}

bool HorizontalPhotoScrollView::isSelected(const photos::Asset& asset) const {
  const std::optional<DiaryEntry>& entry = selectedEntry.get();
  return entry && entry->photoIdentifier && asset.localIdentifier == *entry->photoIdentifier;
}

void HorizontalPhotoScrollView::toggleSelection(const photos::Asset& asset) const {
  QSet<QString> selected = selectedPhotos.get();
  if (!selected.remove(asset.localIdentifier)) selected.insert(asset.localIdentifier);
  selectedPhotos.set(std::move(selected));
}

void HorizontalPhotoScrollView::addToOrvel(const photos::Asset& asset) const {
  if (isLoadingSave.get()) return;
  if (screenNumber.get() == 1 || !addToEntry) {
    photoAlertInner.set(true);
    return;
  }
  addAssetToOrvel(asset);
}

void HorizontalPhotoScrollView::addAssetToOrvel(const photos::Asset& asset) const {
  isLoadingSave.set(true);
  const HorizontalPhotoScrollView self = *this;
  const std::shared_ptr<AppStatePhoto> signal = appState.shared();
  addToEntry(EntryAddition{
      // Anywhere in the reference lines, a web page's address included.
      .holdsOne = [](const QString& references, const QString&) { return references.contains(u"PhotoUID"); },
      .add = EntryAddition::appending(photoLine(generateUniversalIdentifier(asset))),
      .answered =
          [self, signal](EntryAddition::Outcome outcome, const QString& entryId) {
            self.isLoadingSave.set(false);
            if (outcome == EntryAddition::Outcome::holdsOne) {
              self.photoAlertDuplicate.set(true);
              logLine("Duplicate Found");
            }
            if (outcome != EntryAddition::Outcome::saved) return;
            // The row collapses and takes the strip with it; what follows
            // writes the caller's state only.
            self.showPhotoRow.set(false);
            self.newPhotoOrvel.set(true);
            signal->photoAttached(entryId);
            if (self.onSave) self.onSave();
            const auto projectList = self.isProjectListOn;
            foundation::MainQueue::asyncAfter(1.0, [projectList] { projectList.set(false); });
          }});
}

QString HorizontalPhotoScrollView::generateUniversalIdentifier(const photos::Asset& asset) {
  const std::vector<photos::AssetResource> resources = photos::AssetResource::assetResources(asset);
  if (resources.empty()) return photoIdentifier(std::nullopt, std::nullopt); // a new UUID
  const QString identifier =
      photoIdentifier(resources.front().originalFilename, iso8601String(asset.creationDate));
  logLine("Generated Universal Identifier: ", foundation::Private(identifier));
  return identifier;
}
