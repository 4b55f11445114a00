// The entry card's layout: the card, its rows and its reminder variant.

#include "lists/EntryView.h"

#include "BuiltIf.h"

#include "lists/CardChips.h"
#include "lists/SearchResultsSidebarView.h"

#include "browser/WebViewHelp.h"
#include "controls/AiLabels.h"
#include "controls/Logo.h"
#include "controls/RoundedCornerShape.h"
#include "foundation/DateFormatter.h"
#include "foundation/Log.h"
#include "topics/TagIcons.h"

#include <QUrl>

using namespace ui;
using cardchips::rounded;
using cardchips::symbol;
using cardchips::tinted;

namespace {

bool onPhone() { return environment().idiom == Idiom::phone; }

// The photo line the photo strip writes; the photo column and the photo
// button show for it.
constexpr QStringView photoMarker = u"PhotoUID:";

Element placeholderImage() { return Image(blueImage()).resizable().scaledToFill(); }

// A plain-style button with 5 points around its label on white, corners of 15.
Element framedButton(Element label, std::function<void()> action) {
  return HStack({Button(std::move(action), label).buttonStyle(ButtonStyle::plain())})
      .padding(5)
      .background(Color::white)
      .cornerRadius(15);
}

// The boxes of the top row: the content on the entry colour at 0.1 over white.
Element blockBox(std::vector<Element> lines, const QColor& color) {
  const FlexibleFrame width{.minWidth = 120, .maxWidth = 180};
  return VStack(HorizontalAlignment::leading, std::move(lines))
      .frame(width)
      .padding(Edge::top, 15)
      .padding(5)
      .background(tinted(color, 0.1))
      .cornerRadius(15)
      .frame(width);
}

Element iconBox(Element content, const QColor& color) {
  return content.padding(5).background(tinted(color, 0.2)).cornerRadius(15);
}

} // namespace

Element EntryView::body() const {
  const DiaryEntry shown = entry.get();
  const bool reminder = shown.eventType == EntryType::reminder;
  const EntryView self = *this;
  Element reminderBlock = builtIf(reminder && isReminderOn.get() && !isReminderCompleted.get(), [&] {
    return VStack(HorizontalAlignment::leading, {reminderCard()})
        .padding(Edge::bottom, 5)
        .background(HStack(VerticalAlignment::center, 0, {sideBackground()}).background(Color::white))
        .cornerRadius(onPhone() ? 20 : 15)
        .onTapGesture([self] { self.showReminder.set(true); });
  });
  Element card =
      VStack(HorizontalAlignment::leading, {builtIf(!reminder, [&] { return eventCard(); }), reminderBlock,
                                            If(!isReminderOn.get(), Text("").font(Font::caption2))})
          .frame(FlexibleFrame{.minWidth = 160, .maxWidth = infinity})
          .padding(horizontalEdges, 10)
          .contextMenu({VStack(
              HorizontalAlignment::leading,
              {Text("Menu").foregroundColor(Color::black),
               Button([self] { self.showConfirmationDialog.set(true); },
                      HStack({Text("Delete").foregroundColor(Color::blue).font(Font::subheadline)}))})})
          .confirmationDialog(QStringLiteral("Delete"), showConfirmationDialog.binding(),
                              {AlertButton{"Yes", [self] { self.confirmDelete(); }, ButtonRole::destructive},
                               AlertButton{"No", {}, ButtonRole::cancel}},
                              QStringLiteral("Are you sure? This action cannot be undone."))
          .alert(QStringLiteral("Error"), showErrorAlert.binding(), {}, errorMessage.get());
  return withLifecycle(card);
}

