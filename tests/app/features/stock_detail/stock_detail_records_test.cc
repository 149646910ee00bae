// The stock screen's records read from the backend: the detail document, dividends, reports,
// the order book and the company announcements.
#include <gtest/gtest.h>

#include "app/features/stock_detail/models/fundamental_report.h"
#include "app/features/stock_detail/models/market_depth_data.h"
#include "app/features/stock_detail/models/stock_detail.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Shows the reading rules of the detail document: a block or value that cannot be read costs that
// one item, and the rest of the document still reads.
TEST(StockDetailTest, ReadsEveryBlockLeniently) {
  // The symbol comes as a number and is kept as the text "123". "today" holds text where an object
  // belongs and reads as a default block, and the absent blocks come out empty.
  const StockDetail bare = StockDetail::fromJson(json{{"symbol", 123}, {"today", "soon"}});
  EXPECT_EQ(bare.symbol, "123");
  EXPECT_EQ(bare.today, StockDetailToday{});
  EXPECT_FALSE(bare.ownership.hasAny());
  EXPECT_FALSE(bare.general.hasAnyData());
  EXPECT_TRUE(bare.recentDividends.empty());
  EXPECT_EQ(bare.latestDividendPct(), std::nullopt);

  // Mixes plain numbers, numbers written as text and unreadable text, so that each check below
  // pins one conversion.
  const StockDetail d = StockDetail::fromJson(json::parse(R"({
    "symbol": "ABC",
    "today": {"totalTrades": 12.9, "totalTradedQuantity": "1,234", "ltp": " 101.5 "},
    "performance": {"eps": "1e1", "pbv": "n/a"},
    "general": {"faceValue": "100", "listingDate": ""},
    "recentDividends": [{"totalDividendPct": 10}, 5, "x", {"totalDividendPct": 12}]
  })"));
  // The fraction is cut, not rounded: 12.9 gives 12, where rounding would give 13.
  EXPECT_EQ(d.today.totalTrades, 12);
  EXPECT_EQ(d.today.totalTradedQuantity, std::nullopt);  // the comma stops the parse
  // Spaces around a number in text do no harm, unlike the comma above.
  EXPECT_EQ(d.today.ltp, 101.5);
  // Exponent form counts as a number in text: "1e1" is 1 x 10 = 10.
  EXPECT_EQ(d.performance.eps, 10);
  EXPECT_EQ(d.performance.pbv, std::nullopt);
  EXPECT_EQ(d.general.faceValue, 100);
  EXPECT_TRUE(d.general.hasAnyData());
  // Four elements go in, but 5 and "x" are not objects and are skipped, which leaves the entries
  // with 10 and 12.
  ASSERT_EQ(d.recentDividends.size(), 2u);
  // The answer comes from the front of the list, so the order in the document matters: 10 is
  // returned although a later entry holds 12.
  EXPECT_EQ(d.latestDividendPct(), 10);

  // Dates alone count only when not empty.
  EXPECT_FALSE(StockDetailGeneral::fromJson(json{{"listingDate", ""}}).hasAnyData());
  EXPECT_TRUE(StockDetailGeneral::fromJson(json{{"listingDate", "2010-01-01"}}).hasAnyData());
  // A key that is present but holds no readable number does not count as data either.
  EXPECT_FALSE(StockDetailGeneral::fromJson(json{{"faceValue", "n/a"}}).hasAnyData());
}

TEST(DividendRecordsTest, ReadNumbersAndTextsLeniently) {
  // One value of each sort: a number as text, null, unreadable text and a number where text is
  // expected.
  const DividendEntry e = DividendEntry::fromJson(json{{"bonusPct", "12.5"},
                                                       {"cashPct", nullptr},
                                                       {"totalDividendPct", "N/A"},
                                                       {"fiscalYearAd", 2023}});
  EXPECT_EQ(e.bonusPct, 12.5);
  // Dividend percentages fall back to 0, where the detail document's numbers become nullopt. A
  // reader of an entry therefore cannot tell a missing percentage from a real 0.
  EXPECT_EQ(e.cashPct, 0);
  EXPECT_EQ(e.totalDividendPct, 0);
  EXPECT_EQ(e.fiscalYearAd, "2023");
  // A missing text stays nullopt and does not turn into an empty string.
  EXPECT_EQ(e.bookClosureDateAd, std::nullopt);

  // The stray 3 is skipped, and "total" stands in for the sort the reply does not name.
  const auto board = DividendLeaderboardResult::fromJson(
      json{{"entries", json::array({json{{"symbol", "A"}}, 3})}});
  EXPECT_EQ(board.sort, "total");
  ASSERT_EQ(board.entries.size(), 1u);
  // Leniency ends at the list itself: single bad entries are skipped, but "entries" that is not an
  // array throws, so a malformed reply is not taken for an empty leaderboard.
  EXPECT_THROW(DividendLeaderboardResult::fromJson(json{{"entries", "x"}}), std::runtime_error);
}

