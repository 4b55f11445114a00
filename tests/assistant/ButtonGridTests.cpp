/*
 * Mounts button grids in a test host and checks where their buttons land and what a tap does. Both
 * tests go through mountGrid, which settles the layout before frames are read or taps are sent.
 * The layout test compares measured title and symbol frames, so it does not depend on how the grid
 * nests its columns. The tap test gives both grid types the same items and callback, which leaves
 * the log line as the difference it looks for.
 */
#include "assistant/ButtonGrid.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

namespace {

using ui::TestHost;

// A grid at the leading edge of a wide window, so the right column stands
// apart from the window's edge even when the left one is empty.
std::unique_ptr<TestHost> mountGrid(ui::Element grid) {
  auto host = std::make_unique<TestHost>(
      std::move(grid).frame(ui::FlexibleFrame{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading}),
      TestHost::Options{{900, 600}});
  host->settle();
  return host;
}

TEST(ButtonGrid, TheFirstHalfRoundedDownStandsOnTheLeftAndTheRestOnTheRight) {
  foundation::ManualClock clock;
  const std::vector<JournalItem>& modes = JournalData::topItems();
  struct Case {
    const char* name;
    std::vector<JournalItem> items;
    size_t onTheLeft;
  };
  // The left column takes n / 2 in whole numbers: five modes split 2 and 3, and a single mode
  // gives 0, so it stands on the right.
  for (const Case& example :
       {Case{"the five modes", modes, 2}, Case{"four sub-modes", JournalData::generalJournalingChildren(), 2},
        Case{"one mode", {modes[3]}, 0}, Case{"none", {}, 0}}) {
    SCOPED_TRACE(example.name);
    auto host =
        mountGrid(ButtonGrid{ui::Binding<bool>::constant(false), example.items, [](const JournalItem&) {}});
    const size_t n = example.items.size();
    // For the empty case this count is the whole check, as the loops below have nothing to visit.
    EXPECT_EQ(
        host->tree().all([](const ui::Node& node) { return node.primitive().role() == "button"; }).size(), n);
    std::vector<QRectF> titles, symbols;
    for (const JournalItem& item : example.items) {
      ASSERT_NE(host->text(item.title), nullptr) << item.title.toStdString();
      titles.push_back(host->frame(host->text(item.title)));
      symbols.push_back(host->frame(host->symbol(item.symbol)));
    }
    const size_t left = example.onTheLeft;
    for (size_t i = 0; i < n; ++i) {
      SCOPED_TRACE(example.items[i].title.toStdString());
      const bool onTheLeft = i < left;
      const size_t row = onTheLeft ? i : i - left;
      // Each column starts at the top and keeps the items' order.
      if (row > 0) {
        EXPECT_GT(titles[i].top(), titles[i - 1].top());
      }
      if (onTheLeft) {
        EXPECT_NEAR(titles[i].right(), titles[0].right(), 0.5) << "the left column is aligned trailing";
        for (size_t j = left; j < n; ++j) EXPECT_LT(titles[i].right(), symbols[j].left());
        // Rows line up across the columns: with five modes, item 1 on the left faces item 2 + 1 =
        // 3 on the right.
        if (left + row < n) {
          EXPECT_NEAR(titles[i].top(), titles[left + row].top(), 0.5);
        }
      } else {
        EXPECT_NEAR(symbols[i].left(), symbols[left].left(), 0.5) << "the right column is aligned leading";
        // A lone mode is compared with itself above, so this bound alone shows that an empty left
        // column still takes up room.
        EXPECT_GT(symbols[i].left(), 6) << "after the left column";
      }
    }
  }
}

TEST(ButtonGrid, ATapHandsTheItemOverAndOnlyTheSecondGridLogsIt) {
  foundation::ManualClock clock;
  const std::vector<JournalItem>& sub = JournalData::planAnalyseChildren();
  std::vector<JournalItem> tapped;
  const auto action = [&](const JournalItem& item) { tapped.push_back(item); };
  foundation::LogCapture log;
  auto first = mountGrid(ButtonGrid{ui::Binding<bool>::constant(false), sub, action});
  ASSERT_TRUE(first->tap("SWOT"));
  // Read before the second grid exists, so a line found here could come only from the first.
  EXPECT_TRUE(log.lines().isEmpty());
  auto second = mountGrid(ButtonGridTwo{ui::Binding<bool>::constant(false), sub, action});
  ASSERT_TRUE(second->tap("Strategy Look"));
  EXPECT_EQ(log.lines(), QStringList{"ButtonGridTwo pressed: Strategy Look"});
  ASSERT_EQ(tapped.size(), 2u);
  EXPECT_EQ(tapped[0], sub[1]);
  EXPECT_EQ(tapped[1], sub[3]);
}

} // namespace
