#pragma once
// The topic chooser of a new journal entry: a topic in four levels from the
// topic catalogue, and a web page from the bookmarks or typed in. Every
// choice goes into the parent's bindings; `onSelectionComplete` says the user
// is done, `onBookmarkSelected` hears each new pick of a page.
//
// A tap that changes a level clears the levels below it, so no stale path is
// handed over; a tap on the marked button changes nothing. "Select" trims the
// typed address and refuses one that names no host ("Not a web address"
// shows under the field until it changes); it picks a bookmark only when it
// is not the one picked already.

#include "browser/BrowserViewModel.h"
#include "browser/Website.h"
#include "topics/ProviderCategories.h"

#include "ui/Views.h"

#include <functional>
#include <optional>
#include <vector>

struct allCategories {
  ui::Binding<std::optional<QString>> selectedCategory;
  ui::Binding<std::optional<QString>> selectedSubcategory;
  ui::Binding<std::optional<QString>> selectedSubSubcategory;
  ui::Binding<std::optional<QString>> selectedTopLevel;
  ui::Binding<bool> showJournalChoices;
  std::function<void()> onSelectionComplete;
  std::function<void(const Website&)> onBookmarkSelected;
  ui::Binding<QString> newBookmarkURL;
  ui::Binding<std::vector<Website>> bookmarks;

  SymbolTable toplevelIcons = ProviderCategories::shared().toplevelIcons;
  SymbolTables categoryIcons = ProviderCategories::shared().categoryIcons;
  NestedSymbolTables subcategoryIcons = ProviderCategories::shared().subcategoryIcons;
  DeepSymbolTables subSubcategoryIcons = ProviderCategories::shared().subSubcategoryIcons;

  ui::State<int> currentLevel{0};
  ui::State<std::optional<QString>> selectedBookmarkURL = {};
  ui::StateObject<BrowserViewModel> browserViewModel{[] { return BrowserViewModel::make(); }};
  ui::State<bool> showBookmarks{false};
  ui::State<bool> showsAddressRefusal{false};

  ui::Element body() const;

  ui::Element topLevelView() const;
  ui::Element categoryView(const QString& topLevel) const;
  ui::Element subcategoryView(const QString& topLevel, const QString& category) const;
  ui::Element subSubcategoryView(const QString& topLevel, const QString& category, const QString& subcategory) const;
  ui::Element categoryButtonContent(const QString& icon, const QString& text, bool isSelected) const;
  ui::Element subcategoryButtonContent(const QString& icon, const QString& text, bool isSelected) const;

  ui::Element actionButtonsView() const;
  ui::Element actionButtonContent(const QString& text) const;
  void resetSelections() const;
  void resetToTopLevel() const;

  // The action of "Select".
  void selectBookmark() const;
  void pick(const Website& website) const;

private:
  ui::Element header() const;
  ui::Element websiteSection() const;
  ui::Element chip(const Website& website) const;
};
