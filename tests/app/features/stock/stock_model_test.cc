/*
 * Checks how StockModel and MarketIndexModel are read from JSON, written back and turned into
 * text. Reading is strict: a value of the wrong kind fails the whole record with a
 * JsonConversionError that carries the key, while an absent key other than a stock's symbol falls
 * back to a default. The round trips go through dumped text rather than the JSON object, so number
 * kinds and nulls have to survive printing and parsing.
 */
#include "app/features/stock/models/stock_model.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "app/core/models/json_fields.h"
#include "app/features/stock/models/market_index_model.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Gives each of the 54 written fields a value that is neither zero nor empty, so a field lost in
// toJson or fromJson shows up as an unequal record. A new field has to be set here too, and the
// count of 54 raised.
StockModel fullStock() {
  StockModel s;
  s.symbol = "NABIL";
  s.change = -3.5;
  s.changePercent = -0.67;
  s.companyEmail = "info@example.com";
  s.companyName = "Nabil Bank";
  s.createdAt = "2024-01-02T03:04:05.000";
  s.highPrice = 530;
  s.id = 131;
  s.instrumentType = "Equity";
  s.lowPrice = 510.25;
  s.ltp = 520.1;
  // Buy orders come first, sell orders second. The quantities match the totals below: 120 on the
  // buy side, and 40 + 10 = 50 on the sell side.
  s.marketDepth =
      MarketDepth({{true, 1, 519.5, 3, 120, false, 131}},
                  {{false, 0, 521, 2, 40, true, 131}, {false, 0, 522, 1, 10, true, 131}});
  s.totalBuyQty = 120;
  s.totalSellQty = 50;
  s.openPrice = 515;
  s.previousClose = 523.6;
  s.regulatoryBody = "NRB";
  s.sectorName = "Commercial Banks";
  s.sectorId = 1;
  s.subIndexId = 51;
  s.securityName = "Nabil Bank Limited";
  s.status = "A";
  s.totalTradeQuantity = 12345;
  s.totalTradeValue = 6420000.5;
  s.updatedAt = "2024-01-03";
  s.website = "https://example.com";
  s.closePrice = 520.1;
  s.totalTrades = 456;
  s.fiftyTwoWeekHigh = 600;
  s.fiftyTwoWeekLow = 450;
  s.businessDate = "2024-01-03";
  s.eps = 30.2;
  s.epsFiscalYear = "080/81";
  s.epsQuarter = 2;
  s.peRatio = 17.2;
  s.bookValue = 210;
  s.pbv = 2.47;
  s.oneYearYield = 4.5;
  s.dividendPercent = 12;
  s.dividendFiscalYear = "079/80";
  s.avg120Day = 515;
  s.avg180Day = 512;
  s.sharesOutstanding = 270000000;
  s.listedSharesMerolagani = 270000000;
  s.paidupValueMerolagani = 100;
  s.totalPaidupValueMerolagani = 27000000000;
  s.marketCapMerolagani = 140000000000;
  s.financialDataUpdatedAt = "2024-01-01";
  s.holdingListedDate = "1986-01-01";
  s.holdingPublicShares = 135000000;
  s.holdingPublicSharePercent = 50;
  s.holdingPromoterShares = 135000000;
  s.holdingPromoterSharePercent = 50;
  s.holdingUnlockingDate = "2025-06-01";
  return s;
}

TEST(StockModelTest, FullRecordRoundTripsWithEveryKeyInFieldOrder) {
  const StockModel s = fullStock();
  const auto written = s.toJson();
  ASSERT_EQ(written.size(), 54u);
  // Key order is part of the result; a plain nlohmann::json would sort the keys and start with
  // avg120Day.
  EXPECT_EQ(written.begin().key(), "symbol");
  EXPECT_EQ((--written.end()).key(), "holdingUnlockingDate");
  EXPECT_TRUE(written["ltp"].is_number_float());
  EXPECT_TRUE(written["id"].is_number_integer());
  EXPECT_EQ(StockModel::fromJson(json::parse(written.dump())), s);
  EXPECT_EQ(StockModel::fromJson(json::parse(written.dump())).hash(), s.hash());
}

