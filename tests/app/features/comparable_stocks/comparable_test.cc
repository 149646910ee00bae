// The comparable-stock tool's data: lenient records, captions and formats, the sentences of its
// failures (the same for the peers and the movers), and its two state holders with overlapping
// picks and loads.
#include "app/features/comparable_stocks/models/comparable_models.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>

#include "app/core/layout/screen_layout.h"
#include "app/core/models/json_values.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/comparable_stocks/models/comparable_views.h"
#include "app/features/comparable_stocks/models/mover_chart.h"
#include "app/features/comparable_stocks/notifiers/comparable_notifiers.h"
#include "app/features/comparable_stocks/repositories/comparable_repository.h"
#include "tests/support/fake_clock.h"
#include "tests/support/local_http_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"

namespace veltaro::comparable {
namespace {

using nlohmann::json;

// One body holds the awkward shapes together: a number sent as a string, an entry that is no
// object, a fraction where a count belongs, a repeated metric key and a metric with no direction.
TEST(ComparableRecords, ReadLenientlyAndCaption) {
  const auto r = ComparableResult::fromJson(json::parse(R"({"sector": "Finance",
      "target": {"symbol": "A", "ltp": "12.5"},
      "peers": [{"symbol": "B"}, 4, {"symbol": "C", "similarity": "87.5", "metricsCompared": 4.9,
        "metrics": [{"key": "pe", "direction": "lower"}, {"key": "pe", "direction": "higher"},
                    {"key": "eps", "direction": "lower"}, {"key": "pb"}, {"key": "bv",
                    "direction": "equal"}]}]})"));
  EXPECT_EQ(r.target.ltp(), 12.5);
  // The bare 4 among the peers is skipped and leaves no empty record, so B and C stand at 0 and 1.
  ASSERT_EQ(r.peers.size(), 2u);
  EXPECT_EQ(r.peers[0].similarity(), 0);
  EXPECT_EQ(r.peers[1].similarity(), 87.5);
  // A count is cut down to a whole number, not rounded: 4.9 gives 4.
  EXPECT_EQ(r.peers[1].metricsCompared(), 4);
  EXPECT_EQ(r.peers[0].metricFor("pe"), std::nullopt);
  const auto pe = r.peers[1].metricFor("pe");
  ASSERT_TRUE(pe);
  EXPECT_EQ(pe->caption(), "cheaper");  // the first of two with the same key
  EXPECT_EQ(pe->captionTone(), CompTone::gain);
  // For pe the lower figure is the good one and for eps the higher. "equal" and "na" give neither
  // caption nor tone. A direction that is not recognised falls to the metric's loss side: pb with
  // "" reads "richer", bv with "sideways" reads "lower".
  struct Case {
    const char* key;
    const char* direction;
    std::optional<std::string> caption;
    CompTone tone;
  } cases[] = {
      {"pe", "higher", "richer", CompTone::loss},   {"eps", "lower", "lower", CompTone::loss},
      {"eps", "higher", "higher", CompTone::gain},  {"pb", "equal", std::nullopt, CompTone::none},
      {"mcap", "na", std::nullopt, CompTone::none}, {"pb", "", "richer", CompTone::loss},
      {"bv", "sideways", "lower", CompTone::loss},
  };
  for (const Case& c : cases) {
    const ComparableMetric m(json{{"key", c.key}, {"direction", c.direction}});
    EXPECT_EQ(m.caption(), c.caption) << c.key << " " << c.direction;
    EXPECT_EQ(m.captionTone(), c.tone) << c.key << " " << c.direction;
  }
  EXPECT_EQ(comparableMetricLabel("roe"), "ROE");
  EXPECT_EQ(comparableMetricLabel("publicShares"), "Float");

  // The losers are missing altogether and the gainers carry no movers, yet both sides can be read
  // as empty. Within a pattern " NABIL" is trimmed, while the empty string and the null are
  // dropped.
  const auto movers = MoversResult::fromJson(json::parse(R"({"gainers": {"patterns": [
      {"key": "k", "symbols": [" NABIL", "", null]}]}})"));
  EXPECT_TRUE(movers.losers.movers.empty());
  EXPECT_EQ(movers.losers.read, "");
  EXPECT_EQ(movers.gainers.patterns.at(0).symbols(), std::vector<std::string>{"NABIL"});
  EXPECT_EQ(patternsOf(movers.gainers, "NABIL").size(), 1u);
  // The lookup compares symbols exactly, so the caller passes them in the upper case the records
  // use.
  EXPECT_TRUE(patternsOf(movers.gainers, "nabil").empty());
}

