#include "lists/DayDisclosureGroupToday.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"

#include <QHash>

#include <array>

using namespace ui;
using foundation::logLine;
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
  return VStack({VStack(HorizontalAlignment::leading, std::nullopt, {rows}).padding(Edge::leading, -10)})
      .clipShape(Shape{ShapeKind::roundedRectangle, 15})
      .alert("Could not save the entry", showSaveError.binding(), {}, *saveErrorMessage);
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
  const Element card = Element(EntryView{.eventStore = eventStore,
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
                                         .selectedTab = selectedTab})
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
  isLoading.set(true);
  const auto view = *this;
  if (*isFirstTap) {
    MainQueue::async([view, entry] {
      view.switchToEntry(entry);
      view.isFirstTap.set(false);
      view.isLoading.set(false);
    });
    return;
  }
  const std::optional<DiaryEntry> current = selectedEntry.get();
  if (!current) {
    MainQueue::async([view, entry] {
      view.switchToEntry(entry);
      view.isLoading.set(false);
    });
    return;
  }
  if (current->id == entry.id) {
    MainQueue::async([view] { view.isLoading.set(false); });
    return;
  }
  // A refused save keeps the open entry, with its edits, and says why.
  auto afterSave = [view, entry](bool saved) {
    MainQueue::async([view, entry, saved] {
      if (saved) view.switchToEntry(entry);
      view.isLoading.set(false);
    });
  };
  if (!isAiOn.get()) {
    SaveorUpdate(*current, afterSave);
    return;
  }
  isAiOn.set(false);
  MainQueue::async([view, current = *current, afterSave] { view.SaveorUpdate(current, afterSave); });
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

void DayDisclosureGroupToday::SaveorUpdate(const DiaryEntry& entry, std::function<void(bool)> completion) const {
  if (entry.id.isEmpty()) {
    logLine("Invalid entry: ID cannot be empty.");
    completion(true);
    return;
  }
  logLine("Saving entry: ", entry.id);
  const auto view = *this;
  AuthorizationManager::shared()->saveEntry(
      entry, [view, id = entry.id, completion = std::move(completion)](foundation::Result<DiaryEntry> result) {
        MainQueue::async([view, id, completion, result = std::move(result)] {
          if (!result.ok()) {
            logLine("Error saving entry: ", result.error().localizedDescription());
            view.saveErrorMessage.set(result.error().localizedDescription());
            view.showSaveError.set(true);
            completion(false);
            return;
          }
          if (result.value().id == id) logLine("Entry saved successfully: ", result.value().id);
          else logLine("Warning: Mismatch in saved entry ID. No new entry created.");
          completion(true);
        });
      });
}
