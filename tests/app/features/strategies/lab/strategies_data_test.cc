// The strategy lab's data: the plans' keys, the lenient readers, which list a plan's picks come
// from, the alpha buckets, the backend's failures as sentences, the breadth fallback, and the
// states: only the newest load lands, a failure keeps what was loaded, and a failure that is not
// the lab's own shows the safe sentence.
#include <gtest/gtest.h>

#include <deque>
#include <mutex>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/features/strategies/lab/notifiers/strategies_notifier.h"
#include "app/features/strategies/lab/repositories/strategies_repository.h"
#include "app/features/strategies/lab/utils/strategy_row_spec.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Keeps the order of the rows, so comparing the result checks both which list was read and how
// lists were joined.
std::vector<std::string> rowSymbols(const std::vector<StrategyRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.symbol);
  return out;
}

TEST(StrategiesModelsTest, KindsFromKeys) {
  // Keys are trimmed and compared without regard to case.
  EXPECT_EQ(strategyKindFromKey("  Low-VOL "), StrategyKind::lowVol);
  // The key has a hyphen, so the enumerator's spelling is unknown here. An unknown or empty key
  // falls back to alpha instead of failing.
  EXPECT_EQ(strategyKindFromKey("lowVol"), StrategyKind::alpha);
  EXPECT_EQ(strategyKindFromKey(""), StrategyKind::alpha);
  // Besides the round trip, this shows that no two kinds share a key: one of them would come back
  // as the other.
  for (StrategyKind k : kStrategyKinds) EXPECT_EQ(strategyKindFromKey(strategyKindInfo(k).key), k);
  EXPECT_TRUE(strategyKindInfo(StrategyKind::supportBounce).restsWhenWeak);
  EXPECT_FALSE(strategyKindInfo(StrategyKind::bookClosure).restsWhenWeak);
}

TEST(StrategiesModelsTest, LenientReaders) {
  // Numbers may come as numbers or as text. The whole reader rounds halves away from zero, so 12.5
  // gives 13 and -2.5 gives -3. Words, booleans and null give no value rather than 0.
  const struct {
    json value;
    std::optional<std::int64_t> whole;
    std::optional<double> number;
  } cases[] = {
      {3.6, 4, 3.6}, {-2.5, -3, -2.5},  {"12.5", 13, 12.5}, {"7", 7, 7},
      {7, 7, 7},     {"seven", {}, {}}, {true, {}, {}},     {nullptr, {}, {}},
  };
  for (const auto& c : cases) {
    // The readers take an object and a key, so each value is wrapped under "v" first.
    const json o{{"v", c.value}};
    EXPECT_EQ(strategy_json::whole(o, "v"), c.whole) << c.value;
    EXPECT_EQ(strategy_json::number(o, "v"), c.number) << c.value;
  }
  // Goes through the same leniency for a whole row: the symbol is trimmed and put in capitals, the
  // rank 3.6 rounds to 4, and the price is read from text.
  const StrategyRow row = StrategyRow::fromJson(
      {{"symbol", " nabil "}, {"volRank", 3.6}, {"ltp", "512.5"}, {"cashDividendPct", 5}});
  EXPECT_EQ(row.symbol, "NABIL");
  EXPECT_EQ(row.volRank, 4);
  EXPECT_EQ(row.ltp, 512.5);
  EXPECT_EQ(row.cashPct, 5);
  // A null cashPct counts as missing, so the second key is read; a real value under the first key
  // wins, as the next line shows.
  EXPECT_EQ(StrategyRow::fromJson({{"cashPct", nullptr}, {"cashDividendPct", 2}}).cashPct, 2);
  EXPECT_EQ(StrategyRow::fromJson({{"cashPct", 1}, {"cashDividendPct", 2}}).cashPct, 1);
}

