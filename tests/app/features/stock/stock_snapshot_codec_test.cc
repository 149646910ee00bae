/*
 * Feeds small hand-written JSON bodies to the stock, index and sector mappers, the snapshot codec,
 * the price history reader and the ranking reader, and checks the models that come out. The API
 * side is lenient: numbers may be text, keys have fallbacks, and unreadable figures become empty
 * or a default. The stored price history rows and the ranking entries are strict, where a wrong
 * type throws. The codec tests tie the paths together: the live decoder must give the same stocks
 * as the REST decoder, and the stored form must read back as the same stock. No state is shared
 * between the tests, so each can run alone.
 */
#include "app/features/stock/repositories/stock_snapshot_codec.h"

#include <gtest/gtest.h>

#include "app/core/models/json_fields.h"
#include "app/features/stock/models/price_history_model.h"
#include "app/features/stock/models/ranking_entry.h"

namespace veltaro {
namespace {

using nlohmann::json;

// One body mixes alternative key names, numbers sent as text, a null, unreadable text and an
// unknown key, so each rule of the mapper shows up in a different field of the same stock.
TEST(BackendMappingTest, StockKeysFallbacksAndDerivedChange) {
  const auto s = mapBackendStock(json{{"symbol", "nabil"},
                                      {"lastTradedPrice", "520.5"},
                                      {"previousDayClose", 500},
                                      {"perChange", 4.1},
                                      {"sector", "Commercial Banks"},
                                      {"quantity", 1200.7},
                                      {"turnover", "624600"},
                                      {"securityId", "131"},
                                      {"close", "n/a"},
                                      {"transactions", 12},
                                      {"fiftyTwoWeekHigh", nullptr},
                                      {"dividendPercent", 12.5},
                                      {"unknown", {1, 2}}});
  EXPECT_EQ(s.symbol, "NABIL");
  EXPECT_DOUBLE_EQ(s.ltp, 520.5);
  EXPECT_DOUBLE_EQ(s.previousClose, 500);
  // The body has no "change", so it is worked out from the two prices: 520.5 - 500 = 20.5. The
  // percentage next to it is taken as sent.
  EXPECT_DOUBLE_EQ(s.change, 20.5);
  EXPECT_DOUBLE_EQ(s.changePercent, 4.1);
  EXPECT_EQ(s.sectorName, "Commercial Banks");
  // No sub-index id was sent; 51 is looked up from the sector name "Commercial Banks".
  EXPECT_EQ(s.subIndexId, 51);
  // Whole-number fields cut the fraction instead of rounding: 1200.7 becomes 1200.
  EXPECT_EQ(s.totalTradeQuantity, 1200);
  EXPECT_DOUBLE_EQ(s.totalTradeValue, 624600);
  EXPECT_EQ(s.id, 131);
  EXPECT_FALSE(s.closePrice.has_value());  // unreadable text: no value
  EXPECT_EQ(s.totalTrades, 12);
  EXPECT_FALSE(s.fiftyTwoWeekHigh.has_value());
  EXPECT_EQ(s.dividendPercent, 12.5);  // the highest-dividend list reads it
  // A missing figure stays empty and does not turn into 0, so a stock with no dividend figure can
  // be told from one that paid nothing.
  EXPECT_FALSE(mapBackendStock(json{{"symbol", "A"}}).dividendPercent.has_value());
  EXPECT_FALSE(s.businessDate.has_value());

  struct ChangeCase {
    json object;
    double change;
  };
  // In order: 105 - 100 = 5; a previous close of 0 gives 0, not 105; a missing ltp counts as 0, so
  // 0 - 100 = -100; a change that was sent wins over the difference, even as text; an unreadable
  // ltp with a null change is treated like a missing one and gives -100 again.
  const ChangeCase cases[] = {
      {json{{"symbol", "A"}, {"ltp", 105}, {"previousClose", 100}}, 5},
      {json{{"symbol", "A"}, {"ltp", 105}, {"previousClose", 0}}, 0},
      {json{{"symbol", "A"}, {"previousClose", 100}}, -100},
      {json{{"symbol", "A"}, {"ltp", 105}, {"previousClose", 100}, {"change", "2"}}, 2},
      {json{{"symbol", "A"}, {"ltp", "bad"}, {"previousClose", 100}, {"change", nullptr}}, -100},
  };
  for (const auto& c : cases) {
    const auto mapped = mapBackendStock(c.object);
    EXPECT_DOUBLE_EQ(mapped.change, c.change) << c.object.dump();
    // The percentage is not derived, even where the change is: 5 on a previous close of 100 still
    // leaves it at 0.
    EXPECT_EQ(mapped.changePercent, 0);
  }
  // An id of 0 counts as missing, so "Finance" supplies 60. In the next check 99 is kept although
  // the same name would give 60.
  EXPECT_EQ(mapBackendStock(json{{"symbol", "A"}, {"subIndexId", 0}, {"sectorName", "Finance"}})
                .subIndexId,
            60);
  EXPECT_EQ(mapBackendStock(json{{"symbol", "A"}, {"subIndexId", 99}, {"sectorName", "Finance"}})
                .subIndexId,
            99);
}

// Both mappers build the key from the index name but pick different fields for the figures, so one
// must not be swapped for the other.
TEST(BackendMappingTest, IndicesAndSectors) {
  const auto top = mapBackendTopIndex(json{{"id", 58},
                                           {"index", " Nepse Index "},
                                           {"close", 2100.5},
                                           {"currentValue", 1},
                                           {"open", "2090"},
                                           {"percentageChange", 0.5},
                                           {"quantity", 1000},
                                           {"fiftyTwoWeekHigh", 2800}});
  EXPECT_EQ(top.type, "index");
  // The blanks around the name are trimmed before the inner one becomes an underscore.
  EXPECT_EQ(top.key, "NEPSE_INDEX");
  // For a top index the close, 2100.5, is preferred to the currentValue of 1 in the same body.
  EXPECT_DOUBLE_EQ(top.currentValue, 2100.5);
  EXPECT_DOUBLE_EQ(top.open, 2090);
  EXPECT_DOUBLE_EQ(top.perChange, 0.5);
  EXPECT_DOUBLE_EQ(top.volume, 1000);
  EXPECT_DOUBLE_EQ(top.fiftyTwoWeekHigh, 2800);

  const auto sector = mapBackendSector(json{{"id", 54},
                                            {"index", "Hydro Power (Sub-Index)"},
                                            {"currentValue", 3000},
                                            {"close", 5},
                                            {"fiftyTwoWeekHigh", 2800}});
  EXPECT_EQ(sector.type, "sector");
  // Each run of characters that are not letters or digits becomes one underscore: " (" gives one,
  // "-" one, and the closing ")" leaves the one at the end.
  EXPECT_EQ(sector.key, "HYDRO_POWER_SUB_INDEX_");
  EXPECT_DOUBLE_EQ(sector.currentValue, 3000);
  // A sector takes its value from currentValue; the close of 5 and the yearly high of 2800 in the
  // body are not carried over and stay 0.
  EXPECT_EQ(sector.close, 0);
  EXPECT_EQ(sector.fiftyTwoWeekHigh, 0);
}

TEST(StockSnapshotCodecTest, DecodesPayloadsAndEncodesTheStoredForm) {
  // Four elements, of which the number and the text are no objects. They are skipped without
  // failing the list, leaving "A" and "B" in their order.
  const json body = {{"stocks", {{{"symbol", "a"}}, 5, "x", {{"symbol", "b"}}}}};
  const auto rest = StockSnapshotCodec::decodeRest(body);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[1].symbol, "B");
  // A "stocks" value that is no list gives an empty REST result, while the live decoder below
  // answers the same situation with no value at all.
  EXPECT_TRUE(StockSnapshotCodec::decodeRest(json{{"stocks", "no"}}).empty());

