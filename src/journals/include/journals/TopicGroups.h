#pragma once
// The topic groups of the journal browser: for one level of the topic
// catalogue, each name of that level that an entry of the period files under,
// with the entries its strip shows.
//
// An entry stands in a group when one of its lines is a topic line of the
// level whose value is exactly the group's name; the strip then shows it when
// it has text of its own and carries the tags of the group's parent levels
// (an empty category asks for any topic line). Each entry is read once per
// `id` and text: its topic lines and whether it has visible text are kept
// across refills, and the groups of the level shown are kept until the list
// or the level changes, so a redraw for a new selection reads nothing.

#include "entrytext/TopicBlock.h"
#include "store/DiaryEntry.h"
#include "topics/SymbolTable.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// Whether the strip counts the text as the entry's own: some line that begins
// with none of the machine prefixes (tested as it stands, case-sensitively)
// holds more than white space. A line that begins "setCover" is visible.
bool hasStripVisibleText(QStringView text);

// One level of the catalogue as the browser shows it: its names with their
// symbols, and the tags its strips ask of an entry.
struct TopicLevelQuery {
  TopicLevel level = TopicLevel::topLevel;
  SymbolTable names;
  QString category;      // empty: any topic line
  QString subcategory;   // empty: not asked
  QString subSubcategory; // empty: not asked
  bool operator==(const TopicLevelQuery&) const = default;
};

struct TopicGroup {
  QString name;
  QString symbol;
  std::vector<int> cards; // positions in the entry list, newest first
  QStringList keys;       // one distinct key per card: the entry's id, a repeat numbered
};

class TopicGroups {
public:
  using Entries = std::vector<DiaryEntry>;
  using Groups = std::vector<TopicGroup>;

  // The list the groups are made of; entries read before keep their reading.
  void setEntries(std::shared_ptr<const Entries> entries);
  const std::shared_ptr<const Entries>& entries() const { return entries_; }
  // The groups of the level in name order, one per name some entry files
  // under, also when its strip shows none of them.
  std::shared_ptr<const Groups> groups(const TopicLevelQuery& query);

private:
  struct Reading {
    QString text;
    std::vector<TopicLine> lines;
    bool visible = false;
  };
  bool showsInStrip(const Reading& reading, const TopicLevelQuery& query) const;

  std::shared_ptr<const Entries> entries_ = std::make_shared<const Entries>();
  std::vector<std::shared_ptr<const Reading>> readings_; // one per entry of the list
  QHash<QString, std::shared_ptr<const Reading>> readingsByID_;
  std::optional<TopicLevelQuery> shownQuery_;
  std::shared_ptr<const Groups> shownGroups_;
};