TEST(StrategiesModelsTest, AlphaSlotsAndBuckets) {
  // A slot's own mark decides, in lower case. Without one, a dividend or a book closure date makes
  // it an event, and anything else is core. A null dividend is the same as none.
  const struct {
    json slot;
    std::string bucket;
  } slots[] = {{{{"slot", "CORE"}}, "core"},
               {{{"totalDividendPct", 10}}, "event"},
               {{{"bookClosureDate", "2026-12-31"}}, "event"},
               {{{"totalDividendPct", nullptr}}, "core"},
               {json::object(), "core"}};
  for (const auto& s : slots) EXPECT_EQ(AlphaSlot::fromJson(s.slot).slot, s.bucket) << s.slot;

  // Only the combined book: one core and one unmarked slot with a book closure.
  const auto fromBook = AlphaResponse::fromJson(
      {{"book", json::array({json{{"symbol", "core1"}, {"slot", "core"}},
                             json{{"symbol", "EVT"}, {"bookClosureDate", "2026-12-31"}},
                             json{{"slot", "core"}}, 7})}});
  // Four entries go in and two come out: the one without a symbol and the bare 7 are dropped
  // without failing the rest.
  ASSERT_EQ(fromBook.holdings().size(), 2u);
  // Events are listed before core holdings, although the book has them the other way round.
  EXPECT_EQ(fromBook.holdings()[0].symbol, "EVT");
  EXPECT_EQ(fromBook.holdings()[1].symbol, "CORE1");
  EXPECT_FALSE(fromBook.isAllCash());

  // A core list of slots without symbols: no core holdings, and the book is not read.
  const auto emptyCore =
      AlphaResponse::fromJson({{"core", json::array({json{{"slot", "core"}}})},
                               {"book", json::array({json{{"symbol", "X"}, {"slot", "core"}}})},
                               {"cashPct", 10}});
  EXPECT_TRUE(emptyCore.core.empty());
  // A plan without holdings is all cash, even when the backend's cash share says 0.
  EXPECT_TRUE(AlphaResponse::fromJson({{"cashPct", 0}}).isAllCash());

  EXPECT_TRUE(BreadthResponse::fromJson({{"state", "RISK-ON"}}).isRiskOn());
  // A missing state reads as the cautious one.
  EXPECT_EQ(BreadthResponse::fromJson(json::object()).state, "risk-off");
}

