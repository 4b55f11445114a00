// The editing screen's views: top labels, topic, project and event panels,
// the AI journal card, the journal card, the hashtag row and the buttons.

#include "editor/DetailView.h"

#include "controls/AiLabels.h"
#include "controls/Looks.h"
#include "entrytext/AiConversation.h"
#include "entrytext/AttachmentLines.h"
#include "entrytext/Hashtags.h"
#include "media/PhotoCheckerViewModel.h"
#include "topics/TagIcons.h"

#include "foundation/MainQueue.h"

#include <map>

using namespace ui;

namespace {

Element symbol(const QString& name, const Font& font, const Color& color = Color::blue) {
  return SymbolImage(name).foregroundColor(color).font(font);
}

Element arrow() { return symbol(QStringLiteral("arrow.turn.down.right"), Font::footnote); }

Element rowDivider() {
  return Divider().frame(FixedFrame{.height = 1}).padding(horizontalEdges, -10).padding(Edge::top, -5);
}

// A colour laid over white.
Element tinted(const QColor& color, double opacity) {
  return ZStack({Color::white, Color(color).opacity(opacity)});
}

// The tag cards' style: padding 5, the calendar colour at 0.1 over white,
// corners of 15.
Element tagCard(Element content, const QColor& calendarColor) {
  return content.padding(5).background(tinted(calendarColor, 0.1)).cornerRadius(15);
}

Element cardWidth(Element card) { return card.frame(FlexibleFrame{.minWidth = 120, .maxWidth = 180}); }

// Row identities: a repeated tag gets its occurrence appended.
class RowIds {
public:
  QString operator()(const QString& key) {
    const int occurrence = seen_[key]++;
    return occurrence ? key + u'#' + QString::number(occurrence) : key;
  }

private:
  std::map<QString, int> seen_;
};

bool hasShownTag(const QStringList& tags) {
  static const QStringList reserved = {"Event",   "Project",      "General",
                                       "Journal", "Productivity", "Well-Being"};
  for (const QString& tag : tags)
    if (!reserved.contains(tag)) return true;
  return false;
}

} // namespace

// --- AI journal -----------------------------------------------------------------

bool DetailView::isAIJournal() const { return ::isAIJournal(text.get()); }

Element DetailView::aiJournalView() const {
  Element modeRow = HStack({arrow(), symbol(extractedSelectedTopSymbol(), Font::subheadline),
                            Text(extractedSelectedTop()).font(Font::subheadline)})
                        .padding(Edge::leading, 5)
                        .padding(Edge::bottom, 2.5);
  Element subRow = HStack({arrow(), symbol(extractedSelectedSubSymbol(), Font::footnote),
                           Text(extractedSelectedSub()).foregroundColor(Color::black).font(Font::footnote)})
                       .padding(Edge::leading, 10)
                       .padding(Edge::bottom, 2.5);
  Element content =
      VStack(HorizontalAlignment::leading,
             {headerView(QStringLiteral("fireworks"), QStringLiteral("AI Journal")), modeRow, subRow});
  Element card = cardWidth(tagCard(cardWidth(content).padding(Edge::top, 15), entry.part(&DiaryEntry::associatedColor)));
  return HStack({Spacer(), card}).padding(Edge::top, -10);
}

Element DetailView::AiLabels() const { return ::AiLabels(text.get()); }

// --- title header and leaf tile ------------------------------------------------------

Element DetailView::headerView(const QString& icon, const QString& title) const {
  const DetailView self = *this;
  auto journals = [self] { self.showJournalsTab(); };
  return VStack(HorizontalAlignment::leading, {HStack({symbol(icon, Font::headline).onTapGesture(journals),
                                                       Text(title)
                                                           .font(looks::rounded(TextStyle::headline))
                                                           .foregroundColor(Color::black)
                                                           .onTapGesture(journals)})});
}

Element DetailView::decorativeIconView() const {
  const DetailView self = *this;
  Element tile = symbol(QStringLiteral("leaf"), Font::title3)
                     .onTapGesture([self] { self.showJournalsTab(); })
                     .padding(5)
                     .background(tinted(colorBack.get(), 0.2))
                     .cornerRadius(15)
                     .padding(Edge::top, 10);
  return VStack({tile, Spacer()});
}

// --- journal card ------------------------------------------------------------------

Element DetailView::journalHeaderView() const {
  return HStack(
      {headerView(QStringLiteral("fireworks"), QStringLiteral("Journal")), Spacer(), decorativeIconView()});
}

