// The Today sidebar's day model, day steps, refresh chain, search and add
// actions; its views are in SidebarTodayViews.cpp.
#include "lists/SidebarToday.h"

#include "appstate/NotificationNames.h"
#include "foundation/Calendar.h"
#include "foundation/DateFormatter.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"

#include <algorithm>
#include <utility>

using foundation::Calendar;
using foundation::logLine;
namespace MainQueue = foundation::MainQueue;
using foundation::Private;

namespace {

QString formatted(foundation::Date date, const QString& pattern) {
  return foundation::cachedDateFormatter(pattern).string(date);
}

using Order = SidebarToday::EntriesOrder::Kind;

Order orderOf(const std::vector<DiaryEntry>& list) {
  const auto earlier = [](const DiaryEntry& a, const DiaryEntry& b) { return a.date < b.date; };
  const auto later = [](const DiaryEntry& a, const DiaryEntry& b) { return a.date > b.date; };
  if (std::is_sorted(list.begin(), list.end(), earlier)) return Order::ascending;
  if (std::is_sorted(list.begin(), list.end(), later)) return Order::descending;
  return Order::unsorted;
}

} // namespace

// --- the day -----------------------------------------------------------------

DayGroup SidebarToday::todaysDayGroup() const {
  const foundation::Date shown = *displayedDate;
  const auto& heading = foundation::cachedDateFormatter(foundation::DateFormatter::Style::mediumStyle,
                                                        foundation::DateFormatter::Style::noStyle);
  DayGroup group{.id = heading.string(shown), .entries = {}};

  const Calendar calendar = Calendar::current();
  const std::vector<DiaryEntry>& list = *entries;
  const auto& order = *entriesOrder;
  if (order->kind == Order::unknown) order->kind = orderOf(list);
  const auto day = calendar.dateInterval(Calendar::Component::day, shown);
  if (!day) return group;
  const foundation::Date start = day->start;
  const foundation::Date end = day->end;
  auto first = list.begin();
  auto last = list.begin();
  switch (order->kind) {
  case Order::ascending:
    first = std::partition_point(list.begin(), list.end(), [&](const DiaryEntry& e) { return e.date < start; });
    last = std::partition_point(first, list.end(), [&](const DiaryEntry& e) { return e.date < end; });
    break;
  case Order::descending:
    first = std::partition_point(list.begin(), list.end(), [&](const DiaryEntry& e) { return e.date >= end; });
    last = std::partition_point(first, list.end(), [&](const DiaryEntry& e) { return e.date >= start; });
    break;
  default:
    for (const DiaryEntry& entry : list)
      if (day->contains(entry.date)) group.entries.push_back(entry);
    return group;
  }
  group.entries.assign(first, last);
  return group;
}

QString SidebarToday::dayOfWeek() const { return formatted(*displayedDate, QStringLiteral("E")); }
QString SidebarToday::dayNumber() const { return formatted(*displayedDate, QStringLiteral("d")); }
QString SidebarToday::month() const { return formatted(*displayedDate, QStringLiteral("MMM")); }

bool SidebarToday::isShowingToday() const { return Calendar::current().isDateInToday(*displayedDate); }

void SidebarToday::stepDays(int days) const {
  if (const auto date = Calendar::current().dateByAdding(Calendar::Component::day, days, *displayedDate))
    displayedDate.set(*date);
}

// --- loading and refreshing ----------------------------------------------------

std::vector<DiaryEntry> SidebarToday::sortedByDate(const std::vector<DiaryEntry>& list) const {
  return ::sortedByDate(list, *sortOrder == SortOrder::descending);
}

void SidebarToday::storeEntries(std::vector<DiaryEntry> list) const {
  auto order = std::make_shared<EntriesOrder>();
  order->kind = *sortOrder == SortOrder::descending ? Order::descending : Order::ascending;
  entriesOrder.set(std::move(order));
  entries.set(std::move(list));
}

