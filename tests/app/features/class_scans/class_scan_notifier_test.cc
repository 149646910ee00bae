// The class scanners' state holder (shown on the consolidation and trend-continuation
// scanners): the first load, a stale scan reply dropped after a quick sector change, a failed
// scan dropping the result, a failed list keeping what was there, refresh and reset.
#include <gtest/gtest.h>

#include <deque>

#include "app/features/range_scanners/notifiers/range_scanner_notifiers.h"
#include "app/features/trend_scanners/notifiers/trend_scanner_notifiers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using nlohmann::json;
using namespace consolidation;

// A repository that finishes nothing by itself: each request parks its callback in a queue, and
// the test chooses when, in what order and with what outcome it is answered. That makes late and
// out-of-order replies repeatable. It is a template because the consolidation and trend
// repositories have the same two calls with different types.
template <typename Base, typename Discovery, typename Query, typename Result>
class Held : public Base {
 public:
  // The client's place is null, since both overrides below answer from the queues and never reach
  // for it.
  Held() : Base(nullptr) {}
  std::deque<std::function<void(Outcome<Discovery>)>> discoveries;
  // The query is stored beside its callback so a test can check what was asked. Entries stay after
  // being answered, so index i is the i-th scan started in the test, counting from 0.
  std::deque<std::pair<Query, std::function<void(Outcome<Result>)>>> scans;
  void fetchDiscovery(LifetimeToken, std::function<void(Outcome<Discovery>)> done) override {
    discoveries.push_back(std::move(done));
  }
  void scan(const Query& q, LifetimeToken, std::function<void(Outcome<Result>)> done) override {
    scans.emplace_back(q, std::move(done));
  }
};
using HeldConsolidation = Held<ConsolidationRepository, ConsolidationDiscovery, ConsolidationQuery,
                               ConsolidationScanResult>;

// The reply goes through the real parser. For example, rows("lowerBand", {"NABIL"}) parses
// {"counts": {"lowerBand": 1}, "lists": {"lowerBand": [{"symbol": "NABIL"}]}}.
ConsolidationScanResult rows(const char* band, std::vector<const char*> symbols) {
  json list = json::array();
  for (const char* s : symbols) list.push_back({{"symbol", s}});
  return ConsolidationScanResult::fromJson(
      {{"counts", {{band, symbols.size()}}}, {"lists", {{band, list}}}});
}

template <typename T>
Outcome<T> failed(const std::string& text) {
  return Outcome<T>::failure(std::make_exception_ptr(ConsolidationException(text)));
}

// Member order matters here: the container's override uses the repository, so the repository comes
// first, and the subscription comes last so that it is released before the container goes.
class ClassScanNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sub_ = container_.listen(consolidationProvider, [](const auto&) {});
  }
  const ConsolidationState& state() { return container_.read(consolidationProvider); }
  ConsolidationNotifier& notifier() { return container_.notifier(consolidationProvider); }
  // Waits until the list has been asked for, then takes the callback off the queue before running
  // it, so that the next discover() waits for a new request and not for this one.
  void discover(const char* reply) {
    ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
    auto done = std::move(repo_->discoveries.front());
    repo_->discoveries.pop_front();
    done(Outcome<ConsolidationDiscovery>::success(
        ConsolidationDiscovery::fromJson(json::parse(reply))));
  }
  // The callback runs inside this call, so the state can be checked on the next line. It may start
  // another scan meanwhile: appending to a deque leaves the entry being run where it is. An index
  // not yet started throws from at().
  void answer(std::size_t i, Outcome<ConsolidationScanResult> r) {
    repo_->scans.at(i).second(std::move(r));
  }

  test::AppFakeClock clock_;
  std::shared_ptr<HeldConsolidation> repo_ = std::make_shared<HeldConsolidation>();
  ProviderContainer container_{{consolidationRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<ConsolidationRepository>(repo_))}};
  ProviderSubscription sub_;
};

TEST_F(ClassScanNotifierTest, FirstLoadTakesTheListDefaults) {
  EXPECT_TRUE(state().isLoadingDiscovery);
  EXPECT_EQ(state().active, "lowerBand");
  EXPECT_EQ(state().query, ConsolidationQuery{});
  // The window arrives as the string "45" and must become the number 45; the empty sort counts as
  // not given and leaves "score".
  discover(R"({"defaults": {"window": "45", "sort": ""},
               "sectors": [{"slug": "hydro", "displayName": "Hydro Power"}]})");
  EXPECT_FALSE(state().isLoadingDiscovery);
  EXPECT_TRUE(state().isScanning);
  // The list's reply starts the scan itself, with no turn of the event loop in between.
  ASSERT_EQ(repo_->scans.size(), 1u);
  EXPECT_EQ(repo_->scans[0].first.window, 45);
  EXPECT_EQ(repo_->scans[0].first.sort, "score");
  answer(0, Outcome<ConsolidationScanResult>::success(rows("lowerBand", {"NABIL"})));
  EXPECT_FALSE(state().isScanning);
  EXPECT_EQ(state().result->listFor("lowerBand").at(0).symbol(), "NABIL");
  // A band choice asks for nothing.
  notifier().setActiveBand("upperBand");
  EXPECT_EQ(state().active, "upperBand");
  EXPECT_EQ(repo_->scans.size(), 1u);
}

