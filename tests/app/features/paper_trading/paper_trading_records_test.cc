/*
 * Covers the paper-trading rules that can be checked without a screen: settlement dates and market
 * hours, records read from and written to JSON, order fees, priced holdings and their summary,
 * order form checks and number texts. Tables of cases run through one function at a time and are
 * compared with literal figures. Times are microseconds since the epoch, built by two helpers, one
 * from Nepal wall time and one from UTC, so expected instants do not depend on the zone of the
 * computer.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>

#include "app/core/utils/market_time.h"
#include "app/features/paper_trading/models/paper_trading_models.h"
#include "app/features/paper_trading/notifiers/paper_trading_providers.h"
#include "app/features/paper_trading/repository/paper_trading_repository.h"
#include "app/features/paper_trading/utils/order_checks.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"
#include "app/features/paper_trading/utils/working_day_utils.h"
#include "tests/support/process_zone.h"

namespace veltaro {
namespace {

// A wall-clock time in Nepal (month 1..12).
DateTime local(int year, int month, int day, int hour = 0, int minute = 0) {
  // std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  // The seconds are widened to 64 bits before the multiplication, since a present-day time in
  // microseconds does not fit in 32.
  return DateTime{static_cast<std::int64_t>(MarketTime::fromFields(parts)) * 1000000, false};
}

// timegm reads the fields as UTC, where mktime would apply the computer's zone. The market-hours
// test can thus name an instant without using the Nepal conversion it depends on.
DateTime utc(int year, int month, int day, int hour, int minute) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  return DateTime{static_cast<std::int64_t>(timegm(&parts)) * 1000000, false};
}

// A buy with no status, fees or dates that still reads without error. Tests take a fresh copy and
// add, blank or erase one key, so a failure points at that key.
CloudJson settlementJson() {
  return CloudJson{{"id", "s1"},    {"portfolioId", "p1"}, {"symbol", "NABIL"},
                   {"type", "buy"}, {"units", 10},         {"price", 500.5}};
}

// 2026-12-17 is a Thursday.
TEST(SettlementCalendar, TwoWorkingDaysSkippingSaturday) {
  struct Case {
    const char* name;
    DateTime trade, settles;
  };
  // The trade day does not count. From Thursday the 17th, Friday is day one, Saturday is skipped
  // and Sunday the 20th is day two. The result is midnight of that day whatever the hour of the
  // trade, even 23:59. January 1 counts like any other Friday, which puts the last case on Sunday
  // the 3rd.
  const Case cases[] = {
      {"Thursday afternoon", local(2026, 12, 17, 15), local(2026, 12, 20)},
      {"Friday morning", local(2026, 12, 18, 9), local(2026, 12, 21)},
      {"Saturday", local(2026, 12, 19, 12), local(2026, 12, 21)},
      {"Sunday", local(2026, 12, 20, 23, 59), local(2026, 12, 22)},
      {"across a month", local(2026, 12, 31, 11), local(2027, 1, 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WorkingDayUtils::calculateSettlementDate(c.trade), c.settles) << c.name;
  }

  struct Span {
    DateTime from, to;
    int days;
  };
  // The count goes by calendar dates, leaving out the first day and including the last. Thursday
  // 18:00 to Sunday 01:00 is 55 hours but two working days, and a reversed span gives 0, not a
  // negative number.
  const Span spans[] = {
      {local(2026, 12, 17, 18), local(2026, 12, 20, 1), 2},  // Friday and Sunday
      {local(2026, 12, 18), local(2026, 12, 19), 0},         // only a Saturday
      {local(2026, 12, 18, 8), local(2026, 12, 18, 20), 0},  // the same day
      {local(2026, 12, 22), local(2026, 12, 18), 0},         // backwards
  };
  for (const Span& s : spans) {
    EXPECT_EQ(WorkingDayUtils::workingDaysBetween(s.from, s.to), s.days);
  }

  struct Countdown {
    DateTime now, due;
    int days;
    const char* text;
  };
  // The countdown counts working days from now to the due date, so late on Friday a Sunday
  // settlement is one day off. A due date already past stays at 0 and reads "Today", as the second
  // case shows two days late.
  const Countdown countdowns[] = {
      {local(2026, 12, 20, 13), local(2026, 12, 20), 0, "Today"},
      {local(2026, 12, 22, 9), local(2026, 12, 20), 0, "Today"},
      {local(2026, 12, 21, 16), local(2026, 12, 23), 2, "T+2"},
      {local(2026, 12, 18, 23), local(2026, 12, 20), 1, "T+1"},
  };
  for (const Countdown& c : countdowns) {
    EXPECT_EQ(WorkingDayUtils::daysUntilSettlement(c.due, c.now), c.days);
    EXPECT_EQ(WorkingDayUtils::getSettlementCountdownText(c.due, c.now), c.text);
  }
}

TEST(SettlementCalendar, MarketHoursWithoutASummaryAreNepalTime) {
  // The live summary decides whenever there is one.
  EXPECT_TRUE(paperMarketOpen(std::string("open"), utc(2026, 12, 19, 0, 0)));
  // 06:00 UTC is 11:45 in Nepal, inside the fallback hours, so only the summary can make this
  // false.
  EXPECT_FALSE(paperMarketOpen(std::string("closed"), utc(2026, 12, 18, 6, 0)));
  // Without it: 11:00 to 14:59 in Nepal (UTC+5:45), whatever the day of the week.
  EXPECT_TRUE(paperMarketOpen(std::nullopt, utc(2026, 12, 18, 5, 15)));   // Fri 11:00
  // The edges are tested a minute apart: 5:14 plus 5:45 is 10:59, still closed, and 5:15 makes
  // 11:00, open. At the other end 9:15 makes 15:00, which is already closed.
  EXPECT_FALSE(paperMarketOpen(std::nullopt, utc(2026, 12, 18, 5, 14)));  // Fri 10:59
  EXPECT_TRUE(paperMarketOpen(std::nullopt, utc(2026, 12, 18, 9, 14)));   // Fri 14:59
  EXPECT_FALSE(paperMarketOpen(std::nullopt, utc(2026, 12, 18, 9, 15)));  // Fri 15:00
  EXPECT_TRUE(paperMarketOpen(std::nullopt, utc(2026, 12, 19, 6, 15)));   // Sat 12:00
  EXPECT_FALSE(paperMarketOpen(std::nullopt, utc(2026, 12, 19, 9, 15)));  // Sat 15:00
  EXPECT_TRUE(paperMarketOpen(std::nullopt, utc(2026, 12, 20, 6, 15)));   // Sun 12:00
}

TEST(PaperRecords, ReadingAndWriting) {
  CloudJson json = settlementJson();
  PendingSettlement s = PendingSettlement::fromJson(json);
  // The JSON has no status, stock name or net amount, so these are the fallbacks: pending, empty
  // text and 0.
  EXPECT_EQ(s.status, SettlementStatus::pending);
  EXPECT_EQ(s.stockName, "");
  EXPECT_DOUBLE_EQ(s.units, 10);
  EXPECT_DOUBLE_EQ(s.netAmount, 0);
  // A key present with a null value has to read like an absent one.
  json["status"] = nullptr;
  EXPECT_EQ(PendingSettlement::fromJson(json).status, SettlementStatus::pending);

  // These three have no fallback. Reading a missing one as zero or empty would produce an order
  // that was never placed, so the reader throws.
  for (const char* broken : {"units", "price", "symbol"}) {
    CloudJson missing = settlementJson();
    missing.erase(broken);
    EXPECT_THROW(PendingSettlement::fromJson(missing), std::invalid_argument) << broken;
  }
  // Only an absent or null status falls back to pending; an unknown word is an error.
  CloudJson badStatus = settlementJson();
  badStatus["status"] = "done";
  EXPECT_THROW(PendingSettlement::fromJson(badStatus), std::invalid_argument);

  PendingSettlement sell = s;
  sell.type = TransactionType::sell;
  sell.wacc = 400;
  EXPECT_NE(sell, s);
  PendingSettlement same = sell;
  EXPECT_EQ(same, sell);
  // Equal records must hash alike, or lookups in hashed containers would miss them.
  EXPECT_EQ(same.hash(), sell.hash());
  CloudJson out = sell.toJson();
  EXPECT_EQ(out["type"], "sell");
  EXPECT_EQ(out["status"], "pending");
  // The date is written in the form Timestamp reads back, and the next check needs the whole
  // record to survive the round trip.
  EXPECT_TRUE(Timestamp::fromJson(out["settlementDate"]).has_value());
  EXPECT_EQ(PendingSettlement::fromJson(out), sell);
  // rfind with position 0 can match only at the very start, so this is a prefix check that leaves
  // the rest of the text free.
  EXPECT_EQ(sell.toString().rfind("PendingSettlement(id: s1, portfolioId: p1, symbol: NABIL", 0),
            0u);
  EXPECT_NE(sell.toString().find("type: TransactionType.sell"), std::string::npos);

  LeaderboardEntry e = LeaderboardEntry::fromJson(
      CloudJson{{"userId", "u1"}, {"displayName", "Sita"}, {"totalTrades", 3.9}});
  // A fractional count is cut, not rounded: 3.9 trades read as 3.
  EXPECT_EQ(e.totalTrades, 3);
  EXPECT_DOUBLE_EQ(e.currentWorth, 0);

  PaperWatchlistItem w =
      PaperWatchlistItem::fromJson(CloudJson{{"id", "w1"}, {"symbol", "NICA"}, {"addedAt", 0}});
  // A stored 0 is a real time, the epoch, and must not be taken for a missing date, which reads as
  // the current time.
  EXPECT_EQ(w.addedAt.microsecondsSinceEpoch, 0);
  EXPECT_EQ(w.toString().rfind("PaperWatchlistItem(id: w1, symbol: NICA, addedAt: ", 0), 0u);
}

TEST(PaperRecords, DateFields) {
  PaperWatchlistItem text = PaperWatchlistItem::fromJson(
      CloudJson{{"id", "w1"}, {"symbol", "NICA"}, {"addedAt", "2026-12-17T15:30:00"}});
  {
    // No zone: a Nepal wall time, whatever the computer's zone.
    test::ScopedProcessZone inNewYork("America/New_York");
    // 15:30 in Nepal is 09:45 UTC; read as New York time it would be 20:30 UTC. Changing the
    // process zone exposes any use of the computer's own zone.
    const PaperWatchlistItem stored = PaperWatchlistItem::fromJson(
        CloudJson{{"id", "w1"}, {"symbol", "NICA"}, {"addedAt", "2026-12-17T15:30:00"}});
    EXPECT_EQ(stored.addedAt.microsecondsSinceEpoch,
              local(2026, 12, 17, 15, 30).microsecondsSinceEpoch);
  }
  // An absent date becomes the moment of reading. That moment is not known exactly, so it is
  // bracketed by clock readings taken before and after.
  const std::int64_t before = DateTime::now().microsecondsSinceEpoch;
  PaperWatchlistItem absent =
      PaperWatchlistItem::fromJson(CloudJson{{"id", "w1"}, {"symbol", "NICA"}});
  EXPECT_GE(absent.addedAt.microsecondsSinceEpoch, before);
  EXPECT_LE(absent.addedAt.microsecondsSinceEpoch, DateTime::now().microsecondsSinceEpoch);

  // A malformed text fails the reading, and the error names the record and the key.
  struct Malformed {
    const char *record, *key;
    std::function<void(const CloudJson&)> read;
    CloudJson json;
  };
  // None of these base records holds the date key under test, so the malformed text added below is
  // the only thing that can make the reading fail.
  const Malformed cases[] = {
      {"PendingSettlement", "tradeDate", [](const CloudJson& j) { PendingSettlement::fromJson(j); },
       settlementJson()},
      {"PendingSettlement", "settlementDate",
       [](const CloudJson& j) { PendingSettlement::fromJson(j); }, settlementJson()},
      {"LeaderboardEntry", "updatedAt", [](const CloudJson& j) { LeaderboardEntry::fromJson(j); },
       CloudJson{{"userId", "u1"}, {"displayName", "Sita"}}},
      {"PaperWatchlistItem", "addedAt", [](const CloudJson& j) { PaperWatchlistItem::fromJson(j); },
       CloudJson{{"id", "w1"}, {"symbol", "NICA"}}},
  };
  for (const Malformed& c : cases) {
    CloudJson json = c.json;
    json[c.key] = "17th of December";
    try {
      c.read(json);
      // Reached only if the reading did not throw, which would mean the bad text was silently
      // accepted.
      ADD_FAILURE() << c.key << " read";
    } catch (const std::invalid_argument& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.record), std::string::npos) << what;
      EXPECT_NE(what.find(std::string("\"") + c.key + "\""), std::string::npos) << what;
    }
  }
}

TEST(PaperOrders, FeesOfTheExchange) {
  struct Case {
    const char* name;
    TransactionType type;
    double units, price, wacc;
    double brokerage, sebon, tax, total, net;
  };
  // In the first case 10 at 500 is 5,000: brokerage 18 is 0.36%, the 0.75 is 0.015%, and with the
  // flat 25 the fees are 43.75. A buy adds fees to the amount, a sell subtracts them. The second
  // case gains 10 times 100, and its tax of 75 is 7.5% of that 1,000, so 6,000 less 122.5 leaves
  // 5,877.5.
  const Case cases[] = {
      {"buy 10 at 500", TransactionType::buy, 10, 500, 0, 18, 0.75, 0, 43.75, 5043.75},
      {"sell 10 at 600 bought at 500", TransactionType::sell, 10, 600, 500, 21.6, 0.9, 75, 122.5,
       5877.5},
      {"sell at cost pays no tax", TransactionType::sell, 10, 500, 500, 18, 0.75, 0, 43.75,
       4956.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PendingSettlement s = PaperTradingRepository::pricedOrder(c.type, c.units, c.price, c.wacc);
    EXPECT_NEAR(s.brokerage, c.brokerage, 1e-9);
    EXPECT_NEAR(s.sebonFee, c.sebon, 1e-9);
    EXPECT_DOUBLE_EQ(s.dpCharge, 25);
    EXPECT_NEAR(s.capitalGainsTax, c.tax, 1e-9);
    EXPECT_NEAR(s.totalFees, c.total, 1e-9);
    EXPECT_NEAR(s.netAmount, c.net, 1e-9);
  }
}

TEST(PaperDerivedValues, PricesAndSummary) {
  PortfolioItem nabil;
  nabil.symbol = "NABIL";
  nabil.currentUnits = 10;
  nabil.investment = 5000;
  PortfolioItem gone = nabil;
  gone.symbol = "GONE";
  // Two rows share one symbol on purpose, with prices far enough apart to show which one was used.
  StockModel first, later;
  first.symbol = later.symbol = "NABIL";
  first.ltp = 1;
  later.ltp = 600;
  later.change = 5;
  auto priced = holdingsWithPrices({nabil, gone}, {first, later});
  ASSERT_EQ(priced.size(), 2u);
  EXPECT_DOUBLE_EQ(priced[0].currentValue, 6000);  // the later duplicate wins
  // Ten units at 600 are worth 6,000 against 5,000 invested; today's gain is the ten units times
  // the change of 5.
  EXPECT_DOUBLE_EQ(priced[0].estimatedGainLoss, 1000);
  EXPECT_DOUBLE_EQ(priced[0].todaysGain, 50);
  // A holding with no row in the stock list comes back unchanged and is not dropped.
  EXPECT_EQ(priced[1], gone);

  Portfolio p;
  p.virtualCapital = 100000;
  p.virtualBalance = 40000;
  PendingSettlement buy, sell;
  buy.netAmount = 5043.75;
  sell.type = TransactionType::sell;
  sell.netAmount = 999;
  PaperTradingSummary s = paperTradingSummary(p, priced, {buy, sell});
  EXPECT_DOUBLE_EQ(s.walletBalance, 40000);
  EXPECT_DOUBLE_EQ(s.totalInvested, 10000);
  EXPECT_DOUBLE_EQ(s.currentWorth, 6000);
  // The unpriced holding adds 5,000 to the invested sum but nothing to the worth, so 6,000 against
  // 10,000 is a loss of 40%.
  EXPECT_DOUBLE_EQ(s.pnLPercentage, -40);
  // The pending sell of 999 is left out of this amount, though it is included in the count of two.
  EXPECT_DOUBLE_EQ(s.pendingBuyAmount, 5043.75);
  EXPECT_EQ(s.pendingSettlementsCount, 2);
  // Collateral in use is the 10,000 invested plus the 5,043.75 of pending buys. What is available
  // is the virtual capital of 100,000 less that, not the wallet balance of 40,000.
  EXPECT_DOUBLE_EQ(s.utilizedCollateral, 15043.75);
  EXPECT_DOUBLE_EQ(s.availableCollateral, 84956.25);
  // With nothing invested the percentage is 0 and not the result of a division by zero.
  EXPECT_DOUBLE_EQ(paperTradingSummary(p, {}, {}).pnLPercentage, 0);
  // Without a portfolio the summary is blank, even when holdings and settlements are passed.
  EXPECT_EQ(paperTradingSummary(std::nullopt, priced, {buy}), PaperTradingSummary{});
}

TEST(PaperScreens, OrderChecksInTheirOrder) {
  StockModel nabil;
  nabil.symbol = "NABIL";
  nabil.ltp = 500;
  nabil.lowPrice = 480;
  nabil.highPrice = 520;
  // A low of 0 means there is no usable day range, so a limit price of 900 passes where NABIL's
  // 480 to 520 would refuse it.
  StockModel untraded = nabil;
  untraded.lowPrice = 0;
  struct Case {
    std::optional<StockModel> stock;
    bool limit, open;
    const char *quantity, *price;
    const char* refusal;  // none: accepted
    double placedPrice;
  };
  // Where several things are wrong the first check decides: stock, market, quantity, then price.
  // The row with "." and "abc" fails on both fields and reports the quantity. Both ends of the day
  // range are accepted. A market order ignores the price field and is placed at the last price,
  // 500.
  const Case cases[] = {
      {std::nullopt, true, true, "10", "500", "Please select a stock first", 0},
      {nabil, true, false, "10", "500", kMarketClosedMessage, 0},
      {nabil, true, true, ".", "abc", "Please enter a valid quantity", 0},
      {nabil, true, true, "0", "500", "Please enter a valid quantity", 0},
      {nabil, true, true, "10", "", "Please enter a valid price", 0},
      {nabil, true, true, "10", "479.9", "Price must be between Rs. 480.0 - Rs. 520.0", 0},
      {nabil, true, true, "10", "480", nullptr, 480},
      {nabil, true, true, "10", "520", nullptr, 520},
      {untraded, true, true, "10", "900", nullptr, 900},
      {nabil, false, true, "25", "", nullptr, 500},
      // The order fields keep what is typed: none of these is a whole number of units.
      {nabil, false, true, "2.5", "", "Please enter a valid quantity", 0},
      {nabil, false, true, "1e1", "", "Please enter a valid quantity", 0},
      {nabil, false, true, "-10", "", "Please enter a valid quantity", 0},
      {nabil, true, true, "10", "5e2", "Please enter a valid price", 0},
      {nabil, false, true, "99999999999999", "", "Please enter a valid quantity", 0},
      {untraded, true, true, "10", "99999999999999", "Please enter a valid price", 0},
      {untraded, true, true, "1,000", "1,234.50", nullptr, 1234.5},
  };
  for (const Case& c : cases) {
    PaperOrderForm form{c.stock, true, c.limit, c.quantity, c.price};
    auto checked = checkPaperOrder(form, c.open);
    if (c.refusal != nullptr) {
      // ASSERT leaves the test here on a wrong outcome, because std::get on the other alternative
      // would throw.
      ASSERT_TRUE(std::holds_alternative<std::string>(checked)) << c.refusal;
      EXPECT_EQ(std::get<std::string>(checked), c.refusal);
    } else {
      ASSERT_TRUE(std::holds_alternative<CheckedOrder>(checked)) << c.price;
      EXPECT_DOUBLE_EQ(std::get<CheckedOrder>(checked).price, c.placedPrice);
    }
  }
  // A market order is valued at the last price, 3 times 500, and the typed 1 is ignored.
  EXPECT_EQ(estimatedOrderValue({nabil, true, false, "3", "1"}), 1500);
  // An empty field is not a refused one: the total is 0 here, while a refused text gives no total.
  EXPECT_EQ(estimatedOrderValue({nabil, true, true, "", "500"}), 0);
  EXPECT_EQ(estimatedOrderValue({nabil, true, true, "1,000", "1,234.50"}), 1234500);
  // A refused field is said under it and the total shows nothing: never a figure of a text the
  // order would not take.
  const std::string units = "Enter a whole number between 1 and 10,00,00,00,000";
  const std::string price = "Enter a number between 0.01 and 10,00,000, with at most 2 decimals";
  struct Refused {
    bool limit;
    const char *quantity, *price;
    std::optional<std::string> quantityLine, priceLine;
  };
  // The quantity "1,234.50" is refused for its fraction, not its comma. In the last row the bad
  // price gets no line, because a market order does not use it.
  for (const Refused& r : {Refused{true, "12.5", "500", units, std::nullopt},
                           Refused{true, "-5", "500", units, std::nullopt},
                           Refused{true, "99999999999999", "500", units, std::nullopt},
                           Refused{true, "1,234.50", "500", units, std::nullopt},
                           Refused{true, "10", "12.3.4", std::nullopt, price},
                           Refused{true, "10", "0", std::nullopt, price},
                           Refused{false, "abc", "12.3.4", units, std::nullopt}}) {
    const PaperOrderForm form{nabil, true, r.limit, r.quantity, r.price};
    EXPECT_EQ(orderQuantityRefusal(form), r.quantityLine) << r.quantity;
    EXPECT_EQ(orderPriceRefusal(form), r.priceLine) << r.price;
    EXPECT_EQ(estimatedOrderValue(form), std::nullopt) << r.quantity << " " << r.price;
  }
  EXPECT_EQ(orderPlacedMessage(false, 10, "NABIL"),
            "Sell order placed for 10 units of NABIL. Settlement in T+2.");
}

TEST(PaperScreens, NumberTexts) {
  EXPECT_EQ(indianMoney(1234567.5), "12,34,567.50");
  // A half rounds away from zero, so the negative amount ends in 568, not 567.
  EXPECT_EQ(indianWhole(-1234567.5), "-12,34,568");
  EXPECT_EQ(westernMoney(1234567.5), "1,234,567.50");
  EXPECT_EQ(fixedDecimals(512.4, 2), "512.40");
  EXPECT_EQ(formatLakhs(100000), "1L");
  EXPECT_EQ(formatLakhs(150000), "1.5L");
  // Just under one lakh the amount is written in full; rounding it to 1L would overstate it.
  EXPECT_EQ(formatLakhs(99999), "99,999");
  // Both limits are inclusive. The exponent and hex texts stand for 100,000 and 10,000, amounts
  // within the limits, so they are refused for their form alone. Grouping commas are accepted.
  const std::pair<const char*, std::optional<std::string>> amounts[] = {
      {"", "Enter a valid amount"},
      {"9999", "Minimum capital is Rs. 10,000"},
      {"10000", std::nullopt},
      {"1000000", std::nullopt},
      {"1000001", "Maximum capital is Rs. 10,00,000"},
      {"12345678", "Maximum capital is Rs. 10,00,000"},  // pasted: never cut to 7 digits
      {"1,00,000", std::nullopt},
      {"1e5", "Enter a valid amount"},
      {"0x2710", "Enter a valid amount"},
      {"-20000", "Enter a valid amount"},
      {"20000abc", "Enter a valid amount"},
      {"12.3.4", "Enter a valid amount"},
  };
  for (const auto& [text, error] : amounts) EXPECT_EQ(capitalAmountError(text), error) << text;
  EXPECT_EQ(settlementCountText(1), "1 settlement");
  // Zero takes the plural; only exactly one is singular.
  EXPECT_EQ(ordersAwaitingText(0), "0 orders awaiting settlement");
  EXPECT_EQ(ordersAwaitingText(1), "1 order awaiting settlement");
}

// Signed money keeps its sign after the currency: a loss once read as a gain, by colour alone.
TEST(PaperScreens, SignedRupeesKeepTheirMinus) {
  const std::pair<double, const char*> cases[] = {
      {-225, "Rs. -225.00"},
      {1234.5, "Rs. 1,234.50"},
      {0, "Rs. 0.00"},
      {-0.004, "Rs. 0.00"},  // rounds to nothing: no minus on a zero
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(rupees(westernMoney(value)), text) << value;
  // The prefix goes on text that is already formatted, so the minus must survive with either
  // formatter.
  EXPECT_EQ(rupees(fixedDecimals(-225, 1)), "Rs. -225.0");
}

}  // namespace
}  // namespace veltaro
