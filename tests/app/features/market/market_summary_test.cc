/*
 * Checks how a market summary is read from JSON, updated, cached and turned into screen text.
 * Snapshot and live bodies go through lenient parsers that fill gaps with defaults, and a status
 * event is then laid over the last summary held. The cache form made by toJson goes back through
 * the strict fromJson, which throws on a bad total or moment. Expected day and time labels are in
 * Nepal time, UTC + 5:45. The tests share no fixture, but the badge test changes the process-wide
 * TZ variable and has to put it back.
 */
#include "app/features/market/models/market_summary.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <ctime>

#include "app/core/models/json_fields.h"

namespace veltaro {
namespace {

using nlohmann::json;

TEST(MarketSummaryTest, EmptySnapshotGivesTheClosedDefaults) {
  const MarketSummary s = parseSnapshot(json::object());
  EXPECT_EQ(s, MarketSummary{});
  EXPECT_EQ(s.marketStatus, "closed");
  EXPECT_EQ(s.marketStatusMessage, "Market Closed");
  EXPECT_FALSE(s.isTradingDay);
  // These three are optionals, so an empty body must leave them absent rather than holding empty
  // text.
  EXPECT_FALSE(s.asOf || s.updatedAt || s.lastUpdatedFormatted);
  // A body that is no object at all reads the same.
  EXPECT_EQ(parseSnapshot(json::array()), MarketSummary{});
}

TEST(MarketSummaryTest, SnapshotChoosesStateAndDayByPrecedence) {
  // The three levels matter: status and the outer summary each carry a state and a day, while the
  // totals sit one level deeper in summary.summary.
  const json body = {{"status", {{"state", "pre-open"}, {"asOfDate", "2025-01-03"}}},
                     {"summary",
                      {{"state", "open"},
                       {"asOfDate", "2025-01-05"},
                       {"summary",
                        {{"totalTurnover", "1.5e9"},
                         {"totalTradedShares", "1523"},
                         {"totalTransactions", "1,523"},
                         {"totalScripsTraded", 250.9},
                         {"advance", 120},
                         {"decline", 90},
                         {"unchanged", 40}}}}}};
  const MarketSummary s = parseSnapshot(body);
  // status.state wins over summary.state; pre-open is closed but a trading day.
  EXPECT_EQ(s.marketStatus, "closed");
  EXPECT_TRUE(s.isTradingDay);
  // summary.asOfDate wins over status.asOfDate.
  EXPECT_EQ(s.asOf, "Sun, Jan 5");
  EXPECT_DOUBLE_EQ(s.totalTurnover, 1.5e9);
  // The snapshot reader takes numbers written as text, unlike the cache reader, which throws on
  // them.
  EXPECT_EQ(s.totalTradedShares, 1523);
  EXPECT_EQ(s.totalTransactions, 0);  // "1,523" does not read
  // The fraction is cut off, not rounded: 250.9 gives 250. The body spells this key
  // totalScripsTraded, while the field and the cache form use totalScriptsTraded.
  EXPECT_EQ(s.totalScriptsTraded, 250);
  EXPECT_EQ(s.increased, 120);
  EXPECT_EQ(s.declined, 90);
  EXPECT_EQ(s.unchanged, 40);
  // The body has no circuit counts, and a missing count reads as 0.
  EXPECT_EQ(s.positiveCircuit, 0);

  // Without `status`, summary.state decides.
  json noStatus = body;
  noStatus.erase("status");
  EXPECT_EQ(parseSnapshot(noStatus).marketStatus, "open");
}

// The label carries a time only when the state is open, fetchedAt can be read, and the day is
// either empty or the Nepal day of fetchedAt. Otherwise it is the day alone, or nothing if there
// is no valid day. For example, day Jan 3 with a fetch on Jan 5 gives "Fri, Jan 3" even while
// open.
TEST(MarketSummaryTest, SummaryAsOfTable) {
  struct Case {
    const char* day;
    const char* state;
    const char* fetchedAt;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"2025-01-05", "open", "2025-01-05 13:45:10", "Sun, Jan 5, 1:45 PM"},
      {"", "open", "2025-01-05 13:45:10", "Sun, Jan 5, 1:45 PM"},
      {"2025-01-03", "open", "2025-01-05 13:45:10", "Fri, Jan 3"},
      {"2025-01-05", "closed", "2025-01-05 13:45:10", "Sun, Jan 5"},
      {"2025-01-05", "pre-open", "2025-01-05 13:45:10", "Sun, Jan 5"},
      {"2025-01-05", "open", "not a time", "Sun, Jan 5"},
      {"", "closed", "2025-01-05 13:45:10", std::nullopt},
      {"2025-02-30", "closed", "", std::nullopt},
      // A UTC stamp is compared with the trading day in Nepal time.
      {"2025-01-06", "open", "2025-01-05T18:20:00Z", "Mon, Jan 6, 12:05 AM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(summaryAsOf(c.day, c.state, c.fetchedAt), c.expected)
        << c.day << " " << c.state << " " << c.fetchedAt;
  }
}

TEST(MarketSummaryTest, LiveSummaryReadsFetchedAt) {
  const MarketSummary s = parseLiveSummary(
      {{"state", "open"}, {"asOfDate", "2025-01-05"}, {"fetchedAt", "2025-01-05 13:45:10"}});
  EXPECT_EQ(s.marketStatus, "open");
  EXPECT_EQ(s.marketStatusMessage, "Market Open");
  // An ASSERT, because the next check dereferences the optional.
  ASSERT_TRUE(s.updatedAt);
  // A stamp without a zone is taken as Nepal time: 13:45:10 less 5:45 is 08:00:10 UTC.
  EXPECT_EQ(isoUtcText(*s.updatedAt), "2025-01-05T08:00:10.000Z");
  EXPECT_EQ(s.lastUpdatedFormatted, "Sun, Jan 5, 1:45 PM");

  // A fetchedAt that is no time stamp: no moment, and an empty (not absent) label.
  const MarketSummary bad = parseLiveSummary({{"state", "open"}, {"fetchedAt", "soon"}});
  EXPECT_FALSE(bad.updatedAt);
  // An absent optional would not compare equal to "", so this tells an empty label from a missing
  // one.
  EXPECT_EQ(bad.lastUpdatedFormatted, "");
  // A number as state is read as its text; unknown states are closed but a trading day.
  const MarketSummary numeric = parseLiveSummary({{"state", 3}});
  EXPECT_EQ(numeric.marketStatus, "closed");
  EXPECT_TRUE(numeric.isTradingDay);
}

TEST(MarketSummaryTest, StatusEventOverTheLastSummary) {
  const MarketSummary open = parseLiveSummary({{"state", "open"},
                                               {"asOfDate", "2025-01-05"},
                                               {"fetchedAt", "2025-01-05 13:45:10"},
                                               {"summary", {{"totalTurnover", 1000}}}});
  const MarketSummary same =
      applyStatusToSummary(open, {{"state", "open"}, {"asOfDate", "2025-01-05"}});
  // The event has no fetchedAt, yet the time stays in the label because the state is still open
  // and the day is the same.
  EXPECT_EQ(same.asOf, "Sun, Jan 5, 1:45 PM");
  EXPECT_EQ(same.marketStatusMessage, "Market Open");
  EXPECT_DOUBLE_EQ(same.totalTurnover, 1000);
  EXPECT_EQ(same.updatedAt, open.updatedAt);

  // A new day must not inherit the old 1:45 PM, so the label falls back to the day alone.
  const MarketSummary nextDay =
      applyStatusToSummary(open, {{"state", "closed"}, {"asOfDate", "2025-01-06"}});
  EXPECT_EQ(nextDay.asOf, "Mon, Jan 6");
  EXPECT_EQ(nextDay.marketStatus, "closed");
  EXPECT_FALSE(nextDay.isTradingDay);

  // Before any summary: the empty summary with the new status and day label.
  const MarketSummary first =
      applyStatusToSummary(std::nullopt, {{"state", "open"}, {"asOfDate", "2025-01-05"}});
  // Starting from the defaults and comparing whole objects also proves that the event fills in no
  // totals and no updatedAt.
  MarketSummary expected;
  expected.marketStatus = "open";
  expected.marketStatusMessage = "Market Open";
  expected.isTradingDay = true;
  expected.asOf = "Sun, Jan 5";
  EXPECT_EQ(first, expected);
  // Without a day the previous label stays.
  EXPECT_EQ(applyStatusToSummary(open, {{"state", "open"}}).asOf, open.asOf);
}

TEST(MarketSummaryTest, CacheFormRoundTripsAndIsStrict) {
  MarketSummary s = parseLiveSummary(
      {{"state", "open"},
       {"asOfDate", "2025-01-05"},
       {"fetchedAt", "2025-01-05T08:00:00.250Z"},
       {"summary", {{"totalTurnover", 1234.5}, {"totalTradedShares", 10}, {"advance", 3}}}});
  const json form = s.toJson();
  // Totals the input never had are still written as 0, since fromJson refuses a form that lacks
  // one.
  EXPECT_EQ(form["totalScriptsTraded"], 0);
  // The milliseconds have to survive, as the round trip and the freshness key both depend on them.
  EXPECT_EQ(form["updatedAt"], "2025-01-05T08:00:00.250Z");
  EXPECT_EQ(MarketSummary::fromJson(form), s);
  EXPECT_EQ(MarketSummary::fromJson(MarketSummary{}.toJson()), MarketSummary{});
  EXPECT_EQ(s.freshnessKey(), "2025-01-05T08:00:00.250Z");

  // Defaults for the texts and the flag; a total that is missing or text fails the read.
  json lean = form;
  // The form holds an open market, so reading "closed" and false below can only come from the
  // defaults.
  lean.erase("marketStatus");
  lean["isTradingDay"] = nullptr;
  const MarketSummary read = MarketSummary::fromJson(lean);
  EXPECT_EQ(read.marketStatus, "closed");
  EXPECT_FALSE(read.isTradingDay);
  for (const char* key : {"totalTurnover", "declined", "negativeCircuit"}) {
    json missing = form;
    missing.erase(key);
    EXPECT_THROW(MarketSummary::fromJson(missing), JsonConversionError) << key;
    json text = form;
    text[key] = "12";
    EXPECT_THROW(MarketSummary::fromJson(text), JsonConversionError) << key;
  }
  json badMoment = form;
  badMoment["updatedAt"] = "yesterday";
  EXPECT_THROW(MarketSummary::fromJson(badMoment), JsonConversionError);
}

TEST(MarketSummaryTest, FreshnessKeyFallsBackToAsOf) {
  MarketSummary s;
  EXPECT_EQ(s.freshnessKey(), std::nullopt);
  s.asOf = "Sun, Jan 5";
  EXPECT_EQ(s.freshnessKey(), "Sun, Jan 5");
}

TEST(MarketSummaryTest, NepseIndexAndMarketAsOf) {
  MarketIndexModel sensitive;
  sensitive.key = "SENSITIVE";
  sensitive.index = "Sensitive Index";
  MarketIndexModel byKey;
  // The key matches whatever its case, and byName further down shows that the name alone is enough
  // too.
  byKey.key = "nepse";
  MarketIndexModel byName;
  byName.index = "Nepse Index";
  byName.generatedTime = "2025-01-05T14:59:58";

  EXPECT_EQ(nepseIndexIn({}), std::nullopt);
  EXPECT_EQ(nepseIndexIn({sensitive}), std::nullopt);
  EXPECT_EQ(nepseIndexIn({sensitive, byKey, byName}), byKey);
  EXPECT_EQ(nepseIndexIn({sensitive, byName}), byName);

  MarketSummary summary;
  summary.asOf = "Fri, Jan 3";
  // The index's own time wins over the summary's label. Its 58 seconds carry 14:59 up to 3:00 PM,
  // whereas 13:45:10 in the tests above stays at 1:45 PM.
  EXPECT_EQ(marketAsOf(byName, summary), "Sun, Jan 5, 3:00 PM");
  EXPECT_EQ(marketAsOf(byKey, summary), "Fri, Jan 3");  // no time stamp on the index
  // An empty label counts as none, so the result is absent rather than blank.
  summary.asOf = "";
  EXPECT_EQ(marketAsOf(std::nullopt, summary), std::nullopt);
  EXPECT_EQ(marketAsOf(std::nullopt, std::nullopt), std::nullopt);
}

TEST(MarketSummary, TheStatusBadgeNeverSaysOpenOnADayWithoutTrading) {
  using namespace std::chrono;
  // The exchange's hours are Nepal's, whatever the computer's zone (here one west of UTC).
  const std::string oldTz = g_getenv("TZ") ? g_getenv("TZ") : "";
  // The old value is already copied into a string, because g_setenv may invalidate the pointer
  // that g_getenv returned.
  g_setenv("TZ", "America/Los_Angeles", TRUE);
  tzset();
  // Noon and 6 PM in Nepal (UTC + 5:45).
  const Moment saturdayNoon = sys_days{2025y / January / 4} + 6h + 15min;
  // 06:15 UTC is noon on Sunday in Nepal but 22:15 on Saturday in Los Angeles, so code that used
  // the computer's zone would give the wrong badge.
  const Moment sundayNoon = sys_days{2025y / January / 5} + 6h + 15min;
  const Moment sundayEvening = sys_days{2025y / January / 5} + 12h + 15min;
  MarketSummary quiet;
  // The default message is "Market Closed" and a message is shown as it stands, so it must be
  // cleared for the flag and the clock to decide.
  quiet.marketStatusMessage.clear();
  quiet.isTradingDay = false;
  MarketSummary trading;
  trading.marketStatusMessage.clear();
  trading.isTradingDay = true;
  MarketSummary withMessage;
  withMessage.marketStatusMessage = "Market Open";
  struct Case {
    std::optional<MarketSummary> summary;
    Moment now;
    const char* badge;
  };
  // Without a message, "Market Open" needs both trading hours in Nepal and a summary that does not
  // deny a trading day. A true flag does not open a Saturday, but a stored message does override
  // the clock, as the last row shows.
  const Case cases[] = {
      {std::nullopt, saturdayNoon, "Market Closed"},  {std::nullopt, sundayNoon, "Market Open"},
      {std::nullopt, sundayEvening, "Market Closed"}, {quiet, sundayNoon, "Market Closed"},
      {trading, sundayNoon, "Market Open"},           {trading, saturdayNoon, "Market Closed"},
      {withMessage, saturdayNoon, "Market Open"},
  };
  for (const Case& c : cases) EXPECT_EQ(marketStatusBadgeText(c.summary, c.now), c.badge);
  if (oldTz.empty()) {
    g_unsetenv("TZ");
  } else {
    g_setenv("TZ", oldTz.c_str(), TRUE);
  }
  // The C library has to read TZ again, or later tests in this process would keep the Los Angeles
  // zone.
  tzset();
}

// Case and surrounding spaces are ignored, but the whole word must match: "opening" is not open,
// and neither is a missing status.
TEST(MarketSummaryTest, StatusReadsOpenOnlyForTheWordOpen) {
  EXPECT_TRUE(marketStatusReadsOpen(std::string("  OPEN ")));
  EXPECT_FALSE(marketStatusReadsOpen(std::string("closed")));
  EXPECT_FALSE(marketStatusReadsOpen(std::string("opening")));
  EXPECT_FALSE(marketStatusReadsOpen(std::nullopt));
}

}  // namespace
}  // namespace veltaro
