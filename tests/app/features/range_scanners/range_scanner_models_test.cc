// The consolidation and parallel-channel records: query defaults from a list reply, the wire
// form of a query, lenient counts and rows, the band and tier words at their edges and the
// desktop columns that fit a width.
#include <gtest/gtest.h>

#include "app/features/range_scanners/models/consolidation_models.h"
#include "app/features/range_scanners/models/parallel_channel_models.h"

namespace veltaro {
namespace {

using nlohmann::json;
using namespace std::chrono;

// Feeds hand-written JSON replies to the scan models and compares what they read with exact
// values, so no server is needed. A reply's defaults become a query, the query becomes an ordered
// list of key and value pairs, and a result reply becomes counts, rows and sectors. The word,
// price and geometry helpers are then called on both sides of the values where their answer
// changes. The tests share the one helper below and keep no state between them, so they can run in
// any order.
class_scan::ScanDiscovery discovery(const char* text) {
  // The parser throws on malformed text, so a slip in a case's literal fails the test instead of
  // reading as an empty reply.
  return class_scan::ScanDiscovery::fromJson(json::parse(text));
}

TEST(ConsolidationModelsTest, QueryDefaultsAndWireForm) {
  using consolidation::ConsolidationQuery;
  struct Case {
    const char* reply;
    std::int64_t window;
    double width;
    std::string sort, direction;
  };
  // Each default falls back alone: blank or one-space text and unreadable numbers take the
  // built-in value, numeric text is read, and 7.9 is cut to 7. A "defaults" that is not an object
  // counts as absent.
  const Case cases[] = {
      {R"({})", 20, 5.0, "score", "desc"},
      {R"({"defaults": {"window": "30", "maxWidthPct": "12", "sort": "", "direction": " "}})", 30,
       12.0, "score", "desc"},
      {R"({"defaults": {"window": 7.9, "maxWidthPct": "x", "sort": "width"}})", 7, 5.0, "width",
       "desc"},
      {R"({"defaults": "no object"})", 20, 5.0, "score", "desc"},
  };
  for (const Case& c : cases) {
    const auto q = ConsolidationQuery::fromDiscovery(discovery(c.reply));
    EXPECT_EQ(q.window, c.window) << c.reply;
    EXPECT_DOUBLE_EQ(q.maxWidthPct, c.width) << c.reply;
    EXPECT_EQ(q.sort, c.sort) << c.reply;
    EXPECT_EQ(q.direction, c.direction) << c.reply;
    EXPECT_FALSE(q.sector.has_value());
  }
  ConsolidationQuery q;
  // The comparison covers order as well as content. The width keeps one decimal on the wire, and
  // an unset sector is left out rather than sent empty.
  EXPECT_EQ(q.toQueryParameters(), (class_scan::QueryParameters{{"window", "20"},
                                                                {"maxWidthPct", "5.0"},
                                                                {"minIndecisionBars", "3"},
                                                                {"lookbackDays", "120"},
                                                                {"sort", "score"},
                                                                {"direction", "desc"},
                                                                {"limit", "50"},
                                                                {"offset", "0"}}));
  q.sector = "banking";
  q.maxWidthPct = 15;
  const auto params = q.toQueryParameters();
  EXPECT_EQ(params[1].second, "15.0");
  // A set sector goes in after the four numeric filters, which moves "sort" from index 4 to 5.
  EXPECT_EQ(params[4], (std::pair<std::string, std::string>{"sector", "banking"}));
}

TEST(ConsolidationModelsTest, LenientReplyAndSectors) {
  const auto r = consolidation::ConsolidationScanResult::fromJson(json::parse(R"({
    "counts": {"total": "7", "lowerBand": 7.9, "midBand": "x"},
    "lists": {"lowerBand": [{"symbol": "NABIL", "score": "86"}, 3, "row"], "midBand": {}},
    "bySector": [{"sector": "Banks", "total": 2, "upperBand": 1}, {"sector": "Hotels", "total": 0},
                 {"sector": "Hydro", "total": 5}, 7]})"));
  EXPECT_EQ(r.total(), 7);
  EXPECT_EQ(r.countFor("lowerBand"), 7);
  EXPECT_EQ(r.countFor("midBand"), 0);
  EXPECT_EQ(r.countFor("upperBand"), 0);
  // The 3 and the "row" are no objects, so they are dropped and one row is left.
  ASSERT_EQ(r.listFor("lowerBand").size(), 1u);
  EXPECT_EQ(r.listFor("lowerBand")[0].score(), 86);
  // A number missing from a row reads 0.
  EXPECT_EQ(r.listFor("lowerBand")[0].widthPct(), 0);
  // An object where a list belongs reads as no rows, the same as a band that is absent.
  EXPECT_TRUE(r.listFor("midBand").empty());
  EXPECT_TRUE(r.listFor("upperBand").empty());
  const auto top = r.topSectors(8);
  // Hotels goes because its total is 0, and the 7 because it is no object. The rest sort by total,
  // largest first: Hydro with 5, then Banks with 2.
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].sector, "Hydro");
  EXPECT_EQ(top[1].upperBand, 1);