TEST(ComparableFormats, Table) {
  // The unit changes at fixed steps: 9.6e6 is still below the crore step at 1e7 and rounds to
  // "10M", while 1e7 itself turns into "1.0Cr". Billions carry a decimal at 5.2 and none at 15.
  // Zero reads as a dash like an absent value, and a negative amount gets no unit.
  const std::pair<std::optional<double>, const char*> compacts[] = {
      {0.0, "—"},      {std::nullopt, "—"}, {999.0, "999"},    {12345.0, "12k"},
      {4.2e6, "4M"},   {9.6e6, "10M"},      {1e7, "1.0Cr"},    {3.4e8, "34.0Cr"},
      {5.2e9, "5.2B"}, {1.5e10, "15B"},     {-2000.0, "-2000"}};
  for (auto [v, text] : compacts) EXPECT_EQ(compact(v), text) << text;
  EXPECT_EQ(num(1234.5), "1,234.5");
  EXPECT_EQ(num(1000000), "1,000,000");
  EXPECT_EQ(num(-5.1), "-5.1");
  EXPECT_EQ(num(2.345), "2.35");
  EXPECT_EQ(numOrDash(std::nullopt), "—");
  // Zero is a real figure here, unlike in compact(), where it reads as a dash.
  EXPECT_EQ(numOrDash(0.0), "0");
  EXPECT_EQ(simTone(70), CompTone::gain);
  EXPECT_EQ(simTone(69.9), CompTone::amber);
  EXPECT_EQ(simTone(50), CompTone::amber);
  EXPECT_EQ(simTone(49.99), CompTone::loss);
  // Both limits belong to the higher tier: 5e10 is large and 8e9 is mid, one less falls a tier.
  // Only an absent value and zero have no tier; -1 still counts as small.
  const std::pair<std::optional<double>, std::optional<std::string>> tiers[] = {
      {std::nullopt, std::nullopt}, {0.0, std::nullopt}, {5e10, "LARGE-CAP"},
      {49999999999.0, "MID-CAP"},   {8e9, "MID-CAP"},    {7999999999.0, "SMALL-CAP"},
      {-1.0, "SMALL-CAP"}};
  for (const auto& [v, tier] : tiers) EXPECT_EQ(capTier(v), tier);
  // Days are shown up to 180, months up to 364, then years. Below 730 days the years keep one
  // decimal, so 729 gives "2.0 yr" and one day more gives "2 yr".
  const std::pair<std::optional<std::int64_t>, const char*> ages[] = {
      {std::nullopt, "—"}, {180, "180 days"}, {181, "6 mo"}, {364, "12 mo"},
      {365, "1.0 yr"},     {729, "2.0 yr"},   {730, "2 yr"}};
  for (auto [d, text] : ages) EXPECT_EQ(ageLabel(d), text) << text;
  EXPECT_EQ(dateLabel("2025-03-05"), "Mar 5, 2025");
  // Text that is no date comes back unchanged.
  EXPECT_EQ(dateLabel("today"), "today");
  EXPECT_EQ(rankText(1), "01");
  EXPECT_EQ(rankText(123), "123");
  // Zero takes the plus sign, so a change is shown with a sign in each case here.
  EXPECT_EQ(changeText(0, 1), "+0.0%");
  EXPECT_EQ(changeText(-2.345, 1), "-2.3%");
  // 1.005 has no exact double, so its second decimal hangs on which way it rounds; the sign is the
  // part pinned here.
  EXPECT_EQ(changeText(-1.005, 2).front(), '-');
  // The limits are those of capTier() with shorter words, but zero gives a dash to print instead
  // of no value.
  EXPECT_EQ(moverCapTier(5e10), "LARGE");
  EXPECT_EQ(moverCapTier(8e9), "MID");
  EXPECT_EQ(moverCapTier(0.0), "—");
}