Element EntryView::eventCard() const {
  const bool phone = onPhone();
  const bool cover = setCover.get();
  Element rows =
      VStack(HorizontalAlignment::leading,
             {HStack(VerticalAlignment::top, {Spacer(), topRowEntry().padding(Edge::top, -20)}), Spacer(),
              VStack({middleBlock()}),
              VStack(HorizontalAlignment::leading, {belowmiddleRowEntry()}).padding(Edge::leading, 10),
              VStack({bottomRowEntry()}).padding(Edge::bottom)});
  Element outline =
      If(isSelected,
         RoundedRectangle(phone ? 20 : 15).stroke(Color::black.opacity(0.7), 2).allowsHitTesting(false));
  return VStack(HorizontalAlignment::leading,
                {rows.frame(FlexibleFrame{.minHeight = cover ? (phone ? 320.0 : 220.0) : 0.0,
                                          .alignment = Alignment::leading})
                     .padding(Edge::trailing, 10)
                     .padding(Edge::top, 5)
                     .padding(Edge::bottom, -5)
                     .background(sideBackground())
                     .background(Color::white)
                     .overlay(outline)
                     .cornerRadius(phone ? 20 : 15)});
}

Element EntryView::sideBackground() const {
  const DiaryEntry shown = entry.get();
  const bool phone = onPhone();
  const bool reminder = shown.eventType == EntryType::reminder;
  const double stripWidth = reminder || !phone ? 4 : 6;
  Element strip = If(!isFetchingCoverImage.get() || reminder,
                     Element(Color(shown.associatedColor))
                         .frame(FixedFrame{.width = stripWidth})
                         .clipShape({ShapeKind::roundedRectangle, phone ? 4.0 : 2.0}));
  const auto photo = selectedPhoto.get();
  Element fill = !reminder && setCover.get() && photo
                     ? fetchCoverImage(*photo).padding(Edge::leading, -1).zIndex(0)
                     : Element(Color(shown.associatedColor).opacity(0.2));
  return HStack(VerticalAlignment::center, 0, {strip, fill});
}

Element EntryView::dateTextView() const {
  return Text(::dateText(entry.get()))
      .foregroundColor(Color::blue)
      .font(environment().resolvedFont().design(FontDesign::rounded));
}

Element EntryView::middleRowEntry() const {
  return VStack(HorizontalAlignment::leading,
                {HStack({Text(entry.get().eventName)
                             .font(rounded(TextStyle::subheadline).weight(FontWeight::semibold))
                             .foregroundColor(Color::black)})
                     .padding(Edge::trailing)});
}

Element EntryView::middleBlock() const {
  const QString text = entry.get().text;
  const bool coverCase = setCover.get() || text.contains(u"SongUID:");
  Element core = VStack(HorizontalAlignment::leading,
                        {HStack({dateTextView()}).padding(Edge::bottom, -5), middleRowEntry()});
  const double lowered = coverCase && !isNoteIconEntry.get() ? -40 : 0;
  const QColor color = entry.get().associatedColor;
  if (onPhone()) {
    Element finished =
        core.padding(verticalEdges, 10)
            .padding(Edge::leading, setCover.get() ? 6 : 0)
            .background(HStack({coverCase ? Element(Color::white.opacity(0.6)) : Element(Color::clear)}))
            .clipShape(
                RoundedCornerShape{uikit::UIRectCorner::topRight | uikit::UIRectCorner::bottomRight, 15})
            .padding(Edge::leading, setCover.get() ? 5 : 11)
            .padding(Edge::bottom, -5);
    return VStack({finished}).padding(Edge::bottom, lowered);
  }
  Element finished =
      core.padding(verticalEdges, 5)
          .padding(Edge::leading, coverCase ? 20 : 0)
          .background(HStack({coverCase ? Element(Color(color).opacity(0.1)) : Element(Color::clear)}))
          .background(coverCase ? Element(Color::white) : Element(Color::clear))
          .clipShape(RoundedCornerShape{uikit::UIRectCorner::topRight | uikit::UIRectCorner::bottomRight, 8})
          .padding(Edge::leading, coverCase ? 4 : 11);
  return VStack({finished}).padding(Edge::leading, coverCase ? -10 : 0).padding(Edge::bottom, lowered);
}

