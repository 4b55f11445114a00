// The side column of the editing screen: the project's reminders, the
// entry's photo and its web page, each a panel, and a button for each panel
// that is closed but has something to show.

#include "editor/DetailView.h"

#include "browser/WebViewHelp.h"
#include "browser/WebViewMini.h"
#include "controls/Looks.h"
#include "controls/PageSetting.h"
#include "entrytext/AttachmentLines.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "media/PhotoCheckerViewModel.h"
#include "reminders/ProjectListView.h"

using namespace ui;
using foundation::logLine;
using foundation::Private;

namespace {

const QString noPageShown = QStringLiteral("no page is shown.");

Element blueSymbol(const QString& name) { return looks::blueSymbol(name, Font::subheadline); }

// The side panels' buttons: a pill on white at 0.3 (or `whiteness`).
Element sideButton(std::function<void()> action, Element label, double whiteness = 0.3) {
  return looks::pill(Button(std::move(action), std::move(label)).buttonStyle(ButtonStyle::plain()),
                     Color::white.opacity(whiteness))
      .contentShape();
}

Element sidePanel(Element content, double maxWidth) {
  return content.padding(5)
      .background(Color::white.opacity(0.3))
      .clipShape({ShapeKind::roundedRectangle, 15})
      .frame(FlexibleFrame{.maxWidth = maxWidth});
}

std::optional<QUrl> webAddress(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QUrl url(*text, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty()) return std::nullopt;
  return url;
}

} // namespace

Element DetailView::sideColumn() const {
  const DetailView self = *this;
  const QString entryText = entry.part(&DiaryEntry::text);
  const bool hasProject = !projectTitle.get().isEmpty();
  const Element webPage = sidePanel(webPagePanel(), webpageDetailWidth.get()).onAppear([self] { self.fetchWebPage(); });
  const Element remindersButton = panelButton(QStringLiteral("checklist"), QStringLiteral("Reminders"), [self] {
    self.showWebPage.set(false);
    self.isProjectListon.set(true);
    self.showPhotoCol.set(false);
  });
  const Element buttons = VStack({If(!isProjectListon.get() && hasProject, remindersButton),
                                  If(photoChecker && !showPhotoCol.get() && containsPhotoIdentifiers(entryText), photoButton()),
                                  If(!showWebPage.get() && containsWebPageIdentifiers(entryText), webPageButton())});
  return VStack({If(isProjectListon.get() && hasProject, remindersPanel()),
                 If(showPhotoCol.get(), sidePanel(photoPanel(), 220)), If(showWebPage.get(), webPage), buttons})
      .onChange<bool>(showWebPage.get(), [self](const bool& shown) {
        if (shown) self.fetchWebPage();
      });
}

Element DetailView::panelButton(const QString& symbol, const QString& title, std::function<void()> action) const {
  const bool titled = isProjectListon.get() != showPhotoCol.get();
  return HStack({Button(std::move(action),
                        HStack({blueSymbol(symbol), If(titled, Text(title).foregroundColor(Color::blue).font(Font::subheadline))}))
                     .buttonStyle(ButtonStyle::plain())})
      .padding(5)
      .background(Color::white.opacity(0.3))
      .clipShape({ShapeKind::roundedRectangle, 15})
      .contentShape();
}

// --- reminders -------------------------------------------------------------------

Binding<QString> DetailView::remindersListTitle() const {
  const QString project = projectTitle.get(), sub = subprojectTitle.get(), subSub = subsubprojectTitle.get();
  if (sub.isEmpty()) return projectTitle.binding();
  if (subSub.isEmpty()) return Binding<QString>::constant(project + '/' + sub);
  return Binding<QString>::constant(project + '/' + sub + '/' + subSub);
}