void SidebarToday::fetchEntriesAndUpdate() const {
  if (!*sortedAnswer) {
    // Until the year's first answer is in, the month's, a fraction of it,
    // shows the day; the year is asked for once it has.
    AuthorizationManager::shared()->fetchSharedEventsAndRemindersMonth([view = *this](auto answer) {
      MainQueue::async([view, answer] {
        if (answer.ok() && !*view.sortedAnswer) view.storeEntries(view.sortedByDate(*answer.value()));
        view.fetchYearAndUpdate();
      });
    });
    return;
  }
  fetchYearAndUpdate();
}

void SidebarToday::fetchYearAndUpdate() const {
  AuthorizationManager::shared()->fetchEntriesAndUpdate([view = *this] {
    MainQueue::async([view] {
      // The store's answer is shared while it holds: the same list is not sorted again.
      const auto answer = AuthorizationManager::shared()->entries.shared();
      if (answer != *view.sortedAnswer) {
        view.storeEntries(view.sortedByDate(*answer));
        view.sortedAnswer.set(answer);
      }
      view.isRefreshing.set(false);
    });
  });
}

void SidebarToday::fetchAllCalendarsAndSelectThem() const {
  AuthorizationManager::shared()->fetchAllCalendarsAndSelect(
      [view = *this](const foundation::Result<std::vector<eventkit::Calendar>>& result) {
        MainQueue::async([view, result] {
          if (!result.ok()) {
            logLine("Failed to fetch calendars: ", result.error().localizedDescription());
            return;
          }
          view.selectedCalendars.set(result.value());
          view.fetchEntriesAndUpdate();
        });
      });
}

void SidebarToday::startupStep() const {
  authManager->checkAndRequestAccess();
  fetchAllCalendarsAndSelectThem();
}

void SidebarToday::afterAccessChecks(std::function<void()> asks) {
  // The day list appears in the window's first pass, before any access check
  // has published. The checks publish on the main queue, the window's own
  // queued before the day list's, so the first calendar request waits one
  // turn for them rather than find access missing.
  MainQueue::async(std::move(asks));
}

void SidebarToday::logFetch(const foundation::Result<AuthorizationManager::SharedEntries>& result) const {
  MainQueue::async([result] {
    if (result.ok())
      logLine("Successfully fetched ", QString::number(result.value()->size()),
              " diary entries (events and reminders).");
    else
      logLine("Failed to fetch events and reminders: ", result.error().localizedDescription());
  });
}

void SidebarToday::onDayListAppear() const {
  authManager->checkAndRequestAccess();
  const auto view = *this;
  afterAccessChecks([view] { view.fetchAllCalendarsAndSelectThem(); });
  MainQueue::asyncAfter(0.1, [view] { view.startupStep(); });
  authManager->fetchSharedEventsAndRemindersMonth([view](auto result) { view.logFetch(result); });
  // The tick runs on the main thread, where the stores' state lives.
  timer.set(std::make_shared<foundation::RepeatingTimer>(30, [view] {
    view.startupStep();
    view.authManager->fetchSharedEventsAndRemindersYear([view](auto result) { view.logFetch(result); });
  }));
}

void SidebarToday::onPhoneDayListAppear() const {
  authManager->checkAndRequestAccess();
  const auto view = *this;
  afterAccessChecks([view] { view.fetchAllCalendarsAndSelectThem(); });
  MainQueue::asyncAfter(0.1, [view] { view.startupStep(); });
  timer.set(std::make_shared<foundation::RepeatingTimer>(60, [view] { view.startupStep(); }));
}

void SidebarToday::onDayListDisappear() const {
  if (const auto& running = *timer) running->invalidate();
  timer.set(nullptr);
}