// --- top row ---------------------------------------------------------------------

Element EntryView::topRowEntry() const {
  const DiaryEntry shown = entry.get();
  const QColor color = shown.associatedColor;
  const EntryView self = *this;
  auto topicTap = [self] { self.selectedTab.set(1); };
  auto projectTap = [self] { self.selectedTab.set(2); };
  const TopicTags topics{topLevelTags.get(), categoryTags.get(), subcategoryTags.get(),
                         subSubcategoryTags.get()};
  // The card reads the lists and titles, not whether a project line exists.
  const ProjectTags projects{projectTags.get(),
                             subprojectTags.get(),
                             subSubprojectTags.get(),
                             projectTitle.get(),
                             subprojectTitle.get(),
                             subsubprojectTitle.get(),
                             false};
  const bool cover = setCover.get();
  auto coverBackgrounds = [&](Element box) {
    return box.background(cover ? Color::white.opacity(0.6) : Color(color).opacity(0.1))
        .background(cover ? Color::clear : Color::white)
        .cornerRadius(15);
  };
  // A box whose first line is a symbol and title taking the topic tap,
  // with `trailing` at its end, then `more` lines.
  auto headed = [&](const QString& symbolName, const QString& title, Element trailing,
                    std::vector<Element> more) {
    Element firstLine =
        HStack({VStack(HorizontalAlignment::leading,
                       {HStack({symbol(symbolName, Font::subheadline.weight(FontWeight::semibold))
                                    .onTapGesture(topicTap),
                                Text(title)
                                    .font(rounded(TextStyle::subheadline).weight(FontWeight::semibold))
                                    .foregroundColor(Color::black)
                                    .onTapGesture(topicTap)})}),
                Spacer(), VStack({trailing})});
    std::vector<Element> lines = {firstLine.padding(Edge::top, 5)};
    for (Element& line : more) lines.push_back(line);
    // The row's own spacer keeps the box at the trailing edge; a second one
    // beside the box would take half the row from it.
    return VStack({HStack({blockBox(std::move(lines), color)}).padding(Edge::top, -10)});
  };
  const CardBlock kind = topRowBlock(topics, projects.projectTags, shown.text, shown.eventType);
  Element block;
  switch (kind) {
  case CardBlock::project: {
    Element rows = ForEach(
        projects.projectTags, [](const QString& t) { return t; },
        [&](const QString& tag) {
          const QString icon = getProjectIconAndName(tag, QStringLiteral("project")).symbolName;
          Element row = HStack(
              {HStack({symbol(icon, Font::subheadline.weight(FontWeight::semibold)).onTapGesture(projectTap),
                       Text(projects.projectTitle)
                           .font(rounded(TextStyle::subheadline).weight(FontWeight::semibold))
                           .lineLimit(1)
                           .foregroundColor(Color::black)
                           .onTapGesture(projectTap)}),
               Spacer(),
               iconBox(HStack(VerticalAlignment::top, {SymbolImage(QStringLiteral("list.bullet.clipboard"))
                                                           .foregroundColor(Color::blue)}),
                       color)
                   .padding(verticalEdges, 10)
                   .onTapGesture(projectTap)});
          Element subRows =
              If(!projects.subprojectTags.isEmpty(),
                 cardchips::subProjectRows(projects, color).padding(Edge::top, -15).onTapGesture(projectTap));
          return VStack(HorizontalAlignment::leading,
                        {VStack(HorizontalAlignment::leading, {row}),
                         VStack(HorizontalAlignment::leading, {subRows}).padding(Edge::bottom, -5)});
        });
    block = coverBackgrounds(VStack(HorizontalAlignment::leading, {rows}).padding(Edge::top, 5).padding(5))
                .frame(FlexibleFrame{.minWidth = 120, .maxWidth = 160});
    break;
  }
  case CardBlock::wellBeing:
  case CardBlock::productivity: {
    const bool wellBeing = kind == CardBlock::wellBeing;
    Element marker =
        HStack({symbol(QStringLiteral("arrow.turn.down.right"), Font::footnote),
                iconBox(symbol(wellBeing ? QStringLiteral("heart.fill") : QStringLiteral("checklist"),
                               Font::subheadline),
                        color),
                Text(wellBeing ? QStringLiteral("Well-Being") : QStringLiteral("Productivity"))
                    .font(Font::subheadline)})
            .padding(Edge::leading, 5)
            .padding(Edge::bottom, 2.5)
            .padding(Edge::top, -10);
    Element leaf =
        iconBox(symbol(QStringLiteral("leaf"), Font::subheadline.weight(FontWeight::semibold)), color)
            .padding(Edge::top, 5)
            .onTapGesture(topicTap);
    block = headed(QStringLiteral("globe"), QStringLiteral("Orvel Web"), leaf, {marker});
    break;
  }
  case CardBlock::aiJournal: {
    Element top = HStack({symbol(QStringLiteral("arrow.turn.down.right"), Font::footnote),
                          symbol(extractedSelectedTopSymbol(), Font::subheadline),
                          Text(extractedSelectedTop()).font(Font::subheadline)})
                      .padding(Edge::leading, 5)
                      .padding(Edge::bottom, 2.5);
    Element sub = HStack({symbol(QStringLiteral("arrow.turn.down.right"), Font::footnote),
                          symbol(extractedSelectedSubSymbol(), Font::footnote),
                          Text(extractedSelectedSub()).foregroundColor(Color::black).font(Font::footnote)})
                      .padding(Edge::leading, 10)
                      .padding(Edge::bottom, 2.5);
    block = headed(QStringLiteral("fireworks"), QStringLiteral("AI Journal"),
                   AiLabels(shown.text).padding(Edge::top, 5), {top, sub});
    break;
  }
  case CardBlock::topic: {
    Element trees = ForEach(
        topics.topLevelTags, [](const QString& t) { return t; },
        [&](const QString& tag) { return cardchips::topicTree(tag, topics, color, topicTap); });
    block = coverBackgrounds(VStack(HorizontalAlignment::leading, {trees})
                                 .padding(Edge::top, 5)
                                 .padding(Edge::bottom, topics.categoryTags.isEmpty() ? -5 : 0)
                                 .padding(5))
                .frame(FlexibleFrame{.minWidth = 120, .maxWidth = 180});
    break;
  }
  case CardBlock::reminder:
    block =
        VStack(HorizontalAlignment::trailing, {HStack({cardchips::reminderChip(reminderListTitle.get())})})
            .padding(Edge::top, 20)
            .padding(10)
            .background(tinted(color, 0.1))
            .cornerRadius(15)
            .padding(Edge::top, 40)
            .padding(Edge::trailing, 10);
    break;
  case CardBlock::event:
    block = VStack(HorizontalAlignment::trailing, {HStack({cardchips::eventChip()})})
                .padding(5)
                .background(tinted(color, 0.1))
                .cornerRadius(15)
                .padding(Edge::top, 25);
    break;
  }
  return VStack(HorizontalAlignment::leading, {HStack(VerticalAlignment::top, {Spacer(), block})})
      .frame(FlexibleFrame{.maxWidth = 180});
}