TEST(StockModelTest, SymbolOnlyReadsDefaultsAndDatesAsEmptyText) {
  const auto s = StockModel::fromJson(json{{"symbol", "ABC"}});
  EXPECT_EQ(s.ltp, 0);
  EXPECT_EQ(s.id, 0);
  EXPECT_EQ(s.companyName, "");
  EXPECT_TRUE(s.marketDepth.buyMarketDepthList().empty());
  EXPECT_FALSE(s.closePrice.has_value());
  EXPECT_FALSE(s.businessDate.has_value());
  EXPECT_FALSE(s.epsFiscalYear.has_value());
  EXPECT_FALSE(s.dividendFiscalYear.has_value());
  EXPECT_EQ(s.createdAt, "");
  // These dates come back as present but empty text when the key is absent, unlike closePrice or
  // businessDate, which stay unset.
  EXPECT_EQ(s.financialDataUpdatedAt, std::optional<std::string>(""));
  EXPECT_EQ(s.holdingListedDate, std::optional<std::string>(""));
  EXPECT_EQ(s.holdingUnlockingDate, std::optional<std::string>(""));
  // Optional dates without value write null and read back as empty text: not equal.
  StockModel bare;
  bare.symbol = "ABC";
  const auto back = StockModel::fromJson(json::parse(bare.toJson().dump()));
  EXPECT_TRUE(bare.toJson()["financialDataUpdatedAt"].is_null());
  EXPECT_NE(back, bare);
}

TEST(StockModelTest, NumbersConvertToTheFieldKind) {
  // Whole-number fields drop the fraction toward zero: 12.9 is 12 and -3.7 is -3, not -4. A number
  // given for a date is kept as its digits, not turned into a date.
  const auto s = StockModel::fromJson(json{{"symbol", "A"},
                                           {"ltp", 100},
                                           {"totalTradeQuantity", 12.9},
                                           {"id", -3.7},
                                           {"totalTrades", 4.99},
                                           {"createdAt", 1700000000}});
  EXPECT_DOUBLE_EQ(s.ltp, 100.0);
  EXPECT_EQ(s.totalTradeQuantity, 12);
  EXPECT_EQ(s.id, -3);
  EXPECT_EQ(s.totalTrades, 4);
  EXPECT_EQ(s.createdAt, "1700000000");
}

TEST(StockModelTest, WrongKindsFailTheWholeRecordNamingTheKey) {
  struct Case {
    json payload;
    std::string key;
  };
  // `symbol` is the one required key here: absent, null or a number, it fails. For nested data the
  // innermost key is named: a list item that is no object is blamed on its list, a bad `buy`
  // inside an order on `buy`.
  const std::vector<Case> cases = {
      {json{{"ltp", 1}}, "symbol"},
      {json{{"symbol", nullptr}}, "symbol"},
      {json{{"symbol", 5}}, "symbol"},
      {json{{"symbol", "A"}, {"ltp", "100"}}, "ltp"},
      {json{{"symbol", "A"}, {"companyName", 7}}, "companyName"},
      {json{{"symbol", "A"}, {"id", true}}, "id"},
      {json{{"symbol", "A"}, {"eps", "1.5"}}, "eps"},
      {json{{"symbol", "A"}, {"marketDepth", json::array()}}, "marketDepth"},
      {json{{"symbol", "A"}, {"marketDepth", {{"buyMarketDepthList", 3}}}}, "buyMarketDepthList"},
      {json{{"symbol", "A"}, {"marketDepth", {{"sellMarketDepthList", {1}}}}},
       "sellMarketDepthList"},
      {json{{"symbol", "A"}, {"marketDepth", {{"buyMarketDepthList", {{{"buy", 1}}}}}}}, "buy"},
  };
  for (const auto& c : cases) {
    try {
      // Getting past this call means the payload was read, which is the failure. The key is
      // checked both on the error itself and inside its message.
      StockModel::fromJson(c.payload);
      ADD_FAILURE() << "accepted " << c.payload.dump();
    } catch (const JsonConversionError& e) {
      EXPECT_EQ(e.key(), c.key) << c.payload.dump();
      EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos);
    }
  }
}

TEST(StockModelTest, DepthDefaultsAndNullDepth) {
  const auto absent = StockModel::fromJson(json{{"symbol", "A"}});
  const auto null = StockModel::fromJson(json{{"symbol", "A"}, {"marketDepth", nullptr}});
  EXPECT_EQ(absent.marketDepth, MarketDepth());
  EXPECT_EQ(null.marketDepth, MarketDepth());
  const auto order = DepthOrder::fromJson(json{{"orderBookOrderPrice", 500}, {"quantity", 10}});
  EXPECT_FALSE(order.buy);
  EXPECT_FALSE(order.sell);
  EXPECT_EQ(order.isBuy, 0);
  EXPECT_EQ(order.orderCount, 0);
  EXPECT_EQ(order.stockId, 0);
  EXPECT_EQ(order.quantity, 10);
  EXPECT_DOUBLE_EQ(order.orderBookOrderPrice, 500);
}

