#include "lists/SearchResultsSidebarView.h"

#include "lists/CardChips.h"
#include "lists/HighlightedTextView.h"
#include "lists/SearchResult.h"

#include "appstate/EntrySwitch.h"

#include "controls/Looks.h"
#include "foundation/DateFormatter.h"
#include "foundation/MainQueue.h"
#include "topics/TagIcons.h"

using namespace ui;
using cardchips::symbol;
using looks::rounded;

namespace {

Element badge(const QString& name, const Font& font) {
  return symbol(name, font)
      .padding(5)
      .background(Color::white.opacity(0.2))
      .cornerRadius(15)
      .padding(verticalEdges, 10);
}

Element projectColumn(const TagRecord& record) {
  return ForEach(
      record.projectTags, [](const QString& t) { return t; },
      [&](const QString& tag) {
        return HStack({HStack({symbol(getProjectIconAndName(tag, QStringLiteral("project")).symbolName,
                                      Font::subheadline.weight(FontWeight::semibold)),
                               Text(record.projectTitle)
                                   .font(rounded(TextStyle::subheadline).weight(FontWeight::semibold))
                                   .lineLimit(1)
                                   .foregroundColor(Color::black)}),
                       Spacer(), badge(QStringLiteral("list.bullet.clipboard"), Font::body)});
      });
}

Element topicColumn(const TagRecord& record) {
  const TopicTags topics{record.topLevelTags, record.categoryTags, record.subcategoryTags,
                         record.subSubcategoryTags};
  return cardchips::topicColumn(topics, Color::white.opacity(0.2), {});
}

} // namespace

Element SearchResultCard::topRowEntry() const {
  const TagRecord record = extractTags(entry.text);
  const ChipColumn column = chipColumn(record);
  if (column == ChipColumn::none) return EmptyView();
  Element content = column == ChipColumn::project ? projectColumn(record) : topicColumn(record);
  Element boxed = VStack(HorizontalAlignment::leading, {content})
                      .padding(Edge::top, 5)
                      .padding(Edge::bottom, column == ChipColumn::topLevelTopic ? -5 : 0)
                      .padding(5)
                      .background(Color::white.opacity(0.4))
                      .cornerRadius(15)
                      .frame(FlexibleFrame{.minWidth = 120, .maxWidth = 180});
  return VStack(HorizontalAlignment::leading, {HStack(VerticalAlignment::top, {Spacer(), boxed})})
      .frame(FlexibleFrame{.maxWidth = 180});
}

Element SearchResultCard::body() const {
  const auto& formatter = foundation::cachedDateFormatter(foundation::DateFormatter::Style::mediumStyle,
                                                          foundation::DateFormatter::Style::shortStyle);
  const bool phone = environment().idiom == Idiom::phone;
  const Binding<std::optional<DiaryEntry>> selection = selectedEntry;
  const auto select = onSelect;
  const DiaryEntry entry = this->entry;
  Element preview = HStack({ScrollView(HStack({HighlightedTextView{entry.text, searchText}, Spacer()}))
                                .frame(FlexibleFrame{.minWidth = 320, .minHeight = 90, .maxHeight = 90})
                                .padding(5)
                                .background(Color::white)
                                .cornerRadius(15),
                            Spacer()});
  Element side = HStack(VerticalAlignment::center, 0,
                        {Element(Color(entry.associatedColor))
                             .frame(FixedFrame{.width = phone ? 6.0 : 4.0})
                             .cornerRadius(phone ? 4 : 2),
                         Color(entry.associatedColor).opacity(0.2)});
  return VStack(
             HorizontalAlignment::leading, 5,
             {HStack(VerticalAlignment::top, {Spacer(), topRowEntry()}).padding(Edge::top, -35), Spacer(),
              HStack({Text(formatter.string(entry.date)).font(Font::subheadline).foregroundColor(Color::gray),
                      Spacer()}),
              HStack({Text(entry.eventName).font(rounded(TextStyle::title2).weight(FontWeight::semibold)),
                      Spacer()}),
              VStack({preview, Spacer()})})
      .padding()
      .frame(FlexibleFrame{.minWidth = 380, .maxWidth = 400, .minHeight = 160})
      .background(side)
      .cornerRadius(15)
      .onTapGesture([selection, select, entry] {
        foundation::MainQueue::asyncAfter(0.1, [selection, select, entry] {
          // The editor keeps what was typed in the open entry first.
          EntrySwitch::shared()->open([selection, select, entry] {
            selection.set(entry);
            foundation::MainQueue::asyncAfter(0.5, [select, entry] {
              if (select) select(entry);
            });
          });
        });
      });
}

Element SearchResultsSidebarView::body() const {
  const QString query = searchText.get();
  const auto selection = selectedEntry;
  const auto select = onSelect;
  Element header =
      HStack({looks::logo(25, 9),
              Text("Search Results for: '" + searchText.get() + "'").font(rounded(TextStyle::headline))});
  // Only the cards in or near sight are made.
  const auto results = searchResults.shared();
  Element cards =
      LazyVStack(HorizontalAlignment::center, std::nullopt,
                 {ForEach(
                     results->size(), [results](int i) { return (*results)[size_t(i)].id; },
                     [results, query, selection, select](int i) {
                       return Element(SearchResultCard{(*results)[size_t(i)], query, selection, select})
                           .padding(Edge::trailing, 15);
                     })});
  return VStack({header,
                 ScrollView(cards).padding(Edge::trailing, 10).cornerRadius(15).padding(Edge::leading),
                 Spacer()})
      .padding();
}
