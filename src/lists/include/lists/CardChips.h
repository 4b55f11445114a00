#pragma once
// The chips of an entry card, as free views so that the journal browser's
// card shows the same: the topic tree of a top-level type, the sub-project
// rows, the reminder and event chips and the hashtag chips. Each takes what
// it shows and the actions of its taps; none keeps state.

#include "entrytext/ProjectBlock.h"
#include "entrytext/TopicBlock.h"
#include "ui/Views.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

namespace cardchips {

// A symbol in the given font and colour (blue unless told).
ui::Element symbol(const QString& name, const ui::Font& font, const ui::Color& color = ui::Color::blue);
// The colour at `opacity` laid over white.
ui::Element tinted(const QColor& color, double opacity);

// The topic column of an entry card and of a search result: a row per
// top-level type with the leaf badge on `badgeBackground`, then, lifted 15
// points towards them, a row per category followed by the sub-categories the
// catalogue lists under it and their sub-sub-categories. `onTopicTap` runs
// for the taps the column takes; without it the column takes none.
ui::Element topicColumn(const TopicTags& topics, const ui::Element& badgeBackground,
                        const std::function<void()>& onTopicTap);

// One row per pair of a project tag and a sub-project tag the catalogue lists
// under it, each showing `subprojectTitle`, in a panel tinted `color`.
ui::Element subProjectRows(const ProjectTags& projects, const QColor& color);
bool hasSubProjectRows(const ProjectTags& projects);

// "checklist" and the list's title when there is one.
ui::Element reminderChip(const std::optional<QString>& listTitle);
// "Event" and its symbol.
ui::Element eventChip();

// The chip line: the tag icon and one chip per hashtag (reserved names
// included) in a horizontal scroll view, shown only when one tag is not a
// reserved name, then a spacer. A chip's tap runs `onSearch` with its tag.
ui::Element hashtagChips(const QStringList& tags, const QColor& color,
                         const std::function<void(const QString&)>& onSearch);
bool showsHashtagChips(const QStringList& tags);

} // namespace cardchips