  const auto d = discovery(
      R"({"sectors": [{"slug": "banks", "displayName": ""}, {"slug": "", "displayName": "X"}, 4]})");
  // An entry without a slug is dropped even when it has a display name, while a blank display name
  // falls back to the slug.
  ASSERT_EQ(d.sectors.size(), 1u);
  EXPECT_EQ(d.sectors[0].displayName, "banks");
}

TEST(ConsolidationModelsTest, WordsAndTiersAtTheirEdges) {
  using namespace consolidation;
  // Each pair of neighbours straddles a border: 60 is the first Good score and 80 the first Tight
  // one.
  const std::pair<std::int64_t, const char*> tiers[] = {
      {0, "Loose"}, {59, "Loose"}, {60, "Good"}, {79, "Good"}, {80, "Tight"}, {100, "Tight"}};
  for (auto [score, label] : tiers) EXPECT_STREQ(tierLabel(scoreTier(score)), label) << score;
  EXPECT_EQ(bandLabel("upperBand"), "Near ceiling");
  // A band key that is not known comes back unchanged.
  EXPECT_EQ(bandLabel("odd"), "odd");
  EXPECT_EQ(tightShort(12), "Within 12%");
  EXPECT_EQ(tightShort(5), "Very tight");
  EXPECT_EQ(lengthShort(30), "30 days");
  EXPECT_EQ(boxLengthWord(30), "30d");
  // The default window of 20 reads as "1M", and the width of 5.0 loses its decimal here although
  // the wire form keeps it.
  EXPECT_EQ(filterLine(ConsolidationQuery{}, nullptr, {}), "1M box within 5%");
  EXPECT_EQ(deskCountLabel(1, "lowerBand"), "1 stock coiling near floor");
  EXPECT_EQ(overviewHeadline(false, true, 1), "1 stock is coiling right now");
  EXPECT_EQ(overviewHeadline(false, false, 0), "No quiet stocks right now");
  // With a count of 0, the first flag alone separates a search still running from one that found
  // nothing.
  EXPECT_EQ(overviewHeadline(true, false, 0), "Finding quiet stocks…");
  ConsolidationRow row{{json{{"position", "odd"}, {"widthPct", 4.46}}}};
  // Searching backwards from position 0 and finding 0 means "starts with". The leading space is
  // there because an unknown position adds no opening sentence; the missing candle count reads 0
  // and 4.46 is shown as 4.
  EXPECT_EQ(meaningText(row).rfind(" It has held 0 quiet candles inside a 4% range", 0), 0u);
  // The marker stays 3 away from both ends, so on a width of 100 it moves between 3 and 97
  // whatever the input.
  EXPECT_DOUBLE_EQ(markerX(-5, 100), 3);
  EXPECT_DOUBLE_EQ(markerX(50, 100), 50);
  EXPECT_DOUBLE_EQ(markerX(130, 100), 97);
  // The short form starts at exactly 100,000; one paisa less is still written out in full. A
  // trailing zero is dropped, so 1234.5 does not become 1,234.50.
  EXPECT_EQ(class_scan::phonePrice(100000), "Rs 100k");
  EXPECT_EQ(class_scan::phonePrice(99999.99), "Rs 99,999.99");
  EXPECT_EQ(class_scan::phonePrice(1234.5), "Rs 1,234.5");
  // Zero takes the plus sign.
  EXPECT_EQ(class_scan::signedPct(0, 2), "+0.00%");
  EXPECT_EQ(class_scan::signedPct(-1.5, 2), "-1.50%");
}

TEST(ConsolidationModelsTest, DesktopColumnsDropInTheirOrder) {
  using consolidation::DeskColumn;
  // 1180 is the narrowest width that holds all eleven columns, as one less already drops a column.
  EXPECT_EQ(consolidation::deskColumnsFor(1180).size(), 11u);
  const auto at1179 = consolidation::deskColumnsFor(1179);
  EXPECT_EQ(at1179.size(), 10u);
  EXPECT_EQ(at1179.back(), DeskColumn::quietDays);  // "Since" went first
  EXPECT_EQ(consolidation::deskColumnsFor(300),
            (std::vector<DeskColumn>{DeskColumn::stock, DeskColumn::ltp, DeskColumn::coil}));
}