Element DetailView::journalView() const {
  const DetailView self = *this;
  auto journals = [self] { self.showJournalsTab(); };
  const QStringList tops = topLevelTags.get();
  std::vector<Element> rows;
  RowIds rowId;
  for (const QString& top : tops) {
    if (top != u"Journal") {
      rows.push_back(journalHeaderView().id(rowId(top)));
      continue;
    }
    const TagIcon icon = getIconAndName(top, QStringLiteral("topLevelTag"));
    rows.push_back(
        HStack({headerView(icon.symbolName, icon.label), Spacer(), decorativeIconView()}).id(rowId(top)));
  }
  const QStringList subs = subcategoryTags.get();
  const QStringList subSubs = subSubcategoryTags.get();
  for (const QString& category : categoryTags.get()) {
    const TagIcon categoryIcon = getIconAndName(category, QStringLiteral("category"));
    std::vector<Element> block;
    for (const QString& top : tops) {
      const TagIcon icon = getIconAndName(top, QStringLiteral("topLevelTag"));
      block.push_back(If(
          top != u"Journal",
          HStack(
              {rowDivider(), arrow(),
               symbol(icon.symbolName, Font::subheadline.weight(FontWeight::semibold)).onTapGesture(journals),
               Text(icon.label)
                   .font(looks::rounded(TextStyle::subheadline).weight(FontWeight::semibold))
                   .foregroundColor(Color::black)
                   .onTapGesture(journals),
               Spacer()})));
    }
    block.push_back(
        HStack({HStack({arrow(), symbol(categoryIcon.symbolName, Font::subheadline).onTapGesture(journals),
                        Text(categoryIcon.label)
                            .font(looks::rounded(TextStyle::subheadline))
                            .foregroundColor(Color::black)
                            .onTapGesture(journals)})
                    .padding(Edge::leading, 15)
                    .padding(Edge::bottom, 2.5),
                Spacer()}));
    for (const QString& sub : subs) {
      const TagIcon icon = getIconAndName(sub, QStringLiteral("subcategory"));
      block.push_back(If(isSubcategory(category, sub),
                         VStack(HorizontalAlignment::leading,
                                {HStack({rowDivider(), arrow(), symbol(icon.symbolName, Font::subheadline),
                                         Text(icon.label)
                                             .font(looks::rounded(TextStyle::subheadline))
                                             .foregroundColor(Color::black)})})
                             .padding(Edge::leading)));
      for (const QString& subsub : subSubs) {
        const TagIcon subIcon = getIconAndName(subsub, QStringLiteral("subsubcategory"));
        block.push_back(If(isSubSubcategory(sub, subsub),
                           VStack(HorizontalAlignment::leading,
                                  {HStack({rowDivider().overlay(rowDivider().foregroundColor(Color::blue)),
                                           arrow(), symbol(subIcon.symbolName, Font::footnote),
                                           Text(subIcon.label)
                                               .font(looks::rounded(TextStyle::footnote))
                                               .foregroundColor(Color::black)})})
                               .padding(Edge::leading, 25)));
      }
    }
    rows.push_back(
        VStack(HorizontalAlignment::leading, std::move(block)).padding(Edge::top, -15).id(rowId(category)));
  }
  return cardWidth(
      tagCard(VStack(HorizontalAlignment::leading, std::move(rows)), entry.part(&DiaryEntry::associatedColor)));
}

// --- panels ----------------------------------------------------------------------

Element DetailView::screens2and3withCategoryTags() const {
  return VStack({If(isAIJournal(), aiJournalView(), journalView())});
}

Element DetailView::screens2and3withEvent() const {
  if (entry.part(&DiaryEntry::text).contains(u"Orvel Reference Project")) return EmptyView();
  Element chip =
      HStack({symbol(QStringLiteral("calendar.day.timeline.left"), Font::headline),
              Text("Event").font(looks::rounded(TextStyle::headline)).foregroundColor(Color::black)})
          .padding(Edge::top, 10);
  return tagCard(chip, entry.part(&DiaryEntry::associatedColor));
}