TEST(FundamentalReportTest, ShortFiscalYearQuarterAndChange) {
  struct Case {
    std::optional<std::string> in;
    std::string out;
  };
  // "2080-081" loses the leading zero of its second part, and "80-81" has its first part padded to
  // four digits. A slash, a third part or a one-digit ending does not fit the pattern, so the text
  // comes back unchanged. Empty and missing input share one placeholder.
  for (const Case& c : std::vector<Case>{{"2080-081", "2080-81"},
                                         {"80-81", "0080-81"},
                                         {"2080/81", "2080/81"},
                                         {"2080-08-1", "2080-08-1"},
                                         {"2080-1", "2080-1"},
                                         {"", "\xE2\x80\x94"},
                                         {std::nullopt, "\xE2\x80\x94"}}) {
    // The streamed input tells which row failed; "none" marks the row without a value.
    EXPECT_EQ(shortFiscalYear(c.in), c.out) << c.in.value_or("none");
  }
  // Case and surrounding spaces are ignored. Text that names no quarter gives nullopt, which is
  // how "Annual" is told apart from a quarter.
  EXPECT_EQ(mapQuarter(" First Quarter "), "Q1");
  EXPECT_EQ(mapQuarter("FOURTH QUARTER"), "Q4");
  EXPECT_EQ(mapQuarter("Annual"), std::nullopt);

  // (-5 - -10) / |-10| x 100 = 50. Dividing by the signed -10 would give -50 and show a shrinking
  // loss as a decline.
  EXPECT_EQ(pctChange(-5, -10), 50);  // against the absolute previous value
  EXPECT_EQ(pctChange(15, 10), 50);
  // A previous value of 0 has no percentage change, so the result is nullopt instead of a division
  // by zero.
  EXPECT_EQ(pctChange(15, 0), std::nullopt);
  EXPECT_EQ(pctChange(std::nullopt, 10), std::nullopt);
}

TEST(FundamentalReportTest, ReadsReportsAndLabelsTheirPeriods) {
  // "eps" is null here, so the value has to come from the second key, "epsValue", which holds it
  // as text.
  const auto annual = FundamentalReport::fromJson(json{{"fiscalYearNepali", "2080-081"},
                                                       {"quarter", "Annual"},
                                                       {"reportType", "Annual Report"},
                                                       {"eps", nullptr},
                                                       {"epsValue", "12.5"},
                                                       {"peValue", "N/A"}});
  // The year goes through the short form, and since "Annual" maps to no quarter the label ends in
  // that word instead of Q1 to Q4.
  EXPECT_EQ(annual.columnLabel(), "2080-81 Annual");
  EXPECT_EQ(annual.eps, 12.5);
  EXPECT_EQ(annual.peValue, std::nullopt);

  // Without "fiscalYearNepali" the year is taken from "fyName", here a number turned into text.
  // The trailing space in the quarter must not keep it from mapping to Q1.
  const auto quarter = FundamentalReport::fromJson(
      json{{"fyName", 2080}, {"quarter", "First Quarter "}, {"submittedDate", ""}});
  EXPECT_EQ(quarter.fiscalYear, "2080");
  EXPECT_EQ(quarter.columnLabel(), "2080 Q1");
  // An empty date is kept as an empty string, distinct from the nullopt of a report with no date.
  EXPECT_EQ(quarter.submittedDate, "");

  // The undated report goes in between the two dated ones and must come out last, so both the
  // order of the dates and the place of nullopt are checked.
  const auto sorted =
      sortNewestFirst({FundamentalReport{.submittedDate = "2024-01-02"}, FundamentalReport{},
                       FundamentalReport{.submittedDate = "2024-05-01"}});
  EXPECT_EQ(sorted[0].submittedDate, "2024-05-01");
  EXPECT_EQ(sorted[2].submittedDate, std::nullopt);

  // The amount is divided by 1000 before grouping: 1234567890 becomes 1,234,567.89. A whole result
  // such as 1000000 / 1000 is written without decimals.
  EXPECT_EQ(formatThousands(1234567890), "1,234,567.89");
  EXPECT_EQ(formatThousands(1000000), "1,000");
  EXPECT_EQ(formatRatio(std::nullopt), "\xE2\x80\x94");
  EXPECT_EQ(formatReportType("Quarterly report"), "Quarterly");
}

