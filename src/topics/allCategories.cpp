#include "topics/allCategories.h"

#include "browser/FaviconImage.h"
#include "browser/WebAddress.h"
#include "controls/Looks.h"

using namespace ui;

namespace {

const Font rounded = Font::body.design(FontDesign::rounded);
const Font subheadlineRounded = Font::subheadline.design(FontDesign::rounded);

// One level's strip: a button per name, the chosen one marked; a tap on
// another name chooses it and clears the levels below.
struct Strip {
  const SymbolTable& names;
  Binding<std::optional<QString>> selection;
  std::vector<Binding<std::optional<QString>>> lower;
  std::optional<Font> font;
  std::optional<double> dividerPadding; // none: the top level's plain row
  bool showsArrow;
  bool dropsJournal = false;
};

Element button(const Strip& strip, const QString& name) {
  const auto symbol = strip.names.constFind(name);
  const auto withFont = [&](Element element) { return strip.font ? element.font(*strip.font) : element; };
  const bool isMarked = strip.selection.get() == name;
  const auto selection = strip.selection;
  const auto lower = strip.lower;
  return looks::pill(
      Button(
          [selection, lower, name] {
            if (selection.get() == name) return;
            selection.set(name);
            for (const auto& level : lower) level.set(std::nullopt);
          },
          HStack(VerticalAlignment::center,
                 {If(symbol != strip.names.cend(),
                     withFont(looks::blueSymbol(symbol != strip.names.cend() ? *symbol : QString()))),
                  withFont(Text(name).font(strip.font ? looks::rounded(*strip.font) : rounded))}))
          .buttonStyle(ButtonStyle::plain()),
      isMarked ? Color::blue.opacity(0.2) : Color::systemGroupedBackground);
}

Element strip(const Strip& strip) {
  QStringList names = strip.names.keys();
  if (strip.dropsJournal) names.removeAll(QStringLiteral("Journal"));
  Element buttons = ForEach(names, [](const QString& name) { return name; },
                            [&](const QString& name) { return button(strip, name); });
  if (!strip.dividerPadding) return HStack(VerticalAlignment::center, {buttons});
  return ScrollView(HStack(VerticalAlignment::center,
                           {Divider().frame(FixedFrame{.height = 1}).padding(leading, *strip.dividerPadding).padding(top, -5),
                            If(strip.showsArrow, SymbolImage("arrow.turn.down.right")
                                                     .foregroundColor(Color::blue)
                                                     .font(strip.font.value_or(Font::body))),
                            buttons})
                        .padding(bottom, 10),
                    Axis::horizontal);
}

Element stackedLabel(const QString& icon, const QString& text, const Font& font) {
  const Font semibold = font.weight(FontWeight::semibold);
  return VStack(HorizontalAlignment::center, {SymbolImage(icon).foregroundColor(Color::blue).font(semibold),
                                              Text(text).font(semibold.design(FontDesign::rounded))});
}

} // namespace

Element allCategories::topLevelView() const {
  return strip({toplevelIcons, selectedTopLevel, {selectedCategory, selectedSubcategory, selectedSubSubcategory},
                std::nullopt, std::nullopt, false, true});
}

Element allCategories::categoryView(const QString& topLevel) const {
  const SymbolTable names = categoryIcons.value(topLevel);
  return strip({names, selectedCategory, {selectedSubcategory, selectedSubSubcategory}, Font::subheadline, 0,
                !topLevel.isEmpty() && topLevel != u"Journal"});
}

Element allCategories::subcategoryView(const QString& topLevel, const QString& category) const {
  const SymbolTable names = subcategoryIcons.value(topLevel).value(category);
  return strip({names, selectedSubcategory, {selectedSubSubcategory}, Font::caption, 20, !category.isEmpty()});
}

Element allCategories::subSubcategoryView(const QString& topLevel, const QString& category,
                                          const QString& subcategory) const {
  const SymbolTable names = subSubcategoryIcons.value(topLevel).value(category).value(subcategory);
  return strip({names, selectedSubSubcategory, {}, Font::footnote, 40, !subcategory.isEmpty()});
}

