#include "projects/ProjectIndex.h"

#include <QSet>

#include <algorithm>

const std::vector<ProjectMembership>& ProjectIndex::read(const std::shared_ptr<const Entries>& entries) {
  if (entries == read_) return memberships_;
  QHash<QString, Reading> byId;
  byId.reserve(qsizetype(entries->size()));
  memberships_.clear();
  memberships_.reserve(entries->size());
  for (const DiaryEntry& entry : *entries) {
    auto known = byId.constFind(entry.id);
    if (known == byId.constEnd() || known->text != entry.text) {
      const auto old = byId_.constFind(entry.id);
      // Texts the store hands on again share their characters: no compare.
      if (old != byId_.constEnd() && (old->text.isSharedWith(entry.text) || old->text == entry.text))
        known = byId.insert(entry.id, *old);
      else
        known = byId.insert(entry.id, Reading{entry.text, readProjectMembership(entry.text)});
    }
    memberships_.push_back(known->membership);
  }
  byId_ = std::move(byId);
  read_ = entries;
  return memberships_;
}

const QStringList& ProjectIndex::menu(const std::shared_ptr<const Entries>& entries, bool showArchives) {
  if (entries == menuEntries_ && menuShowsArchives_ == showArchives) return menu_;
  const std::vector<ProjectMembership>& memberships = read(entries);
  std::vector<const ProjectMembership*> all;
  all.reserve(memberships.size());
  for (const ProjectMembership& membership : memberships) all.push_back(&membership);
  menu_ = projectMenu(all, showArchives);
  menuEntries_ = entries;
  menuShowsArchives_ = showArchives;
  return menu_;
}

namespace {

bool isOpen(const OpenStates& openStates, const QString& id) {
  const auto found = openStates.find(id);
  return found != openStates.end() && found->second;
}

// `positions` without a second element of an id already kept.
void keepFirstPerId(const Entries& entries, std::vector<size_t>& positions) {
  QSet<QString> seen;
  std::erase_if(positions, [&](size_t at) {
    const QString& id = entries[at].id;
    if (seen.contains(id)) return true;
    seen.insert(id);
    return false;
  });
}

} // namespace

ProjectRowEntries projectRowEntries(const Entries& entries, const std::vector<ProjectMembership>& memberships,
                                    const QString& project, ArchiveState state, const OpenStates& openStates) {
  ProjectRowEntries row;
  for (size_t at = 0; at < entries.size(); ++at) {
    const bool open = isOpen(openStates, entries[at].id);
    ProjectRowHalf& half = open ? row.open : row.closed;
    if (!open) half.hasClosedEntry = true;
    const ProjectMembership& membership = memberships[at];
    if (isProjectEntry(membership, project, state))
      half.projectEntries.push_back(at);
    else if (isSubprojectEntry(membership, project, {}, state))
      half.subprojectEntries.push_back(at);
  }
  for (ProjectRowHalf* half : {&row.closed, &row.open}) {
    std::ranges::stable_sort(half->subprojectEntries,
                             [&](size_t a, size_t b) { return entries[b].date < entries[a].date; });
    keepFirstPerId(entries, half->projectEntries);
    keepFirstPerId(entries, half->subprojectEntries);
  }
  return row;
}