Element DetailView::screens2and3withProjectTags() const {
  const DetailView self = *this;
  auto projects = [self] { self.showProjectsTab(); };
  const Element clipboard = symbol(QStringLiteral("list.bullet.clipboard"), Font::title3)
                              .padding(5)
                              .background(tinted(colorBack.get(), 0.2))
                              .cornerRadius(15)
                              .onTapGesture(projects);
  const Element header =
      HStack({symbol(QStringLiteral("fireworks"), Font::body),
              Text("Project").font(looks::rounded(TextStyle::headline)), Spacer(), clipboard})
          .padding(Edge::top, 10)
          .padding(Edge::bottom, -5);
  const auto projectBlock = [self, projects](const QString& tag) {
    std::vector<Element> block;
    const TagIcon icon = getProjectIconAndName(tag, QStringLiteral("project"));
    block.push_back(HStack(
        {rowDivider(), arrow(),
         symbol(icon.symbolName, Font::subheadline.weight(FontWeight::semibold)).onTapGesture(projects),
         Text(self.projectTitle.get())
             .font(looks::rounded(TextStyle::subheadline).weight(FontWeight::semibold))
             .foregroundColor(Color::black)
             .onTapGesture(projects),
         Spacer()}));
    for (const QString& sub : self.subprojectTags.get()) {
      const TagIcon subIcon = getProjectIconAndName(sub, QStringLiteral("subproject"));
      block.push_back(If(isSubproject(tag, sub),
                         VStack(HorizontalAlignment::leading,
                                {HStack({rowDivider(), arrow(), symbol(subIcon.symbolName, Font::subheadline),
                                         Text(self.subprojectTitle.get())
                                             .font(looks::rounded(TextStyle::subheadline))
                                             .foregroundColor(Color::black)})})
                             .padding(Edge::leading, 10)
                             .onTapGesture(projects)));
    }
    return VStack(HorizontalAlignment::leading, std::move(block));
  };
  const Element rows =
      If(isProjectSelected.get() && !projectTags.get().isEmpty(),
         Group({header, ForEach(projectTags.get(), [](const QString& tag) { return tag; }, projectBlock)}));
  return cardWidth(tagCard(VStack(HorizontalAlignment::leading, {rows}), entry.part(&DiaryEntry::associatedColor)));
}

// --- top labels ------------------------------------------------------------------

namespace {
Element slot(bool shown, Element content) {
  return If(shown, HStack({Spacer(), content}).padding(Edge::bottom, 5));
}
Element strip(std::vector<Element> rows) {
  return HStack({VStack(HorizontalAlignment::leading, {VStack(std::move(rows))}).padding(Edge::top, -10)});
}
} // namespace

Element DetailView::screen2topLabels() const {
  const QStringList categories = categoryTags.get();
  const QStringList tops = topLevelTags.get();
  const QStringList projects = projectTags.get();
  const bool editing = screenNumber.get() != 1;
  const bool eventTop = tops.contains(u"Event");
  auto panel = [](Element content) { return VStack(HorizontalAlignment::leading, {content}); };
  return strip({
      slot(categories.isEmpty() && !projects.isEmpty() && editing, panel(screens2and3withProjectTags())),
      slot((!categories.isEmpty() || (!tops.isEmpty() && !eventTop)) && projects.isEmpty() && editing,
           panel(screens2and3withCategoryTags())),
      slot(categories.isEmpty() && (tops.isEmpty() || eventTop) && editing, panel(screens2and3withEvent())),
  });
}

Element DetailView::screen2topLabelsiPhone() const {
  const QStringList categories = categoryTags.get();
  const QStringList tops = topLevelTags.get();
  const QStringList projects = projectTags.get();
  const bool editing = screenNumber.get() != 1;
  return strip({
      slot(categories.isEmpty() && !projects.isEmpty() && editing, EmptyView()),
      slot((!categories.isEmpty() || !tops.isEmpty()) && projects.isEmpty() && editing,
           screens2and3withCategoryTags()),
      slot(tops.isEmpty() && categories.isEmpty() && projects.isEmpty() && editing, EmptyView()),
  });
}

// --- hashtag row -------------------------------------------------------------------

Element DetailView::tagRow() const {
  const DetailView self = *this;
  const QColor calendarColor = entry.part(&DiaryEntry::associatedColor);
  std::vector<Element> chips;
  for (const QString& tag : tags.get()) {
    chips.push_back(
        HStack({Text("#").font(looks::rounded(TextStyle::subheadline)).foregroundColor(Color::blue),
                Text(tag)
                    .font(looks::rounded(TextStyle::subheadline))
                    .foregroundColor(Color::black)
                    .padding(Edge::leading, -5)})
            .padding(5)
            .background(tinted(calendarColor, 0.1))
            .cornerRadius(15)
            .padding(verticalEdges, 10));
  }
  Element button = Button([self] { self.showTagRow.set(!self.showTagRow.get()); },
                          symbol(QStringLiteral("tag.fill"), Font::subheadline))
                       .buttonStyle(ButtonStyle::plain());
  Element strip = If(hasShownTag(tags.get()), ScrollView(HStack(std::move(chips)), Axis::horizontal));
  auto popover = [self] {
    Element header = HStack({looks::logo(), Text("Add Tags").font(Font::subheadline)}).padding();
    Element field =
        TextField(QStringLiteral("Enter tags separated by commas"), self.tagInput.binding())
            .textFieldStyle(TextFieldStyle::roundedBorder)
            .defaultFocus()
            .padding();
    Element doneButton =
        Button(
            [self] {
              self.editingText.set(self.editingText.get() + hashtagLine(self.tagInput.get()));
              self.showTagRow.set(false);
              foundation::MainQueue::async([self] {
                self.SaveorUpdate();
                self.tagInput.set({});
              });
            },
            Text("Done")
                .font(Font::subheadline)
                .foregroundColor(Color::white)
                .padding()
                .background(Color::blue)
                .cornerRadius(15))
            .buttonStyle(ButtonStyle::plain())
            .padding();
    return VStack({header, field, doneButton}).padding();
  };
  return VStack({HStack({button, strip}).popover(showTagRow.binding(), popover)});
}