Element allCategories::categoryButtonContent(const QString& icon, const QString& text, bool) const {
  return stackedLabel(icon, text, Font::title2);
}

Element allCategories::subcategoryButtonContent(const QString& icon, const QString& text, bool) const {
  return stackedLabel(icon, text, Font::title3);
}

Element allCategories::actionButtonContent(const QString& text) const {
  return Text(text).foregroundColor(Color::blue).font(rounded);
}

void allCategories::resetSelections() const {
  selectedTopLevel.set(QStringLiteral("Journal"));
  resetToTopLevel();
}

void allCategories::resetToTopLevel() const {
  selectedCategory.set(std::nullopt);
  selectedSubcategory.set(std::nullopt);
  selectedSubSubcategory.set(std::nullopt);
  currentLevel.set(0);
}

Element allCategories::actionButtonsView() const {
  const allCategories self = *this;
  const bool shown = showJournalChoices.get();
  const auto complete = [self] { self.onSelectionComplete(); };
  const Element completionLabel =
      shown ? actionButtonContent("Done").font(Font::body)
            : HStack({SymbolImage("square.and.pencil").foregroundColor(Color::blue).font(Font::title3.design(FontDesign::rounded)),
                      actionButtonContent("Start Writing").font(Font::title3)});
  return HStack(
      VerticalAlignment::center,
      {If(shown, looks::blueButton([self] { self.resetSelections(); },
                                   actionButtonContent("Clear").font(Font::subheadline))),
       looks::pill(Button(complete, completionLabel).buttonStyle(ButtonStyle::plain()), Color::white)});
}

Element allCategories::header() const {
  const bool shown = showJournalChoices.get();
  const auto toggle = [binding = showJournalChoices] { binding.set(!binding.get()); };
  const Element label = HStack(
      VerticalAlignment::center,
      {Text("Select Journal Categories").font(subheadlineRounded).foregroundColor(Color::black),
       shown ? Text("").foregroundColor(Color::clear)
             : Text("Optional").font(Font::caption.design(FontDesign::rounded)).foregroundColor(Color::gray),
       SymbolImage(shown ? "chevron.down" : "chevron.right").font(subheadlineRounded).foregroundColor(Color::blue)});
  return HStack({looks::pillOverWhite(Button(toggle, label).buttonStyle(ButtonStyle::plain()),
                                      shown ? Color::systemGroupedBackground.opacity(0.8) : Color::white),
                 Spacer()});
}

void allCategories::pick(const Website& website) const {
  if (selectedBookmarkURL.get() == website.url) return;
  selectedBookmarkURL.set(website.url);
  onBookmarkSelected(website);
}

void allCategories::selectBookmark() const {
  if (!newBookmarkURL.get().trimmed().isEmpty()) {
    const QString address = formatURL(newBookmarkURL.get());
    if (!hostOf(address)) {
      showsAddressRefusal.set(true);
      return;
    }
    std::vector<Website> list = bookmarks.get();
    list.push_back({extractWebsiteName(address), address});
    bookmarks.set(list);
    newBookmarkURL.set(QString());
    browserViewModel->websites = list;
    browserViewModel->saveWebsites();
  }
  const std::vector<Website> list = bookmarks.get();
  if (list.empty()) return;
  pick(list.back());
  showBookmarks.set(true);
}

Element allCategories::chip(const Website& website) const {
  const allCategories self = *this;
  const bool picked = selectedBookmarkURL.get() == website.url;
  Element label = HStack(VerticalAlignment::center, 8,
                         {faviconImage(website.url),
                          Text(website.name).font(subheadlineRounded).foregroundColor(picked ? Color::black : Color::blue)})
                      .padding(horizontalEdges, 10)
                      .padding(verticalEdges, 5)
                      .background(Color::white)
                      .background(Color::white)
                      .cornerRadius(15);
  if (picked) label = label.padding(1).background(Color::black).cornerRadius(15);
  return Button([self, website] { self.pick(website); }, label).buttonStyle(ButtonStyle::plain());
}

