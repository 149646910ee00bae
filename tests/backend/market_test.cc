// The sample market's clock, its data files and the figures worked out from them.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <set>

#include "market.h"
#include "tests/support/test_paths.h"

namespace veltaro::backend {
namespace {

// 2026-12-17 is a Thursday; Nepal time is UTC+05:45.
constexpr int64_t kThursday = 20804;
// Turns a Nepal wall-clock time into UTC seconds; `day` counts days from 1970-01-01. For 11:00 the
// day gains 39,600 s and loses the offset of 20,700 s, which leaves 18,900 s, or 05:15 UTC.
int64_t nepal(int64_t day, int hour, int minute) {
  return day * 86400 + hour * 3600 + minute * 60 - kNepalOffsetSeconds;
}

TEST(MarketClock, FollowsTheExchangeHoursInNepalTime) {
  // `day` is the day of the session being shown, which can be earlier than the date of `utc`;
  // `second` counts from the 11:00 bell.
  struct Case {
    const char* what;
    int64_t utc;
    bool open;
    int64_t day;
    int second;
  };
  // The session includes 11:00 and excludes 15:00, so at the close it is already shut with its
  // full length counted. Outside those hours the clock falls back to the last finished session:
  // Friday, Saturday and early Sunday all give Thursday, and early Monday gives Sunday. In the
  // last row 05:30 UTC is 19,800 s; adding 20,700 s gives 40,500 s, which is 11:15, or 900 s after
  // the bell.
  const Case cases[] = {
      {"Thursday before the bell", nepal(kThursday, 10, 59), false, kThursday - 1, kSessionSeconds},
      {"Thursday at the bell", nepal(kThursday, 11, 0), true, kThursday, 0},
      {"Thursday 14:59", nepal(kThursday, 14, 59), true, kThursday, 3 * 3600 + 59 * 60},
      {"Thursday at the close", nepal(kThursday, 15, 0), false, kThursday, kSessionSeconds},
      {"Friday noon", nepal(kThursday + 1, 12, 0), false, kThursday, kSessionSeconds},
      {"Saturday noon", nepal(kThursday + 2, 12, 0), false, kThursday, kSessionSeconds},
      {"Sunday morning", nepal(kThursday + 3, 9, 0), false, kThursday, kSessionSeconds},
      {"Sunday noon", nepal(kThursday + 3, 12, 0), true, kThursday + 3, 3600},
      {"Monday before the bell", nepal(kThursday + 4, 8, 0), false, kThursday + 3, kSessionSeconds},
      // 05:30 UTC on Thursday is already 11:15 in Nepal.
      {"UTC morning, Nepal session", kThursday * 86400 + 5 * 3600 + 30 * 60, true, kThursday,
       15 * 60},
  };
  const MarketClock clock(MarketMode::kAuto, 60);
  for (const Case& c : cases) {
    // The elapsed time is 0 in every case while the expected second varies, so in this mode the
    // position in the session must come from `utc` alone.
    const Session s = clock.at(c.utc, 0);
    EXPECT_EQ(s.open, c.open) << c.what;
    // Days are compared as text so that a failure prints calendar dates instead of day numbers.
    EXPECT_EQ(dateText(s.day), dateText(c.day)) << c.what;
    EXPECT_EQ(s.second, c.second) << c.what;
  }
}

TEST(MarketClock, ForcedStatesHoldAtAnyHour) {
  const MarketClock open(MarketMode::kOpen, 60);
  const Session saturday = open.at(nepal(kThursday + 2, 20, 0), 10.5);
  EXPECT_TRUE(saturday.open);
  // Forced open, the clock gives Saturday itself as the session day and does not step back to a
  // trading day.
  EXPECT_EQ(saturday.day, kThursday + 2);
  EXPECT_EQ(saturday.second, 630);  // 10.5 s at 60 session seconds per second
  // The full session takes 14,400 / 60 = 240 s to replay. At 241 s the count would be 14,460, so
  // it wraps to 60.
  EXPECT_EQ(open.at(0, kSessionSeconds / 60.0 + 1).second, 60);  // starts over after 15:00

  const MarketClock closed(MarketMode::kClosed, 60);
  const Session midSession = closed.at(nepal(kThursday, 12, 0), 0);
  EXPECT_FALSE(midSession.open);
  // Thursday's session is still running at noon, so forcing the market closed must not show it as
  // finished; Wednesday is the newest complete one.
  EXPECT_EQ(midSession.day, kThursday - 1);  // the last session that has ended
  EXPECT_EQ(midSession.second, kSessionSeconds);
  EXPECT_EQ(closed.at(nepal(kThursday, 15, 0), 0).day, kThursday);
}

TEST(MarketTime, WritesNepalAndUtcStamps) {
  EXPECT_EQ(dateText(kThursday), "2026-12-17");
  EXPECT_EQ(dateText(0), "1970-01-01");
  // The two stamps differ in form: Nepal time has whole seconds and its offset, UTC has
  // milliseconds and a Z.
  EXPECT_EQ(nepalTimestamp(nepal(kThursday, 13, 45) + 10), "2026-12-17T13:45:10+05:45");
  EXPECT_EQ(utcTimestamp(kThursday * 86400 + 8 * 3600), "2026-12-17T08:00:00.000Z");
  EXPECT_EQ(previousTradingDay(kThursday + 3), kThursday);  // Sunday -> Thursday
}

// The data files are loaded once and the resulting market is shared by every test of this suite.
// Tests must therefore only read from it, since a change would carry over to whichever runs next.
class SampleMarket : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { market = new Market(MarketData::load(VELTARO_SAMPLE_DATA_DIR)); }
  static void TearDownTestSuite() {
    delete market;
    market = nullptr;
  }
  static Market* market;
};
// A static member that is not inline needs this definition outside the class, or the program does
// not link. It stays null until the suite's setup has run.
Market* SampleMarket::market = nullptr;

TEST_F(SampleMarket, CoversTheExchangeSectorsAndTwoYears) {
  const MarketData& d = market->data();
  EXPECT_GE(d.companies.size(), 200u);
  // Two years of 52 weeks with five sessions each make 520.
  EXPECT_GE(d.sessions, 2 * 52 * 5);
  std::set<std::string> sectors;
  for (const Company& c : d.companies) sectors.insert(c.sectorName);
  for (const char* sector :
       {"Commercial Banks", "Development Banks", "Finance", "Microfinance", "Hydro Power",
        "Life Insurance", "Non Life Insurance", "Manufacturing And Processing",
        "Hotels And Tourism", "Investment", "Tradings", "Others", "Mutual Fund"}) {
    EXPECT_TRUE(sectors.count(sector)) << sector;
  }
  EXPECT_EQ(d.indices.front().name, "NEPSE Index");
  for (const IndexDef& def : d.indices) {
    EXPECT_FALSE(def.members.empty()) << def.name;
    // The bars are kept in a list parallel to the indices. Subtracting addresses gives the
    // position, which works because `def` is a reference into `d.indices`; with a copy the result
    // would be meaningless.
    EXPECT_EQ(d.indexBars[static_cast<size_t>(&def - d.indices.data())].size(),
              static_cast<size_t>(d.sessions));
  }
  EXPECT_GE(d.brokers.size(), 50u);
}

TEST_F(SampleMarket, ClosedSessionAgreesWithItsFloorSheet) {
  const MarketData& d = market->data();
  // The session is written out by hand as open flag, day, second and current time, so the result
  // does not depend on when the test runs.
  const Session closed{false, kThursday, kSessionSeconds, nepal(kThursday, 16, 0)};
  const MarketView view = market->view(closed);
  for (size_t c = 0; c < d.companies.size(); ++c) {
    // The last stored bar is the one a finished session must reproduce, whatever day the session
    // is given.
    const Bar& stored = d.stockBars[c].back();
    const Quote& q = view.quote(c);
    SCOPED_TRACE(d.companies[c].symbol);
    EXPECT_DOUBLE_EQ(q.ltp, stored.close);
    EXPECT_DOUBLE_EQ(q.open, stored.open);
    EXPECT_DOUBLE_EQ(q.high, stored.high);
    EXPECT_DOUBLE_EQ(q.low, stored.low);
    EXPECT_EQ(q.volume, stored.volume);
    EXPECT_EQ(q.trades, stored.trades);
    EXPECT_LE(q.low, q.ltp);
    EXPECT_GE(q.high, q.ltp);
  }
  // The closing index value is the last daily bar's close.
  for (size_t k = 0; k < d.indices.size(); ++k) {
    // The tolerance admits a value rounded to two decimals, which is at most 0.005 off, and little
    // more.
    EXPECT_NEAR(view.indexQuote(k).value, d.indexBars[k].back().close, 0.006) << d.indices[k].name;
  }
}

TEST_F(SampleMarket, OpenSessionMovesAlongTheTrades) {
  const MarketData& d = market->data();
  const Session atBell{true, kThursday, 0, nepal(kThursday, 11, 0)};
  const Session midday{true, kThursday, 2 * 3600, nepal(kThursday, 13, 0)};
  const MarketView start = market->view(atBell);
  const MarketView later = market->view(midday);
  int moved = 0;
  int64_t volumeAtBell = 0;
  for (size_t c = 0; c < d.companies.size(); ++c) {
    volumeAtBell += start.quote(c).volume;
    if (later.quote(c).ltp != start.quote(c).ltp) ++moved;
    // Volume adds up through the day, so at midday it may not exceed the stored figure for the
    // whole session.
    EXPECT_LE(later.quote(c).volume, d.stockBars[c].back().volume);
  }
  // At second 0 nothing has traded yet. Volumes are never negative, so a sum of zero means zero
  // for each stock.
  EXPECT_EQ(volumeAtBell, 0);
  // More than half the stocks must have a new price by 13:00; with 201 companies the division
  // gives 100, so 101 are needed.
  EXPECT_GT(moved, static_cast<int>(d.companies.size()) / 2);
  // Session dates run back over Sunday-to-Thursday days only.
  for (int bar = 0; bar < d.sessions; ++bar) EXPECT_TRUE(isTradingDay(later.dayOf(bar)));
  EXPECT_EQ(later.dayOf(d.sessions - 1), kThursday);
}

// The stock list every live event carries is written straight out: the same bytes as the
// reply's document, and each stock's 52-week range over its last 250 sessions' bars.
TEST_F(SampleMarket, TheStockListTextIsTheDocumentsText) {
  const MarketData& d = market->data();
  // A finished session, one at the bell before any trade, and one halfway through, so that the
  // text is compared in each state a quote can be in.
  const Session sessions[] = {{false, kThursday, kSessionSeconds, nepal(kThursday, 16, 0)},
                              {true, kThursday, 0, nepal(kThursday, 11, 0)},
                              {true, kThursday, 2 * 3600, nepal(kThursday, 13, 0)}};
  for (const Session& session : sessions) {
    const MarketView view = market->view(session);
    const nlohmann::json list = view.stocksJson();
    // `nlohmann::json` keeps object keys sorted and `dump()` writes no spaces, so the hand-written
    // text must follow the same key order, spacing and number format.
    EXPECT_EQ(view.stocksText(), list.dump());
    ASSERT_EQ(list["stocks"].size(), d.companies.size());
    for (const auto& stock : list["stocks"]) {
      // Companies are looked up by symbol, so the test does not rely on the list being in the
      // order of `d.companies`.
      const auto found = std::find_if(
          d.companies.begin(), d.companies.end(),
          [&](const Company& c) { return c.symbol == stock["symbol"].get<std::string>(); });
      ASSERT_NE(found, d.companies.end());
      const size_t c = static_cast<size_t>(found - d.companies.begin());
      // The starting values lie outside any real price, so the first bar replaces both.
      double high = 0, low = 1e18;
      // With 520 sessions this covers bars 270 to 519; with fewer than 250 it starts at bar 0.
      // Bars are read through the view, so the range follows the session being viewed.
      for (int i = std::max(0, d.sessions - 250); i < d.sessions; ++i) {
        high = std::max(high, view.stockBar(c, i).bar.high);
        low = std::min(low, view.stockBar(c, i).bar.low);
      }
      EXPECT_DOUBLE_EQ(stock["fiftyTwoWeekHigh"].get<double>(), high) << found->symbol;
      EXPECT_DOUBLE_EQ(stock["fiftyTwoWeekLow"].get<double>(), low) << found->symbol;
    }
  }
}

// A market forced open at night replays its session up to the wall clock: the day chart runs
// forward and ends, like the as-of stamp, now; nothing it reports lies ahead of a client's clock.
TEST_F(SampleMarket, ForcedOpenReplayEndsAtTheWallClock) {
  const int64_t now = nepal(kThursday, 1, 45);
  const Session night = MarketClock(MarketMode::kOpen, 60).at(now, 63.5);
  // 63.5 s at 60 session seconds per second make 3,810 s, or 1 h 3 min 30 s. Counted back from
  // 01:45 the replay began at 00:41:30.
  ASSERT_EQ(night.second, 3810);
  EXPECT_EQ(night.startUtc(), now - 3810);
  const MarketView view = market->view(night);
  const auto chart = view.indexChartJson(0, "1D");
  ASSERT_TRUE(chart.has_value());
  const auto& points = (*chart)["points"];
  // With a single point the loop below would compare nothing.
  ASSERT_GE(points.size(), 2u);
  for (size_t i = 1; i < points.size(); ++i) {
    EXPECT_GE(points[i]["ts"].get<int64_t>(), points[i - 1]["ts"].get<int64_t>()) << i;
  }
  EXPECT_EQ(points.back()["ts"].get<int64_t>(), now);
  EXPECT_EQ(view.asOfStamp(), "2026-12-17T01:45:00+05:45");
  for (const auto& [at, value] : view.indexMinutes(0)) EXPECT_LE(at, now);
  // In the exchange's hours the session began at the bell.
  const Session live = MarketClock(MarketMode::kAuto, 60).at(nepal(kThursday, 13, 20), 0);
  // Here the start is the real bell and not the current time less some replayed seconds, so market
  // time and wall clock agree.
  EXPECT_EQ(live.startUtc(), nepal(kThursday, 11, 0));
  EXPECT_EQ(live.marketUtc(), live.nowUtc);
}

TEST(MarketData, NamesTheFileAndLineOfABadValue) {
  test::TempDir dir;
  // Works on a copy of the data, so the damaged file never touches the samples the other tests
  // load.
  for (const auto& entry : std::filesystem::directory_iterator(VELTARO_SAMPLE_DATA_DIR)) {
    std::filesystem::copy_file(entry.path(),
                               std::filesystem::path(dir.path()) / entry.path().filename());
  }
  {
    // Appending keeps the good rows before the bad one. The inner block matters: leaving it closes
    // the stream and writes the rows to disk before `load` reads them.
    std::ofstream out(dir.path() + "/brokers.csv", std::ios::app);
    out << "61,Extra Securities Limited\nsixty-two,Bad Number Limited\n";
  }
  try {
    MarketData::load(dir.path());
    // Reached only if `load` did not throw; without it a loader that accepted the bad row would
    // pass the test unnoticed.
    FAIL() << "a bad broker number was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("brokers.csv:"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("sixty-two"), std::string::npos) << e.what();
  }
  EXPECT_THROW(MarketData::load(dir.path() + "/missing"), std::runtime_error);
}

TEST(MarketData, SplitsQuotedCsvFields) {
  // A comma inside quotes stays in its field, a doubled quote becomes one, and the trailing comma
  // yields a fourth, empty field.
  EXPECT_EQ(splitCsvLine(R"(a,"b, c","say ""hi""",)"),
            (std::vector<std::string>{"a", "b, c", "say \"hi\"", ""}));
}

}  // namespace
}  // namespace veltaro::backend
