#pragma once
// The results of a text search: a header that repeats the query, then one
// card per entry with its project or topic chips, its date, its title and a
// preview with the first occurrence of the query in blue. A tap selects the
// entry 0.1 s later and reports it to the host 0.5 s after that. The list
// runs no search: its host passes the results.

#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <functional>
#include <optional>
#include <vector>

struct SearchResultsSidebarView {
  ui::Binding<std::vector<DiaryEntry>> searchResults{};
  ui::Binding<QString> searchText{};
  ui::Binding<std::optional<DiaryEntry>> selectedEntry{};
  std::function<void(const DiaryEntry&)> onSelect = {};
  std::function<void()> onClose = {}; // kept for the host; no control calls it

  ui::Element body() const;
};

// One result: its chips, date, title and preview; a tap selects it 0.1 s
// later and reports it 0.5 s after that. A view of its own, so that a long
// list builds only the cards in sight.
struct SearchResultCard {
  DiaryEntry entry;
  QString searchText;
  ui::Binding<std::optional<DiaryEntry>> selectedEntry{};
  std::function<void(const DiaryEntry&)> onSelect = {};

  ui::Element body() const;
  // The chip column of the card.
  ui::Element topRowEntry() const;
};
