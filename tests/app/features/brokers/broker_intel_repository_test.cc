// The broker-intelligence reader against a local server: paging by the server's page numbers, the
// 50-request cap, the 100 ms spacing and the one retry after a 429 on a manual clock, and the
// failure sentences.
#include "app/features/brokers/repositories/broker_intel_repository.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "app/core/network/id_token_source.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/local_http_server.h"
#include "tests/support/manual_timers.h"

namespace veltaro {
namespace {

// Runs the reader against a local HTTP server whose answers each test scripts. The route handler
// takes the next status from statuses_, asks reply_ for the body of the requested page and logs
// the query in queries_. The reader waits on manual timers, so run() has to fire them for a fetch
// to move past a pause, and the tests read the requested delays instead of spending the time.
class BrokerIntelRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get(R"(/api/broker-intel/([a-z-]+))",
                         [this](const httplib::Request& req, httplib::Response& res) {
                           // The server handles requests away from the test's own thread, hence
                           // the lock around the shared log and status list.
                           std::lock_guard<std::mutex> lock(mutex_);
                           std::string q;
                           // The parameters come from a map ordered by key, so the logged text is
                           // alphabetical whatever order the reader sent them in. The expected
                           // strings below rely on that.
                           for (const auto& [k, v] : req.params) q += k + "=" + v + ";";
                           queries_.push_back(q);
                           // Each request must carry a numeric page, since std::stoi throws on an
                           // empty text.
                           const int page = std::stoi(req.get_param_value("page"));
                           // Each request uses up one scripted status. Once the list is empty the
                           // answer is 200, so a test lists just the failures it needs.
                           const int status = statuses_.empty() ? 200 : statuses_.front();
                           if (!statuses_.empty()) statuses_.erase(statuses_.begin());
                           res.status = status;
                           if (status != 200) {
                             res.set_content("{}", "application/json");
                             return;
                           }
                           nlohmann::json body = reply_(page);
                           res.set_content(body.dump(), "application/json");
                         });
    server_.start();
    repo_ = std::make_shared<BrokerIntelApiRepository>(
        std::make_shared<VeltaroApiClient>(ApiClientSettings{.baseUrl = server_.url("")},
                                           signedOutTokenSource()),
        timers_);
  }
  void TearDown() override { server_.stop(); }

  // Runs a fetch, firing the manual timers whenever the fetch waits on them.
  template <typename T>
  Outcome<T> run(const std::function<void(std::function<void(Outcome<T>)>)>& start) {
    std::optional<Outcome<T>> out;
    start([&](Outcome<T> r) { out.emplace(std::move(r)); });
    while (!out) {
      if (!test::pumpUntil([&] { return out.has_value() || !timers_->timers.empty(); }, 30000))
        break;
      timers_->fireAll();
    }
    // A fetch that neither answers nor sets a timer in time becomes a failure, so the test reports
    // it instead of looping for ever.
    if (!out) return Outcome<T>::failure(std::make_exception_ptr(std::runtime_error("no answer")));
    return std::move(*out);
  }
  Outcome<BrokerIntelApiRepository::Accumulators> accumulators(
      std::optional<std::string> sector = std::nullopt) {
    return run<BrokerIntelApiRepository::Accumulators>([&](auto done) {
      repo_->fetchAggressiveAccumulators(sector, AccDistTimeframe::oneWeek, done);
    });
  }
  // The default share of 12 puts each row in a tier without a wire name. With a share below 5 the
  // accumulator reader would leave the rows out and the counts would be wrong.
  static nlohmann::json rows(int n, double pct = 12) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < n; ++i)
      list.push_back({{"symbol", "S" + std::to_string(i)}, {"pctShare", pct}});
    return list;
  }

  test::LocalHttpServer server_;
  std::mutex mutex_;
  std::vector<std::string> queries_;
  std::vector<int> statuses_;
  // The default body has no pagination, which the reader takes as a single page.
  std::function<nlohmann::json(int)> reply_ = [](int) {
    return nlohmann::json{{"content", rows(2)}};
  };
  std::shared_ptr<test::ManualTimers> timers_ = std::make_shared<test::ManualTimers>();
  std::shared_ptr<BrokerIntelApiRepository> repo_;
};