TEST(StrategiesModelsTest, ResultRowsPerKind) {
  // Fills the lists with a different symbol each, so the symbols in a result tell which list it
  // came from. The holdings are empty, and the only setup has a blank symbol.
  const json lists{{"holdings", json::array()},
                   {"setups", json::array({json{{"symbol", ""}}})},
                   {"rows", json::array({json{{"symbol", "ROW"}}})},
                   {"exitNow", json::array({json{{"symbol", "EX"}}})},
                   {"entryWindow", json::array({json{{"symbol", "EN"}}})},
                   {"upcoming", json::array({json{{"symbol", "UP"}}})},
                   {"candidates", json::array({json{{"symbol", "C"}}})}};
  // An ordinary plan takes its picks from one list, the first in its order that yields rows. Book
  // closure joins three: exits first, then entries, then upcoming ones.
  const struct {
    StrategyKind kind;
    std::vector<std::string> rows;
  } cases[] = {
      {StrategyKind::lowVol, {"EN"}},  // entryWindow comes before rows
      {StrategyKind::bookClosure, {"EX", "EN", "UP"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rowSymbols(StrategyResult::fromJson(c.kind, lists).rows), c.rows);
  EXPECT_EQ(rowSymbols(StrategyResult::fromJson(StrategyKind::lowVol, lists).candidates),
            std::vector<std::string>{"C"});
  // An empty list is passed over for the next one. This differs from the alpha plan, where a core
  // list that is present keeps the book from being read.
  EXPECT_EQ(rowSymbols(StrategyResult::fromJson(StrategyKind::lowVol,
                                                {{"holdings", json::array()},
                                                 {"rows", json::array({json{{"symbol", "R"}}})}})
                           .rows),
            std::vector<std::string>{"R"});

  // Resting takes a kind that rests, no rows and a note. The two checks after the first each take
  // one of these away: lowVol does not rest, and the last result has no note.
  const json resting{{"setups", json::array()}, {"note", "Market is weak"}};
  EXPECT_TRUE(StrategyResult::fromJson(StrategyKind::trendPullback, resting).isResting);
  EXPECT_FALSE(StrategyResult::fromJson(StrategyKind::lowVol, resting).isResting);
  EXPECT_FALSE(
      StrategyResult::fromJson(StrategyKind::trendPullback, {{"setups", json::array()}}).isResting);
  EXPECT_TRUE(StrategyResult::fromJson(StrategyKind::lowVol, {{"signal", "CASH"}}).isCash());
}

// Builds the row through the JSON reader, so these tests cover the reader's defaults together with
// the spec.
StrategyRowSpec specOf(StrategyKind kind, json row) {
  return StrategyRowSpec::of(kind, StrategyRow::fromJson(row));
}

TEST(StrategyRowSpecTest, BookClosureActionsAndDeadlines) {
  // Selling wins from either side: an exit phase overrides the action "buy", and the action "sell"
  // overrides an entry or upcoming phase. Only without both does the phase choose between watching
  // and buying.
  const struct {
    json row;
    std::string action;
  } actions[] = {{{{"phase", "Exit window"}, {"action", "buy"}}, "Sell now"},
                 {{{"phase", "entry"}, {"action", "SELL"}}, "Sell now"},
                 {{{"phase", "upcoming"}, {"action", "sell"}}, "Sell now"},
                 {{{"phase", "upcoming"}}, "Watch"},
                 {{{"phase", "entry"}}, "Buy and hold"}};
  for (const auto& a : actions)
    EXPECT_EQ(specOf(StrategyKind::bookClosure, a.row).action.label, a.action) << a.row;

  // One day must give the singular "1 day" in the note and the short "In 1d" in the stats.
  const auto oneDay =
      specOf(StrategyKind::bookClosure, {{"daysToBookClose", 1}, {"totalDividendPct", 12}});
  EXPECT_EQ(oneDay.tradeNote,
            "Buy now and hold for the 12% dividend. Then sell before the deadline in about 1 day. "
            "Never hold past the ex-date.");
  EXPECT_EQ(oneDay.stats, (std::vector<RowStat>{{"Dividend", "12%"}, {"Deadline", "In 1d"}}));
  const auto today = specOf(StrategyKind::bookClosure, {{"daysToBookClose", 0}});
  // Day 0 is a real deadline, not a missing one: the stat says "Today" while the note still counts
  // "0 days". The dividend stat is left out, as the row has none.
  EXPECT_EQ(today.stats, (std::vector<RowStat>{{"Deadline", "Today"}}));
  EXPECT_NE(today.tradeNote.find("in about 0 days."), std::string::npos);
  const auto undated = specOf(StrategyKind::bookClosure, json::object());
  EXPECT_TRUE(undated.stats.empty());
  // Without a number of days the note must drop the whole phrase, not fill in a zero.
  EXPECT_EQ(undated.tradeNote.find(" in about "), std::string::npos);
}

TEST(StrategyRowSpecTest, PicturesNotesAndLines) {
  // The distance loses its sign and is rounded to one decimal with a trailing zero cut: -2.04
  // becomes "2%". A flat slope is written "+0%" but does not count as rising.
  const auto dip =
      specOf(StrategyKind::trendPullback, {{"distanceToMaPct", -2.04}, {"maSlope20dPct", 0}});
  EXPECT_EQ(dip.stats, (std::vector<RowStat>{{"From line", "2%"}, {"Line trend", "+0%"}}));
  EXPECT_NE(dip.tradeNote.find("about 2% away"), std::string::npos);
  // std::get throws if the picture is of another type, so this line checks the type as well as the
  // flag.
  EXPECT_FALSE(std::get<TrendlineProximity>(*dip.visual).rising);
  EXPECT_EQ(dip.chartKind, FeatureChartKind::emaSma);
  EXPECT_FALSE(dip.overlay);

  // Only the yield rank is given, yet all three bars are built: the yield bar is the third, and a
  // missing rank gives strength 0.
  const auto bars = specOf(StrategyKind::conservative, {{"yieldRank", 7}});
  const auto& factors = std::get<FactorBars>(*bars.visual).factors;
  ASSERT_EQ(factors.size(), 3u);
  // The checked strengths fit 1 - rank / 70: rank 7 gives 0.9, rank 1 about 0.986 and rank 70
  // gives 0.
  EXPECT_DOUBLE_EQ(factors[2].strength, 0.9);
  EXPECT_EQ(factors[0].strength, 0);
  // Without a rank there is no picture at all, rather than three empty bars, but the note stays.
  EXPECT_FALSE(specOf(StrategyKind::conservative, json::object()).visual);
  EXPECT_FALSE(specOf(StrategyKind::conservative, json::object()).tradeNote.empty());
  EXPECT_EQ(strategyFactorStrength(70), 0);
  EXPECT_NEAR(strategyFactorStrength(1), 0.986, 1e-3);

  // Support and stop alone are enough for the chart's lines but not for the price ladder.
  const auto stopOnly = specOf(StrategyKind::supportBounce, {{"support", 100}, {"stop", 97}});
  EXPECT_FALSE(stopOnly.visual);
  ASSERT_EQ(stopOnly.overlay->lines.size(), 2u);
  EXPECT_EQ(stopOnly.overlay->lines[1].label, "Stop");
  EXPECT_TRUE(stopOnly.overlay->lines[1].dashed);
  // rfind from position 0 can match only at the start, so 0 means that the note begins with these
  // words.
  EXPECT_EQ(stopOnly.tradeNote.rfind("A stock bouncing", 0), 0u);
  const auto untouched = specOf(StrategyKind::supportBounce,
                                {{"ltp", 105}, {"stop", 97}, {"target", 121}, {"rewardRisk", 2}});
  // The row says nothing about how often the support held, so the note uses a phrase without a
  // number.
  EXPECT_NE(untouched.tradeNote.find("held several times"), std::string::npos);
  // The ratio keeps its decimal, unlike the percentages, where a trailing zero is cut.
  EXPECT_EQ(untouched.stats, (std::vector<RowStat>{{"Reward:Risk", "2.0x"}}));
  EXPECT_TRUE(std::holds_alternative<PriceLadder>(*untouched.visual));

  // For an alpha row the spec ignores the phase and the yearly swing: an exit phase still gives
  // "Hold", with no stats and no note.
  const auto alpha = specOf(StrategyKind::alpha, {{"annVolPct", 10}, {"phase", "exit"}});
  EXPECT_EQ(alpha.action.label, "Hold");
  EXPECT_TRUE(alpha.stats.empty());
  EXPECT_TRUE(alpha.tradeNote.empty());
  const auto calm =
      specOf(StrategyKind::lowVol, {{"annVolPct", 12.34}, {"avgTurnover20", 2500000}});
  EXPECT_EQ(calm.stats[0], (RowStat{"Yearly swing", "12.3%"}));
  // The meter keeps the exact 12.34; only the text is rounded to 12.3.
  EXPECT_EQ(std::get<CalmnessMeter>(*calm.visual).value, 12.34);
}

// Gets the message by throwing the stored exception again. The pointer must not be null, and an
// exception not derived from std::exception passes through to the caller.
std::string textOf(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  }
}

class StrategiesRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One route answers each GET under /api/ with the current status and body, so a test picks the
    // reply and not the path.
    server_.routes().Get(R"(/api/.*)", [this](const httplib::Request&, httplib::Response& res) {
      // The handler runs on the server's thread while reply() writes from the test's, so both take
      // the lock around the status and the body.
      std::lock_guard lock(mutex_);
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    server_.start();
    ApiClientSettings settings;
    settings.baseUrl = server_.url("");
    repo_ = std::make_unique<StrategiesRepository>(
        std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource()));
  }
  // Call this before the fetch; the values stay in place for later requests until the next call.
  void reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  // Reduces a fetch to one string: "ok", the failure's sentence, or "(none)" if no answer came in
  // time.
  std::string strategy(StrategyKind kind) {
    std::optional<std::string> out;
    repo_->fetchStrategy(kind, owner_.token(),
                         [&](auto r) { out = r.ok() ? "ok" : textOf(r.error()); });
    // The answer arrives later, so the loop is pumped until the callback has filled in the result.
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
    return out.value_or("(none)");
  }
  std::optional<BreadthResponse> breadth() {
    std::optional<BreadthResponse> out;
    repo_->fetchBreadth(owner_.token(), [&](BreadthResponse b) { out = std::move(b); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
    return out;
  }

  test::LocalHttpServer server_;
  std::mutex mutex_;
  int status_ = 200;
  std::string body_ = "{}";
  std::unique_ptr<StrategiesRepository> repo_;
  // Declared last and so destroyed first: the lifetime behind the tokens ends before the
  // repository does.
  Lifetime owner_;
};

TEST_F(StrategiesRepositoryTest, FailuresBecomeSentences) {
  // A known error code picks the sentence, whether it comes under "error" or, with spaces around
  // it, under "message". Without a code the status is put into a general sentence. A 200 is still
  // a failure if its body is not an object.
  const struct {
    int status;
    std::string body;
    std::string sentence;
  } cases[] = {
      {404, R"({"error":"not_found"})", "This strategy isn\u2019t available right now."},
      {400, R"({"message":" invalid_params "})", "One of the strategy parameters is invalid."},
      {404, "", "Strategies could not load right now (404)."},
      {200, "[1]", "This strategy returned an unexpected response."},
      {200, R"({"holdings":[]})", "ok"},
  };
  for (const auto& c : cases) {
    reply(c.status, c.body);
    EXPECT_EQ(strategy(StrategyKind::lowVol), c.sentence) << c.status << " " << c.body;
  }
}

TEST_F(StrategiesRepositoryTest, AFailedBreadthIsTheRiskOffFallback) {
  // The body claims a strong market, so the risk-off state and the 0 below show that the body of a
  // failed reply is not used.
  reply(500, R"({"state":"risk-on","pctAbove":70})");
  const auto failed = breadth();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->state, "risk-off");
  EXPECT_FALSE(failed->isRiskOn());
  EXPECT_EQ(failed->pctAbove, 0);
  reply(200, R"({"state":"risk-on","pctAbove":"61.5","series":[{"pctAbove":60},3]})");
  const auto ok = breadth();
  EXPECT_TRUE(ok->isRiskOn());
  EXPECT_EQ(ok->pctAbove, 61.5);
  // The bare 3 in the series is dropped; only the entry that is an object counts.
  EXPECT_EQ(ok->series.size(), 1u);
}

// Answers nothing by itself: it stores each callback, and the test calls them when and in the
// order it wants. Entries are not removed, so an index is the number of the request, counted from
// 0.
class HeldStrategiesRepository : public StrategiesRepository {
 public:
  HeldStrategiesRepository() : StrategiesRepository(nullptr) {}
  std::deque<std::function<void(Outcome<AlphaResponse>)>> alphas;
  std::deque<std::function<void(BreadthResponse)>> breadths;
  // Adding to the end of a deque leaves references to its elements valid, so a stored callback may
  // start another fetch while it runs.
  std::deque<std::function<void(Outcome<StrategyResult>)>> results;
  void fetchAlpha(LifetimeToken, std::function<void(Outcome<AlphaResponse>)> done) override {
    alphas.push_back(std::move(done));
  }
  void fetchStrategy(StrategyKind, LifetimeToken,
                     std::function<void(Outcome<StrategyResult>)> done) override {
    results.push_back(std::move(done));
  }
  void fetchBreadth(LifetimeToken, std::function<void(BreadthResponse)> done) override {
    breadths.push_back(std::move(done));
  }
};

StrategyResult resultOf(const char* symbol) {
  return StrategyResult::fromJson(StrategyKind::lowVol,
                                  {{"holdings", json::array({json{{"symbol", symbol}}})}});
}

class StrategiesNotifierTest : public ::testing::Test {
 protected:
  // Must stay above the container, whose initializer uses it: members are built in the order of
  // their declaration.
  std::shared_ptr<HeldStrategiesRepository> repo_ = std::make_shared<HeldStrategiesRepository>();
  ProviderContainer container_{{strategiesRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<StrategiesRepository>(repo_))}};
};