// --- editor buttons ------------------------------------------------------------------

// Each later step runs only while the saved entry is still the one open: a
// card opened meanwhile stays open.
void DetailView::startNewAfterSave(quint64 opening) const {
  const DetailView self = *this;
  foundation::MainQueue::asyncAfter(1.0, [self, opening] {
    if (!self.owns(opening)) return;
    self.showFirstScreen();
    // What was typed since the save (a title) is kept first.
    foundation::MainQueue::asyncAfter(0.1, [self, opening] {
      if (self.owns(opening)) self.openNewEntry();
    });
  });
}

// The refused texts were kept as a new entry or discarded: keeping them
// again would only meet the refusal again. The editor may have reopened the
// entry as its calendar holds it meanwhile, which leaves it all the same.
void DetailView::startNewAfterWayOut(const QString& left) const {
  if (entry.get().id != left) return;
  showFirstScreen();
  if (newEntryAction) newEntryAction();
}

void DetailView::showFirstScreen() const {
  screenNumber.set(1);
  showCategoryRowSide.set(true);
  selectedCategory.set(std::nullopt);
  selectedProject.set(std::nullopt);
  closeSidePanels();
}

Element DetailView::closeButtons() const {
  const DetailView self = *this;
  auto styled = [](Element label, std::function<void()> action, const Color& background) {
    return Button(std::move(action), looks::pill(label, background)).buttonStyle(ButtonStyle::plain());
  };
  Element trash =
      styled(
          symbol(QStringLiteral("trash"), Font::subheadline),
          [self] { self.showConfirmationDialog.set(true); }, Color::white)
          .confirmationDialog(
              QStringLiteral("Delete"), showConfirmationDialog.binding(),
              {AlertButton{"Yes", [self] { self.remove([self] { self.performDeleteActions(); }); },
                           ButtonRole::destructive},
               AlertButton{"No", {}, ButtonRole::cancel}},
              QStringLiteral("Are you sure? This action cannot be undone."));
  Element save = styled(
      Text("Save").foregroundColor(Color::blue).font(Font::subheadline), [self] { self.SaveorUpdate(); },
      isLoadingSave.get() ? Color::blue.opacity(0.2) : Color::white);
  Element newButton = styled(
      HStack({symbol(QStringLiteral("plus.circle"), Font::subheadline),
              Text("New Orvel").foregroundColor(Color::blue).font(looks::rounded(TextStyle::subheadline))}),
      [self] {
        foundation::MainQueue::async([self] {
          const quint64 opening = self.owner.get().opening;
          self.save([self, opening] { self.startNewAfterSave(opening); }, std::nullopt,
                    [self](const RefusedSave& refused) {
                      self.offerWayOut(refused, [self, left = refused.typed.id](bool kept) {
                        if (kept) self.startNewAfterWayOut(left);
                      });
                    });
        });
      },
      Color::white);
  Element close = styled(
      HStack({symbol(QStringLiteral("lock.open"), Font::subheadline),
              Text("Close").foregroundColor(Color::blue).font(looks::rounded(TextStyle::subheadline))}),
      [self] {
        self.detailViewSheet.set(!self.detailViewSheet.get());
        self.done.set(true);
        self.screenNumber.set(1);
        self.selectedPhoto.set(std::nullopt);
        self.fetchedCoverImage.set(std::nullopt);
        self.setCover.set(false);
        // The cover is the closed entry's only while it is still the one open.
        foundation::MainQueue::asyncAfter(1.0, [self, opening = self.owner.get().opening] {
          const QString entryText = self.entry.part(&DiaryEntry::text);
          if (!self.owns(opening) || self.screenNumber.get() != 1) return;
          if (!::containsPhotoIdentifiers(entryText)) return;
          self.setCover.set(true);
          // Only a lookup of this entry's own photo lines names its photo.
          if (!self.photoChecker ||
              self.photoChecker->lookedUpIdentifiers.get() != ::parsePhotoIdentifiers(entryText))
            return;
          const std::vector<photos::Asset> found = self.photoChecker->photoAssets.get();
          if (!found.empty()) self.selectedPhoto.set(found.front());
        });
      },
      Color::white);
  return HStack({trash, save, newButton, close});
}
