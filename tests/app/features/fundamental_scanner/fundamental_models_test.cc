// The fundamental scanner's records, query keys, formats and screen rules: lenient readers, the
// exact parameters a scan sends, the compact units, range labels, preset matching, the range
// sheet's save rule, the preview's sentences and the desktop table's fitting.
#include "app/features/fundamental_scanner/models/fundamental_models.h"

#include <gtest/gtest.h>

#include "app/core/models/json_values.h"
#include "app/features/fundamental_scanner/models/fundamental_views.h"
#include "app/features/fundamental_scanner/notifiers/fundamental_scanner_notifier.h"

namespace veltaro::fundamental {
namespace {

using nlohmann::json;

// Reads one object with several spellings of a value. Unreadable input gives an empty optional
// rather than an error or a zero, so a missing figure cannot pass for a real one.
TEST(FundamentalReaders, NumbersAndTextsReadLeniently) {
  const json v = json::parse(
      R"({"a": "1,25,000", "b": "n/a", "c": 12, "d": "12.5", "e": " -7 ", "f": 3.9, "g": true,
          "h": "null", "i": "   ", "j": " Q2 "})");
  // Grouping commas are dropped wherever they stand, so the Indian form 1,25,000 reads as 125000.
  // toInt refuses the same text further down.
  EXPECT_EQ(toDouble(member(v, "a")), 125000.0);
  EXPECT_EQ(toDouble(member(v, "b")), std::nullopt);
  EXPECT_EQ(toDouble(member(v, "c")), 12.0);
  EXPECT_EQ(toDouble(member(v, "d")), 12.5);
  // A boolean is not taken for a 1.
  EXPECT_EQ(toDouble(member(v, "g")), std::nullopt);
  // Text must be a whole number for toInt, so "12.5" gives nothing, while the JSON number 3.9 is
  // cut to 3.
  EXPECT_EQ(toInt(member(v, "d")), std::nullopt);
  EXPECT_EQ(toInt(member(v, "e")), -7);
  EXPECT_EQ(toInt(member(v, "f")), 3);
  EXPECT_EQ(toInt(member(v, "a")), std::nullopt);
  // The word null and blank text both count as missing, other text is trimmed, and an absent
  // member reads the same way.
  EXPECT_EQ(nullableString(member(v, "h")), std::nullopt);
  EXPECT_EQ(nullableString(member(v, "i")), std::nullopt);
  EXPECT_EQ(nullableString(member(v, "j")), "Q2");
  EXPECT_EQ(nullableString(member(v, "missing")), std::nullopt);
}

TEST(FundamentalReaders, AScanKeepsValidStocksAndDefaults) {
  // Of the four entries, the one with a blank symbol and the bare 7 are dropped, which leaves two.
  // A bad entry costs only itself, not the whole scan.
  const auto r = FundamentalScanResponse::fromJson(json::parse(
      R"({"meta": {"total": "212", "hiddenNoFiling": 3}, "params": {"offset": 5},
          "results": [{"symbol": " "}, 7, {"symbol": "nabil", "mcap": "1,25,000", "eps": "n/a",
          "pe": 12, "epsQuarter": "null"}, {"symbol": "ADBL"}]})"));
  ASSERT_EQ(r.results.size(), 2u);
  // Symbols are raised to upper case on reading.
  EXPECT_EQ(r.results[0].symbol, "NABIL");
  EXPECT_EQ(r.results[0].mcap, 125000.0);
  EXPECT_EQ(r.results[0].eps, std::nullopt);
  EXPECT_EQ(r.results[0].pe, 12.0);
  EXPECT_EQ(r.results[0].epsQuarter, std::nullopt);
  EXPECT_EQ(r.results[0].valueFor("ltp"), std::nullopt);
  // The total arrives as text and is still read as a number.
  EXPECT_EQ(r.meta.total, 212);
  EXPECT_EQ(r.meta.hiddenNoFiling, 3);
  EXPECT_EQ(r.params.offset, 5);

  // Blank and null metrics, a sector with an empty slug and a range without a metric are dropped.
  // Defaults and bounds are absent here, so the built-in values must appear.
  const auto d = FundamentalDiscovery::fromJson(json::parse(
      R"({"metrics": ["eps", " ", null], "sectors": [{"slug": ""}, {"slug": "banking"}],
          "rangeParams": [{"metric": "pe", "min": "peMin"}, {"max": "x"}]})"));
  EXPECT_EQ(d.metrics, std::vector<std::string>{"eps"});
  EXPECT_EQ(d.defaults.sort, "mcap");
  EXPECT_EQ(d.defaults.direction, "desc");
  EXPECT_EQ(d.defaults.limit, 50);
  EXPECT_EQ(d.bounds.limit.min, 1);
  EXPECT_EQ(d.bounds.limit.max, 500);
  EXPECT_EQ(d.sectors.size(), 1u);
  ASSERT_EQ(d.rangeParams.size(), 1u);
  // A range parameter that names just one of its keys is kept, with an empty string for the other.
  EXPECT_EQ(d.rangeParams[0].maxKey, "");
}

TEST(FundamentalQuery, SendsTheExactKeys) {
  FundamentalScanQuery q;
  q.sector = "banking";
  q.sort = "pe";
  q.direction = "asc";
  // Three ranges go in, but roe has no keys in the fallback discovery and so leaves nothing in the
  // parameters below.
  q.ranges = {{"pe", {10.0, 20.0}}, {"pb", {std::nullopt, 2.5}}, {"roe", {1.0, 2.0}}};
  using P = std::vector<std::pair<std::string, std::string>>;
  // The comparison includes the order: sector, sort, direction, limit and offset, then the ranges
  // as given. Whole bounds go without decimals and others with two, so 2.5 becomes 2.50, and a
  // missing bound sends no key.
  EXPECT_EQ(q.toQueryParameters(FundamentalDiscovery::fallback()), (P{{"sector", "banking"},
                                                                      {"sort", "pe"},
                                                                      {"direction", "asc"},
                                                                      {"limit", "50"},
                                                                      {"offset", "0"},
                                                                      {"peMin", "10"},
                                                                      {"peMax", "20"},
                                                                      {"pbMax", "2.50"}}));
  FundamentalScanQuery np;
  // An empty sector counts as no sector and its key is left out.
  np.sector = "";
  // The sent keys need not start with the metric's name: netProfitAnnual goes out as npMin. Large
  // bounds are written in full digits, never as an exponent, and a third is rounded to 0.33.
  np.ranges = {{"netProfitAnnual", {1e8, std::nullopt}}, {"mcap", {1.0 / 3, 1e10}}};
  EXPECT_EQ(np.toQueryParameters(FundamentalDiscovery::fallback()),
            (P{{"sort", "mcap"},
               {"direction", "desc"},
               {"limit", "50"},
               {"offset", "0"},
               {"npMin", "100000000"},
               {"mcapMin", "0.33"},
               {"mcapMax", "10000000000"}}));
  // A copy replaces what it is given; clearing the sector wins over a sector given with it.
  const FundamentalScanQuery c =
      q.copyWith({.sector = "finance", .clearSector = true, .limit = 20});
  EXPECT_FALSE(c.sector);
  EXPECT_EQ(c.sort, "pe");
  EXPECT_EQ(c.limit, 20);
  EXPECT_EQ(c.offset, 0);
  EXPECT_EQ(c.ranges, q.ranges);
  EXPECT_EQ(q.copyWith({.sector = "finance"}).sector, "finance");
}

TEST(FundamentalFormats, CompactMetricAndRangeLabels) {
  // The unit follows from the size without its sign: K from a thousand, L from 1e5, Cr from 1e7,
  // Ar from 1e9. It is chosen before rounding, so 999999999 is still below 1e9, is divided by 1e7
  // and prints as 100.00 Cr instead of 1.00 Ar.
  const std::pair<double, const char*> compact[] = {
      {25e9, "25.00 Ar"}, {3.2e8, "32.00 Cr"}, {150000, "1.50 L"},       {-2500, "-2.50 K"},
      {999, "999"},       {12.5, "12.50"},     {999999999, "100.00 Cr"}, {1e9, "1.00 Ar"}};
  for (auto [value, text] : compact) EXPECT_EQ(formatCompactNumber(value), text) << value;
  // The metric decides the form: a rupee prefix for eps, compact units for share counts, plain
  // decimals for roe, and a dash for a missing value.
  EXPECT_EQ(formatMetricValue("eps", 25.4), "Rs 25.40");
  EXPECT_EQ(formatMetricValue("pe", std::nullopt), "-");
  EXPECT_EQ(formatMetricValue("listedShares", 5e6), "50.00 L");
  EXPECT_EQ(formatMetricValue("roe", 1.234), "1.23");
  // A key without a label of its own comes back unchanged, with an empty description.
  EXPECT_EQ(metricLongLabel("ltp"), "ltp");
  EXPECT_EQ(metricDescription("ltp"), "");

  // Two bounds join with a hyphen, a single one gets a comparison sign, and none reads Any. Rupee
  // metrics carry their unit at the end, and large bounds are shortened first.
  const std::tuple<const char*, FundamentalRange, const char*> labels[] = {
      {"pe", {10.0, 20.0}, "10-20"},
      {"eps", {20.0, std::nullopt}, ">= 20 Rs"},
      {"pb", {std::nullopt, 2.0}, "<= 2"},
      {"mcap", {1e10, std::nullopt}, ">= 10.00 Ar Rs"},
      {"pe", {}, "Any"}};
  for (const auto& [metric, range, text] : labels) EXPECT_EQ(range.labelFor(metric), text);
}

TEST(FundamentalPresets, MatchIgnoresLimitAndRangeOrder) {
  // A copy, so the changes below do not touch the shared preset.
  FundamentalScanQuery q = presetByKey("large_profitable")->query;
  q.limit = 20;
  std::reverse(q.ranges.begin(), q.ranges.end());
  EXPECT_EQ(selectedPresetKey(q), "large_profitable");
  // One range beyond the preset's own is enough to lose the match.
  q.ranges.push_back({"pb", {std::nullopt, 1.0}});
  EXPECT_EQ(selectedPresetKey(q), std::nullopt);
  // An untouched query equals the top_value preset, so that one is selected at the start.
  EXPECT_EQ(selectedPresetKey(FundamentalScanQuery{}), "top_value");
  FundamentalScanQuery banks = presetByKey("cheap_banks")->query;
  banks.ranges[0].second.max.reset();  // a missing bound equals only a missing bound
  EXPECT_EQ(selectedPresetKey(banks), std::nullopt);
}

TEST(FundamentalDiscoveryRules, QueryAndVisibleMetricsFollowTheChoices) {
  // Narrows a copy of the fallback so that the default query breaks its rules in several places:
  // the sort mcap, the direction desc, the limit 50 and the range on pe are no longer allowed.
  FundamentalDiscovery d = FundamentalDiscovery::fallback();
  d.sortKeys = {"eps", "pb"};
  d.sortDirections = {"asc"};
  d.defaults.sort = "eps";
  d.defaults.direction = "asc";
  d.bounds.limit.max = 20;
  d.rangeParams = {{"pb", "pbMin", "pbMax"}};
  FundamentalScanQuery q;
  q.sector = "nowhere";
  q.ranges = {{"pe", {1.0, 2.0}}, {"pb", {std::nullopt, 2.0}}};
  const FundamentalScanQuery out = queryForDiscovery(q, d);
  EXPECT_EQ(out.sort, "eps");
  EXPECT_EQ(out.direction, "asc");
  // The limit of 50 is pulled down to the new maximum of 20.
  EXPECT_EQ(out.limit, 20);
  // The sector passes through although the discovery does not list it.
  EXPECT_EQ(out.sector, "nowhere");
  // The range on pe is dropped because just pb still has parameters.
  ASSERT_EQ(out.ranges.size(), 1u);
  EXPECT_EQ(out.ranges[0].first, "pb");
  // A minimum of 30 above the maximum of 20 leaves no valid limit, so the call throws instead of
  // picking one.
  d.bounds.limit.min = 30;
  EXPECT_THROW(queryForDiscovery(q, d), std::invalid_argument);

  FundamentalDiscovery m;
  m.metrics = {"mcap", "pb", "roe"};
  // None of the chosen metrics is offered, so the first two offered ones take their place. If at
  // least one is offered, as in the next check, the choice is kept and merely reduced.
  EXPECT_EQ(visibleForDiscovery({"eps", "pe"}, m), (std::vector<std::string>{"mcap", "pb"}));
  EXPECT_EQ(visibleForDiscovery({"roe", "eps"}, m), (std::vector<std::string>{"roe"}));
  m.metrics = {"pb"};
  EXPECT_EQ(visibleForDiscovery({"eps"}, m), (std::vector<std::string>{"pb"}));
}

TEST(FundamentalRangeSheet, OpensOnTheFirstRangeAndSavesSoundly) {
  const FundamentalDiscovery& f = FundamentalDiscovery::fallback();
  // Without ranges the sheet opens on eps, even when the discovery is empty. Otherwise the first
  // range in list order decides, whether or not it has bounds.
  EXPECT_EQ(rangeSheetOpeningMetric({}, f), "eps");
  EXPECT_EQ(rangeSheetOpeningMetric({{"pb", {}}, {"pe", {}}}, f), "pb");
  EXPECT_EQ(rangeSheetOpeningMetric({}, FundamentalDiscovery{}), "eps");

  // A text the fields' rule refuses is never saved as no bound: the sheet cannot save.
  const std::string rule = "Enter a number";
  // An empty result means the sheet cannot save. minLine is the message under the minimum field
  // alone, so a case where just the maximum is wrong has no result and yet an empty line.
  struct Case {
    const char* min;
    const char* max;
    std::optional<RangeSheetResult> result;
    std::string minLine;
  } cases[] = {
      {"30", "10", RangeSheetResult{false, "pe", {10.0, 30.0}}, ""},
      {" 5 ", "", RangeSheetResult{false, "pe", {5.0, std::nullopt}}, ""},
      {"", " ", RangeSheetResult{true, "pe", {}}, ""},
      {"-3.5", "", RangeSheetResult{false, "pe", {-3.5, std::nullopt}}, ""},
      {"-", "", std::nullopt, rule},
      {"5", "1..2", std::nullopt, ""},
      {"12.3.4", "", std::nullopt, rule},
      {"1e99", "", std::nullopt, rule},
      {"-3.5", "abc", std::nullopt, ""},
      {"Rs 1,000", "", std::nullopt, rule},  // pasted
  };
  // Swapped bounds are put in order, so 30 and 10 save as 10 to 30. Two blank fields give a result
  // with the flag set and no bounds, which differs from the refused case. One bad field blocks the
  // save even if the other is sound.
  for (const Case& c : cases) {
    EXPECT_EQ(rangeSheetSave("pe", c.min, c.max), c.result) << c.min << "|" << c.max;
    EXPECT_EQ(rangeFieldLine(c.min), c.minLine) << c.min;
  }
  // Text for an input field: full digits without grouping or exponent, and no padding zeros, so
  // 2.5 stays 2.5 where the query would send 2.50.
  EXPECT_EQ(textFor(1e10), "10000000000");
  EXPECT_EQ(textFor(2.5), "2.5");
  EXPECT_EQ(textFor(std::nullopt), "");
  EXPECT_EQ(textFor(presetsFor("mcap")[1].range.min), "10000000000");
  EXPECT_TRUE(presetsFor("listedShares").empty());
  EXPECT_EQ(rangeUnitNote("floatedShares"), "Unit: value");
  EXPECT_EQ(rangeUnitNote("bvps"), "Unit: Rs");
}

TEST(FundamentalPreview, ReadingTextAndFilingLabel) {
  FundamentalStock s{.symbol = "ABC", .ltp = 520, .eps = 24.5, .pe = 21.22};
  // Prices and earnings show two decimals and the P/E one, so 21.22 reads 21.2.
  EXPECT_EQ(readingText(s),
            "Trades at Rs 520.00 earns Rs 24.50 per share on a P/E of 21.2. These describe the "
            "business, not what the price will do next.");
  // With no price the text starts at the loss clause, and the negative P/E is left out.
  s = {.symbol = "ABC", .eps = -3.2, .pe = -4};
  EXPECT_EQ(readingText(s),
            "and is currently loss-making (EPS -3.20). These describe the business, not what "
            "the price will do next.");
  // A P/E of zero says nothing, so with no other figure the general sentence with the symbol is
  // used.
  s = {.symbol = "ABC", .pe = 0};
  EXPECT_EQ(readingText(s),
            "Latest fundamentals for ABC. Tap through for the full company detail before you "
            "decide.");
  // Zero earnings take the normal clause; the loss wording needs a value below zero.
  s = {.eps = 0};
  EXPECT_NE(readingText(s).find("earns Rs 0.00 per share"), std::string::npos);

  FundamentalStock f{.epsFiscalYear = "2081/82",
                     .epsQuarter = "Q2",
                     .netProfitFiscalYear = "2081/82",
                     .netProfitQuarter = "Q2"};
  EXPECT_EQ(filingLabel(f), "EPS: Q2 2081/82 · NP: Q2 2081/82");
  EXPECT_EQ(filingLabel(f, ", "), "EPS: Q2 2081/82, NP: Q2 2081/82");
  // A year without a quarter is called Latest, a quarter without a year stands alone, and a side
  // with neither is omitted together with its prefix.
  EXPECT_EQ(filingLabel({.epsFiscalYear = "2080/81"}), "EPS: Latest 2080/81");
  EXPECT_EQ(filingLabel({.epsQuarter = "Q3"}), "EPS: Q3");
  EXPECT_EQ(filingLabel({}), "Latest filing data");
}

TEST(FundamentalDesk, ValueTextsAndRangeLabels) {
  // The desktop table stops at Cr and groups the digits instead of moving on to Ar: 123456789012 /
  // 1e7 gives 12,345.68 Cr. Here too the unit is picked before rounding, so 9999999 prints as
  // 100.00 L. K values get one decimal.
  const std::tuple<const char*, std::optional<double>, const char*> values[] = {
      {"mcap", 123456789012.0, "12,345.68 Cr"},
      {"netProfitAnnual", 45600000.0, "4.56 Cr"},
      {"listedShares", 5e6, "50.00 L"},
      {"floatedShares", 12345.0, "12.3 K"},
      {"eps", 1234.5, "1,234.50"},
      {"mcap", 1e7, "1.00 Cr"},
      {"mcap", 9999999.0, "100.00 L"},
      {"pe", std::nullopt, "-"}};
  for (const auto& [key, value, text] : values) EXPECT_EQ(fundValue(key, value), text) << text;

  std::vector<std::string> chips;
  // Collects the chips of six metrics into one list, so a changed, added or reordered preset shows
  // up in the comparison below.
  for (const char* m : {"eps", "pe", "pb", "bvps", "mcap", "netProfitAnnual"}) {
    for (const RangePreset& p : presetsFor(m)) chips.push_back(fundRangeLabel(p.range));
  }
  EXPECT_EQ(chips, (std::vector<std::string>{"Below 0", "0 to 15", "15 to 30", "30+", "0 to 15",
                                             "15 to 25", "25 to 40", "Below 1", "1 to 2", "2 to 5",
                                             "100 to 200", "200 to 500", "100 Cr+", "1,000 Cr+",
                                             "10 Cr+", "100 Cr+"}));
  EXPECT_EQ(fundRangeLabel({500000.0, 2500000.0}), "5 L to 25 L");
  EXPECT_EQ(fundRangeLabel({2.5, std::nullopt}), "2.5+");
  EXPECT_EQ(fundRangeLabel({}), "Any");
  EXPECT_EQ(fundShort("eps"), "EPS");
  EXPECT_EQ(fundShort("floatedShares"), "Float");
  // A metric without a desktop label gets its key with a capital first letter.
  EXPECT_EQ(fundLabel("roe"), "Roe");
}

// Turns a column plan into header texts so that a test can compare plain lists. A kind added to
// the plan yields no name until it has a case here.
std::vector<std::string> columnNames(const std::vector<FundColumnPlan>& plan) {
  std::vector<std::string> out;
  for (const FundColumnPlan& c : plan) {
    switch (c.kind) {
      case FundColumnPlan::Kind::rank:
        out.push_back("#");
        break;
      case FundColumnPlan::Kind::stock:
        out.push_back("Stock");
        break;
      case FundColumnPlan::Kind::sector:
        out.push_back("Sector");
        break;
      case FundColumnPlan::Kind::ltp:
        out.push_back("LTP");
        break;
      case FundColumnPlan::Kind::metric:
        out.push_back(fundLabel(c.metric));
        break;
    }
  }
  return out;
}

TEST(FundamentalDesk, ColumnsFitTheWidthByPriority) {
  FundamentalScannerState s;
  s.discovery = FundamentalDiscovery::fallback();
  // At 1000 the sector column is among those that have given way; at 1238 there is room for twelve
  // columns, two more than here.
  EXPECT_EQ(columnNames(fundFittedColumns(s, 1000)),
            (std::vector<std::string>{"#", "Stock", "LTP", "Market cap", "EPS", "P/E", "P/B",
                                      "Book value", "Net profit", "Shares"}));
  EXPECT_EQ(columnNames(fundFittedColumns(s, 1238)).size(), 12u);
  // However narrow, the priority-0 columns stay: the stock and the sort metric.
  EXPECT_EQ(columnNames(fundFittedColumns(s, 10)),
            (std::vector<std::string>{"Stock", "Market cap"}));
  // A sort the discovery does not list gets no column, and the callout still names it.
  s.query.sort = "roe";
  EXPECT_EQ(columnNames(fundFittedColumns(s, 10)), (std::vector<std::string>{"Stock"}));
  // No scan has been loaded in this state, so there is no rank to show and the title names the
  // sort alone.
  EXPECT_EQ(deskCalloutTitle(s, "ABC"), "Ranked by Roe");
}

TEST(FundamentalDesk, CountsNotesAndPanel) {
  FundamentalScannerState s;
  s.discovery = FundamentalDiscovery::fallback();
  s.discoveryError = "down";
  s.response = FundamentalScanResponse{.meta = {.total = 212, .hiddenNoFiling = 1}};
  // Three rows are loaded while the total says 212, which lets the checks tell which of the two
  // numbers a text uses.
  for (const char* sym : {"ABA", "BBB", "ABX"}) s.response->results.push_back({.symbol = sym});
  EXPECT_EQ(deskCountLabel(s, 3), "212 companies");
  EXPECT_EQ(deskFooterNote(s), "Top 3 of 212");
  EXPECT_EQ(deskBannerNotices(s), (std::vector<std::string>{"Offline, using saved options",
                                                            "1 stock hidden, no filing yet"}));
  EXPECT_EQ(hiddenNoFilingNotice(1), "1 stocks hidden because no filings are available yet.");
  EXPECT_EQ(resultsHeaderText(s), "212 matching");
  // The key holds the row count, the sort and the direction, so a change in one of them gives a
  // different key.
  EXPECT_EQ(resultsKey(s), "fundamental-results-3-mcap-desc");
  // The search is trimmed and ignores case: it keeps ABA and ABX and drops BBB.
  s.searchQuery = " ab ";
  EXPECT_EQ(s.visibleResults().size(), 2u);
  // While a search is on, the count is set against the three loaded rows and not the 212 matches,
  // and the footer note disappears.
  EXPECT_EQ(deskCountLabel(s, 2), "2 of 3");
  EXPECT_EQ(resultsHeaderText(s), "2 of 3 shown");
  EXPECT_EQ(deskFooterNote(s), std::nullopt);
  // Ranks come from the full list, whatever the search keeps.
  EXPECT_EQ(rankOf(*s.response, "ABX"), 3);
  EXPECT_EQ(deskCalloutTitle(s, "ABX"), "#3 of 212 by Market cap");
  // The total alone drives this label: three rows are still loaded, yet it switches to the
  // singular.
  s.response->meta.total = 1;
  s.searchQuery.clear();
  EXPECT_EQ(deskCountLabel(s, 1), "1 company");

  s.query.sort = "netProfitAnnual";
  // Both figures are negative, which allows the check that the sort metric's tone comes before the
  // loss tone.
  const auto facts = deskFacts(s, {.eps = -2, .netProfitAnnual = -5e7});
  ASSERT_EQ(facts.size(), 9u);
  EXPECT_EQ(facts[1].tone, FundValueTone::loss);   // EPS
  EXPECT_EQ(facts[6].tone, FundValueTone::brand);  // the sort metric wins over the loss
  EXPECT_EQ(fineTuneSummary(s.query), "Net Profit · highest first");
  s.query.direction = "asc";
  // Ranges without bounds still count as filters in the summary.
  s.query.ranges = {{"pe", {}}, {"pb", {}}};
  EXPECT_EQ(fineTuneSummary(s.query), "Net Profit · lowest first · 2 filters");
  // A negative P/E keeps the normal tone; negative earnings are marked as a loss.
  EXPECT_EQ(cardValueTone("pe", -1), FundValueTone::primary);
  EXPECT_EQ(cardValueTone("eps", -1), FundValueTone::loss);
}

}  // namespace
}  // namespace veltaro::fundamental
