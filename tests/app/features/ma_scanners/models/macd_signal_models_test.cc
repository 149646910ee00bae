// The MACD filter's records read odd replies leniently: bad numbers and dates, mistyped
// containers, "null" divergences and blank list entries; the query sends only what is set.
#include "app/features/ma_scanners/models/macd_signal_models.h"

#include <gtest/gtest.h>

#include "app/features/ma_scanners/repositories/ma_series_repositories.h"
#include "app/features/ma_scanners/repositories/rsi_filter_repository.h"

namespace veltaro::macd_signal {
namespace {

using nlohmann::json;

// Of the seven entries three survive: the number, the text, the array and the object whose date
// does not parse are dropped. An entry with a good date stays even when none of its values can be
// read.
TEST(MacdSeriesResponseTest, ReadsPointsLenientlyInTheirOrder) {
  const auto r = MacdSeriesResponse::fromJson(json::parse(R"({
    "symbol": "  nabil ", "timeframe": "weekly",
    "series": [
      {"date": "2026-12-10", "macd": "1.25", "signal": 1, "histogram": null,
       "divergence": " bullish_divergence "},
      7, "text", [1, 2],
      {"date": "not a date", "macd": 3},
      {"date": "2026-12-03T00:00:00", "macd": "abc", "signal": "", "divergence": "NULL"},
      {"date": "2026-12-17", "macd": " ", "divergence": "  "}
    ]})"));
  EXPECT_EQ(r.symbol, "NABIL");
  EXPECT_EQ(r.timeframe, "weekly");
  ASSERT_EQ(r.series.size(), 3u);
  // Not sorted: the dates stay as sent.
  EXPECT_EQ(r.series[0].date, std::chrono::sys_days{std::chrono::year{2026} / 12 / 10});
  // The time part of the stamp is discarded, leaving the plain day.
  EXPECT_EQ(r.series[1].date, std::chrono::sys_days{std::chrono::year{2026} / 12 / 3});
  // Numbers sent as text are parsed, so "1.25" and 1.25 read alike.
  EXPECT_EQ(r.series[0].macd, 1.25);
  EXPECT_EQ(r.series[0].signal, 1.0);
  EXPECT_EQ(r.series[0].histogram, std::nullopt);
  EXPECT_EQ(r.series[0].divergence, "bullish_divergence");
  // Text that is no number, and blank text, become an unset value and not 0, because 0 is a real
  // MACD reading and would put a false point on a chart.
  EXPECT_EQ(r.series[1].macd, std::nullopt);
  EXPECT_EQ(r.series[1].signal, std::nullopt);
  // The word null is recognised in any letter case here and, like blank text, means no divergence.
  EXPECT_EQ(r.series[1].divergence, std::nullopt);
  EXPECT_EQ(r.series[2].macd, std::nullopt);
  EXPECT_EQ(r.series[2].divergence, std::nullopt);

  // A missing or mistyped series gives an empty list, so callers need no separate error path for
  // it.
  for (const char* body : {R"({})", R"({"series": {"a": 1}})", R"({"series": "x"})"}) {
    const auto empty = MacdSeriesResponse::fromJson(json::parse(body));
    EXPECT_TRUE(empty.series.empty()) << body;
    EXPECT_EQ(empty.symbol, "");
  }
}

// A series point is dated by the calendar day its stamp writes, in the stamp's own zone: Nepal's
// midnight of 5 January stays 5 January (its UTC day is the 4th), for every scanner's series.
TEST(MacdSeriesResponseTest, SeriesPointsKeepTheDayTheirStampWrites) {
  struct Case {
    const char* stamp;
    const char* day;
  };
  const Case cases[] = {{"2026-01-05T00:00:00+05:45", "2026-01-05"},
                        {"2026-01-05T23:30:00-05:00", "2026-01-05"},
                        {"2026-01-05T00:00:00Z", "2026-01-05"},
                        {"2026-01-05", "2026-01-05"}};
  for (const Case& c : cases) {
    // One reply carries the fields of all three readers, so the same stamp is tested in each. The
    // extra braces around the pairs make an array with one object in it; with one pair fewer,
    // series would be an object and read as empty.
    const json reply = {{"series", {{{"date", c.stamp}, {"macd", 1}, {"rsi", 40}, {"close", 9}}}}};
    const auto macd = MacdSeriesResponse::fromJson(reply);
    const auto rsi = rsi_filter::RsiSeriesResponse::fromJson(reply);
    const auto ema = ma_scanners::EmaSeriesResponse::fromJson(reply);
    ASSERT_EQ(macd.series.size(), 1u);
    ASSERT_EQ(rsi.series.size(), 1u);
    ASSERT_EQ(ema.series.size(), 1u);
    // The second case guards the other direction: 23:30 at -05:00 is 04:30 UTC on the 6th, so a
    // reader that converted to UTC would move the point a day forward.
    EXPECT_EQ(dayKey(macd.series[0].date), c.day) << c.stamp;
    EXPECT_EQ(dayKey(rsi.series[0].date), c.day) << c.stamp;
    EXPECT_EQ(dayKey(ema.series[0].date), c.day) << c.stamp;
  }
}

// Signals count only when they are JSON booleans. The text "true" and the number 1 are left out
// altogether instead of being read as true or false, whereas a real false is kept, so "not
// signalled" stays distinct from "not reported".
TEST(MacdSymbolSnapshotTest, KeepsOnlyBooleanSignals) {
  const auto s = MacdSymbolSnapshot::fromJson(json::parse(R"({
    "symbol": "upper", "macd": 0.5, "histogram": "x", "divergence": "null",
    "signals": {"above_zero": true, "below_zero": "true", "bullish_crossover": 1,
                "histogram_expanding": false}})"));
  EXPECT_EQ(s.symbol, "UPPER");
  EXPECT_EQ(s.timeframe, "");
  EXPECT_EQ(s.macd, 0.5);
  EXPECT_EQ(s.histogram, std::nullopt);
  EXPECT_EQ(s.divergence, std::nullopt);
  const std::vector<std::pair<std::string, bool>> want{{"above_zero", true},
                                                       {"histogram_expanding", false}};
  EXPECT_EQ(s.signals, want);
  // An array in place of the signals object gives no signals.
  EXPECT_TRUE(MacdSymbolSnapshot::fromJson(json::parse(R"({"signals": [true]})")).signals.empty());
}

// Five entries give three rows: the one with an empty symbol and the bare number are dropped.
// Symbols are trimmed and upper-cased on the way in.
TEST(MacdScanResponseTest, DropsRowsWithoutASymbol) {
  const auto r = MacdScanResponse::fromJson(json::parse(R"({
    "results": [{"symbol": " nabil ", "macd": "1.5"}, {"symbol": "", "macd": 2}, 3,
                {"symbol": "ADBL", "divergence": "none", "histogram": -0.2},
                {"symbol": "HDL", "divergence": "Null"}]})"));
  EXPECT_EQ(r.date, std::nullopt);
  ASSERT_EQ(r.results.size(), 3u);
  // The whole record is compared, so this also proves that the fields not named here keep their
  // defaults.
  EXPECT_EQ(r.results[0], (MacdStockResult{.symbol = "NABIL", .macd = 1.5}));
  // "none" is an answer from the server and is kept as text, while "Null" means no answer and
  // becomes unset.
  EXPECT_EQ(r.results[1].divergence, "none");
  EXPECT_EQ(r.results[1].histogram, -0.2);
  EXPECT_EQ(r.results[2].divergence, std::nullopt);
  EXPECT_TRUE(MacdScanResponse::fromJson(json::parse(R"({"results": {}})")).results.empty());
}

// Each config number falls back by itself: "10" is parsed, 10.7 is cut to 10, and "quick" or a
// missing config leaves the default 12. The slow and signal lengths stay at 26 and 9 throughout,
// because no case sends them.
TEST(MacdDiscoveryTest, ReadsConfigListsAndOptions) {
  struct Case {
    const char* body;
    std::int64_t fast;
  } configs[] = {{R"({})", 12},
                 {R"({"config": 5})", 12},
                 {R"({"config": {"fast": "10"}})", 10},
                 {R"({"config": {"fast": 10.7}})", 10},
                 {R"({"config": {"fast": "quick"}})", 12}};
  for (const auto& c : configs) {
    const auto d = MacdDiscovery::fromJson(json::parse(c.body));
    EXPECT_EQ(d.config.fast, c.fast) << c.body;
    EXPECT_EQ(d.config.slow, 26);
    EXPECT_EQ(d.config.signal, 9);
  }
  EXPECT_EQ(MacdConfig{}.label(), "12 / 26 / 9");

  const auto d = MacdDiscovery::fromJson(json::parse(R"({
    "timeframes": ["daily", "  ", 5, null],
    "sectors": ["Hydro Power", ""],
    "signals": [{"key": "above_zero", "label": "Up"}, {"key": ""}, "x"],
    "divergences": [{"key": "bullish_divergence"}]})"));
  // Blank and null entries are dropped, but the number 5 is turned into the text "5".
  EXPECT_EQ(d.timeframes, (std::vector<std::string>{"daily", "5"}));
  EXPECT_EQ(d.sectors, (std::vector<std::string>{"Hydro Power"}));
  // An option needs a key to be selectable, so the one with an empty key goes, as does the bare
  // text.
  ASSERT_EQ(d.signals.size(), 1u);
  EXPECT_EQ(d.signalByKey("above_zero")->label, "Up");
  EXPECT_EQ(d.signalByKey("below_zero"), nullptr);
  // Listed under another key than "divergence": none from the server.
  EXPECT_TRUE(d.divergences.empty());

  // Each empty list is filled from the built-in set.
  const auto merged = mergeWithFallback(d);
  // The merge works list by list and never mixes the two sources: a server list with a single
  // signal is kept as it is, and only the empty divergences list takes the five built-in entries.
  EXPECT_EQ(merged.timeframes, d.timeframes);
  EXPECT_EQ(merged.signals, d.signals);
  EXPECT_EQ(merged.divergences.size(), 5u);
  EXPECT_EQ(merged.sectors, d.sectors);
  // With nothing from the server, the built-in set supplies 13 sectors and 6 signals.
  EXPECT_EQ(mergeWithFallback({}).sectors.size(), 13u);
  EXPECT_EQ(mergeWithFallback({}).signals.size(), 6u);
}

TEST(MacdScanQueryTest, SendsOnlyWhatIsSet) {
  using Params = std::vector<std::pair<std::string, std::string>>;
  // Signal and timeframe have defaults and are sent even by an untouched query. The comparison
  // covers the order of the parameters too.
  EXPECT_EQ(MacdScanQuery{}.toQueryParameters(),
            (Params{{"signal", "bullish_crossover"}, {"timeframe", "daily"}}));
  // An empty divergence or sector counts as not set, so only the two default parameters remain.
  EXPECT_EQ((MacdScanQuery{.divergenceKey = "", .sector = ""}.toQueryParameters().size()), 2u);
  // "none" is a divergence choice of its own and must be sent; treating it like an unset filter
  // would widen the scan.
  EXPECT_EQ((MacdScanQuery{.signalKey = "above_zero",
                           .timeframe = "weekly",
                           .divergenceKey = "none",
                           .sector = "Hydro Power"}
                 .toQueryParameters()),
            (Params{{"signal", "above_zero"},
                    {"timeframe", "weekly"},
                    {"divergence", "none"},
                    {"sector", "Hydro Power"}}));
}

}  // namespace
}  // namespace veltaro::macd_signal