TEST(MoverChart, ScaleCountAndLabels) {
  // Equal prices have no range of their own, and a scale with top equal to bottom would make y()
  // divide by zero. The scale opens 1.2 on either side of 500 instead.
  const MoverChartScale flat = moverChartScale({500, 500});
  EXPECT_DOUBLE_EQ(flat.bottom, 498.8);
  EXPECT_DOUBLE_EQ(flat.top, 501.2);
  EXPECT_EQ(moverShortPrice(flat.top), "501");
  EXPECT_EQ(moverShortPrice(flat.bottom), "499");
  // Progress 0 already draws two points, the fewest that make a line; 0.31 of ten points draws
  // four, and 1 draws them all.
  EXPECT_EQ(moverChartDrawnCount(10, 0), 2u);
  EXPECT_EQ(moverChartDrawnCount(10, 0.31), 4u);
  EXPECT_EQ(moverChartDrawnCount(10, 1), 10u);
  EXPECT_EQ(moverChartDrawnCount(2, 0), 2u);
  // At scale 1 the plot is 342 - 42 = 300 wide and 180 - 28 = 152 high. The last of four points
  // lies on the right edge, and 500, the middle of the flat scale, lies half of 152 below the 10
  // kept free on top.
  const MoverChartGeometry g = moverChartGeometry(342, 180);
  EXPECT_DOUBLE_EQ(g.plotWidth, 300);
  EXPECT_DOUBLE_EQ(g.plotHeight, 152);
  EXPECT_DOUBLE_EQ(g.x(3, 4), 300);
  EXPECT_DOUBLE_EQ(g.y(500, flat), 10 + 76);
  // A width of 40 is less than the 42 the price labels take, so no plot is left to draw.
  EXPECT_FALSE(moverChartGeometry(40, 180).drawable());
  // The price labels' strip is a design width: it grows with the phone's scale.
  const double factor = ScreenScale::factor();
  // The factor is shared by the whole process, so it is set back after the check. The check
  // between is an EXPECT and not an ASSERT: a failure must not return before the old factor is
  // restored.
  ScreenScale::set(1.2);
  EXPECT_DOUBLE_EQ(moverChartGeometry(342, 180).plotWidth, 342 - 42 * 1.2);
  ScreenScale::set(factor);
  // Decimals go as the price grows: one at 45.67, none at 256.7, and thousands shorten to "150k"
  // at 150000 but not yet at 1234.
  for (auto [v, text] :
       {std::pair{150000.0, "150k"}, {1234.0, "1,234"}, {256.7, "257"}, {45.67, "45.7"}}) {
    EXPECT_EQ(moverShortPrice(v), text);
  }
}

// An Outcome carries its failure as an exception pointer, so the type can be told only by throwing
// it again. An error of another type gets a fixed text, which makes a failure that was not turned
// into a sentence show up in the comparison.
template <typename T>
std::string failureText(const Outcome<T>& r) {
  if (r.ok()) return "(no failure)";
  try {
    std::rethrow_exception(r.error());
  } catch (const ComparableException& e) {
    return e.what();
  } catch (...) {
    return "(another error)";
  }
}

