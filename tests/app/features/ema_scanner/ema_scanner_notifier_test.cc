// The EMA 9/30 scanner's state holder: the joined first load, the sectors it offers, the
// 280 ms sector delay, day changes, failures that keep the reply and an overtaken reply.
#include "app/features/ema_scanner/notifiers/ema_scanner_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "tests/support/fake_clock.h"
#include "tests/support/test_paths.h"

namespace veltaro::ema_scanner {
namespace {

using namespace std::chrono_literals;

// Stores each request with its callback and answers nothing by itself, so a test decides when
// replies arrive and in which order. The base class gets a null client, which these two overrides
// never touch, and the lifetime tokens are ignored.
class HeldEmaRepository : public EmaScannerRepository {
 public:
  HeldEmaRepository() : EmaScannerRepository(nullptr) {}
  struct ScanCall {
    std::optional<Day> date;
    std::optional<std::string> sector;
    std::function<void(Outcome<EmaScannerResponse>)> done;
  };
  // Requests are never removed, so an index is the order of asking, with 0 for the first load. A
  // deque leaves its elements in place on push_back, so a callback that is still running survives
  // a new scan being added.
  std::deque<ScanCall> scans;
  std::deque<std::function<void(std::vector<std::string>)>> sectorLists;
  void scan(std::optional<Day> date, const std::optional<std::string>& sector, LifetimeToken,
            std::function<void(Outcome<EmaScannerResponse>)> done) override {
    scans.push_back({date, sector, std::move(done)});
  }
  void fetchSectors(LifetimeToken, std::function<void(std::vector<std::string>)> done) override {
    sectorLists.push_back(std::move(done));
  }
};

// Builds the reply directly, without the JSON reader, so only symbol and sector are set and the
// counts keep their defaults.
EmaScannerResponse rows(std::vector<std::pair<const char*, const char*>> symbolSector) {
  EmaScannerResponse r;
  for (auto [s, sector] : symbolSector) r.results.push_back({{.symbol = s, .sector = sector}});
  return r;
}

Day day(unsigned d) {
  return std::chrono::sys_days{std::chrono::year{2025} / 3 / d};
}

class EmaScannerNotifierTest : public ::testing::Test {
 protected:
  // Listening builds the notifier and thereby starts the first load; tests that never read the
  // state beforehand rely on this.
  void SetUp() override {
    sub_ = container_.listen(emaScannerProvider, [](const auto&) {});
  }
  const EmaScannerState& state() { return container_.read(emaScannerProvider); }
  EmaScannerNotifier& notifier() { return container_.notifier(emaScannerProvider); }
  void answer(std::size_t i, EmaScannerResponse r) {
    repo_->scans[i].done(Outcome<EmaScannerResponse>::success(std::move(r)));
  }
  void fail(std::size_t i, const char* text) {
    repo_->scans[i].done(
        Outcome<EmaScannerResponse>::failure(std::make_exception_ptr(EmaScannerException(text))));
  }
  // The first load with a reply and a sector list.
  void start(std::vector<std::string> listed = {}) {
    ASSERT_TRUE(test::pumpUntil([&] { return !repo_->scans.empty(); }));
    // This uses up scan 0, so the scans a test causes after start() begin at index 1. Both answers
    // are needed before the load ends.
    answer(0, rows({{"A", "Finance"}}));
    repo_->sectorLists.front()(std::move(listed));
    ASSERT_TRUE(state().response);
  }

