// The desktop top brokers tool at 1280 px: twenty rows a side, "Show more" keeps them on show
// with "Loading" until forty arrive, another period starts again at twenty, a row opens the
// broker's focus page, and a failed answer shows its own sentence.

#include <gtest/gtest.h>

#include "app/core/router/app_routes.h"
#include "app/features/broker_tools/pages/top_brokers_page.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class HeldTop : public AccumulationDistributionRepository {
 public:
  HeldTop() : AccumulationDistributionRepository(nullptr) {}
  void fetchTopBrokers(std::int64_t limit, AccDistTimeframe timeframe, LifetimeToken,
                       std::function<void(TopBrokersResponse)> done) override {
    asked.push_back({limit, timeframe});
    TopBrokersResponse r;
    if (failure) {
      r.error = *failure;
    } else {
      r.success = true;
      r.dateRange = "2026-12-01 to 2026-12-17";
      for (std::int64_t i = 1; i <= limit; ++i) {
        r.topBuyers.push_back({std::to_string(i), i == 1 ? "Naasa Securities" : "",
                               30'000'000.0 / static_cast<double>(i)});
        if (i <= limit - 7) r.topSellers.push_back({std::to_string(100 + i), "", 250'000});
      }
    }
    if (hold) {
      held.push_back([done, r] { done(r); });
    } else {
      done(r);
    }
  }
  std::vector<TopBrokersKey> asked;
  std::vector<std::function<void()>> held;
  bool hold = false;
  std::optional<std::string> failure;
};

std::vector<Override> with(const std::shared_ptr<HeldTop>& repo) {
  return {accumulationDistributionRepositoryProvider.overrideWithValue(
      std::shared_ptr<AccumulationDistributionRepository>(repo))};
}

TEST(DeskTopBrokersToolTest, ShowMoreKeepsTheShorterListsAndPeriodsStartAgain) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::UiTester t({.width = 1280, .height = 900, .dark = dark});
    auto repo = std::make_shared<HeldTop>();
    t.mountPage(std::make_unique<TopBrokersPage>(), with(repo));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top 20 each side"); }));
    EXPECT_TRUE(t.hasText("Top buyers"));
    EXPECT_TRUE(t.hasText("Top sellers"));
    EXPECT_TRUE(t.hasText("Broker 101"));
    t.settle();
    t.screenshot(std::string("desk_top_brokers_1280_") + (dark ? "dark" : "light"));

    repo->hold = true;
    ASSERT_TRUE(t.tap("Show more"));
    ASSERT_TRUE(t.pumpUntil([&] { return repo->held.size() == 1; }));
    EXPECT_EQ(repo->asked.back().limit, 40);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Loading"); }));
    EXPECT_TRUE(t.hasText("Top 20 each side"));  // the shorter lists stay
    EXPECT_TRUE(t.hasText("Broker 101"));
    repo->held.front()();
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top 40 each side"); }));
    repo->hold = false;

    ASSERT_TRUE(t.tap("1 week"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top 20 each side"); }));
    EXPECT_EQ(repo->asked.back().limit, 20);
    EXPECT_EQ(repo->asked.back().timeframe, AccDistTimeframe::oneWeek);

    ASSERT_TRUE(t.tap("Broker 101"));
    EXPECT_TRUE(t.pumpUntil([] {
      return router().location().rfind(std::string(BrokerFavouriteStocksRoute::kPath), 0) == 0;
    }));
    if (!dark) break;
  }
}

TEST(DeskTopBrokersToolTest, AFailedAnswerSaysWhy) {
  test::UiTester t({.width = 1280, .height = 900});
  auto repo = std::make_shared<HeldTop>();
  repo->failure = "Broker analysis is being prepared";
  t.mountPage(std::make_unique<TopBrokersPage>(), with(repo));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("0 brokers"); }));
  EXPECT_TRUE(t.hasText("Broker analysis is being prepared"));
  EXPECT_FALSE(t.hasText("Show more"));
  repo->failure.reset();
  ASSERT_TRUE(t.tap("Retry"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top 20 each side"); }));
}

// On a wide window the two sides stay at most 1200 px across together, from the left.
TEST(DeskTopBrokersToolTest, TheResultsHoldTo1200pxFromTheLeft) {
  test::UiTester t({.width = 1920, .height = 900});
  auto repo = std::make_shared<HeldTop>();
  t.mountPage(std::make_unique<TopBrokersPage>(), with(repo));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top 20 each side"); }));
  t.settle();
  // Where a side starts and ends across the window.
  auto span = [](Gtk::Widget* w) {
    int x = 0, y = 0;
    if (w == nullptr || !w->translate_coordinates(*w->get_toplevel(), 0, 0, x, y))
      return std::pair{-1, -1};
    return std::pair{x, x + w->get_allocated_width()};
  };
  const int left = span(t.find("desk-top-buyers")).first;
  const auto [from, right] = span(t.find("desk-top-sellers"));
  ASSERT_GE(left, 0);
  ASSERT_GT(from, left);
  EXPECT_LE(right - left, 1200);
  EXPECT_GE(right - left, 1100);
  // The spare width lies right of the sellers, not on both sides.
  EXPECT_GT(1920 - right, 300) << left << " " << right;
}

// A failed Refresh over both sides keeps them, under "Couldn't refresh" with Retry, on both
// layouts: no "0 brokers" beside the error.
TEST(DeskTopBrokersToolTest, AFailedRefreshKeepsBothSidesMarkedStale) {
  for (const int width : {1280, 900}) {
    SCOPED_TRACE(width);
    test::UiTester t({.width = width, .height = 900});
    auto repo = std::make_shared<HeldTop>();
    auto owned = std::make_unique<TopBrokersPage>();
    TopBrokersPage* page = owned.get();
    t.mountPage(std::move(owned), with(repo));
    // The phone lists broker numbers, the desktop their names.
    const std::string first = width >= 1180 ? "Naasa Securities" : "101";
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(first); }));
    repo->failure = "Network error: top-brokers fetch failed: status=500";
    page->refresh();
    ASSERT_TRUE(t.pumpUntil(
        [&] { return t.find(width >= 1180 ? "desk-stale" : "StaleNotice") != nullptr; }));
    EXPECT_TRUE(t.hasText(first));
    EXPECT_FALSE(t.hasText("0 brokers"));
    EXPECT_FALSE(t.hasText("Failed to load data"));
    t.settle();
    t.screenshot("top-brokers-" + std::to_string(width) + "-stale");
    repo->failure.reset();
    ASSERT_TRUE(t.tap("Retry"));
    ASSERT_TRUE(t.pumpUntil(
        [&] { return t.find(width >= 1180 ? "desk-stale" : "StaleNotice") == nullptr; }));
    EXPECT_TRUE(t.hasText(first));
  }
}

}  // namespace
}  // namespace veltaro
