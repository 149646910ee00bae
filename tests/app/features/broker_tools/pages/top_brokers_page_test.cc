// The top brokers page: "View More" shows five more rows until every loaded row shows, then asks
// the backend for twenty more; a period resets the paging; a side that is not ready says so; a
// pull spins until the backend has answered.
#include "app/features/broker_tools/pages/top_brokers_page.h"

#include <gtest/gtest.h>

#include "app/core/ui/refreshable.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class FakeTop : public AccumulationDistributionRepository {
 public:
  FakeTop() : AccumulationDistributionRepository(nullptr) {}
  void fetchTopBrokers(std::int64_t limit, AccDistTimeframe timeframe, LifetimeToken,
                       std::function<void(TopBrokersResponse)> done) override {
    asked.push_back({limit, timeframe});
    TopBrokersResponse r;
    if (notReady) {
      r.error = kBrokerAnalysisPreparing;
      done(r);
      return;
    }
    r.success = true;
    r.dateRange = "2026-12-01 to 2026-12-17";
    for (std::int64_t i = 1; i <= limit; ++i) {
      r.topBuyers.push_back({std::to_string(i), "", 30'000'000.0 / static_cast<double>(i)});
      r.topSellers.push_back({std::to_string(100 + i), "", 250'000});
    }
    if (hold) {
      held.push_back([done, r] { done(r); });
      return;
    }
    done(r);
  }
  std::vector<TopBrokersKey> asked;
  bool notReady = false;
  bool hold = false;
  std::vector<std::function<void()>> held;
};

void mountTop(test::UiTester& t, const std::shared_ptr<FakeTop>& repo) {
  t.mountPage(std::make_unique<TopBrokersPage>(),
              {accumulationDistributionRepositoryProvider.overrideWithValue(
                  std::shared_ptr<AccumulationDistributionRepository>(repo))});
}

TEST(TopBrokersPage, APullSpinsUntilTheBackendHasAnswered) {
  test::UiTester t({.width = 420, .height = 900});
  auto repo = std::make_shared<FakeTop>();
  mountTop(t, repo);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3.00 Cr"); }));
  auto pull = [&]() -> ui::Refreshable* {
    auto all =
        t.findAll([](Gtk::Widget* w) { return dynamic_cast<ui::Refreshable*>(w) != nullptr; });
    return all.size() == 1 ? dynamic_cast<ui::Refreshable*>(all.front()) : nullptr;
  };
  ASSERT_NE(pull(), nullptr);
  repo->hold = true;
  ASSERT_TRUE(pull()->trigger());
  ASSERT_TRUE(t.pumpUntil([&] { return repo->held.size() == 1; }));
  t.settle();
  ASSERT_NE(pull(), nullptr);
  EXPECT_TRUE(pull()->gesture().refreshing());
  repo->hold = false;
  repo->held.front()();
  t.settle();
  ASSERT_NE(pull(), nullptr);
  EXPECT_FALSE(pull()->gesture().refreshing());
}

TEST(TopBrokersPage, ViewMorePagesAndPeriodsReset) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::UiTester t({.width = 900, .height = 900, .dark = dark});
    auto repo = std::make_shared<FakeTop>();
    mountTop(t, repo);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3.00 Cr"); }));
    EXPECT_TRUE(t.hasText("(data as per 2026-12-01 to 2026-12-17)"));
    EXPECT_TRUE(t.hasText("2.50 L"));
    EXPECT_TRUE(t.hasText("5"));
    EXPECT_FALSE(t.hasText("6"));
    t.screenshot(std::string("top-brokers-1280-") + (dark ? "dark" : "light"));
    for (const char* last : {"10", "15", "20"}) {
      ASSERT_TRUE(t.tap("top-brokers-more"));
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(last); })) << last;
    }
    EXPECT_EQ(repo->asked.size(), 1u);
    ASSERT_TRUE(t.tap("top-brokers-more"));  // every row shows: twenty more from the backend
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("25"); }));
    EXPECT_FALSE(t.hasText("26"));
    ASSERT_EQ(repo->asked.size(), 2u);
    EXPECT_EQ(repo->asked[1], (TopBrokersKey{40, AccDistTimeframe::oneDay}));

    // A period, even the same one, starts again at five rows of twenty.
    ASSERT_TRUE(t.tap("top-brokers-timespan"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 Week"); }));
    ASSERT_TRUE(t.tap("1 Week"));
    ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("6") && t.hasText("5"); }));
    EXPECT_EQ(repo->asked.back(), (TopBrokersKey{20, AccDistTimeframe::oneWeek}));
    t.settle();
    t.resize(900, 800);
    t.screenshot(std::string("top-brokers-900-") + (dark ? "dark" : "light"));
  }
}

TEST(TopBrokersPage, TheBrokerNumberTakesTwoFifthsOfARow) {
  test::UiTester t({.width = 420, .height = 900});
  auto repo = std::make_shared<FakeTop>();
  mountTop(t, repo);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3.00 Cr"); }));
  t.settle();
  // The number is centred in the first two fifths of its line, not in its first half.
  for (const char* text : {"Broker no.", "1"}) {
    SCOPED_TRACE(text);
    Gtk::Label* label = t.findText(text);
    ASSERT_NE(label, nullptr);
    Gtk::Widget* line = label->get_parent();
    ASSERT_NE(line, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(label->translate_coordinates(*line, label->get_allocated_width() / 2, 0, x, y));
    EXPECT_NEAR(x, line->get_allocated_width() / 5.0, 2.0);
  }
}

TEST(TopBrokersPage, ASideNotReadySaysSo) {
  test::UiTester t({.width = 900, .height = 700});
  auto repo = std::make_shared<FakeTop>();
  repo->notReady = true;
  mountTop(t, repo);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(kBrokerAnalysisPreparing); }));
  EXPECT_EQ(t.find("top-brokers-more"), nullptr);
}

// The period and the rows asked for are the page's, whichever layout shows them: a period picked
// on the desktop is the phone's once the window is narrow.
TEST(TopBrokersPage, BothLayoutsShowOnePeriod) {
  test::UiTester t({.width = 1280, .height = 900});
  auto repo = std::make_shared<FakeTop>();
  mountTop(t, repo);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 week"); }));
  t.settle();
  ASSERT_TRUE(t.tap("1 week"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return !repo->asked.empty() && repo->asked.back().timeframe == AccDistTimeframe::oneWeek;
  }));
  t.settle();
  t.resize(900, 900);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("top-brokers-timespan") != nullptr; }));
  t.settle();
  const std::string week(accDistTimeframeLabel(AccDistTimeframe::oneWeek));
  const std::string day(accDistTimeframeLabel(AccDistTimeframe::oneDay));
  EXPECT_TRUE(t.hasText(week));
  EXPECT_FALSE(t.hasText(day));
  EXPECT_EQ(repo->asked.back(), (TopBrokersKey{20, AccDistTimeframe::oneWeek}));
}

}  // namespace
}  // namespace veltaro