  const auto live = StockSnapshotCodec::decodeLive(body.dump());
  ASSERT_TRUE(live.has_value());
  EXPECT_EQ(*live, rest);
  // Callers of decodeLive have two outcomes to handle besides a list: valid JSON without a stock
  // list gives no value, and text that is not JSON throws.
  EXPECT_FALSE(StockSnapshotCodec::decodeLive("[1,2]").has_value());
  EXPECT_FALSE(StockSnapshotCodec::decodeLive(R"({"stocks":{}})").has_value());
  EXPECT_THROW(StockSnapshotCodec::decodeLive("not json"), json::parse_error);

  const auto encoded = StockSnapshotCodec::encodeCache(rest);
  ASSERT_EQ(encoded.size(), 2u);
  // Mapped stocks carry no dates; read back from the stored form the converted date keys are
  // empty texts, everything else is equal.
  auto restored = StockModel::fromJson(json(encoded[0]));
  EXPECT_EQ(restored.holdingListedDate, std::optional<std::string>(""));
  // The mapped stock has no value in these fields, and an empty text is not equal to no value, so
  // they are reset before the whole records are compared.
  restored.financialDataUpdatedAt.reset();
  restored.holdingListedDate.reset();
  restored.holdingUnlockingDate.reset();
  EXPECT_EQ(restored, rest[0]);
}

// A usable pagination block decides whether more pages exist; without one, a full page of 30 rows
// is taken as a sign of more.
TEST(PriceHistoryPageTest, HasMoreFromRowCountOrPagination) {
  const auto rows = [](int n) {
    json content = json::array();
    for (int i = 0; i < n; ++i) content.push_back({{"symbol", "abc"}, {"close", i}});
    return content;
  };
  struct Case {
    json body;
    std::int64_t page;
    bool hasMore;
  };
  // Rows alone: 30 means more, 29 means the end. Page 3 of 3 ends the list despite 30 rows. A
  // totalPages of 0 is ignored, so the 30 rows decide again. "2" of "4" is read from text and
  // means more, although only 5 rows came. Content that is no list still gives a page, with
  // nothing after it.
  const Case cases[] = {
      {{{"content", rows(30)}}, 1, true},
      {{{"content", rows(29)}}, 1, false},
      {{{"content", rows(30)}, {"pagination", {{"currentPage", 3}, {"totalPages", 3}}}}, 3, false},
      {{{"content", rows(30)}, {"pagination", {{"currentPage", 3}, {"totalPages", 0}}}}, 3, true},
      {{{"content", rows(5)}, {"pagination", {{"currentPage", "2"}, {"totalPages", "4"}}}},
       2,
       true},
      {{{"content", "none"}}, 1, false},
  };
  for (const auto& c : cases) {
    const auto result = readPriceHistoryPage(c.body, c.page);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->hasMore, c.hasMore) << c.body.dump().substr(0, 80);
    // The cursor is the requested page plus one, so page 3 gives 4, and it is empty exactly when
    // there is nothing more to load.
    EXPECT_EQ(result->nextCursor,
              c.hasMore ? std::optional<std::int64_t>(c.page + 1) : std::nullopt);
  }
  // A body that is no object gives no page at all, unlike an object whose content is unusable.
  EXPECT_FALSE(readPriceHistoryPage(json::array(), 1).has_value());
}

