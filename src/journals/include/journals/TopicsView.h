#pragma once
// The Journals tab: the entries of a recent period grouped by the topics of
// one level of the catalogue (the types; the categories of a chosen type; the
// sub-topics of a chosen category; the sub-sub-topics of a chosen sub-topic),
// each group a strip of cards.
//
// The screen does not follow the store: it copies the store's entries when it
// appears (also when the Journals tab is chosen again) and when its period
// changes, and shows that copy until the next refill. No picker resets the
// levels below it.

#include "journals/TopicGroups.h"

#include "eventkit/EventStore.h"
#include "media/PhotoCheckerViewModel.h"
#include "store/AuthorizationManager.h"
#include "store/DateRange.h"
#include "store/DiaryEntry.h"
#include "topics/ProviderCategories.h"
#include "ui/Views.h"

#include <memory>
#include <optional>
#include <vector>

struct TopicsView {
  using DateRange = ::DateRange;

  // --- given by the main screen, in the initialiser's order -----------------
  ui::Binding<int> selectedTab;
  ui::Binding<int> screenNumber; // kept for the creator
  ui::Binding<bool> done;        // kept for the creator
  ui::Binding<std::optional<DiaryEntry>> selectedEntry;
  std::shared_ptr<PhotoCheckerViewModel> photoChecker; // kept for the creator
  std::shared_ptr<eventkit::EventStore> eventStore;
  ui::Binding<bool> isNoteIcon;
  ui::Binding<bool> isReminderOn;
  ui::Binding<bool> isPhotoOn;
  ui::Binding<bool> isCalendarOn;
  ui::Binding<bool> isFolderOn;
  ui::Binding<bool> isTextOn;
  ui::Binding<bool> showReminder;

  // --- the screen's state ---------------------------------------------------
  // The store's list as the screen first sees it (shared, not copied), then
  // the period's entries, newest first.
  ui::State<std::vector<DiaryEntry>> entries{AuthorizationManager::shared()->entries};
  ui::State<DateRange> selectedDateRange{DateRange::pastWeek};
  ui::State<std::optional<QString>> currentTopLevel{};
  ui::State<std::optional<QString>> currentCategory{};
  ui::State<std::optional<QString>> currentSubcategory{};
  const ProviderCategories& iconProvider = ProviderCategories::shared();
  // The entries' readings and the groups of the level shown.
  ui::StateObject<TopicGroups> topicGroups{};
  ui::Environment<&ui::EnvironmentValues::idiom> idiom{};

  ui::Element body() const;

  // Refills `entries` from the store: the entries dated at or after the
  // period's start (later ones too), newest first, equal dates in store
  // order; logs "Filtered Entries: " and the count.
  void updateEntries() const;

  // The groups of each level.
  ui::Element displayAllTopLevelTypes() const;
  ui::Element displayAllCategories(const std::optional<QString>& topLevel) const;
  ui::Element displaySubTopics(const std::optional<QString>& category) const;
  ui::Element displaySubSubTopics(const std::optional<QString>& subcategory) const;
  // One group's strip of cards.
  ui::Element displayEntries(std::shared_ptr<const TopicGroups::Groups> groups, size_t group) const;

private:
  ui::Element header() const;
  ui::Element filterPanel() const;
  ui::Element groupBoxes(const TopicLevelQuery& query) const;
  ui::Element card(const DiaryEntry& entry, bool displayDate, bool isSelected) const;
};