void SidebarToday::selectedEntryChanged(const std::optional<DiaryEntry>& entry) const {
  if (!entry) return;
  MainQueue::asyncAfter(1.0, [view = *this, entry = *entry] {
    const auto& previous = *view.previousSelectedEntry;
    if (previous && previous->id == entry.id) return;
    view.photoChecker->refreshPhotos(entry, false);
    view.previousSelectedEntry.set(entry);
    MainQueue::asyncAfter(1.0, [view] { view.startupStep(); });
  });
}

void SidebarToday::displayModeChanged(DisplayMode mode) const {
  if (*previousDisplayMode == mode) return;
  fetchEntriesAndUpdate();
  previousDisplayMode.set(mode);
}

void SidebarToday::sortOrderChanged(SortOrder order) const {
  if (*previousSortOrder == order) return;
  storeEntries(sortedByDate(*entries));
  previousSortOrder.set(order);
}

// --- search --------------------------------------------------------------------

void SidebarToday::submitSearch() const {
  isSheetLoading.set(true);
  showingSearchResults.set(true);
  showSearchPopover.set(false);
  // A reset within the 0.1 s retires the submitted search before it starts.
  MainQueue::asyncAfter(0.1, [view = *this, number = *searchNumber] {
    if (*view.searchNumber == number) view.performSearch();
  });
}

void SidebarToday::performSearch() const {
  isSheetLoading.set(true);
  showingSearchResults.set(true);
  showSearchPopover.set(false);
  logLine("Search button pressed. Query: ", Private(searchText.get()));
  authManager->checkAndRequestAccess();
  // Only the latest search's answer is taken, whichever answers last.
  const quint64 number = *searchNumber + 1;
  searchNumber.set(number);
  MainQueue::asyncAfter(0.1, [view = *this, number] {
    view.authManager->performSearch(view.searchText.get(), [view, number](std::vector<DiaryEntry> found) {
      MainQueue::async([view, number, found = std::move(found)] {
        if (*view.searchNumber != number) return;
        QStringList titles;
        for (const DiaryEntry& entry : found) titles << entry.eventName;
        logLine("Search results received: ", Private("[" + titles.join(", ") + "]"));
        view.searchResults.set(found);
        view.isSheetLoading.set(false);
      });
    });
  });
}

void SidebarToday::retireSearch() const { searchNumber.set(*searchNumber + 1); }

void SidebarToday::resetSearch() const {
  retireSearch();
  showingSearchResults.set(false);
  searchText.set(QString());
  isSheetLoading.set(false);
  showSearchPopover.set(false);
  searchResults.set({});
}

void SidebarToday::resultChosen() const {
  retireSearch();
  showingSearchResults.set(false);
  selectedTab.set(0);
  screenNumber.set(2);
  searchText.set(QString());
  isSheetLoading.set(false);
  showSearchPopover.set(false);
  searchResults.set({});
  if (isPhone()) {
    showLeftColumn.set(!showLeftColumn.get());
    showMiddleColumn.set(true);
  }
}

void SidebarToday::startNewSearch() const {
  retireSearch();
  showSearchPopover.set(true);
  searchResults.set({});
  searchText.set(QString());
}

SidebarToday::SheetState SidebarToday::sheetState() const {
  if (isSheetLoading.get()) return SheetState::loading;
  if (!searchResults->empty()) return SheetState::results;
  return showSearchPopover.get() ? SheetState::newSearch : SheetState::empty;
}

// --- adding --------------------------------------------------------------------

void SidebarToday::add(AddKind kind) const {
  showAddButtons.set(false);
  selectedTab.set(0);
  screenNumber.set(1);
  if (kind == AddKind::reminder) showReminder.set(true);
  const QString name = kind == AddKind::newOrvel  ? NotificationName::triggerNewOrvel
                       : kind == AddKind::reminder ? NotificationName::triggerNewReminder
                                                   : NotificationName::triggerNewEvent;
  MainQueue::asyncAfter(0.1, [name] { foundation::NotificationCenter::defaultCenter().post(name); });
  if (isPhone()) {
    showLeftColumn.set(false);
    showMiddleColumn.set(true);
  }
}