TEST_F(BrokerIntelRepositoryTest, PagesFollowTheServersNumbersUpToFiftyRequests) {
  // No pagination: one page. The sector and duration go out; an empty sector is not sent.
  auto one = accumulators("hydropower");
  ASSERT_TRUE(one.ok()) << describeError(one.error());
  EXPECT_EQ(one.value().rows.size(), 2u);
  EXPECT_EQ(queries_,
            (std::vector<std::string>{"duration=1W;page=1;sector=hydropower;size=2000;"}));
  queries_.clear();
  ASSERT_TRUE(accumulators("").ok());
  EXPECT_EQ(queries_.back(), "duration=1W;page=1;size=2000;");

  // Page 1 of 3 leads to pages 2 and 3, 100 ms apart; the first date range stays.
  queries_.clear();
  timers_->delays.clear();
  reply_ = [](int page) {
    return nlohmann::json{{"content", rows(1)},
                          {"dateRange", page == 1 ? "2025-03-01 to 2025-03-05" : "later"},
                          {"pagination", {{"currentPage", page}, {"totalPages", 3}}}};
  };
  auto three = accumulators();
  ASSERT_TRUE(three.ok());
  EXPECT_EQ(three.value().rows.size(), 3u);
  EXPECT_EQ(three.value().dateRange, "2025-03-01 to 2025-03-05");
  // Three requests have two pauses: the wait lies between pages, with none before the first.
  EXPECT_EQ(queries_.size(), 3u);
  EXPECT_EQ(timers_->delays, (std::vector<long long>{100, 100}));

  // The server's page number wins: page 1 answered as 3 of 5 asks for 4 next.
  queries_.clear();
  reply_ = [](int page) {
    return nlohmann::json{
        {"content", rows(1)},
        {"pagination", {{"currentPage", page == 1 ? 3 : page}, {"totalPages", 5}}}};
  };
  ASSERT_TRUE(accumulators().ok());
  // The next page is the reported current page plus one, 3 + 1 = 4, not the requested page plus
  // one. Page 4 then leads to 5, where the fetch ends.
  EXPECT_EQ(queries_[1], "duration=1W;page=4;size=2000;");

  // A server that always says "1 of 2" is asked 50 times, no more; an empty page ends it.
  queries_.clear();
  reply_ = [](int) {
    return nlohmann::json{{"content", rows(1)},
                          {"pagination", {{"currentPage", 1}, {"totalPages", 2}}}};
  };
  ASSERT_TRUE(accumulators().ok());
  // The reported page stays below the total on each answer, so nothing but the request cap ends
  // this fetch. Reaching the cap still counts as success and keeps the rows read so far.
  EXPECT_EQ(queries_.size(), 50u);
  queries_.clear();
  reply_ = [](int page) {
    return nlohmann::json{{"content", page == 1 ? rows(1) : nlohmann::json::array()},
                          {"pagination", {{"currentPage", page}, {"totalPages", 9}}}};
  };
  ASSERT_TRUE(accumulators().ok());
  // Page 2 comes back empty and stops the paging although the server claims nine pages.
  EXPECT_EQ(queries_.size(), 2u);

  // Rows without a tier and elements that are not objects are left out.
  reply_ = [](int) {
    return nlohmann::json{{"content", {{{"pctShare", 4.9}}, 7, {{"pctShare", 30}}}}};
  };
  // Of the three elements 4.9 % is too small for a tier and 7 is not an object, which leaves the
  // 30 % row.
  EXPECT_EQ(accumulators().value().rows.size(), 1u);
}

TEST_F(BrokerIntelRepositoryTest, RetriesOnceAfterA429AndSaysWhatFailed) {
  statuses_ = {429, 200};
  timers_->delays.clear();
  auto retried = accumulators();
  ASSERT_TRUE(retried.ok());
  // The single recorded delay is the wait before the retry. It is longer than the 100 ms between
  // pages.
  EXPECT_EQ(timers_->delays, (std::vector<long long>{1000}));

  // Each list is just long enough to show when the reader gives up. One more request would find
  // the list empty and get a 200, so the second 429, the 404 and the 503 are each final.
  const struct {
    std::vector<int> statuses;
    const char* message;
  } cases[] = {{{429, 429}, "Failed to load (status=429)."},
               {{404}, "Failed to load (status=404)."},
               {{503}, kBrokerIntelPreparing}};
  for (const auto& c : cases) {
    statuses_ = c.statuses;
    auto r = accumulators();
    ASSERT_FALSE(r.ok()) << c.message;
    EXPECT_EQ(describeError(r.error()), c.message);
  }
  // A body that is not an object.
  reply_ = [](int) { return nlohmann::json::array(); };
  // The status in the sentence is the real one, so a 200 with an unusable body reads as a failure
  // with status 200.
  EXPECT_EQ(describeError(accumulators().error()), "Failed to load (status=200).");
  // Malformed bodies are not mapped.
  reply_ = [](int) { return nlohmann::json{{"content", {{"a", 1}}}}; };
  auto malformed = accumulators();
  ASSERT_FALSE(malformed.ok());
  // The original exception reaches the caller with its type intact, unlike the cases above, which
  // are checked by their sentence.
  EXPECT_THROW(std::rethrow_exception(malformed.error()), std::invalid_argument);
}

TEST_F(BrokerIntelRepositoryTest, QueriesOfTheOtherListsAndTheDateRange) {
  reply_ = [](int) {
    return nlohmann::json{{"content", rows(1)}, {"dateRange", "2025-03-05 to 2025-03-05"}};
  };
  auto range = run<BrokerIntelApiRepository::DateRange>([&](auto done) {
    repo_->fetchDistributionLeadersDateRange(std::nullopt, AccDistTimeframe::oneDay, done);
  });
  ASSERT_TRUE(range.ok());
  EXPECT_EQ(range.value(), "2025-03-05 to 2025-03-05");
  // The date range comes with any page of rows, so one request for a single row is enough. The
  // absent sector adds no parameter.
  EXPECT_EQ(queries_.back(), "duration=1D;page=1;size=1;");
  ASSERT_TRUE(run<std::vector<AggressiveHolding>>([&](auto done) {
                repo_->fetchAggressiveHolding(intel::HoldingSort::pbvLow, HoldingThreshold::sevenLakh,
                                              done);
              }).ok());
  // The sort and the threshold go out in wire form, 700000 for seven lakh. The caller passes no
  // duration, so 1Y comes from the reader.
  EXPECT_EQ(queries_.back(), "duration=1Y;page=1;size=500;sort=pbv_low;threshold=700000;");
  ASSERT_TRUE(run<std::vector<MatchingPair>>([&](auto done) {
                repo_->fetchMatchingPairs("", matchingBandApiThreshold(MatchingBand::mid), done);
              }).ok());
  // The empty first argument is not sent. The threshold is the band's server value, 10000 for mid,
  // and the tolerance is the reader's own.
  EXPECT_EQ(queries_.back(), "duration=1D;page=1;size=200;threshold=10000;tolerance=0.1;");
}

}  // namespace
}  // namespace veltaro