// fromApi accepts loose backend rows, fromJson only what toJson wrote.
TEST(PriceHistoryModelTest, ApiRowAndStrictStorageForm) {
  const auto row = PriceHistoryModel::fromApi(json{{"symbol", "abc"},
                                                   {"close", 110},
                                                   {"previousClose", "100"},
                                                   {"change", 55},
                                                   {"volume", 1200.9},
                                                   {"changePercent", 10},
                                                   {"percentChange", nullptr}});
  EXPECT_EQ(row.symbol, "ABC");
  // Recomputed from the prices, 110 - 100 = 10, even though the row itself says 55.
  EXPECT_DOUBLE_EQ(row.change, 10);
  EXPECT_EQ(row.volume, 1200);
  EXPECT_DOUBLE_EQ(row.changePercent, 10);
  // Without a previous close there is nothing to compare with, so the change is 0 and not 110.
  EXPECT_EQ(PriceHistoryModel::fromApi(json{{"close", 110}}).change, 0);
  EXPECT_EQ(PriceHistoryModel::fromJson(json::parse(row.toJson().dump())), row);
  // The text "1" is refused here, while fromApi above read the previous close from "100".
  EXPECT_THROW(PriceHistoryModel::fromJson(json{{"close", "1"}}), JsonConversionError);
  // rfind with position 0 tests for a prefix, so the fields after it may change freely.
  EXPECT_EQ(row.toString().rfind("PriceHistoryModel(symbol: ABC, date: , open: 0.0", 0), 0u);

  PriceHistoryState state;
  state = state.copyWith(false, std::vector<PriceHistoryModel>{row}, true, std::nullopt, 2);
  EXPECT_EQ(state.nextCursor, 2);
  EXPECT_TRUE(state.isLoading);  // kept
  // The final true clears the cursor and wins over the 5 passed in the same call. The empty list
  // argument means "keep", so the one row survives.
  state = state.copyWith(false, std::nullopt, std::nullopt, std::string("boom"), 5, true);
  EXPECT_FALSE(state.nextCursor.has_value());
  EXPECT_EQ(state.error, "boom");
  state = state.copyWith(true);
  EXPECT_EQ(state.error, "boom");  // never cleared by a copy
  EXPECT_EQ(state.items.size(), 1u);
}

