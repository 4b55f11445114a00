// The bookmark bar and the bookmark manager. Every change is saved through
// the one bookmark store at once, which hands the list to every open screen.

#include "browser/BrowserView.h"
#include "browser/FaviconImage.h"
#include "browser/WebAddress.h"

#include "controls/Looks.h"

using namespace ui;

namespace {

Element barButton(std::function<void()> action, Element label, const Color& background = Color::white) {
  return Button(std::move(action), looks::pill(label, background)).buttonStyle(ButtonStyle::plain());
}

const Font roundedSubheadline = looks::rounded(TextStyle::subheadline);

} // namespace

QString BrowserView::extractWebsiteName(const QString& address) {
  if (!urlOf(address)) return QStringLiteral("Bookmark");
  const QString host = hostOf(address).value_or(QString());
  const QStringList labels = host.split(u'.');
  return labels.size() >= 2 ? labels[labels.size() - 2] : host;
}

void BrowserView::saveWebsites(const std::vector<Website>& websites) const {
  bookmarks->websites = websites;
  BookmarkStore::shared().save(websites);
}

Element BrowserView::horizontalScrollView() const {
  const BrowserView self = *this;
  const std::vector<Website>& websites = bookmarks->websites.get();
  const std::optional<QString>& selected = selectedWebsite.get();
  const Element row =
      HStack({ForEach(
                 websites, [](const Website& website) { return website.url; },
                 [self, selected](const Website& website) {
                   return barButton(
                       [self, website] { self.openBookmark(website); },
                       HStack({faviconImage(website.url), Text(website.name).font(roundedSubheadline)})
                           .foregroundColor(Color::blue),
                       selected == website.url ? Color::blue.opacity(0.1) : Color::white);
                 })})
          .padding(bottom, websites.size() > 4 ? 12 : 0);
  const Element manage = barButton([flag = showManagePopover] { flag.set(!flag.get()); },
                                   looks::blueSymbol("wrench.fill", Font::subheadline));
  const Element add = barButton([self] { self.addBookmark(); },
                                HStack({SymbolImage("bookmark.fill"), Text("Add").font(roundedSubheadline)})
                                    .font(Font::subheadline)
                                    .foregroundColor(Color::blue));
  // As high as its row, as a strip that scrolls sideways only.
  const Element strip = ScrollView(row, Axis::horizontal).fixedSize(false, true);
  return HStack({HStack({strip, manage}), add});
}

void BrowserView::openBookmark(const Website& website) const {
  selectedWebsite.set(website.url);
  currentURL.set(website.url);
}

void BrowserView::addBookmark() const {
  const QString address = currentURL.get();
  std::vector<Website> websites = bookmarks->websites.get();
  // Up to 11: an Add is taken while the list holds 10 or fewer.
  if (websites.size() > 10) return;
  websites.push_back({extractWebsiteName(address), address});
  saveWebsites(websites);
}

Element BrowserView::managePopover() const {
  const BrowserView self = *this;
  const int count = int(bookmarks->websites->size());
  const Element saveButton =
      looks::blueButton([self] { self.saveAndClose(); },
                        Text("Save and Close").font(looks::rounded()).foregroundColor(Color::blue))
          .padding(top, 10);
  return VStack({Spacer(), looks::logo(40, 12),
                 Text("Manage Bookmarks").font(looks::rounded(TextStyle::headline)).padding(bottom),
                 ForEach(
                     count, [](int row) { return row; }, [self](int row) { return self.managedRow(row); }),
                 saveButton, Spacer()})
      .padding()
      .frame(FixedFrame{.width = 300});
}

Element BrowserView::managedRow(int row) const {
  const std::vector<Website>& websites = bookmarks->websites.get();
  // A row of a longer list, drawn once more before the rows are counted again.
  if (row >= int(websites.size())) return EmptyView();
  const BrowserView self = *this;
  const std::map<int, PendingName>& edits = editingWebsites.get();
  const auto edit = edits.find(row);
  const bool editing = edit != edits.end();
  Element name;
  if (editing) {
    const Binding<QString> typed([name = edit->second.name] { return name; },
                                 [self, row](const QString& text) {
                                   std::map<int, PendingName> edits = self.editingWebsites.get();
                                   if (const auto found = edits.find(row); found != edits.end())
                                     found->second.name = text;
                                   self.editingWebsites.set(std::move(edits));
                                 });
    name = TextField(QStringLiteral("Website Name"), typed).background(Color::white);
  } else {
    name = Text(websites[size_t(row)].name).background(Color::clear);
  }
  const Element nameView = name.padding(5)
                               .clipShape({ShapeKind::roundedRectangle, 15})
                               .font(looks::rounded())
                               .foregroundColor(Color::black);
  const auto symbolButton = [](const QString& symbol, std::function<void()> action) {
    return Button(std::move(action), looks::blueSymbol(symbol)).buttonStyle(ButtonStyle::plain());
  };
  return HStack(VerticalAlignment::center,
                {nameView, Spacer(),
                 symbolButton(editing ? "pencil.slash" : "pencil", [self, row] { self.toggleNameEdit(row); }),
                 symbolButton("trash.fill", [self, row] { self.deleteBookmark(row); })})
      .padding(verticalEdges, 5);
}

void BrowserView::toggleNameEdit(int row) const {
  std::map<int, PendingName> edits = editingWebsites.get();
  const std::vector<Website>& websites = bookmarks->websites.get();
  if (!edits.erase(row) && row < int(websites.size()))
    edits[row] = {websites[size_t(row)].url, websites[size_t(row)].name};
  editingWebsites.set(std::move(edits));
}

void BrowserView::deleteBookmark(int row) const {
  std::vector<Website> websites = bookmarks->websites.get();
  if (row >= int(websites.size())) return;
  websites.erase(websites.begin() + row);
  // Pending renames move with their rows; the deleted row's goes.
  std::map<int, PendingName> moved;
  for (const auto& [position, pending] : editingWebsites.get())
    if (position != row) moved[position > row ? position - 1 : position] = pending;
  editingWebsites.set(std::move(moved));
  saveWebsites(websites);
}

void BrowserView::saveAndClose() const {
  std::vector<Website> websites = bookmarks->websites.get();
  // A rename lands only on the bookmark it was typed for.
  for (const auto& [position, pending] : editingWebsites.get())
    if (position < int(websites.size()) && websites[size_t(position)].url == pending.url)
      websites[size_t(position)].name = pending.name;
  editingWebsites.set({});
  saveWebsites(websites);
  showManagePopover.set(false);
}