TEST(ConsolidationModelsTest, ASwipeLandsOnTheNeighbouringBand) {
  struct Case {
    std::size_t from;
    double dx, dy, width;
    std::optional<std::size_t> to;
  };
  // An empty `to` means the page stays on its band. On a width of 900 the threshold is 162, so 150
  // fails and 163 passes. On 200 it would be 36, so the floor of 48 decides. A drag of 200 across
  // passes with 20 of vertical travel but not with 140.
  const Case cases[] = {
      {0, -200, 0, 900, 1},     // to the left: the next band
      {1, 200, 20, 900, 0},     // to the right: the one before
      {2, -400, 0, 900, {}},    // past the last band
      {0, 400, 0, 900, {}},     // before the first
      {1, -150, 0, 900, {}},    // under 18 % of the width
      {1, -163, 0, 900, 2},     // just past 18 %
      {1, -47, 0, 200, {}},     // short pages still ask 48 px
      {1, -48, 0, 200, 2},      // that is enough
      {1, -200, 140, 900, {}},  // more down than across
  };
  for (const Case& c : cases) {
    EXPECT_EQ(consolidation::swipedBand(c.from, c.dx, c.dy, c.width), c.to)
        << c.from << " " << c.dx << " " << c.dy;
  }
}

TEST(ParallelChannelModelsTest, QueryDefaultsWireFormAndCounts) {
  using parallel_channel::ChannelQuery;
  auto q = ChannelQuery::fromDiscovery(discovery(R"({"defaults": {"minFit": "0.6", "sort": ""}})"));
  EXPECT_DOUBLE_EQ(q.minFit, 0.6);
  EXPECT_EQ(q.sort, "position");
  EXPECT_EQ(q.direction, "asc");
  EXPECT_EQ(q.lookbackDays, 365);
  // The label shows two decimals, while the wire form below sends the same field with one.
  EXPECT_EQ(parallel_channel::cleanlinessLabel(q.minFit), "0.60");
  q.minFit = 1;
  q.date = sys_days{year{2024} / 3 / 5};
  q.sector = "hydro";
  // The date and the sector, once set, stand between the lookback and the sort, and the date is
  // zero-padded to 2024-03-05.
  EXPECT_EQ(q.toQueryParameters(), (class_scan::QueryParameters{{"minFit", "1.0"},
                                                                {"minSwingPct", "8"},
                                                                {"lookbackDays", "365"},
                                                                {"date", "2024-03-05"},
                                                                {"sector", "hydro"},
                                                                {"sort", "position"},
                                                                {"direction", "asc"},
                                                                {"limit", "50"},
                                                                {"offset", "0"}}));
  const auto r = parallel_channel::ChannelScanResult::fromJson(json::parse(
      R"({"counts": {"lowerChannel": 3, "middleChannel": "2", "upperChannel": 1.9},
          "date": "2024-03-05"})"));
  // The reply states no total, so it is the sum of the three counts: 3 + 2 + 1, with 1.9 cut to 1.
  EXPECT_EQ(r.totalCount(), 6);
  EXPECT_TRUE(r.listFor("upperChannel").empty());
  EXPECT_TRUE(r.date.has_value());
  EXPECT_EQ(parallel_channel::railLabel("lowerChannel", 4), "Bottom · 4");
  // A count of 0 is left off the label.
  EXPECT_EQ(parallel_channel::railLabel("middleChannel", 0), "Middle");
}

TEST(ParallelChannelModelsTest, AscendingFitWordsAndBar) {
  using parallel_channel::ChannelRow;
  struct Case {
    json row;
    bool ascending;
  };
  // A channel type decides in either letter case, even against a trend of the opposite sign.
  // Without one the trend decides, and 0 counts as ascending.
  const Case cases[] = {{{{"channelType", "DESCENDING"}, {"trend", 2}}, false},
                        {{{"channelType", "ascending"}, {"trend", -1}}, true},
                        {{{"trend", 0}}, true},
                        {{{"trend", -0.1}}, false}};
  for (const Case& c : cases) EXPECT_EQ(ChannelRow{{c.row}}.isAscending(), c.ascending) << c.row;
  using parallel_channel::fitLabel;
  using parallel_channel::fitWord;
  // 0.85 and 0.70 are the first values of their words, and 0.69 falls below the second border.
  EXPECT_STREQ(fitLabel(fitWord(0.85)), "Very neat");
  EXPECT_STREQ(fitLabel(fitWord(0.70)), "Neat");
  EXPECT_STREQ(fitLabel(fitWord(0.69)), "Rough");
  // The fill keeps 3 clear at both ends: never under 3, and at most 200 - 3 = 197.
  EXPECT_DOUBLE_EQ(parallel_channel::channelFillWidth(-20, 200), 3);
  EXPECT_DOUBLE_EQ(parallel_channel::channelFillWidth(130, 200), 197);
  EXPECT_EQ(parallel_channel::fittedRange("2024-03-03", "2024-09-18"), "Fitted Mar 3 → Sep 18");
  // If either date cannot be read, both are shown as they came, so the good one is not shortened
  // either.
  EXPECT_EQ(parallel_channel::fittedRange("soon", "2024-09-18"), "Fitted soon → 2024-09-18");
}

}  // namespace
}  // namespace veltaro