Element DetailView::remindersPanel() const {
  const DetailView self = *this;
  const auto listOn = isProjectListon;
  const Element header =
      HStack({Button([listOn] { listOn.set(!listOn.get()); },
                     HStack({blueSymbol(QStringLiteral("checklist")),
                             Text("Reminders").foregroundColor(Color::blue).font(Font::subheadline)}))
                  .buttonStyle(ButtonStyle::plain())})
          .padding(Edge::top, 10)
          .padding(Edge::leading, 25)
          .padding(Edge::bottom, -10);
  // Each form of the list's title is a branch of its own: a change between
  // them makes a new task list.
  const int titleForm = subprojectTitle.get().isEmpty() ? 1 : subsubprojectTitle.get().isEmpty() ? 2 : 3;
  const Element list = Element(ProjectListView{.selectedEntry = selectedEntry.binding(),
                                               .isProjectListOn = isProjectListon,
                                               .showBottomRow = showBottomRow.binding(),
                                               .showBottomRowSum = showBottomRowSum.binding(),
                                               .authorizationManager = authManager,
                                               .projectTitle = remindersListTitle(),
                                               .refreshList = refreshList.binding(),
                                               .refreshListSub = refreshListSub.binding()})
                           .id(titleForm);
  const Element tasks = HStack({VStack({list}).onChange<bool>(refreshList.get(), [self](const bool& requested) {
    if (!requested) return;
    self.isProjectListon.set(false);
    self.refreshList.set(false);
    foundation::MainQueue::async([self] { self.isProjectListon.set(true); });
  })});
  return VStack(HorizontalAlignment::leading, {header, tasks})
      .frame(FixedFrame{.width = 220})
      .frame(FixedFrame{.height = textEditorHeight.get()})
      .background(Color::white.opacity(0.3))
      .clipShape({ShapeKind::roundedRectangle, 15});
}

// --- photo ---------------------------------------------------------------------------

Element DetailView::largePhoto() const {
  const DetailView self = *this;
  Element picture;
  if (const auto& photo = selectedPhoto.get())
    picture = fetchExtraLargeThumbnail(*photo)
                  .frame(FixedFrame{.width = 500, .height = 500})
                  .clipShape({ShapeKind::roundedRectangle, 15});
  return VStack({picture, Button([self] { self.showLargePhoto.set(false); },
                                 Text("Close").foregroundColor(Color::blue).font(Font::body.design(FontDesign::rounded)))
                              .padding()})
      .frame(FixedFrame{.width = 500, .height = 550});
}

Element DetailView::photoPanel() const {
  if (!containsPhotoIdentifiers(entry.part(&DiaryEntry::text))) return EmptyView();
  const DetailView self = *this;
  const auto photoShown = showPhotoCol;
  Element photo;
  if (const auto& selected = selectedPhoto.get()) {
    const Element picture = VStack({fetchCoverImage(*selected)
                                        .frame(FlexibleFrame{.minWidth = 0})
                                        .clipShape({ShapeKind::roundedRectangle, 15})})
                                .frame(FlexibleFrame{.maxWidth = 220, .maxHeight = infinity})
                                .clipShape({ShapeKind::roundedRectangle, 15})
                                .padding(Edge::top, 20);
    const Element zoom =
        HStack({Spacer(), looks::blueButton([self] { self.showLargePhoto.set(true); },
                                            looks::blueSymbol(QStringLiteral("plus.magnifyingglass")))
                              .padding(Edge::trailing, 10)})
            .popover(showLargePhoto.binding(), [self] { return self.largePhoto(); });
    photo = VStack({picture, zoom});
  }
  const Element close = sideButton([photoShown] { photoShown.set(false); }, blueSymbol(QStringLiteral("photo")));
  return ZStack(Alignment::topLeading, {photo, HStack(VerticalAlignment::top, {close, Spacer()})});
}

Element DetailView::photoButton() const {
  const DetailView self = *this;
  // The first photo of a lookup made for this entry's photo lines.
  auto firstOf = [self](const std::vector<photos::Asset>& assets,
                        const QStringList& lookedUp) -> std::optional<photos::Asset> {
    if (assets.empty() || lookedUp != photoIdentifiers(self.entry.part(&DiaryEntry::text))) return std::nullopt;
    return assets.front();
  };
  auto firstFound = [self, firstOf] {
    return firstOf(self.photoChecker->photoAssets.get(), self.photoChecker->lookedUpIdentifiers.get());
  };
  Element button = panelButton(QStringLiteral("photo"), QStringLiteral("Photo"), [self, firstFound] {
    self.showWebPage.set(false);
    self.isProjectListon.set(false);
    self.showPhotoCol.set(true);
    if (const auto photo = firstFound()) self.selectedPhoto.set(photo);
  });
  return button
      .onAppear([self, firstFound] {
        self.hasPhotos();
        self.photoChecker->fetchPhotosByIdentifiers(self.parsePhotoIdentifiers(self.entry.part(&DiaryEntry::text)));
        self.selectedPhoto.set(firstFound());
      })
      // The identifiers come after their list: a lookup's answer is complete then.
      .onReceive<QStringList>(photoChecker->lookedUpIdentifiers.publisher(),
                              [self, firstOf](const QStringList& lookedUp) {
                                if (self.selectedPhoto.get()) return;
                                if (const auto photo = firstOf(self.photoChecker->photoAssets.get(), lookedUp))
                                  self.selectedPhoto.set(photo);
                              });
}