TEST(StockModelTest, CloudTimestampDateReadsAsLocalIsoText) {
  // 1500000 ns is 0.0015 s, written as six digits, .001500. The hour depends on the machine's time
  // zone, so the test compares the length and the fraction, not the date.
  const auto s = StockModel::fromJson(
      json{{"symbol", "A"}, {"createdAt", {{"_seconds", 0}, {"_nanoseconds", 1500000}}}});
  // Local time of the epoch, with milliseconds and microseconds, no zone letter.
  EXPECT_EQ(s.createdAt.size(), std::string("1970-01-01T00:00:00.001500").size());
  EXPECT_EQ(s.createdAt.substr(s.createdAt.size() - 7), ".001500");
  EXPECT_EQ(s.createdAt.find('Z'), std::string::npos);
}

TEST(StockModelTest, NanMatchesNanAndTextFormListsEveryField) {
  StockModel a;
  a.symbol = "A";
  a.ltp = std::numeric_limits<double>::quiet_NaN();
  a.eps = std::numeric_limits<double>::quiet_NaN();
  // Plain == on the numbers would make a record with NaN unequal to its own copy. A reset `eps` is
  // still different from a NaN one.
  StockModel b = a;
  EXPECT_EQ(a, b);
  b.eps.reset();
  EXPECT_NE(a, b);
  const std::string text = b.toString();
  EXPECT_EQ(text.rfind("StockModel(symbol: A, change: 0.0, ", 0), 0u);
  EXPECT_NE(text.find("eps: null"), std::string::npos);
  EXPECT_NE(text.find("holdingUnlockingDate: null)"), std::string::npos);
  const auto written = b.toJson();
  // The written keys serve as the list of fields, so one added to toJson but not to toString is
  // caught.
  for (const auto& [key, value] : written.items()) {
    EXPECT_NE(text.find(key + ": "), std::string::npos) << key;
  }
}

// Reals in text forms: the shortest digits that read back, in full between a millionth and 1e21.
TEST(StockModelTest, TextFormsWriteRealsInFull) {
  // Whole numbers end in .0 to show they are reals. 1e-6 is still written in full and 1e21 no
  // longer is. -0.0 keeps its sign here, unlike in toFixed.
  const std::pair<double, const char*> cases[] = {
      {100000.0, "100000.0"},
      {1500000.0, "1500000.0"},
      {123456789.25, "123456789.25"},
      {1e20, "100000000000000000000.0"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1e-6, "0.000001"},
      {1e-7, "1e-7"},
      {1.5e-10, "1.5e-10"},
      {1e21, "1e+21"},
      {-1.5e300, "-1.5e+300"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(valueText(value), text) << value;
  StockModel s;
  s.symbol = "NABIL";
  s.totalTradeValue = 2500000;
  EXPECT_NE(s.toString().find("totalTradeValue: 2500000.0"), std::string::npos) << s.toString();
}

TEST(MarketIndexModelTest, ReadsStrictlyAndRoundTrips) {
  // No key is required here, unlike a stock's symbol: an empty object equals a default model.
  const auto empty = MarketIndexModel::fromJson(json::object());
  EXPECT_EQ(empty, MarketIndexModel());
  EXPECT_EQ(MarketIndexModel::fromJson(json{{"id", 58.9}}).id, 58);
  EXPECT_THROW(MarketIndexModel::fromJson(json{{"currentValue", "2100.5"}}), JsonConversionError);
  EXPECT_THROW(MarketIndexModel::fromJson(json{{"index", 1}}), JsonConversionError);

  // Most fields stay at their defaults, yet 24 keys are written: a field is not left out for being
  // unset.
  MarketIndexModel m;
  m.id = 58;
  m.index = "NEPSE Index";
  m.type = "index";
  m.key = "NEPSE_INDEX";
  m.currentValue = 2101.25;
  m.volume = 1234567;
  m.generatedTime = "2024-01-03T15:00:00";
  const auto written = m.toJson();
  EXPECT_EQ(written.size(), 24u);
  EXPECT_EQ(written.begin().key(), "id");
  EXPECT_EQ(MarketIndexModel::fromJson(json::parse(written.dump())), m);
  EXPECT_EQ(m.toString().rfind("MarketIndexModel(id: 58, index: NEPSE Index", 0), 0u);
}

}  // namespace
}  // namespace veltaro
