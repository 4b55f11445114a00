#pragma once
// One day's entry cards in the Today sidebar. A tap on a card acts 1.0 s
// later: the editor goes to its editing screen on the Home tab and, unless
// the open entry was tapped, the tapped one opens through the entry switch,
// which has the editor keep what was typed in the open entry first. A
// refused save keeps the open entry, with its typed texts, and the editor
// shows the store's message.

#include "lists/EntryView.h"

#include "eventkit/EventStore.h"
#include "media/PhotoCheckerViewModel.h"
#include "store/AuthorizationManager.h"
#include "store/DateGroups.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

struct DayDisclosureGroupToday {
  ui::Binding<int> selectedTab;
  ui::Binding<int> screenNumber;
  ui::Binding<bool> done;
  DayGroup day;
  ui::Binding<std::optional<DiaryEntry>> selectedEntry;
  ui::Binding<std::map<QString, bool>> dayExpansionStates;
  std::shared_ptr<PhotoCheckerViewModel> photoChecker;
  std::function<void()> toggleMiddleColumn;
  ui::Binding<bool> showLeftColumn;
  std::shared_ptr<eventkit::EventStore> eventStore;
  std::shared_ptr<AuthorizationManager> authManager;
  ui::Binding<bool> isNoteIcon;
  ui::Binding<bool> isReminderOn;
  ui::Binding<bool> isPhotoOn;
  ui::Binding<bool> isCalendarOn;
  ui::Binding<bool> isFolderOn;
  ui::Binding<bool> isTextOn;
  ui::Binding<bool> showReminder;
  ui::Binding<bool> isAiOn;

  ui::Environment<&ui::EnvironmentValues::idiom> idiom{};
  ui::State<bool> isLoading{false};

  ui::Element body() const;
  // The same list again: the same day, open entry, stores and flags. The
  // sidebar makes a new value at each of its redraws, over the same bindings
  // and with a new journal store of its own, which serves the cards as the
  // last one did; an equal value keeps the cards as they are.
  bool operator==(const DayDisclosureGroupToday& other) const;
  ui::Element entryViewWithTapGesture(const DiaryEntry& entry) const;
  void handleEntryTap(const DiaryEntry& entry) const;
  void switchToEntry(const DiaryEntry& entry) const;
};