TEST_F(ClassScanNotifierTest, AStaleReplyIsDroppedAfterAQuickSectorChange) {
  // A list without defaults still starts scan 0; the two sector changes below are scans 1 and 2,
  // each sent at once although the one before is unanswered.
  discover("{}");
  answer(0, Outcome<ConsolidationScanResult>::success(rows("lowerBand", {"FIRST"})));
  notifier().setSector("banks");
  notifier().setSector("hydro");
  ASSERT_EQ(repo_->scans.size(), 3u);
  EXPECT_EQ(repo_->scans[1].first.sector, "banks");
  EXPECT_EQ(repo_->scans[2].first.sector, "hydro");
  // The newer reply lands first; the older one arrives later and is dropped.
  answer(2, Outcome<ConsolidationScanResult>::success(rows("lowerBand", {"HYDRO"})));
  answer(1, Outcome<ConsolidationScanResult>::success(rows("lowerBand", {"BANK"})));
  EXPECT_EQ(state().result->listFor("lowerBand").at(0).symbol(), "HYDRO");
  EXPECT_FALSE(state().isScanning);
  // An older failure is dropped too, and a stale reply never clears the running flag.
  notifier().setSector(std::nullopt);
  // Clearing the sector was scan 3 and this is scan 4, so the failure given to scan 3 next is
  // already out of date.
  notifier().setMaxWidthPct(30);
  answer(3, failed<ConsolidationScanResult>("Exception: late"));
  EXPECT_TRUE(state().isScanning);
  EXPECT_FALSE(state().scanError.has_value());
  // Scan 4 comes from the width change yet also carries the cleared sector: each filter change
  // builds on the query before it.
  EXPECT_FALSE(repo_->scans[4].first.sector.has_value());
  // The whole number 30 is sent with a decimal, and the parameter is checked by its position in
  // the list.
  EXPECT_EQ(repo_->scans[4].first.toQueryParameters()[1].second, "30.0");
}

TEST_F(ClassScanNotifierTest, FailuresRefreshAndReset) {
  // A failed list keeps the default query; refresh then repeats the whole load.
  ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
  repo_->discoveries.front()(failed<ConsolidationDiscovery>("Exception: Consolidation down"));
  // The callback above ran in place, so its entry is removed here; otherwise discover() below
  // would answer the old request again instead of the one refresh makes.
  repo_->discoveries.clear();
  // The "Exception: " prefix is cut from the text shown.
  EXPECT_EQ(state().discoveryError, "Consolidation down");
  EXPECT_FALSE(state().isLoadingDiscovery);
  EXPECT_TRUE(repo_->scans.empty());
  notifier().refresh();
  discover(R"({"defaults": {"window": 10}})");
  EXPECT_FALSE(state().discoveryError.has_value());
  // This is index 0 because the failed list started no scan.
  answer(0, Outcome<ConsolidationScanResult>::success(rows("midBand", {"A"})));
  // A failed scan drops the result; the next scan clears the error as it starts.
  notifier().setSort("width");
  answer(1, failed<ConsolidationScanResult>("Please choose a valid sort."));
  EXPECT_FALSE(state().result.has_value());
  EXPECT_EQ(state().scanError, "Please choose a valid sort.");
  notifier().setSector("banks");
  notifier().resetFilters();
  // The reset's own scan is still unanswered, so the error was cleared by starting a scan and not
  // by a good reply.
  EXPECT_FALSE(state().scanError.has_value());
  // Reset returns to the defaults of the list held, hence window 10. That list named no sort, so
  // "score" replaces the "width" chosen above.
  EXPECT_EQ(repo_->scans.back().first.window, 10);
  EXPECT_FALSE(repo_->scans.back().first.sector.has_value());
  EXPECT_EQ(repo_->scans.back().first.sort, "score");
  // Refresh with a list held only scans.
  const std::size_t before = repo_->discoveries.size();
  notifier().refresh();
  EXPECT_EQ(repo_->discoveries.size(), before);
}

using HeldTrend = Held<trend_continuation::TrendRepository, trend_continuation::TrendDiscovery,
                       trend_continuation::TrendQuery, trend_continuation::TrendScanResult>;

// The list request is left unanswered throughout, so reset has no list defaults to return to,
// unlike the consolidation test above.
TEST(TrendNotifierTest, ResetWithoutAListUsesTheBuiltInQueryAndKeepsTheClass) {
  using namespace trend_continuation;
  test::AppFakeClock clock;
  auto repo = std::make_shared<HeldTrend>();
  ProviderContainer container{
      {trendRepositoryProvider.overrideWithValue(std::static_pointer_cast<TrendRepository>(repo))}};
  auto sub = container.listen(trendProvider, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return !repo->discoveries.empty(); }));
  auto& n = container.notifier(trendProvider);
  n.setActiveClass("sideways");
  n.setDate(std::chrono::sys_days{std::chrono::year{2025} / 3 / 5});
  // Two changes but one scan: choosing the class asked for nothing, while the date sent its scan
  // without waiting for the list.
  ASSERT_EQ(repo->scans.size(), 1u);
  EXPECT_EQ(repo->scans[0].first.toQueryParameters()[3],
            (std::pair<std::string, std::string>{"date", "2025-03-05"}));
  n.resetFilters();
  // The chosen date is gone again, as the query equals a newly made one.
  EXPECT_EQ(repo->scans[1].first, TrendQuery{});
  EXPECT_EQ(container.read(trendProvider).active, "sideways");
}

}  // namespace
}  // namespace veltaro