Element allCategories::websiteSection() const {
  const allCategories self = *this;
  const Element optional = Text("Optional").font(Font::caption.design(FontDesign::rounded)).foregroundColor(Color::gray);
  Element form;
  if (!showBookmarks.get()) {
    form = Button([self] { self.showBookmarks.set(true); },
                  HStack(VerticalAlignment::center,
                         {Text("* New!")
                              .font(subheadlineRounded.weight(FontWeight::semibold))
                              .padding(2)
                              .background(Color::yellow.opacity(0.2))
                              .cornerRadius(8),
                          Text("Add Website to Orvel").font(subheadlineRounded), optional,
                          SymbolImage("chevron.right").font(subheadlineRounded).foregroundColor(Color::blue)}))
               .buttonStyle(ButtonStyle::plain());
  } else {
    const Color rowTint = Color::systemGroupedBackground.opacity(0.6);
    const Element headerButton =
        Button([self] { self.showBookmarks.set(false); },
               HStack(VerticalAlignment::center,
                      {Text("* New! Add Website to Orvel").font(subheadlineRounded), optional,
                       SymbolImage("chevron.down").font(subheadlineRounded).foregroundColor(Color::blue), Spacer()}))
            .buttonStyle(ButtonStyle::plain());
    const Element selectButton =
        Button([self] { self.selectBookmark(); }, looks::bluePill(Text("Select").font(subheadlineRounded)))
            .buttonStyle(ButtonStyle::plain())
            .foregroundColor(Color::blue);
    const Element addressRow =
        looks::pillOverWhite(HStack(VerticalAlignment::center,
                                    {TextField("Enter URL", newBookmarkURL).defaultFocus().font(rounded),
                                     Spacer(), selectButton}),
                             rowTint)
            .onChange<QString>(newBookmarkURL.get(),
                               [self](const QString&) { self.showsAddressRefusal.set(false); });
    const std::vector<Website> list = bookmarks.get();
    const Element chips =
        ScrollView(HStack(VerticalAlignment::center, 10,
                          {ForEach(list, [](const Website& website) { return website.id(); },
                                   [&](const Website& website) { return chip(website); })})
                       .padding(leading, 10)
                       .padding(bottom),
                   Axis::horizontal);
    form = VStack(
        HorizontalAlignment::leading,
        {headerButton, addressRow,
         If(showsAddressRefusal.get(),
            Text("Not a web address").font(Font::caption).foregroundColor(Color::red).padding(leading, 5)),
         looks::pillOverWhite(
             VStack(
                 HorizontalAlignment::leading,
                 {Text("Bookmarks").font(subheadlineRounded).foregroundColor(Color::gray).padding(leading, 5),
                  HStack({chips})}),
             rowTint)});
  }
  return HStack(VerticalAlignment::center, {form}).padding(5).background(Color::white).cornerRadius(15);
}

Element allCategories::body() const {
  const bool shown = showJournalChoices.get();
  const std::optional<QString> topLevel = selectedTopLevel.get();
  const std::optional<QString> category = selectedCategory.get();
  Element lists = EmptyView();
  if (shown)
    lists = Group({topLevelView(), topLevel ? categoryView(*topLevel) : Text(""),
                   topLevel && category ? Group({subcategoryView(*topLevel, *category),
                                                 subSubcategoryView(*topLevel, *category,
                                                                    selectedSubcategory.get().value_or(QString()))})
                                        : Text("")});
  const Element topicBlock = VStack(HorizontalAlignment::leading, {header(), If(shown, lists)})
                                 .padding(5)
                                 .background(shown ? Color::white : Color::clear)
                                 .cornerRadius(15);
  return VStack(HorizontalAlignment::center,
                {VStack(HorizontalAlignment::center,
                        {topicBlock, VStack(HorizontalAlignment::leading, {websiteSection(), Spacer()}).padding(leading, 5)})
                     .frame(FlexibleFrame{.minHeight = 200}),
                 actionButtonsView()});
}