TEST_F(StrategiesNotifierTest, OnlyTheNewestLoadLandsAndAFailureKeepsTheRows) {
  auto sub = container_.listen(strategyNotifierProvider(StrategyKind::lowVol),
                               [](const StrategyState&) {});
  // Reads the provider anew on each call, so every check sees the state at that moment.
  auto state = [&] { return container_.read(strategyNotifierProvider(StrategyKind::lowVol)); };
  // The first load starts without a refresh, but only once the loop runs, hence the pumping.
  ASSERT_TRUE(test::pumpUntil([&] { return repo_->results.size() == 1; }));
  EXPECT_TRUE(state().loading);
  repo_->results[0](Outcome<StrategyResult>::success(resultOf("FIRST")));
  EXPECT_FALSE(state().loading);

  // Two refreshes answered in reverse order: the older reply is dropped.
  auto& n = container_.notifier(strategyNotifierProvider(StrategyKind::lowVol));
  n.refresh();
  // With rows on screen a reload counts as refreshing; loading is kept for the time before the
  // first result.
  EXPECT_TRUE(state().refreshing);
  EXPECT_FALSE(state().loading);
  n.refresh();
  // Index 0 was the first load, so the two refreshes are 1 and 2. The later one is answered first
  // and must stay when the earlier one comes in.
  repo_->results[2](Outcome<StrategyResult>::success(resultOf("NEWEST")));
  repo_->results[1](Outcome<StrategyResult>::success(resultOf("OLDER")));
  EXPECT_EQ(state().result->rows[0].symbol, "NEWEST");
  EXPECT_FALSE(state().refreshing);

  n.refresh();
  repo_->results[3](Outcome<StrategyResult>::failure(
      std::make_exception_ptr(StrategiesException("Strategies could not load right now (503)."))));
  // The lab's own exception carries text meant for the reader, so it is shown word for word.
  EXPECT_EQ(state().error, "Strategies could not load right now (503).");
  EXPECT_EQ(state().result->rows[0].symbol, "NEWEST");

  // A failure that is not the lab's own shows the safe sentence, not its text.
  n.refresh();
  // A new refresh clears the old error at once, before any reply. The error checked below must
  // therefore come from this load.
  EXPECT_FALSE(state().error);
  repo_->results[4](Outcome<StrategyResult>::failure(
      std::make_exception_ptr(std::runtime_error("json.exception.type_error.302"))));
  ASSERT_TRUE(state().error);
  EXPECT_EQ(state().error->find("json"), std::string::npos);
  EXPECT_FALSE(state().error->empty());
}

