/*
 * Pins down the functions that lay out the services pages: columns and tile sizes from a width,
 * the tools and totals of the categories, search groups, count wording, pin offers and key
 * handling. The width and key rules are tables of input and result, and the value streamed after
 * each check names the row that failed. The category tests also compare addresses, so they rely on
 * the lookups returning references to the same shared category objects.
 */
#include "app/features/services/utils/services_layout.h"

#include <gtest/gtest.h>

#include <set>

namespace veltaro {
namespace {

TEST(ServicesLayoutTest, PhoneGridColumnsRoundAndClamp) {
  struct Case {
    double width;
    int columns;
  };
  for (const Case& c : {Case{300, 4}, {432, 5}, {480, 5}, {620, 6}, {900, 8}, {1000, 8}}) {
    EXPECT_EQ(serviceGridColumns(c.width), c.columns) << c.width;
  }
}

TEST(ServicesLayoutTest, DeskGridMetricsForPaneWidths) {
  struct Case {
    double width;
    int columns;
    double tile;
    double grid;
  };
  // The grid is the tiles plus a gap of 12 between neighbours: 7 * 120 + 6 * 12 = 912, and 2 * 116
  // + 12 = 244. Tiles stop at 120 and the widest pane here gets 10 columns, so 2000 leaves room
  // unused. Narrow panes keep 2 columns of 86.4 even at width 0, where the grid is wider than the
  // pane.
  for (const Case& c : {Case{1000, 7, 120, 912},
                        {300, 2, 116, 244},
                        {200, 2, 86.4, 184.8},
                        {0, 2, 86.4, 184.8},
                        {2000, 10, 120, 1308}}) {
    const auto m = DeskGridMetrics::forWidth(c.width);
    EXPECT_EQ(m.columns, c.columns) << c.width;
    EXPECT_NEAR(m.tileSize, c.tile, 1e-9) << c.width;
    EXPECT_NEAR(m.gridWidth, c.grid, 1e-9) << c.width;
  }
}

TEST(ServicesLayoutTest, CategoriesCountAPinnedToolOnceAndFallBackToMoreTools) {
  EXPECT_STREQ(deskCategoryFor(ServiceSection::stockScanner).title, "Stock Scanner");
  EXPECT_STREQ(deskCategoryFor(ServiceSection::featured).title, "More Tools");
  EXPECT_EQ(deskCategoryItems(ServiceSection::featured, {}), ServicesData::featured());

  const ServiceList fixed = ServicesData::tradingDesk();
  ServiceList withPin = fixed;
  withPin.push_back(ServicesData::stockScanner().front());
  // Four fixed tools and the one pin.
  EXPECT_EQ(deskCategoryItems(ServiceSection::tradingDesk, withPin).size(), 5u);
  // The pinned scanner stands on the desk and in its own category: counted once.
  EXPECT_EQ(deskTotalTools(withPin), deskTotalTools(fixed));
  // A set of titles drops the repeats of a tool listed under several categories, so the total has
  // to count distinct tools.
  std::set<std::string> titles;
  for (const auto& category : DeskToolCategory::all()) {
    for (const ServiceItem* item : deskCategoryItems(category.section, fixed)) {
      titles.insert(item->title);
    }
  }
  EXPECT_EQ(deskTotalTools(fixed), titles.size());
}

TEST(ServicesLayoutTest, SearchGroupsFollowTheCategoryOrderAndKeepTheResultsOrder) {
  const ServiceList results = ServicesData::searchServices("heatmap");
  const auto groups = deskSearchGroups(results);
  ASSERT_FALSE(groups.empty());
  std::size_t total = 0;
  int lastIndex = -1;
  for (const auto& [category, tools] : groups) {
    int index = 9;  // "More Tools" comes last
    for (int i = 0; i < 9; ++i) {
      if (&DeskToolCategory::all()[i] == category) index = i;
    }
    // Strictly greater, so the same category cannot come up in two groups either.
    EXPECT_GT(index, lastIndex);
    lastIndex = index;
    for (const ServiceItem* tool : tools) {
      EXPECT_EQ(&deskCategoryFor(tool->section), category) << tool->title;
    }
    total += tools.size();
  }
  // The group sizes must add up to the number of results, so a tool left out of the groups shows
  // here.
  EXPECT_EQ(total, results.size());
  EXPECT_TRUE(deskSearchGroups({}).empty());
}

TEST(ServicesLayoutTest, CountWordsAndPinOffers) {
  EXPECT_EQ(deskToolCountText(1), "1 tool");
  EXPECT_EQ(deskToolCountText(0), "0 tools");
  EXPECT_EQ(serviceResultCountText(1), "1 result");
  EXPECT_EQ(serviceResultCountText(7), "7 results");

  // The first flag that applies decides: a fixed tool wins over a pinned one, and a pinned one
  // over a full desk. That order is what still lets a pin be removed when the desk is full.
  EXPECT_EQ(deskPinOffer(true, true, true), DeskPinOffer::alwaysOnDesk);
  EXPECT_EQ(deskPinOffer(false, true, true), DeskPinOffer::remove);
  EXPECT_EQ(deskPinOffer(false, false, true), DeskPinOffer::full);
  EXPECT_EQ(deskPinOffer(false, false, false), DeskPinOffer::pin);
}

TEST(ServicesLayoutTest, DesktopKeyRules) {
  using A = DeskServicesKeyAction;
  const DeskServicesKeyState idle{.queryEmpty = true, .searchFocused = false};
  const DeskServicesKeyState typing{.queryEmpty = false, .searchFocused = true};
  const DeskServicesKeyState spaces{.queryEmpty = false, .searchFocused = false};
  struct Case {
    const char* what;
    DeskServicesKey key;
    DeskServicesKeyState state;
    A action;
  };
  // Escape looks at the query alone, not at the focus. Alt rules out both the shortcut and typing.
  // A character starts a search only when the field lacks focus and the character is printable,
  // not a space, and fits one 16-bit unit: 0x00E9 passes, 0x1F600 does not.
  const Case cases[] = {
      {"escape with nothing to clear passes on", {.escape = true}, idle, A::ignore},
      {"escape clears a query of spaces", {.escape = true}, spaces, A::clearSearch},
      {"escape in the field", {.escape = true}, typing, A::clearSearch},
      {"ctrl+f", {.letterF = true, .ctrlOrMeta = true, .unicode = 'f'}, idle, A::focusSearch},
      {"ctrl+f in the field", {.letterF = true, .ctrlOrMeta = true}, typing, A::focusSearch},
      {"ctrl+alt+f", {.letterF = true, .ctrlOrMeta = true, .alt = true}, idle, A::ignore},
      {"ctrl+r", {.ctrlOrMeta = true, .unicode = 'r'}, idle, A::ignore},
      {"alt+a", {.alt = true, .unicode = 'a'}, idle, A::ignore},
      {"a letter", {.unicode = 'r'}, idle, A::type},
      {"a capital", {.unicode = 'R'}, idle, A::type},
      {"a letter while the field has focus", {.unicode = 'r'}, typing, A::ignore},
      {"space", {.unicode = ' '}, idle, A::ignore},
      {"a control character", {.unicode = 0x08}, idle, A::ignore},
      {"delete", {.unicode = 127}, idle, A::ignore},
      {"no character", {.unicode = 0}, idle, A::ignore},
      {"beyond one code unit", {.unicode = 0x1F600}, idle, A::ignore},
      {"a letter beyond ASCII", {.unicode = 0x00E9}, idle, A::type},
  };
  for (const Case& c : cases) EXPECT_EQ(deskServicesKeyAction(c.key, c.state), c.action) << c.what;
}

}  // namespace
}  // namespace veltaro