// --- photo row and cover ------------------------------------------------------------

Element EntryView::belowmiddleRowEntry() const {
  if (!isNoteIconEntry.get()) return EmptyView();
  const QString text = entry.get().text;
  const QString shownText = displayFilteredText.get();
  const auto photo = selectedPhoto.get();
  const EntryView self = *this;
  Element photoColumn =
      If(text.contains(photoMarker),
         VStack(HorizontalAlignment::leading,
                {photo ? fetchMediumSmallLargeThumbnail(*photo).padding(horizontalEdges, 2.5) : EmptyView()})
             .padding(Edge::top, shownText.isEmpty() ? 10 : 0));
  Element textBox =
      If(!text.isEmpty(), VStack(HorizontalAlignment::leading,
                                 {ScrollView(HStack({Text(shownText), Spacer()}))
                                      .padding(verticalEdges, 10)
                                      .padding(Edge::leading, 10)
                                      .padding(Edge::trailing, 5)
                                      .frame(FlexibleFrame{.minWidth = shownText.isEmpty() ? 100.0 : 140.0,
                                                           .maxWidth = infinity,
                                                           .maxHeight = 180})
                                      .background(shownText.isEmpty() ? Color::clear : Color::white)
                                      .background(setCover.get() ? Color::white : Color::clear)
                                      .clipShape({ShapeKind::roundedRectangle, 15})
                                      .padding(horizontalEdges, 5)}));
  return VStack(HorizontalAlignment::leading, {photoColumn, textBox})
      .onAppear([self] { self.updateDisplayFilteredText(); })
      .onChange<QString>(text, [self](const QString&) { self.updateDisplayFilteredText(); });
}

