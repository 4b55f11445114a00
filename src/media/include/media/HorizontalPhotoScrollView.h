#pragma once
// The Home tab's Photos row: the 100 newest images of the photo library, or
// every asset of one album chosen in its Albums menu, newest first, in one
// scrolling row of 70-point cells. A tap opens a preview of the photo with
// "Add to Orvel", which hands a "PhotoUID: " line to the editor: it joins
// the open entry's reference lines and the editor saves them (a failed save
// is the editor's to tell). One press at a time; only once the entry is
// saved does the row collapse and the entry's cards hear of the photo.

#include "appstate/EntryAddition.h"
#include "media/AppStatePhoto.h"
#include "media/PhotoCheckerViewModel.h"
#include "photos/Asset.h"
#include "photos/AssetCollection.h"
#include "photos/ImageManager.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct HorizontalPhotoScrollView {
  ui::StateObject<PhotoCheckerViewModel> photoChecker{};
  // Decodes the row's thumbnails ahead of their cells; shared by every cell.
  ui::StateObject<photos::CachingImageManager> cachingManager{};
  ui::EnvironmentObject<AppStatePhoto> appState{};
  ui::State<bool> isLoading{false}; // the preview shows a spinner
  ui::Binding<QString> extractedText;
  ui::Binding<bool> showPhotoCol;
  ui::Binding<bool> isProjectListOn;
  ui::Binding<bool> newPhotoOrvel;
  ui::Binding<int> screenNumber; // 1: no entry is open for editing
  // The row's assets before they are sorted for display; starts as the caller's list.
  ui::State<std::vector<photos::Asset>> photoAssets;
  std::shared_ptr<const std::vector<DiaryEntry>> entries;
  ui::Binding<std::optional<DiaryEntry>> selectedEntry;
  ui::Binding<bool> showPhotoRow;
  ui::Binding<bool> showLeftColumn;
  ui::Binding<bool> showRightColumn;
  // Selection mode: a tap toggles an asset in `selectedPhotos` (by local
  // identifier) instead of opening the preview. Nothing switches it on.
  ui::State<bool> isSelectingPhotos{false};
  ui::State<QSet<QString>> selectedPhotos{};
  ui::State<bool> isSheetPresented{false};
  ui::State<std::optional<photos::Asset>> sheetAsset{};
  std::function<void()> newEntryAction = {};
  std::function<void()> onSave = {};
  std::function<void(const photos::Asset&)> onCreateNewEntry;
  std::function<void(const photos::Asset&)> onUpdateEntry;
  ui::State<bool> photoAlert{false};
  ui::State<bool> photoAlertInner{false};     // no entry open
  ui::State<bool> photoAlertDuplicate{false}; // the entry has its photo
  ui::State<bool> isLoadingSave{false};
  // The editor's way to add the photo's line to its open entry and save it.
  AddToEntry addToEntry;
  ui::State<std::vector<photos::AssetCollection>> albums{};
  ui::State<std::optional<photos::AssetCollection>> selectedAlbum{};

  ui::Element body() const;

  // Replaces the row by the model's 100 newest images.
  void refreshPhotoAssets() const;
  // What "Add to Orvel" does with the previewed asset.
  void addToOrvel(const photos::Asset& asset) const;
  // The photo's identifier as the "PhotoUID: " line holds it.
  static QString generateUniversalIdentifier(const photos::Asset& asset);

private:
  ui::Element header() const;
  ui::Element photoRow() const;
  ui::Element cell(const photos::Asset& asset) const;
  ui::Element preview() const;
  ui::Element addToOrvelRow() const;
  ui::Element notice(const QString& message, const ui::State<bool>& flag) const;
  void showAssets(std::vector<photos::Asset> assets) const;
  void tapped(const photos::Asset& asset) const;
  bool isSelected(const photos::Asset& asset) const;
  void toggleSelection(const photos::Asset& asset) const;
  void addAssetToOrvel(const photos::Asset& asset) const;
};
