/*
 * Checks how stored watchlist items become tray items, and that the tray icon can be found on
 * disk. deskTrayItemsOf() sorts by position and keeps eight, and its result goes straight into
 * deskTrayMenu() to show that the order survives there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/shell/desktop/desk_tray_host.h"

namespace veltaro {
namespace {

TEST(DeskTrayWatchlistTest, TheMenuTakesTheFirstEightItemsByPosition) {
  std::vector<WatchlistItem> items;
  // Since 7 and 12 share no factor, (i * 7) % 12 gives each position from 0 to 11 once, out of
  // order, so taking the first eight without sorting would fail.
  for (int i = 0; i < 12; ++i) {
    items.push_back({.watchlistId = "w1",
                     .symbol = "S" + std::to_string(i),
                     .lastTradedPrice = 100.0 + i,
                     .changePercent = i % 2 ? std::optional<double>(1.5) : std::nullopt,
                     .position = (i * 7) % 12});
  }
  const auto first = deskTrayItemsOf(items);
  ASSERT_EQ(first.size(), 8u);
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].position, int(i));
  // Position 1 is item 7 (7 * 7 % 12 == 1): its saved price and change come along.
  EXPECT_EQ(first[1].symbol, "S7");
  EXPECT_EQ(first[1].lastTradedPrice, 107.0);
  EXPECT_EQ(first[1].changePercent, 1.5);

  DeskTrayInput input;
  input.items = first;
  const auto menu = deskTrayMenu(input);
  auto watchlist = std::find_if(menu.begin(), menu.end(),
                                [](const DeskTrayEntry& e) { return e.key == "watchlist"; });
  ASSERT_NE(watchlist, menu.end());
  // S0 has position 0, so its entry comes directly after the heading.
  EXPECT_EQ((watchlist + 1)->key, "stock:S0");
  EXPECT_TRUE(deskTrayItemsOf({}).empty());
}

TEST(DeskTrayWatchlistTest, TheTrayIconIsAnInstalledFileGivenByItsFullPath) {
  const auto file = deskTrayIconFile();
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->front(), '/');
  EXPECT_TRUE(file->ends_with("assets/tray/tray_icon.ico"));
  EXPECT_TRUE(std::filesystem::is_regular_file(*file));
}

}  // namespace
}  // namespace veltaro
