#include "lists/CardChips.h"

#include "controls/Looks.h"
#include "topics/TagIcons.h"

using namespace ui;
using looks::rounded;

namespace cardchips {

Element symbol(const QString& name, const Font& font, const Color& color) {
  return SymbolImage(name).foregroundColor(color).font(font);
}

Element tinted(const QColor& color, double opacity) {
  return ZStack({Color::white, Color(color).opacity(opacity)});
}

namespace {

Element arrow() { return symbol(QStringLiteral("arrow.turn.down.right"), Font::footnote); }

Element tapped(Element element, const std::function<void()>& action) {
  return action ? element.onTapGesture(action) : element;
}

Element topLevelRow(const QString& tag, const Element& badgeBackground,
                    const std::function<void()>& onTopicTap) {
  const TagIcon icon = getIconAndName(tag, QStringLiteral("topLevelTag"));
  Element label =
      HStack({tapped(symbol(icon.symbolName, Font::subheadline.weight(FontWeight::semibold)), onTopicTap),
              tapped(Text(icon.label)
                         .font(rounded(TextStyle::subheadline).weight(FontWeight::semibold))
                         .foregroundColor(Color::black),
                     onTopicTap)});
  Element leaf = VStack(
      {HStack(VerticalAlignment::top, {tapped(symbol(QStringLiteral("leaf"), Font::title3), onTopicTap)})
           .padding(5)
           .background(badgeBackground)
           .cornerRadius(15)
           .padding(verticalEdges, 10)});
  // The spacer's least length is the only gap between the name and the badge.
  return HStack(VerticalAlignment::center, 0, {VStack(HorizontalAlignment::leading, {label}), Spacer(), leaf});
}

// The rows of one category: its own, then those of the sub-categories the
// catalogue lists under it, each followed by its sub-sub-categories.
std::vector<Element> categoryRows(const QString& category, const TopicTags& topics,
                                  const std::function<void()>& onTopicTap) {
  const TagIcon icon = getIconAndName(category, QStringLiteral("category"));
  Element content =
      HStack({arrow(), tapped(symbol(icon.symbolName, Font::subheadline), onTopicTap),
              tapped(Text(icon.label).font(rounded(TextStyle::subheadline)).foregroundColor(Color::black),
                     onTopicTap)})
          .padding(Edge::leading, 5)
          .padding(Edge::bottom, 2.5);
  std::vector<Element> rows = {HStack({HStack({content, Spacer()})})};
  for (const QString& sub : topics.subcategoryTags) {
    if (!isSubcategory(category, sub)) continue;
    const TagIcon subIcon = getIconAndName(sub, QStringLiteral("subcategory"));
    rows.push_back(tapped(
        VStack(
            HorizontalAlignment::leading,
            {HStack({arrow(), symbol(subIcon.symbolName, Font::caption),
                     Text(subIcon.label).font(rounded(TextStyle::caption)).foregroundColor(Color::black)})})
            .padding(Edge::leading, 10)
            .padding(Edge::bottom, 2.5),
        onTopicTap));
    for (const QString& subSub : topics.subSubcategoryTags) {
      if (!isSubSubcategory(sub, subSub)) continue;
      const TagIcon subSubIcon = getIconAndName(subSub, QStringLiteral("subsubcategory"));
      rows.push_back(tapped(
          VStack(
              HorizontalAlignment::leading,
              {HStack(
                  {arrow(), symbol(subSubIcon.symbolName, Font::footnote),
                   Text(subSubIcon.label).font(rounded(TextStyle::footnote)).foregroundColor(Color::black)})})
              .padding(Edge::leading, 15),
          onTopicTap));
    }
  }
  return rows;
}

const QStringList& reservedTags() {
  static const QStringList reserved = {"Event",   "Project",      "Journal",
                                       "General", "Productivity", "Well-Being"};
  return reserved;
}

} // namespace

Element topicColumn(const TopicTags& topics, const Element& badgeBackground,
                    const std::function<void()>& onTopicTap) {
  std::vector<Element> parts;
  for (const QString& top : topics.topLevelTags)
    parts.push_back(topLevelRow(top, badgeBackground, onTopicTap));
  std::vector<Element> rows;
  for (const QString& category : topics.categoryTags)
    for (Element& row : categoryRows(category, topics, onTopicTap)) rows.push_back(std::move(row));
  if (!rows.empty())
    parts.push_back(VStack(HorizontalAlignment::leading, std::move(rows)).padding(Edge::top, -15));
  return VStack(HorizontalAlignment::leading, std::move(parts));
}

bool hasSubProjectRows(const ProjectTags& projects) {
  for (const QString& project : projects.projectTags)
    for (const QString& sub : projects.subprojectTags)
      if (isSubproject(project, sub)) return true;
  return false;
}

Element subProjectRows(const ProjectTags& projects, const QColor& color) {
  std::vector<Element> rows;
  for (const QString& project : projects.projectTags) {
    for (const QString& sub : projects.subprojectTags) {
      if (!isSubproject(project, sub)) continue;
      const TagIcon icon = getProjectIconAndName(sub, QStringLiteral("subproject"));
      rows.push_back(
          VStack(HorizontalAlignment::leading, {HStack({arrow(), symbol(icon.symbolName, Font::subheadline),
                                                        Text(projects.subprojectTitle)
                                                            .font(rounded(TextStyle::subheadline))
                                                            .foregroundColor(Color::black)})})
              .padding(Edge::top, -5));
    }
  }
  Element panel = VStack(HorizontalAlignment::leading, std::move(rows))
                      .padding(5)
                      .background(tinted(color, 0.1))
                      .cornerRadius(15);
  return VStack({HStack({HStack({panel})})});
}

Element reminderChip(const std::optional<QString>& listTitle) {
  const bool titled = listTitle && !listTitle->isEmpty();
  return HStack({symbol(QStringLiteral("checklist"), Font::subheadline.weight(FontWeight::semibold)),
                 VStack({If(titled, Text(listTitle.value_or(QString()))
                                        .font(rounded(TextStyle::subheadline).weight(FontWeight::semibold))
                                        .foregroundColor(Color::black))})});
}

Element eventChip() {
  return HStack({Text("Event")
                     .font(rounded(TextStyle::subheadline).weight(FontWeight::semibold))
                     .foregroundColor(Color::black),
                 SymbolImage(QStringLiteral("calendar.day.timeline.left")).foregroundColor(Color::blue)})
      .font(rounded(TextStyle::subheadline).weight(FontWeight::semibold));
}

bool showsHashtagChips(const QStringList& tags) {
  for (const QString& tag : tags)
    if (!reservedTags().contains(tag)) return true;
  return false;
}

Element hashtagChips(const QStringList& tags, const QColor& color,
                     const std::function<void(const QString&)>& onSearch) {
  Element chips = ForEach(
      tags, [](const QString& tag) { return tag; },
      [&](const QString& tag) {
        Element label = HStack({Text("#")
                                    .font(rounded(TextStyle::caption))
                                    .foregroundColor(Color::blue)
                                    .padding(Edge::trailing, -5),
                                Text(tag).font(rounded(TextStyle::caption)).foregroundColor(Color::black)});
        return Button([onSearch, tag] { onSearch(tag); }, label)
            .buttonStyle(ButtonStyle::plain())
            .padding(5)
            .background(tinted(color, 0.1))
            .cornerRadius(15);
      });
  Element group =
      HStack({HStack({symbol(QStringLiteral("tag.fill"), Font::subheadline)}).padding(Edge::leading, 5),
              ScrollView(HStack({chips}), Axis::horizontal)});
  return HStack({If(showsHashtagChips(tags), group), Spacer()});
}

} // namespace cardchips