TEST(MarketDepthParseTest, ReadsTheBookAndItsTotals) {
  // "success" is the text "false", not the boolean, and does not count as a refusal; the boolean
  // further down does. Quantities and totals are cut toward zero, so -3.7 gives -3, where rounding
  // down would give -4.
  const auto r = parseMarketDepthResult(json::parse(R"({
    "success": "false",
    "data": {"buyMarketDepthList": [{"orderBookOrderPrice": 100, "quantity": 10.7, "orderCount": 2}],
             "totalBuyQty": 12.9, "totalSellQty": -3.7}})"));
  ASSERT_EQ(r.marketDepth.buyMarketDepthList().size(), 1u);
  EXPECT_EQ(r.marketDepth.buyMarketDepthList()[0].quantity, 10);
  EXPECT_TRUE(r.marketDepth.sellMarketDepthList().empty());
  EXPECT_EQ(r.totalBuyQty, 12);
  EXPECT_EQ(r.totalSellQty, -3);

  // A reply with neither "success" nor "data" reads as an empty book with zero totals, not as an
  // error.
  const auto empty = parseMarketDepthResult(json::object());
  EXPECT_TRUE(empty.marketDepth.buyMarketDepthList().empty());
  EXPECT_EQ(empty.totalBuyQty, 0);

  // A try block is used because the message matters as well as the throw. FAIL() is reached only
  // when nothing was thrown, which would otherwise pass unnoticed.
  try {
    parseMarketDepthResult(json{{"success", false}});
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Exception: Failed to fetch market depth");
  }
  // The order book is read strictly, unlike the detail document: a wrong type at any of these
  // levels rejects the whole reply. Even "12" as a total throws, although it could be read as a
  // number.
  for (const char* bad :
       {R"({"data": []})", R"({"data": {"buyMarketDepthList": {}}})",
        R"({"data": {"sellMarketDepthList": [3]}})", R"({"data": {"totalBuyQty": "12"}})", "[]"}) {
    EXPECT_ANY_THROW(parseMarketDepthResult(json::parse(bad))) << bad;
  }
}

TEST(MarketDepthParseTest, BuyShareOfTheTotals) {
  // The share is buy / (buy + sell): 3000 / 4000 = 0.75. With both totals at 0 the result is 0,
  // not the NaN that 0 / 0 would give.
  EXPECT_DOUBLE_EQ(depthBuyShare(3000, 1000), 0.75);
  EXPECT_DOUBLE_EQ(depthBuyShare(0, 0), 0);
  EXPECT_DOUBLE_EQ(depthBuyShare(0, 5), 0);
  MarketDepthState state;
  EXPECT_FALSE(state.hasData());
  // An order on one side is enough to count as data; the sell side stays empty here.
  state.marketDepth = MarketDepth({DepthOrder{}}, {});
  EXPECT_TRUE(state.hasData());
}

TEST(CompanyNewsParseTest, ReadsTheAnnouncementsOrFailsWithTheReplyError) {
  // "data" without a "news" list means no announcements, which is a success.
  EXPECT_TRUE(parseCompanyNewsResult(json{{"success", true}, {"data", json::object()}}).empty());
  // The doubled braces matter: nlohmann builds an object from a brace list of pairs that start
  // with a string, so "data" becomes an object holding "news". A missing "success" is accepted.
  const auto news = parseCompanyNewsResult(
      json{{"data", {{"news", json::array({json{{"headline", "AGM"}, {"newsType", "Others"}}})}}}});
  ASSERT_EQ(news.size(), 1u);
  EXPECT_EQ(news[0].headline, "AGM");
  try {
    // A body that is not an object is refused, and the message names the type that came instead.
    parseCompanyNewsResult(json::array());
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Exception: Unexpected response format: List");
  }
  // When the reply carries its own error text, that text is what the exception reports, after the
  // "Exception: " prefix.
  try {
    parseCompanyNewsResult(json{{"success", false}, {"error", "No such company"}});
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Exception: No such company");
  }
  // An announcement that is not an object fails the whole list; it is not skipped as a stray
  // dividend entry is.
  EXPECT_ANY_THROW(parseCompanyNewsResult(json{{"data", {{"news", json::array({1})}}}}));
}

}  // namespace
}  // namespace veltaro