// Turns a call that answers through a callback into a plain value by pumping until the reply is
// in. The optional lets T have no default constructor. The callback writes to a local by
// reference, so it must not be called after await() has returned.
template <typename T, typename Call>
T await(Call call) {
  std::optional<T> out;
  call([&](T r) { out.emplace(std::move(r)); });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
  return std::move(*out);
}

// A real repository and client with a signed-out token source, so no test needs an account; only
// the address differs between the local server and the sample backend.
std::shared_ptr<ComparableRepository> repositoryAt(const std::string& baseUrl) {
  ApiClientSettings settings;
  settings.baseUrl = baseUrl;
  return std::make_shared<ComparableRepository>(
      std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource()));
}

TEST(ComparableRepositoryTest, FailuresBecomeSentences) {
  test::LocalHttpServer server;
  // The handler runs on the server's own threads while the test changes the reply and reads the
  // target, so all three strings and numbers are touched only under this lock.
  std::mutex mutex;
  int status = 200;
  std::string body = "{}", target;
  // One route answers both fetches with the same reply. It keeps the raw target, in which an
  // escaped slash can still be seen; the decoded path would hide it.
  server.routes().Get(R"(/api/.*)", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    target = req.target;
    res.status = status;
    res.set_content(body, "application/json");
  });
  server.start();
  auto repo = repositoryAt(server.url(""));
  Lifetime owner;
  // Status and body change under one lock, so a request never gets the status of one case with the
  // body of another.
  const auto reply = [&](int s, std::string b) {
    std::lock_guard lock(mutex);
    status = s;
    body = std::move(b);
  };
  // The backend's code or message is used when the body has one, trimmed, also when the body is a
  // bare JSON string; otherwise the sentence names the status. A 200 whose body is a list fails
  // too, and that is the one row where peers and movers read differently.
  struct Case {
    int status;
    const char* body;
    const char* peers;
    const char* movers;
  } cases[] = {
      // The backend's "no data" code reads the same for both.
      {404, R"({"error": "symbol_not_found_or_no_data"})", "No comparison data for this stock yet.",
       "No comparison data for this stock yet."},
      {404, "", "Could not load right now (404).", "Could not load right now (404)."},
      {400, R"({"message": " Try after the close. "})", "Try after the close.",
       "Try after the close."},
      {400, R"(" symbol_not_found_or_no_data ")", "No comparison data for this stock yet.",
       "No comparison data for this stock yet."},
      {200, "[]", "No comparison data available.", "Top Movers is unavailable right now."},
  };
  for (const Case& c : cases) {
    reply(c.status, c.body);
    EXPECT_EQ(failureText(await<Outcome<ComparableResult>>(
                  [&](auto done) { repo->fetchComparable(" nabil ", owner.token(), done); })),
              c.peers)
        << c.body;
    EXPECT_EQ(failureText(await<Outcome<MoversResult>>(
                  [&](auto done) { repo->fetchMovers(owner.token(), done); })),
              c.movers)
        << c.body;
  }
  // An empty object is a valid, empty result, unlike the empty list above.
  reply(200, "{}");
  ASSERT_TRUE(await<Outcome<ComparableResult>>([&](auto done) {
                repo->fetchComparable(" nabil ", owner.token(), done);
              }).ok());
  {
    // The block ends the lock before the next fetch: the handler needs the same mutex, and waiting
    // for its reply while holding it would never end.
    std::lock_guard lock(mutex);
    EXPECT_EQ(target, "/api/comparable/NABIL?limit=10");
  }
  // The symbol is one path segment, whatever it holds.
  ASSERT_TRUE(await<Outcome<ComparableResult>>([&](auto done) {
                repo->fetchComparable(" ab/c ", owner.token(), done);
              }).ok());
  // No request follows, so this lock may last to the end of the test; declared last, it is
  // released before the server is torn down.
  std::lock_guard lock(mutex);
  EXPECT_EQ(target, "/api/comparable/AB%2FC?limit=10");
}