// Entries that are no objects are skipped, but an object with a missing symbol or a price of the
// wrong type makes the whole read throw.
TEST(RankingEntryTest, ReadsEntriesStrictlyAndFiltersDirection) {
  const json body = {{"entries",
                      {{{"symbol", "A"}, {"percentChange", 2}, {"volume", 10.7}},
                       {{"symbol", "B"}, {"percentChange", 0}},
                       "skip me",
                       {{"symbol", "C"}, {"percentChange", -1.5}}}}};
  const auto entries = readRankingEntries(body);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].volume, 10);
  // B with 0 percent is no gainer, so A is the one left; the turnover ranking has no direction and
  // keeps all three.
  EXPECT_EQ(keepMatchingDirection(RankingType::gainers, entries).size(), 1u);
  EXPECT_EQ(keepMatchingDirection(RankingType::losers, entries)[0].symbol, "C");
  EXPECT_EQ(keepMatchingDirection(RankingType::turnover, entries).size(), 3u);
  EXPECT_TRUE(readRankingEntries(json{{"entries", "x"}}).empty());
  EXPECT_THROW(readRankingEntries(json{{"entries", {{{"percentChange", 1}}}}}),
               JsonConversionError);
  EXPECT_THROW(readRankingEntries(json{{"entries", {{{"symbol", "A"}, {"ltp", "1"}}}}}),
               JsonConversionError);
  EXPECT_EQ(toString(RankingType::volume), "RankingType.volume");
  EXPECT_EQ(entries[0].toString().rfind("RankingEntry(symbol: A, companyName: , ltp: 0.0", 0), 0u);
}

// The live event is read as it is parsed, without a document of the whole list: whatever the
// text, it gives what parsing it and mapping its "stocks" list gives.
TEST(StockSnapshotCodecTest, TheLiveReaderAgreesWithMappingTheParsedText) {
  // Duplicate keys are the hard part for a reader that does not build the document: with "stocks"
  // first a list and then 5, the stocks already read must be thrown away, and in the opposite
  // order the 5 must not block the later list. A "stocks" key inside another object, or inside a
  // top-level array, does not count.
  const char* const texts[] = {
      R"({"stocks":[{"symbol":"nabil","ltp":"520.5","previousDayClose":500,"perChange":4.1}]})",
      // duplicate keys: the last counts, in a stock and for the list itself
      R"({"stocks":[{"symbol":"a","ltp":1,"ltp":2,"ltp":null}],"stocks":[{"symbol":"b"}]})",
      R"({"stocks":[{"symbol":"a"}],"stocks":5})",
      R"({"stocks":5,"stocks":[{"symbol":"b","lastTradedPrice":7,"ltp":9}]})",
      // values nested in mapped and unknown keys, elements that are no object
      R"({"stocks":[[1,{"symbol":"x"}],{"symbol":{"a":[1,{"b":2}]},"status":[true,null],)"
      R"("unknown":{"symbol":"y","stocks":[]},"company":"C \"q\" \u00e9"},7,"s",null]})",
      // numbers of every kind, text numbers, keys in another order than the mapper reads them
      R"({"other":{"stocks":[{"symbol":"z"}]},"stocks":[{"turnover":"1,2","quantity":18446744073709551615,)"
      R"("securityId":-3.7,"close":1e3,"transactions":"12","fiftyTwoWeekLow":"NaN","sector":)"
      R"("Hydro Power","symbol":"h","change":false}]})",
      // every optional figure of the record, the last ones the mapper reads among them
      R"({"stocks":[{"symbol":"d","closePrice":9,"totalTrades":4,"fiftyTwoWeekHigh":12,)"
      R"("fiftyTwoWeekLow":3,"dividendPercent":15.5}]})",
      R"({"stocks":null})",
      R"({"stocks":{"symbol":"a"}})",
      R"({"stocks":[]})",
      R"([{"stocks":[{"symbol":"a"}]}])",
      R"("stocks")",
  };
  for (const char* text : texts) {
    // The fully parsed document is the reference: its "stocks" value says whether a list is
    // expected and, if so, what it holds.
    const json parsed = json::parse(text);
    const auto* list = jsonfield::find(parsed, "stocks");
    const auto live = StockSnapshotCodec::decodeLive(text);
    if (!list || !list->is_array()) {
      EXPECT_FALSE(live.has_value()) << text;
      continue;
    }
    ASSERT_TRUE(live.has_value()) << text;
    EXPECT_EQ(*live, StockSnapshotCodec::decodeRest(json{{"stocks", *list}})) << text;
  }
  // Both texts hold the beginning of a good list. The trailing "x" and the cut-off end must still
  // throw, so no partial list gets out.
  EXPECT_THROW(StockSnapshotCodec::decodeLive(R"({"stocks":[{"symbol":"a"}]} x)"),
               json::parse_error);
  EXPECT_THROW(StockSnapshotCodec::decodeLive(R"({"stocks":[{"symbol":)"), json::parse_error);
}

}  // namespace
}  // namespace veltaro
