// The panel's card: collapsed and expanded, the header, what runs when it
// appears and when the page's address changes, and its alert.

#include "browser/BrowserView.h"

#include "controls/Looks.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"

using namespace ui;

namespace {

const QString browserHelpText =
    QStringLiteral("Loads the Orvel web browser where you can surf the web and add pages to a Orvel.");

} // namespace

Element BrowserView::body() const {
  const BrowserView self = *this;
  const Element panel =
      VStack({showBrowser.get() ? expandedHelpView() : collapsedHelpView()})
          .onAppear([self] { self.appeared(); })
          .onChange<QString>(currentURL.get(),
                             [self](const QString& address) { self.addressChanged(address); })
          .popover(showManagePopover.binding(), [self] { return self.managePopover(); });
  return alerts(panel).id(QStringLiteral("BrowserView"));
}

Element BrowserView::card(Element content) const {
  return looks::groupedCard(content.frame(FlexibleFrame{.maxWidth = infinity})).padding(horizontalEdges, 10);
}

Element BrowserView::browserToggle(const Color& color) const {
  const Font subheadline = Font::subheadline;
  const Element label =
      HStack({SymbolImage("globe").font(subheadline), Text("Browser").font(looks::rounded(subheadline))})
          .foregroundColor(color);
  return Button([flag = showBrowser] { flag.set(!flag.get()); }, label).buttonStyle(ButtonStyle::plain());
}

Element BrowserView::collapsedHelpView() const {
  const Element help = Button([flag = browserHelp] { flag.set(true); },
                              SymbolImage("questionmark.circle").foregroundColor(Color::gray))
                           .buttonStyle(ButtonStyle::plain());
  return card(
      HStack(VerticalAlignment::center, {browserToggle(Color::gray).help(browserHelpText), Spacer(), help}));
}

Element BrowserView::expandedHelpView() const { return card(VStack({header(), BrowserOptions()})); }

Element BrowserView::header() const {
  const BrowserView self = *this;
  const Element heightButton = looks::blueButton(
      [self] { self.toggleHeight(); },
      looks::blueSymbol(isMagnified.get() ? "minus.magnifyingglass" : "plus.magnifyingglass"));
  return VStack({HStack(VerticalAlignment::center, {browserToggle(Color::blue), Spacer(), heightButton})});
}

void BrowserView::toggleHeight() const {
  const bool magnified = !isMagnified.get();
  isMagnified.set(magnified);
  BrowserHeight.set(magnified ? 800 : 400);
}

void BrowserView::appeared() const {
  selectedEntry.set(entry.get());
  if (std::optional<std::vector<Website>> stored = BookmarkStore::shared().load())
    bookmarks->websites = std::move(*stored);
}

void BrowserView::addressChanged(const QString& address) const {
  // Text being typed in the address field is never overwritten.
  if (!isEditing.get()) inputURL.set(address);
}

Element BrowserView::alerts(Element panel) const {
  const BrowserView self = *this;
  const Binding<bool> presented(
      [self] {
        return self.showAlertScreen1.get() || self.showAlertDuplicate.get();
      },
      [self](const bool& shown) {
        if (shown) return;
        self.showAlertScreen1.set(false);
        self.showAlertDuplicate.set(false);
      });
  const AlertButton newOrvel{.title = QStringLiteral("New Orvel"),
                             .action =
                                 [self] {
                                   if (self.onNewOrvel) self.onNewOrvel();
                                 },
                             .isDefault = true};
  const AlertButton close{.title = QStringLiteral("Close"), .role = ButtonRole::cancel};
  if (showAlertScreen1.get())
    return panel.alert(QStringLiteral("Orvel Closed"), presented, {newOrvel, close},
                       QStringLiteral("Open or add New Orvel first."));
  if (showAlertDuplicate.get())
    return panel.alert(
        QStringLiteral("Duplicate"), presented, {newOrvel, close},
        QStringLiteral("You can only add one web page per Orvel. Create a New Orvel or Open one "
                       "that does not already contain a web page."));
  return panel.alert(QStringLiteral("Unknown Error"), presented,
                     {AlertButton{.title = QStringLiteral("Close"), .isDefault = true}},
                     QStringLiteral("An unknown error occurred."));
}
