#pragma once
// The statistics tab: how often the entries of a period were tagged with each
// topic, as up to three pies (all categories; the sub-categories of a chosen
// category; the sub-sub-categories of a chosen sub-category). The period and
// the drill-down are chosen with pickers; the charts take no input.
//
// The screen follows the store: it reads the entries of `store` when it
// appears and again at every publication of them, and recounts.

#include "topics/IconProvider.h"
#include "topics/TopicCounts.h"

#include "store/AuthorizationManager.h"
#include "store/DateRange.h"
#include "ui/Views.h"

#include <memory>
#include <optional>
#include <vector>

struct StatisticsView {
  using DateRange = ::DateRange;

  std::shared_ptr<AuthorizationManager> store = AuthorizationManager::shared();

  ui::State<std::vector<DiaryEntry>> entries = {};
  ui::State<DateRange> selectedDateRange{DateRange::pastWeek};
  ui::State<TopicCounts> categoryCounts = {};
  ui::State<std::optional<QString>> currentCategory = {};
  ui::State<std::optional<QString>> currentSubcategory = {};
  const IconProvider& iconProvider = IconProvider::shared();
  ui::Environment<&ui::EnvironmentValues::idiom> idiom = {};

  ui::Element body() const;

  // Recounts the categories of the period's entries into `categoryCounts`.
  void updateCategoryCounts() const;
  TopicCounts updateSubcategoryCounts(const QString& category) const;
  TopicCounts updateSubSubcategoryCounts(const QString& category, const QString& subcategory) const;

  ui::Element ChartView() const;
  ui::Element SubcategoryChartView(const QString& category) const;
  // Nothing while no category is chosen.
  ui::Element SubSubcategoryChartView(const QString& subcategory) const;

private:
  ui::Element pickerCard() const;
  ui::Element chartColumn() const;
  void showEntries(std::vector<DiaryEntry> list) const;
};
