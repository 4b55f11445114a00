#include "lists/DayDisclosureGroupToday.h"

#include "appstate/EntrySwitch.h"

#include "foundation/MainQueue.h"

#include <QHash>

#include <array>

using namespace ui;
namespace MainQueue = foundation::MainQueue;

Element DayDisclosureGroupToday::body() const {
  // Row keys: the entry's id, numbered when it repeats within the day.
  std::vector<QString> keys;
  keys.reserve(day.entries.size());
  QHash<QString, int> seen;
  for (const DiaryEntry& entry : day.entries) {
    const int occurrence = seen[entry.id]++;
    keys.push_back(occurrence == 0 ? entry.id : entry.id + '#' + QString::number(occurrence));
  }
  const auto view = *this;
  const Element rows =
      ForEach(
          day.entries.size(), [keys = std::move(keys)](int i) { return keys[size_t(i)]; },
          [view](int i) {
            return VStack({view.entryViewWithTapGesture(view.day.entries[size_t(i)]).padding(Edge::bottom, 1)});
          });
  // Lazy: a day step builds only the cards in sight, however long the day.
  return VStack({LazyVStack(HorizontalAlignment::leading, std::nullopt, {rows}).padding(Edge::leading, -10)})
      .clipShape(Shape{ShapeKind::roundedRectangle, 15});
}

bool DayDisclosureGroupToday::operator==(const DayDisclosureGroupToday& other) const {
  const auto openId = [](const DayDisclosureGroupToday& list) {
    const std::optional<DiaryEntry> open = list.selectedEntry.get();
    return open ? std::optional<QString>(open->id) : std::nullopt;
  };
  const auto flags = [](const DayDisclosureGroupToday& list) {
    return std::array{list.isNoteIcon.get(), list.isReminderOn.get(), list.isPhotoOn.get(),
                      list.isCalendarOn.get(), list.isFolderOn.get(),  list.isTextOn.get(),
                      list.showReminder.get()};
  };
  return photoChecker == other.photoChecker && eventStore == other.eventStore && flags(*this) == flags(other) &&
         openId(*this) == openId(other) && day.id == other.day.id && day.entries == other.day.entries;
}

Element DayDisclosureGroupToday::entryViewWithTapGesture(const DiaryEntry& entry) const {
  const std::optional<DiaryEntry> open = selectedEntry.get();
  const bool isSelected = open && open->id == entry.id;
  const Element card =
      Element(EntryView{.state = {.eventStore = eventStore,
                                  .selectedEntry = selectedEntry,
                                  .entry = Binding<DiaryEntry>::constant(entry),
                                  .authManager = ObservedObject<AuthorizationManager>(authManager),
                                  .onDelete = {},
                                  .isSelected = isSelected,
                                  .isNoteIcon = isNoteIcon,
                                  .isReminderOn = isReminderOn,
                                  .isPhotoOn = isPhotoOn,
                                  .isCalendarOn = isCalendarOn,
                                  .isFolderOn = isFolderOn,
                                  .isTextOn = isTextOn,
                                  .showReminder = showReminder,
                                  .selectedTab = selectedTab}})
          .zIndex(1)
          .contentShape();
  return Button(
             [view = *this, entry] {
               MainQueue::asyncAfter(1.0, [view, entry] {
                 view.handleEntryTap(entry);
                 view.screenNumber.set(2);
                 view.done.set(false);
                 view.selectedTab.set(0);
               });
             },
             card)
      .buttonStyle(ButtonStyle::plain());
}

void DayDisclosureGroupToday::handleEntryTap(const DiaryEntry& entry) const {
  if (*isLoading) return;
  const std::optional<DiaryEntry> current = selectedEntry.get();
  if (current && current->id == entry.id) return;
  isLoading.set(true);
  if (isAiOn.get()) isAiOn.set(false);
  // The editor keeps what was typed in the open entry first; a refused save
  // keeps that entry open, and the editor says why.
  const auto view = *this;
  MainQueue::async([view, entry] {
    EntrySwitch::shared()->open([view, entry] { view.switchToEntry(entry); },
                                [view] { view.isLoading.set(false); });
  });
}

void DayDisclosureGroupToday::switchToEntry(const DiaryEntry& entry) const {
  selectedEntry.set(entry);
  photoChecker->refreshPhotos(entry, false);
  screenNumber.set(2);
  done.set(false);
  selectedTab.set(0);
  if (idiom.get() == Idiom::phone) {
    showLeftColumn.set(!showLeftColumn.get());
    toggleMiddleColumn();
  }
  isLoading.set(false);
}