TEST(ComparableOnTheSampleBackend, PeersAndMovers) {
  test::SampleBackend backend({"--market", "closed"});
  auto repo = repositoryAt(backend.baseUrl());
  Lifetime owner;
  auto peers = await<Outcome<ComparableResult>>(
      [&](auto done) { repo->fetchComparable("pamc", owner.token(), done); });
  ASSERT_TRUE(peers.ok()) << failureText(peers);
  EXPECT_EQ(peers.value().target.symbol(), "PAMC");
  // As many as the limit=10 the repository puts in its request.
  ASSERT_EQ(peers.value().peers.size(), 10u);
  EXPECT_GT(peers.value().peers[0].similarity(), 0);
  EXPECT_TRUE(peers.value().peers[0].metricFor("pe").has_value());
  EXPECT_EQ(failureText(await<Outcome<ComparableResult>>(
                [&](auto done) { repo->fetchComparable("NOPE", owner.token(), done); })),
            "No comparison data for this stock yet.");
  auto movers =
      await<Outcome<MoversResult>>([&](auto done) { repo->fetchMovers(owner.token(), done); });
  ASSERT_TRUE(movers.ok()) << failureText(movers);
  EXPECT_EQ(movers.value().gainers.movers.size(), 10u);
  EXPECT_FALSE(movers.value().losers.patterns.empty());
  EXPECT_FALSE(movers.value().gainers.read.empty());
}

// Keeps each callback instead of answering, so a test replies in whatever order it likes. Entries
// are never removed: index n stays the n-th fetch. The null client is never reached, since both
// fetches are overridden. The lifetime token is ignored, so an outdated reply does arrive and the
// notifier itself has to drop it.
class HeldComparableRepository : public ComparableRepository {
 public:
  HeldComparableRepository() : ComparableRepository(nullptr) {}
  std::deque<std::pair<std::string, std::function<void(Outcome<ComparableResult>)>>> picks;
  std::deque<std::function<void(Outcome<MoversResult>)>> movers;
  void fetchComparable(const std::string& symbol, LifetimeToken,
                       std::function<void(Outcome<ComparableResult>)> done) override {
    picks.emplace_back(symbol, std::move(done));
  }
  void fetchMovers(LifetimeToken, std::function<void(Outcome<MoversResult>)> done) override {
    movers.push_back(std::move(done));
  }
};

template <typename T>
Outcome<T> failed(const std::string& text) {
  return Outcome<T>::failure(std::make_exception_ptr(ComparableException(text)));
}

class ComparableNotifiersTest : public ::testing::Test {
 protected:
  test::AppFakeClock clock_;
  std::shared_ptr<HeldComparableRepository> repo_ = std::make_shared<HeldComparableRepository>();
  // Built from repo_, so it must stay declared after it. The cast gives the override the base
  // pointer type the provider holds.
  ProviderContainer container_{{comparableRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<ComparableRepository>(repo_))}};
};

TEST_F(ComparableNotifiersTest, TheNewestPickWins) {
  auto sub = container_.listen(comparableProvider, [](const auto&) {});
  auto& n = container_.notifier(comparableProvider);
  // With nothing picked there is nothing to retry, and a blank symbol is no pick: neither sends a
  // request.
  n.retry();
  n.select("   ");
  EXPECT_TRUE(repo_->picks.empty());
  n.select(" nabil ");
  EXPECT_EQ(repo_->picks[0].first, "NABIL");
  EXPECT_EQ(container_.read(comparableProvider).symbol, "NABIL");
  n.select("SBL");
  // NABIL's failure arrives while SBL is loading; it may neither end the loading nor leave its
  // error on the newer pick.
  repo_->picks[0].second(failed<ComparableResult>("No comparison data for this stock yet."));
  EXPECT_TRUE(container_.read(comparableProvider).loading);
  EXPECT_FALSE(container_.read(comparableProvider).error);
  // The same stock picked twice: only the later pick's reply lands.
  n.select("SBL");
  // Both replies are for SBL, so comparing symbols could not tell them apart; the notifier has to
  // tell the requests apart. The newer one answers first, and the older one must not overwrite it.
  repo_->picks[2].second(Outcome<ComparableResult>::success({.sector = "new"}));
  repo_->picks[1].second(Outcome<ComparableResult>::success({.sector = "old"}));
  EXPECT_EQ(container_.read(comparableProvider).result->sector, "new");
  EXPECT_FALSE(container_.read(comparableProvider).loading);
  // A retry clears the shown result at once, before its reply, and asks again as the fourth
  // request.
  n.retry();
  EXPECT_FALSE(container_.read(comparableProvider).result);
  // The "Exception: " prefix is taken off before the text reaches the state.
  repo_->picks[3].second(failed<ComparableResult>("Exception: Could not load right now (500)."));
  EXPECT_EQ(container_.read(comparableProvider).error, "Could not load right now (500).");
}