Element EntryView::fetchCoverImage(const photos::Asset& asset) const {
  Element content;
  if (const auto& image = fetchedCoverImage.get())
    content = Image(*image).resizable().scaledToFill();
  else if (showCoverImageError.get())
    content = placeholderImage();
  else
    // One placeholder per photo: a photo changed while the last one decodes
    // appears anew and asks for its own image.
    content = ZStack({placeholderImage(), ProgressView()})
                  .onAppear([self = *this, asset] { self.requestCover(asset); })
                  .id(asset.localIdentifier);
  return VStack({content});
}

Element EntryView::fetchMediumSmallLargeThumbnail(const photos::Asset& asset) const {
  const EntryView self = *this;
  if (const auto& image = thumbnailImage.get())
    return Image(*image).resizable().scaledToFill().clipShape({ShapeKind::roundedRectangle, 15}).padding(1);
  return placeholderImage()
      .frame(FixedFrame{.width = 300, .height = 300})
      .background(Color::blue.opacity(0.2))
      .clipShape({ShapeKind::roundedRectangle, 15})
      .padding(1)
      .onAppear([self, asset] { self.requestThumbnail(asset); })
      .id(asset.localIdentifier);
}

// --- bottom row -------------------------------------------------------------------

Element EntryView::bottomRowEntry() const {
  const DiaryEntry shown = entry.get();
  const EntryView self = *this;
  Element chipLine = cardchips::hashtagChips(tags.get(), shown.associatedColor, [self](const QString& tag) {
                       self.performSearch(tag);
                     }).sheet(showingSearchResults.binding(), [self] { return self.searchResultsSheet(); });
  const bool hasWebPage = shown.text.contains(u"URLID:");
  const bool hasPhotoMark = shown.text.contains(photoMarker);
  const bool open = isNoteIconEntry.get();
  Element switches = If(
      !displayFilteredText.get().isEmpty() || hasPhotoMark || hasWebPage,
      HStack(
          {If(hasWebPage, framedButton(symbol(QStringLiteral("globe"), Font::caption2),
                                       [self] { self.showWebPageOpen.set(!self.showWebPageOpen.get()); })),
           If(hasPhotoMark, framedButton(symbol(QStringLiteral("photo"), Font::caption2),
                                         [self] { self.isNoteIconEntry.set(!self.isNoteIconEntry.get()); })),
           framedButton(HStack({symbol(open ? QStringLiteral("lock.open") : QStringLiteral("lock"),
                                       Font::subheadline, open ? Color::blue : Color::gray)}),
                        [self] { self.isNoteIconEntry.set(!self.isNoteIconEntry.get()); })})
          .onAppear([self] { self.updateDisplayFilteredText(); })
          .onChange<QString>(shown.text, [self](const QString&) { self.updateDisplayFilteredText(); }));
  Element actions = HStack({Spacer(),
                            framedButton(symbol(QStringLiteral("trash"), Font::subheadline),
                                         [self] { self.showConfirmationDialog.set(true); }),
                            switches});
  return VStack({chipLine, actions, If(showWebPageOpen.get() && hasWebPage, webPagePanel())});
}

