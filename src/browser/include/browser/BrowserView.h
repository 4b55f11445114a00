#pragma once
// The entry editor's web browser: a card collapsed to a "Browser" row, or
// expanded to a header over the options bar (navigation, zoom, bookmarks,
// "Add Page to Orvel") and the page. The bookmarks are the one store's list,
// read each time the panel appears and taken again after every save of any
// screen. The page's address is the editor's `currentURL`.

#include "browser/BrowserViewModel.h"

#include "appstate/EntryAddition.h"

#include "store/DiaryEntry.h"
#include "ui/Views.h"
#include "webkit/WKWebView.h"

#include <QPointer>

#include <functional>
#include <map>
#include <optional>

struct BrowserView {
  // The tall page area (800) or the short one (400).
  ui::State<bool> isMagnified{true};
  ui::State<double> BrowserHeight{800};
  // After a page added by the panel was saved.
  std::function<void()> onSave = {};
  ui::Binding<std::optional<DiaryEntry>> selectedEntry;
  ui::Binding<DiaryEntry> entry;
  ui::Binding<int> screenNumber; // 1: the new-entry screen, no entry open
  ui::Binding<QString> currentURL;
  // The editor's save, once an attempt to add the page has ended.
  std::function<void()> onSelectionComplete;
  ui::Binding<bool> browserHelp;
  // Starts a new entry that carries the shown page.
  std::function<void()> onNewOrvel;
  // The editor's way to add the page's line to its open entry and save it.
  AddToEntry addToEntry;
  ui::State<bool> showBookmarks{false};

  // A rename typed in the bookmark manager, for the bookmark at its row.
  struct PendingName {
    QString url; // of the bookmark it was typed for
    QString name;
    bool operator==(const PendingName&) const = default;
  };

  ui::State<double> zoomScale{1.0};
  ui::State<bool> isUsingMobileUserAgent{false};
  ui::State<std::map<int, PendingName>> editingWebsites{};
  ui::State<QString> inputURL{};
  ui::State<bool> canGoBack{false};
  ui::State<bool> canGoForward{false};
  ui::State<QPointer<webkit::WKWebView>> webView{};
  ui::State<bool> showBrowser{false};
  ui::State<bool> showManagePopover{false};
  ui::StateObject<BrowserViewModel> bookmarks{[] { return BrowserViewModel::make(); }};
  ui::State<std::optional<QString>> selectedWebsite{};
  ui::State<bool> showAlertScreen1{false};
  ui::State<bool> showAlertDuplicate{false};
  // From a press of "Add Page to Orvel" until its attempt has ended.
  ui::State<bool> isAddingPage{false};
  ui::FocusState<bool> isEditing{false};

  ui::Element body() const;

  // The bookmark name of an address: the second-to-last label of its host,
  // the whole host when it has one label, "" without a host, "Bookmark" for
  // a text that is no URL.
  static QString extractWebsiteName(const QString& address);

  // The controls' actions.
  void toggleHeight() const;
  void submitAddress() const;
  void zoomOut() const;
  void zoomIn() const;
  void resetZoom() const;
  void applyZoom() const;
  void addPageToEntry() const;
  void addBookmark() const;
  void openBookmark(const Website& website) const;
  void toggleNameEdit(int row) const;
  void deleteBookmark(int row) const;
  void saveAndClose() const;
  // What the page check's answer leads to: nothing, the phone agent, or the
  // zoom back at 1.0 (a page that looks blank).
  void pageChecked(const foundation::Result<QVariant>& result) const;

private:
  ui::Element card(ui::Element content) const;
  ui::Element browserToggle(const ui::Color& color) const;
  ui::Element header() const;
  ui::Element expandedHelpView() const;
  ui::Element collapsedHelpView() const;
  ui::Element BrowserOptions() const;
  ui::Element navigationRow() const;
  ui::Element pageToolsRow() const;
  ui::Element page() const;
  ui::Element horizontalScrollView() const;
  ui::Element managePopover() const;
  ui::Element managedRow(int row) const;
  ui::Element alerts(ui::Element panel) const;

  void appeared() const;
  void addressChanged(const QString& address) const;
  void validateZoom() const;
  void switchToMobileUserAgent() const;
  void attachPage(const QString& address) const;
  void addingEnded() const;
  void saveWebsites(const std::vector<Website>& websites) const;
};