TEST_F(ComparableNotifiersTest, MoversLoadOnceAndTheNewestLoadWins) {
  auto sub = container_.listen(moversProvider, [](const auto&) {});
  EXPECT_TRUE(container_.read(moversProvider).loading);
  // The state is loading from the start, but the first fetch goes out only once the loop runs, so
  // it has to be pumped for.
  ASSERT_TRUE(test::pumpUntil([&] { return !repo_->movers.empty(); }));
  repo_->movers[0](Outcome<MoversResult>::success({.count = 10}));
  EXPECT_FALSE(container_.read(moversProvider).loading);
  auto& n = container_.notifier(moversProvider);
  n.load();
  n.load();
  // The last load fails before the one ahead of it succeeds. The late 99 is dropped although it is
  // a success, because a newer load has already settled the state.
  repo_->movers[2](failed<MoversResult>("Top Movers is unavailable right now."));
  repo_->movers[1](Outcome<MoversResult>::success({.count = 99}));
  const MoversState& s = container_.read(moversProvider);
  EXPECT_EQ(s.result->count, 10);  // a failed reload keeps the last result
  EXPECT_EQ(s.error, "Top Movers is unavailable right now.");
  EXPECT_FALSE(s.loading);
  EXPECT_EQ(repo_->movers.size(), 3u);
}

}  // namespace
}  // namespace veltaro::comparable