TEST_F(StrategiesNotifierTest, AlphaWaitsForBothRepliesAndAFailedAlphaKeepsTheOldBreadth) {
  auto sub = container_.listen(strategiesNotifierProvider, [](const StrategiesState&) {});
  auto state = [&] { return container_.read(strategiesNotifierProvider); };
  ASSERT_TRUE(test::pumpUntil([&] { return repo_->alphas.size() == 1; }));
  // One load of the alpha plan sends two requests, one for the plan and one for the breadth.
  ASSERT_EQ(repo_->breadths.size(), 1u);
  repo_->breadths[0](BreadthResponse::fromJson({{"state", "risk-on"}}));
  EXPECT_TRUE(state().loading);  // the alpha plan is still out
  repo_->alphas[0](Outcome<AlphaResponse>::success(
      AlphaResponse::fromJson({{"core", json::array({json{{"symbol", "A"}}})}})));
  EXPECT_FALSE(state().loading);
  EXPECT_TRUE(state().breadth->isRiskOn());

  container_.notifier(strategiesNotifierProvider).refresh();
  // The fallback is risk-off, so it would show if it were taken over. It comes with a failed plan,
  // and the state must keep the earlier risk-on along with the old holdings.
  repo_->breadths[1](BreadthResponse::fallback());
  repo_->alphas[1](Outcome<AlphaResponse>::failure(
      std::make_exception_ptr(StrategiesException("Strategies returned an unexpected response."))));
  EXPECT_EQ(state().error, "Strategies returned an unexpected response.");
  EXPECT_TRUE(state().breadth->isRiskOn());
  EXPECT_EQ(state().alpha->core[0].symbol, "A");
}