// --- web page ------------------------------------------------------------------------


void DetailView::fetchWebPage() const {
  if (const auto address = fetchedWebPageAddress(entry.part(&DiaryEntry::text))) {
    WebPageURL.set(*address);
    return;
  }
  // Only an http or https fallback is loaded; any other value shows no page.
  const auto fallback = pageSetting(QStringLiteral("webPageFallbackURL"), noPageShown);
  WebPageURL.set(fallback ? fallback->toString() : QString());
}

Element DetailView::webPagePanel() const {
  if (!containsWebPageIdentifiers(entry.part(&DiaryEntry::text))) return EmptyView();
  const DetailView self = *this;
  const bool tall = isWebpageDetailMagnifiedHeight.get();
  const bool wide = isWebpageDetailWidened.get();
  const Element close = sideButton([self] { self.showWebPage.set(false); }, blueSymbol(QStringLiteral("globe")));
  const Element height = sideButton(
      [self] {
        const bool magnified = !self.isWebpageDetailMagnifiedHeight.get();
        self.isWebpageDetailMagnifiedHeight.set(magnified);
        self.webpageDetailHeight.set(magnified ? 400 : 200);
      },
      blueSymbol(tall ? QStringLiteral("minus.magnifyingglass") : QStringLiteral("plus.magnifyingglass")));
  const Element width = sideButton(
      [self] {
        const bool widened = !self.isWebpageDetailWidened.get();
        self.isWebpageDetailWidened.set(widened);
        self.webpageDetailWidth.set(widened ? infinity : 220);
      },
      Text(wide ? "</>" : "< >").foregroundColor(Color::blue).font(Font::subheadline));
  const Element sheet =
      sideButton([self] { self.miniBrowserSheet.set(!self.miniBrowserSheet.get()); },
                 blueSymbol(QStringLiteral("square.fill.on.square.fill")), 0.2);
  const Element header = HStack({close, Spacer(), height, width, sheet});
  Element page;
  if (const auto address = webAddress(WebPageURL.get())) {
    page = Element(WebViewMini{*address, miniBrowserWebView.binding()})
               .clipShape({ShapeKind::roundedRectangle, 15})
               .frame(FlexibleFrame{.maxWidth = infinity})
               .frame(FlexibleFrame{.minHeight = webpageDetailHeight.get()});
  } else {
    const QString placeholder = QStringLiteral("webPagePlaceholderURL");
    const QString shownAddress = WebPageURL.get() ? '"' + *WebPageURL.get() + '"' : QStringLiteral("nil");
    auto announce = [placeholder, shownAddress] {
      logLine("Displayed 'No valid URL available.' because WebPageURL is: ", Private(shownAddress));
      pageSetting(placeholder, noPageShown);
    };
    if (const auto url = pageSetting(placeholder))
      page = Element(WebViewHelp{*url}).clipShape({ShapeKind::roundedRectangle, 15}).onAppear(announce);
    else
      page = EmptyView().onAppear(announce);
  }
  return VStack({header, page});
}

Element DetailView::webPageButton() const {
  const DetailView self = *this;
  return HStack(VerticalAlignment::top, {sideButton(
                                             [self] {
                                               self.showWebPage.set(true);
                                               self.isProjectListon.set(false);
                                               self.showPhotoCol.set(false);
                                             },
                                             HStack({blueSymbol(QStringLiteral("globe"))}))});
}