namespace veltaro::comparable {
namespace {

TEST(ComparableDesk, TablesDropColumnsInOrder) {
  // A single pixel decides: 1012 keeps all eleven columns, 1011 loses one. At the other end two
  // columns stay however narrow the table is, as 395 and 10 both show.
  struct Drop {
    double width;
    std::size_t peers;
  };
  // Full width 1012; Size, the spacer, Float, Market cap, Book value, EPS, LTP, P/B, P/E go.
  for (auto [width, count] : {Drop{1012, 11},
                              {1011, 10},
                              {927, 9},
                              {911, 8},
                              {819, 7},
                              {723, 6},
                              {643, 5},
                              {563, 4},
                              {471, 3},
                              {395, 2},
                              {10, 2}}) {
    EXPECT_EQ(peerColumnsFor(width).size(), count) << width;
  }
  // Columns go from the end here, so the last one kept is the next to go: P/B at 563, then P/E at
  // 471.
  EXPECT_EQ(peerColumnsFor(563).back(), PeerColumn::pb);
  EXPECT_EQ(peerColumnsFor(471).back(), PeerColumn::pe);
  for (auto [width, count] : {Drop{1018, 11},
                              {1017, 10},
                              {867, 9},
                              {851, 8},
                              {771, 7},
                              {699, 6},
                              {627, 5},
                              {531, 4},
                              {491, 3}}) {
    EXPECT_EQ(moverColumnsFor(width).size(), count) << width;
  }
  EXPECT_EQ(moverColumnsFor(531).front(), MoverColumn::stock);
  EXPECT_EQ(deskCap(0.0), "-");
  // One crore is 1e7, so 1.5e10 is 1,500 of them.
  EXPECT_EQ(deskCap(1.5e10), "Rs 1,500 Cr");
  EXPECT_EQ(deskCapTier(5e10), "Large cap");
  EXPECT_EQ(deskCapTier(8e9), "Mid cap");
  EXPECT_EQ(deskCapTier(std::nullopt), std::nullopt);
  // Closeness is a fraction, not the score out of 100 that simTone() takes, so the two have limits
  // of their own.
  EXPECT_EQ(closenessTone(0.66), CompTone::gain);
  EXPECT_EQ(closenessTone(0.4), CompTone::amber);
  EXPECT_EQ(closenessTone(0.39), CompTone::loss);
  EXPECT_EQ(peerCountLabel(1, "NABIL"), "1 peer of NABIL");
}

TEST(ComparableDesk, MoversRowsFollowTheChosenPattern) {
  const auto r = MoversResult::fromJson(json::parse(R"({"count": 10, "gainers": {
      "movers": [{"symbol": "A"}, {"symbol": "B"}, {"symbol": "C"}],
      "patterns": [{"key": "low", "symbols": ["C", "A"]}, {"key": "none", "symbols": ["Z"]}]},
      "losers": {"movers": [{"symbol": "L"}]}})"));
  const MoversSide* side = moversSideOf(&r, true);
  const auto low = activePattern(side, "low");
  const auto rows = moverRows(side, low);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].symbol(), "A");  // the side's order, not the pattern's
  // A pattern whose symbols match no mover gives an empty list, an empty key gives no pattern and
  // so every row, and a missing side gives no list at all. The caller can thus tell "none match"
  // from "nothing loaded".
  EXPECT_TRUE(moverRows(side, activePattern(side, "none"))->empty());
  EXPECT_EQ(moverRows(side, activePattern(side, ""))->size(), 3u);
  EXPECT_EQ(moverRows(nullptr, std::nullopt), std::nullopt);
  // Without a pattern the label uses the result's own count, 10, and not the 3 rows passed in;
  // with one it counts the rows.
  EXPECT_EQ(moverCountLabel(r, true, false, 3), "Top 10 gainers");
  EXPECT_EQ(moverCountLabel(r, false, true, 0), "0 losers");
}

// The movers' freshness pill shows the market's day of `asOfDate`, also of a stamp with a zone
// whose UTC day is the day before.
TEST(ComparableDesk, MoversFreshnessShowsTheMarketDay) {
  using namespace std::chrono;
  const auto dec29 = sys_days(year(2026) / 12 / 29);
  const struct {
    const char* asOf;
    std::optional<sys_days> day;
  } cases[] = {
      {"2026-12-29", dec29},
      {"2026-12-29T11:00:05+05:45", dec29},
      {"2026-12-29T02:00:00+05:45", dec29},  // 28 December in UTC
      {"2026-12-28T20:00:00Z", dec29},       // 01:45 on the 29th in Nepal
      {"2026-12-29T23:30:00+05:45", dec29},
      {"", std::nullopt},
      {"as of today", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asOf);
    MoversResult r;
    r.asOfDate = c.asOf;
    const auto asOf = moversAsOf(r);
    // Asserted, since the lines below read through asOf and would have nothing to read if the two
    // disagreed.
    ASSERT_EQ(asOf.has_value(), c.day.has_value());
    const auto label = deskScanFreshnessLabel(false, std::nullopt, asOf, system_clock::now());
    if (!c.day) {
      EXPECT_EQ(label, std::nullopt);
      continue;
    }
    // 02:00 at +05:45 is 20:15 UTC on the 28th, so a day taken in UTC would be one too early.
    EXPECT_EQ(localDay(*asOf), *c.day);
    EXPECT_EQ(label, DeskFormat::day(DeskFormat::localDate(2026, 12, 29)));
  }
}

}  // namespace
}  // namespace veltaro::comparable