Element EntryView::webPagePanel() const {
  const EntryView self = *this;
  const auto address = WebPageURL.get();
  const QUrl url(address.value_or(QString()), QUrl::StrictMode);
  Element content;
  if (address && url.isValid() && !url.scheme().isEmpty()) {
    Element bar =
        HStack(VerticalAlignment::top, {Button([self] { self.showWebPageOpen.set(false); },
                                               HStack({symbol(QStringLiteral("globe"), Font::subheadline)}))
                                            .buttonStyle(ButtonStyle::plain())
                                            .padding(5)
                                            .cornerRadius(15)
                                            .contentShape(),
                                        Spacer()})
            .padding(Edge::top, -5)
            .padding(Edge::bottom, -10);
    content = VStack({bar, HStack({WebViewHelp{url}})})
                  .clipShape({ShapeKind::roundedRectangle, 15})
                  .frame(FlexibleFrame{.maxWidth = infinity})
                  .frame(FlexibleFrame{.minHeight = 200})
                  .padding(verticalEdges, 5)
                  .padding(horizontalEdges, 2)
                  .background(Color::white.opacity(0.3))
                  .clipShape({ShapeKind::roundedRectangle, 15})
                  .padding(Edge::leading, 10)
                  .padding(Edge::top, 5);
  }
  return HStack({content})
      .onAppear([self] {
        foundation::logLine("BottomRowEntry Fetching Page");
        self.fetchWebPage();
      })
      .onChange<bool>(showWebPageOpen.get(), [self](const bool& open) {
        if (open) self.fetchWebPage();
      });
}

Element EntryView::searchResultsSheet() const {
  const EntryView self = *this;
  return SearchResultsSidebarView{.searchResults = searchResults.binding(),
                                  .searchText = searchText.binding(),
                                  .selectedEntry = selectedEntry,
                                  .onSelect = [self](const DiaryEntry&) {
                                    self.showSearchPopover.set(false);
                                    self.showingSearchResults.set(false);
                                  }};
}

// --- reminder card -------------------------------------------------------------------

Element EntryView::completionCircle() const {
  const bool completed = isReminderCompleted.get();
  const EntryView self = *this;
  return SymbolImage(completed ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle.fill"))
      .resizable()
      .frame(FixedFrame{.width = 15, .height = 15})
      .foregroundColor(completed ? Color::green : Color::white)
      .overlay(Circle().stroke(Color::gray.opacity(0.7), completed ? 0 : 1))
      .onTapGesture([self] { self.completeReminderTapped(); });
}

Element EntryView::reminderCard() const {
  const DiaryEntry shown = entry.get();
  const EntryView self = *this;
  const auto& formatter = foundation::cachedDateFormatter(QStringLiteral("h:mm a"));
  Element top =
      VStack(HorizontalAlignment::leading,
             {HStack({Spacer(), topRowEntry().frame(FixedFrame{.width = 180}).padding(Edge::top, -60)}),
              HStack({Text(formatter.string(shown.date))
                          .foregroundColor(Color::blue)
                          .font(environment().resolvedFont().design(FontDesign::rounded))})
                  .padding(Edge::bottom, 5)
                  .padding(Edge::leading, 10)});
  Element title = HStack({completionCircle(),
                          HStack({Text(shown.eventName)
                                      .font(rounded(TextStyle::subheadline).weight(FontWeight::semibold))
                                      .foregroundColor(Color::black)
                                      .onTapGesture([self] { self.showReminder.set(true); }),
                                  Spacer()})})
                      .padding(Edge::top, -10)
                      .padding(horizontalEdges, 10);
  return VStack(HorizontalAlignment::leading, {top, title, Spacer()});
}
