// The desktop floor sheet against the sample backend: the page of trades with serials, a sort
// by header, the pager, a broker filter applied and the inspector from 1350 px.
#include "app/features/desk_market/pages/desk_floor_sheet_page.h"

#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include <ctime>

#include "app/desk_kit/theme/desk_format.h"
#include "app/features/desk_market/pages/desk_hand_over_page.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;
using test::tableOf;
using test::tapHeader;
TEST(DeskFloorSheetPage, PagesSortsAndFiltersOnTheBackend) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1400, .height = 900, .dark = false});
  t.mountPage(std::make_unique<DeskHandOverPage<DeskFloorSheetPage>>(
                  "Floor sheet", [] { return std::make_unique<DeskFloorSheetPage>(); }),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(
      t.pumpUntil([&] { return tableOf(t) != nullptr && !tableOf(t)->keys().empty(); }, 20000));
  const FloorSheetState& first = t.container().read(floorSheetProvider);
  ASSERT_TRUE(first.pagination);
  EXPECT_TRUE(t.hasText("1 of " + DeskFormat::whole(double(first.pagination->totalPages))));
  // From 1350 px the inspector shows the first trade's stock.
  EXPECT_TRUE(t.find("desk-inspector-" + first.items.front().symbol) != nullptr);
  t.settle();
  t.screenshot("desk-floor-sheet-1400-light");

  // "Rate" sorts on the backend, highest first.
  ASSERT_TRUE(tapHeader(t, "Rate"));
  ASSERT_TRUE(t.pumpUntil([&] {
    const auto& s = t.container().read(floorSheetProvider);
    return !s.isLoading && s.sort && s.sort->field == FloorSheetSortField::rate;
  }));
  {
    const auto& items = t.container().read(floorSheetProvider).items;
    ASSERT_GE(items.size(), 2u);
    EXPECT_GE(items[0].rate, items[1].rate);
  }
  // Next page: serials go on from the first page.
  if (first.pagination->totalPages > 1) {
    t.settle();
    ASSERT_TRUE(t.tap("Next page"));
    ASSERT_TRUE(t.pumpUntil([&] {
      const auto& s = t.container().read(floorSheetProvider);
      return !s.isLoading && s.currentPage == 2;
    }));
    const auto& s = t.container().read(floorSheetProvider);
    EXPECT_EQ(deskFloorSerials(s).at(s.items.front().contractId), s.pagination->pageSize + 1);
  }
  // A buyer filter, applied, becomes the subtitle.
  const auto& items = t.container().read(floorSheetProvider).items;
  ASSERT_TRUE(items.front().buyerBroker);
  const std::string buyer = items.front().buyerBroker->id;
  // A broker number with a letter in it stays as typed, is named, and holds "Apply".
  ASSERT_TRUE(t.enter("sb0", buyer));
  ASSERT_TRUE(t.enter("bb0", buyer + "x"));
  t.settle();
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("bb0"))->get_text(), buyer + "x");
  EXPECT_TRUE(t.hasText("Enter a whole number of 0 or more"));
  EXPECT_FALSE(t.tap("Apply"));
  ASSERT_TRUE(t.enter("sb0", ""));
  ASSERT_TRUE(t.enter("bb0", buyer));
  t.settle();
  ASSERT_TRUE(t.tap("Apply"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Buyer " + buyer); }));
  t.setDark(true);
  t.resize(1280, 900);
  t.settle();
  t.screenshot("desk-floor-sheet-1280-dark");
}

TEST(DeskFloorSheetPage, ADatePickedInBikramSambatIsAppliedAndCleared) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  t.mountPage(std::make_unique<DeskHandOverPage<DeskFloorSheetPage>>(
                  "Floor sheet",
                  [] {
                    auto page = std::make_unique<DeskFloorSheetPage>();
                    page->now = [] { return std::time_t{1'800'000'000}; };  // 2027-01-15 UTC
                    return page;
                  }),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(
      t.pumpUntil([&] { return tableOf(t) != nullptr && !tableOf(t)->keys().empty(); }, 20000));
  // The reset from an earlier test leaves no filter; the button reads "Latest".
  t.container().notifier(floorSheetProvider).refresh();
  ASSERT_TRUE(t.pumpUntil([&] { return !t.container().read(floorSheetProvider).isLoading; }));
  EXPECT_TRUE(t.hasText("Latest"));
  ASSERT_TRUE(t.tap("desk-floor-date"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("bs-day-1") != nullptr; }));
  t.settle();
  t.screenshot("desk-floor-sheet-date-picker-dark");
  const BsDate today = *bsTodayInNepal(1'800'000'000);
  const BsDate picked{today.year, today.month, 1};
  ASSERT_TRUE(t.tap("bs-day-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(deskNepaliDate(picked)); }));
  // Nothing is applied until "Apply".
  EXPECT_EQ(t.container().read(floorSheetProvider).filters.date, std::nullopt);
  ASSERT_TRUE(t.tap("Apply"));
  const auto sent = deskFloorDateText(picked);
  ASSERT_TRUE(t.pumpUntil([&] {
    const auto& s = t.container().read(floorSheetProvider);
    return !s.isLoading && s.filters.date == sent;
  }));
  // The header shows the applied day instead of the live clock.
  EXPECT_TRUE(t.hasText(DeskFormat::dataDate(*sent)));
  t.settle();
  t.screenshot("desk-floor-sheet-dated-dark");
  // Clearing the pending day makes the filters differ from the applied ones again.
  ASSERT_TRUE(t.tap("desk-floor-date-clear"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Latest"); }));
  ASSERT_TRUE(t.tap("Apply"));
  ASSERT_TRUE(t.pumpUntil([&] {
    const auto& s = t.container().read(floorSheetProvider);
    return !s.isLoading && !s.filters.date;
  }));
}

}  // namespace
}  // namespace veltaro
