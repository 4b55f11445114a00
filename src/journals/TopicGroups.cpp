#include "journals/TopicGroups.h"

#include "entrytext/ReferenceLines.h"

#include <map>

bool hasStripVisibleText(QStringView text) {
  for (QStringView line : text.tokenize(u'\n')) {
    // The card's reference set less "setCover", which the strip shows.
    if (isReferenceLine(line) && !line.startsWith(u"setCover")) continue;
    if (!line.trimmed().isEmpty()) return true;
  }
  return false;
}

void TopicGroups::setEntries(std::shared_ptr<const Entries> entries) {
  QHash<QString, std::shared_ptr<const Reading>> byID;
  byID.reserve(entries->size());
  std::vector<std::shared_ptr<const Reading>> readings;
  readings.reserve(entries->size());
  for (const DiaryEntry& entry : *entries) {
    std::shared_ptr<const Reading> reading = readingsByID_.value(entry.id);
    if (!reading || reading->text != entry.text)
      reading = std::make_shared<const Reading>(
          Reading{entry.text, readTopicLines(entry.text), hasStripVisibleText(entry.text)});
    byID.insert(entry.id, reading);
    readings.push_back(std::move(reading));
  }
  entries_ = std::move(entries);
  readings_ = std::move(readings);
  readingsByID_ = std::move(byID);
  shownQuery_.reset();
  shownGroups_.reset();
}

bool TopicGroups::showsInStrip(const Reading& reading, const TopicLevelQuery& query) const {
  if (!reading.visible) return false;
  if (query.category.isEmpty() ? reading.lines.empty()
                               : !carriesTopic(reading.lines, TopicLevel::category, query.category))
    return false;
  if (!query.subcategory.isEmpty() && !carriesTopic(reading.lines, TopicLevel::subcategory, query.subcategory))
    return false;
  if (!query.subSubcategory.isEmpty() &&
      !carriesTopic(reading.lines, TopicLevel::subSubcategory, query.subSubcategory))
    return false;
  return true;
}

std::shared_ptr<const TopicGroups::Groups> TopicGroups::groups(const TopicLevelQuery& query) {
  if (shownGroups_ && shownQuery_ == query) return shownGroups_;
  // Members by name, each entry once per name and in list order (newest first).
  std::map<QString, std::vector<int>> members;
  for (int i = 0; i < int(readings_.size()); ++i)
    for (const TopicLine& line : readings_[i]->lines) {
      if (line.level != query.level || !query.names.contains(line.value)) continue;
      std::vector<int>& list = members[line.value];
      if (list.empty() || list.back() != i) list.push_back(i);
    }
  auto groups = std::make_shared<Groups>();
  for (auto it = query.names.cbegin(); it != query.names.cend(); ++it) {
    const auto found = members.find(it.key());
    if (found == members.end()) continue;
    TopicGroup group{it.key(), it.value(), {}, {}};
    QHash<QString, int> repeats;
    for (int i : found->second) {
      if (!showsInStrip(*readings_[i], query)) continue;
      const QString& id = (*entries_)[i].id;
      const int repeat = repeats[id]++;
      group.cards.push_back(i);
      group.keys.append(repeat == 0 ? id : id + QLatin1Char('#') + QString::number(repeat));
    }
    groups->push_back(std::move(group));
  }
  shownQuery_ = query;
  shownGroups_ = std::move(groups);
  return shownGroups_;
}