  // Members are destroyed in reverse order: the subscription goes first, then the container, while
  // the repository and the clock still exist.
  test::AppFakeClock clock_;
  std::shared_ptr<HeldEmaRepository> repo_ = std::make_shared<HeldEmaRepository>();
  ProviderContainer container_{{emaScannerRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<EmaScannerRepository>(repo_))}};
  ProviderSubscription sub_;
};

TEST_F(EmaScannerNotifierTest, TheFirstLoadWaitsForTheScanAndTheSectorList) {
  EXPECT_TRUE(state().isLoading);
  ASSERT_TRUE(test::pumpUntil([&] { return !repo_->scans.empty(); }));
  ASSERT_EQ(repo_->sectorLists.size(), 1u);
  answer(0, rows({{"B", "Hydro"}, {"A", "Finance"}, {"C", ""}}));
  EXPECT_TRUE(state().isLoading);  // the sector list has not answered
  repo_->sectorLists.front()({});
  EXPECT_FALSE(state().isLoading);
  // The list came back empty, so the sectors are taken from the rows: sorted, and without C's
  // blank one.
  EXPECT_EQ(state().sectors, (std::vector<std::string>{"Finance", "Hydro"}));
  notifier().setFilter(EmaSignalFilter::sell);
  EXPECT_EQ(repo_->scans.size(), 1u);  // a filter never asks the backend
  EXPECT_TRUE(state().visibleRows().empty());
}

TEST_F(EmaScannerNotifierTest, AFailedFirstLoadShowsItsText) {
  ASSERT_TRUE(test::pumpUntil([&] { return !repo_->scans.empty(); }));
  // The sector list answers well and first, so the error below can only come from the scan.
  repo_->sectorLists.front()({"Banking"});
  fail(0, "Exception: EMA Scanner could not load right now (404).");
  EXPECT_FALSE(state().isLoading);
  // The leading "Exception: " is stripped before the text reaches the state.
  EXPECT_EQ(state().error, "EMA Scanner could not load right now (404).");
  EXPECT_FALSE(state().response);
}

TEST_F(EmaScannerNotifierTest, SectorTapsAreGatheredAndTheSelectedOneClears) {
  start({"Banking", "Finance"});
  // Each tap restarts the wait. The taps fall at 0, 100 and 200 ms, so the scan is due at 480 ms:
  // at 479 there is still only the first load's. The last tap selects Banking and does not clear
  // it, because Finance is the selected sector by then.
  notifier().setSector("Banking");
  clock_->advance(100ms);
  notifier().setSector("Finance");
  clock_->advance(100ms);
  notifier().setSector("Banking");
  clock_->advance(279ms);
  EXPECT_EQ(repo_->scans.size(), 1u);
  clock_->advance(1ms);
  ASSERT_EQ(repo_->scans.size(), 2u);
  EXPECT_EQ(repo_->scans[1].sector, "Banking");
  EXPECT_TRUE(state().isRescanning);
  // The reply has Banking rows only; taking the sectors from it would shrink the choice to one.
  answer(1, rows({{"NABIL", "Banking"}}));
  EXPECT_FALSE(state().isRescanning);
  EXPECT_EQ(state().sectors.size(), 2u);  // the listed sectors stay
  notifier().setSector("Banking");        // again: all sectors
  EXPECT_FALSE(state().sector);
  // Clearing the sector waits out the same delay as choosing one.
  clock_->advance(280ms);
  ASSERT_EQ(repo_->scans.size(), 3u);
  EXPECT_FALSE(repo_->scans[2].sector);
}

TEST_F(EmaScannerNotifierTest, DayChangesScanAtOnceAndFailuresKeepTheReply) {
  start();
  // This leaves a sector scan waiting, which the day change must take over: one request carries
  // both the day and Finance.
  notifier().setSector("Finance");
  notifier().setDate(day(5));
  ASSERT_EQ(repo_->scans.size(), 2u);  // at once, and the sector's timer is cancelled
  EXPECT_EQ(repo_->scans[1].date, day(5));
  EXPECT_EQ(repo_->scans[1].sector, "Finance");
  // Well past 280 ms, so a timer left running would have sent a second scan by now.
  clock_->advance(1s);
  EXPECT_EQ(repo_->scans.size(), 2u);
  // The same day again asks nothing, even though its scan is still unanswered.
  notifier().setDate(day(5));
  EXPECT_EQ(repo_->scans.size(), 2u);
  fail(1, "Scan parameters were missing.");
  EXPECT_EQ(state().error, "Scan parameters were missing.");
  // The rows of the first load stay on view beside the error.
  EXPECT_EQ(state().response->results.at(0).symbol, "A");
  notifier().setDate(std::nullopt);
  EXPECT_FALSE(state().error);  // cleared when the next scan starts
  ASSERT_EQ(repo_->scans.size(), 3u);
  EXPECT_FALSE(repo_->scans[2].date);
}

TEST_F(EmaScannerNotifierTest, ADayWithoutAReplyRunsAFullLoad) {
  ASSERT_TRUE(test::pumpUntil([&] { return !repo_->scans.empty(); }));
  // The first scan is unanswered, so there is no reply to keep and the sector list is asked for
  // again along with the scan.
  notifier().setDate(day(3));
  EXPECT_EQ(repo_->sectorLists.size(), 2u);
  ASSERT_EQ(repo_->scans.size(), 2u);
  EXPECT_EQ(repo_->scans[1].date, day(3));
}

TEST_F(EmaScannerNotifierTest, OnlyTheNewestScanLands) {
  start();
  notifier().setDate(day(3));
  notifier().setDate(day(4));
  ASSERT_EQ(repo_->scans.size(), 3u);
  // Scan 2, for the 4th, answers before scan 1, for the 3rd; the late reply must change neither
  // the rows nor the day.
  answer(2, rows({{"NEW", ""}}));
  answer(1, rows({{"OLD", ""}}));
  EXPECT_EQ(state().response->results.at(0).symbol, "NEW");
  EXPECT_EQ(state().date, day(4));
  EXPECT_FALSE(state().isRescanning);
  // A late failure of an overtaken scan leaves no error either.
  notifier().setDate(day(5));
  notifier().setDate(day(6));
  // Index 4 is the scan for the 6th and index 3 the overtaken one for the 5th.
  answer(4, rows({{"SIX", ""}}));
  fail(3, "EMA Scanner could not load right now (500).");
  EXPECT_FALSE(state().error);
  EXPECT_EQ(state().response->results.at(0).symbol, "SIX");
}

}  // namespace
}  // namespace veltaro::ema_scanner