// A pull-to-refresh's spinner stops once the newest load is in, failed or not, and not before.
TEST_F(StrategiesNotifierTest, ARefreshTellsWhenTheNewestLoadIsIn) {
  auto sub = container_.listen(strategyNotifierProvider(StrategyKind::lowVol),
                               [](const StrategyState&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return repo_->results.size() == 1; }));
  repo_->results[0](Outcome<StrategyResult>::success(resultOf("FIRST")));
  auto& n = container_.notifier(strategyNotifierProvider(StrategyKind::lowVol));
  // Two counters, one per refresh, show that the overtaken refresh is also told, and that each is
  // told just once.
  int first = 0, second = 0;
  n.refresh([&] { ++first; });
  n.refresh([&] { ++second; });
  repo_->results[1](Outcome<StrategyResult>::success(resultOf("OLDER")));
  EXPECT_EQ(first + second, 0);  // an overtaken reply is not the end of the refresh
  // A failure ends the refresh like a success would, and it ends both: the first caller waits for
  // the newest load, not for its own.
  repo_->results[2](Outcome<StrategyResult>::failure(
      std::make_exception_ptr(StrategiesException("Strategies could not load right now (503)."))));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);

  auto alphaSub = container_.listen(strategiesNotifierProvider, [](const StrategiesState&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return repo_->alphas.size() == 1; }));
  int alphaDone = 0;
  // The first load has not been answered yet, so this refresh overtakes it, and the replies at
  // index 0 are now the old ones.
  container_.notifier(strategiesNotifierProvider).refresh([&] { ++alphaDone; });
  repo_->alphas[0](Outcome<AlphaResponse>::success(AlphaResponse{}));
  repo_->breadths[0](BreadthResponse::fallback());
  // Both old replies are in, but neither may end the refresh.
  EXPECT_EQ(alphaDone, 0);
  // The refresh is over once both replies at index 1 have arrived, here the breadth first and then
  // the plan.
  repo_->breadths[1](BreadthResponse::fallback());
  repo_->alphas[1](Outcome<AlphaResponse>::success(AlphaResponse{}));
  EXPECT_EQ(alphaDone, 1);
}

}  // namespace
}  // namespace veltaro
