// The order ticket's figures and checks, and the money forms and totals of the paper pages.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "app/features/paper_trading/utils/order_ticket_rules.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"
#include "app/core/utils/market_time.h"

namespace veltaro {
namespace {

// Exercises the functions behind the ticket without a window or a store. The ticket tests fill an
// OrderTicketInputs, pass it to ticketCommission for the fees, and hand both to ticketValidation
// or ticketOrder; the fees are optional, since not every input can be priced. The inputs reach the
// selected stock, the holding and the live list by pointer, so each of these is a named local that
// outlives them. The later tests give plain amounts, holdings and transactions to the formatters
// and totals and compare exact strings, because grouping, rounding and sign are part of the
// result.
StockModel stock(const std::string& symbol, const std::string& name, double ltp) {
  StockModel s;
  s.symbol = symbol;
  s.companyName = name;
  s.ltp = ltp;
  return s;
}

// The investment follows from units times average cost, so 10 units at 500 count as 5,000
// invested. Current value and gains keep their defaults until a test sets them.
PortfolioItem holding(const std::string& symbol, double units, double wacc, double ltp) {
  PortfolioItem h;
  h.symbol = symbol;
  h.name = symbol + " Limited";
  h.currentUnits = units;
  h.wacc = wacc;
  h.investment = units * wacc;
  h.lastTradedPrice = ltp;
  return h;
}

TEST(OrderTicketRules, ABuyOfTenAtOneHundredPaysTheMinimumBrokerage) {
  const StockModel abc = stock("ABC", "Abc Bank", 100);
  OrderTicketInputs in{
      .type = paper::TradeType::buy, .stock = &abc, .quantityText = "10", .availableBalance = 2000};
  const auto fees = ticketCommission(in);
  // The fees are an optional, so the test stops here rather than dereference an empty one below.
  ASSERT_TRUE(fees);
  EXPECT_DOUBLE_EQ(fees->amount, 1000);
  EXPECT_DOUBLE_EQ(fees->brokerage, 10);
  // The rate is worked back from the charge: 10 on 1,000 is 1.00 percent, while the sale in the
  // next test pays 180 on 50,000, which is 0.36.
  EXPECT_EQ(brokerageRateText(*fees), "1.00");
  EXPECT_NEAR(fees->sebonFee, 0.15, 1e-9);
  EXPECT_DOUBLE_EQ(fees->dpCharge, 25);
  // 10 brokerage + 0.15 + 25 = 35.15, which a buy adds to its 1,000. Sums with fractions are
  // compared within a tolerance because 0.15 has no exact double.
  EXPECT_NEAR(fees->total, 35.15, 1e-9);
  EXPECT_EQ(indianMoney(fees->netAmount()), "1,035.15");
  EXPECT_FALSE(ticketValidation(in, fees));

  // A net amount equal to the balance passes; a paisa more is refused with the net amount.
  in.availableBalance = fees->netAmount();
  // The balance is copied from the computed net amount rather than typed in, so both sides are the
  // same double and the boundary does not hang on rounding.
  EXPECT_FALSE(ticketValidation(in, fees));
  in.availableBalance = 1035.14;
  EXPECT_EQ(ticketValidation(in, fees),
            "Insufficient balance. Required: Rs. 1,035.15 (including fees)");
}

TEST(OrderTicketRules, ASaleAboveTheAverageCostPaysTaxOnItsProfit) {
  const PortfolioItem h = holding("ABC", 200, 400, 480);
  const std::vector<StockModel> list = {stock("ABC", "Abc Bank", 500)};
  OrderTicketInputs in{
      .type = paper::TradeType::sell, .holding = &h, .stocks = &list, .quantityText = "100"};
  EXPECT_DOUBLE_EQ(ticketLivePrice(in), 500);  // the live list's price, not the stored one
  const auto fees = ticketCommission(in);
  ASSERT_TRUE(fees);
  EXPECT_DOUBLE_EQ(fees->brokerage, 180);
  EXPECT_EQ(brokerageRateText(*fees), "0.36");
  EXPECT_NEAR(fees->sebonFee, 7.5, 1e-9);
  // The profit is 100 units x (500 - 400) = 10,000, before any fees come off, and the tax is 7.5
  // percent of it.
  EXPECT_NEAR(fees->capitalGainsTax, 750, 1e-9);
  EXPECT_NEAR(fees->total, 962.5, 1e-9);
  // A sale subtracts its fees where a buy adds them: 50,000 - 962.50.
  EXPECT_EQ(indianMoney(fees->netAmount()), "49,037.50");

  // At or below the average cost there is no tax.
  in.quantityText = "10";
  const PortfolioItem dear = holding("ABC", 200, 600, 480);
  in.holding = &dear;
  // Ten units sold at 500 against a cost of 600 lose 1,000; the tax stops at 0 and does not turn
  // into a credit.
  EXPECT_DOUBLE_EQ(ticketCommission(in)->capitalGainsTax, 0);
}

TEST(OrderTicketRules, PricesFallBackToTheSelectionWhenTheListLacksIt) {
  const StockModel picked = stock("XYZ", "Xyz Hydro", 321);
  // XYZ is listed twice. Skipping empty prices would give 999, and taking 0 as missing would give
  // the selection's 321; the test rules out both.
  const std::vector<StockModel> list = {stock("ABC", "Abc", 1), stock("XYZ", "Xyz", 0),
                                        stock("XYZ", "Xyz", 999)};
  OrderTicketInputs in{.type = paper::TradeType::buy, .stock = &picked};
  EXPECT_DOUBLE_EQ(ticketLivePrice(in), 321);  // list not loaded
  in.stocks = &list;
  EXPECT_DOUBLE_EQ(ticketLivePrice(in), 0);  // the first listed one, whatever its price
  const PortfolioItem h = holding("MISSING", 5, 100, 88);
  OrderTicketInputs sell{.type = paper::TradeType::sell, .holding = &h, .stocks = &list};
  // The list has no such symbol, so the holding's own last price of 88 stands in. With no holding
  // either, the price is 0.
  EXPECT_DOUBLE_EQ(ticketLivePrice(sell), 88);
  sell.holding = nullptr;
  EXPECT_DOUBLE_EQ(ticketLivePrice(sell), 0);
}

TEST(OrderTicketRules, TheChecksRunInOrder) {
  const PortfolioItem h = holding("ABC", 100, 400, 500);
  struct Case {
    std::string quantity;
    // Empty means the sellable units have not been read yet, and the holding's 100 units are the
    // limit. A value, even 0, replaces them.
    std::optional<double> sellable;
    bool withHolding;
    std::optional<std::string> message;
  };
  const std::string pending = " (some units may be in pending settlement)";
  const std::vector<Case> cases = {
      {"", std::nullopt, true, "Enter a valid quantity"},
      {"0", std::nullopt, true, "Enter a valid quantity"},
      // Kept as typed, so no longer stripped to digits: each is no whole number of units.
      {"12.5", std::nullopt, true, "Enter a valid quantity"},
      {"-3", std::nullopt, true, "Enter a valid quantity"},
      {"1e1", std::nullopt, true, "Enter a valid quantity"},
      {"5 units", std::nullopt, true, "Enter a valid quantity"},
      {" 5 ", std::nullopt, true, std::nullopt},
      {"5", std::nullopt, false, "Select a holding"},
      {"100", std::nullopt, true, std::nullopt},  // the holding's units before the read
      {"101", std::nullopt, true, "Insufficient sellable units. Available: 100" + pending},
      {"60", 60.0, true, std::nullopt},
      {"61", 60.0, true, "Insufficient sellable units. Available: 60" + pending},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantity);
    OrderTicketInputs in{.type = paper::TradeType::sell,
                         .holding = c.withHolding ? &h : nullptr,
                         .quantityText = c.quantity,
                         .sellableUnits = c.sellable};
    // An expected message of nullopt means the order may go through. The fees come from the same
    // inputs, as ticketValidation expects.
    EXPECT_EQ(ticketValidation(in, ticketCommission(in)), c.message);
  }
  OrderTicketInputs noStock{.type = paper::TradeType::buy, .quantityText = "3"};
  // The quantity 3 is valid, so the missing stock is what gets reported, even with no fees to
  // check against a balance.
  EXPECT_EQ(ticketValidation(noStock, std::nullopt), "Select a stock");
  // Every unit pending: Sell All fills 0.
  OrderTicketInputs allPending{.type = paper::TradeType::sell, .holding = &h, .sellableUnits = 0.0};
  // Were a read of 0 treated like no read at all, the limit would be the holding's 100 units.
  EXPECT_DOUBLE_EQ(ticketSellLimit(allPending), 0);
}

TEST(OrderTicketRules, TheOrderCarriesTheSelectionAndTheLivePrice) {
  const PortfolioItem h = holding("ABC", 100, 400, 450);
  OrderTicketInputs in{.type = paper::TradeType::sell, .holding = &h, .quantityText = "7"};
  const PaperTicketOrder order = ticketOrder(in, ticketCommission(in));
  EXPECT_EQ(order.symbol, "ABC");
  EXPECT_EQ(order.stockName, "ABC Limited");
  EXPECT_DOUBLE_EQ(order.quantity, 7);
  // No live list is given, so the price is the holding's last one, 450, and not its average cost
  // of 400.
  EXPECT_DOUBLE_EQ(order.price, 450);
  EXPECT_DOUBLE_EQ(order.wacc, 400);
  EXPECT_TRUE(order.commission);
}

TEST(OrderTicketRules, SearchMatchesSymbolOrNameInAnyCaseAndListsFive) {
  std::vector<StockModel> list;
  for (int i = 0; i < 8; ++i) list.push_back(stock("BANK" + std::to_string(i), "Some Bank", 1));
  list.push_back(stock("NABIL", "Nabil Bank Limited", 1));
  // All nine entries match, eight by symbol and NABIL by its name, so the five come from the cut.
  EXPECT_EQ(ticketSearch(list, "bank").size(), 5u);
  const auto byName = ticketSearch(list, "nabil bank");
  ASSERT_EQ(byName.size(), 1u);
  EXPECT_EQ(byName[0].symbol, "NABIL");
  // An empty query lists nothing, although every string contains the empty one.
  EXPECT_TRUE(ticketSearch(list, "").empty());
  EXPECT_TRUE(ticketSearch(list, "zzz").empty());
}

TEST(OrderTicketRules, DepthShareIsHalfWithoutOrders) {
  // Dividing 0 by 0 would give NaN; with orders the share is 300 / (300 + 100).
  EXPECT_DOUBLE_EQ(depthBuyShare(0, 0), 0.5);
  EXPECT_DOUBLE_EQ(depthBuyShare(300, 100), 0.75);
}

TEST(PaperMoneyForms, ShortAndCompactForms) {
  struct Case {
    double amount;
    std::string shortForm;
    std::string compact;
  };
  // The switch to K looks at the amount before rounding: 99999.6 is still below 100,000 and is
  // written out as 1,00,000. The thousands keep Indian grouping, so 123,457 of them read
  // 1,23,457K.
  const std::vector<Case> cases = {
      {0, "0", "0"},
      {1234.4, "1,234", "1,234"},
      {99999, "99,999", "99,999"},
      {99999.6, "1,00,000", "1,00,000"},
      {100000, "100K", "100K"},
      {150000, "150K", "150K"},
      {1000000, "1,000K", "1,000K"},
      {1234567, "1,235K", "1,235K"},
      {10000000, "10,000K", "10,000K"},
      {123456789, "1,23,457K", "1,23,457K"},
      {-1250, "-1,250", "-1,250"},
      {-12345, "-12,345", "-12,345"},
      {-250000, "-2,50,000", "-250K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    // The two forms part only on large negative amounts: the short form writes -250000 in full,
    // the compact one goes by its size.
    EXPECT_EQ(paperShortMoney(c.amount), c.shortForm);
    EXPECT_EQ(paperCompactMoney(c.amount), c.compact);
  }
  EXPECT_EQ(indianWhole(1234567.4), "12,34,567");
  EXPECT_EQ(indianWhole(-1249.5), "-1,250");
  EXPECT_EQ(indianWhole(523.4), "523");
  // Halves round away from zero; rounding to even would give 1,23,456.
  EXPECT_EQ(indianWhole(123456.5), "1,23,457");
  EXPECT_EQ(westernMoney(1234567.891), "1,234,567.89");
  EXPECT_EQ(westernMoney(-1234.5), "-1,234.50");
  EXPECT_EQ(westernWhole(1234567.4), "1,234,567");
}

TEST(PaperMoneyForms, TotalsAndReturns) {
  PortfolioItem a = holding("A", 10, 500, 0);
  a.currentValue = 4000;
  a.estimatedGainLoss = -1000;
  a.todaysGain = -250;
  PortfolioItem b = holding("B", 10, 500, 0);
  b.currentValue = 4750;
  b.estimatedGainLoss = -250;
  const HoldingsTotals t = holdingsTotals({a, b});
  EXPECT_EQ(t.count, 2u);
  EXPECT_DOUBLE_EQ(t.invested, 10000);
  EXPECT_DOUBLE_EQ(t.value, 8750);
  EXPECT_DOUBLE_EQ(t.gain, -1250);
  EXPECT_DOUBLE_EQ(t.percent, -12.5);
  EXPECT_DOUBLE_EQ(t.today, -250);
  // The sign is taken from the gain and the digits from the percentage without its sign, so a loss
  // does not show two minus signs.
  EXPECT_EQ(signedAbsPercent(t.gain, t.percent, 2), "-12.50%");
  EXPECT_EQ(signedAbsPercent(1250, 12.5, 2), "+12.50%");

  // Without an investment the percentages are 0, signed by the gain.
  PortfolioItem free = holding("F", 5, 0, 0);
  free.estimatedGainLoss = -3;
  EXPECT_DOUBLE_EQ(holdingReturnPercent(free), 0);
  EXPECT_EQ(signedAbsPercent(free.estimatedGainLoss, holdingReturnPercent(free), 2), "-0.00%");
  EXPECT_DOUBLE_EQ(holdingsTotals({}).percent, 0);
}

TEST(PaperMoneyForms, HistoryGroupsOrdersByTheirLocalDayInTheOrderGiven) {
  // Builds a moment in March 2025 from market-time fields. tm_mon counts from 0, and the seconds
  // are scaled to microseconds.
  auto at = [](int day, int hour) {
    std::tm parts{};
    parts.tm_year = 2025 - 1900;
    parts.tm_mon = 2;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    return DateTime{static_cast<std::int64_t>(MarketTime::fromFields(parts)) * 1000000, false};
  };
  const std::vector<StockTransaction> orders = {{.id = "c", .date = at(6, 14)},
                                                {.id = "b", .date = at(5, 15)},
                                                {.id = "a", .date = at(5, 11)}};
  const auto days = paperHistoryDays(orders);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].day, "06 Mar 2025");
  EXPECT_EQ(days[1].day, "05 Mar 2025");
  ASSERT_EQ(days[1].orders.size(), 2u);
  // The 15:00 order was given before the 11:00 one and stays before it; sorting by time within the
  // day would swap them.
  EXPECT_EQ(days[1].orders[0].id, "b");
  EXPECT_EQ(days[1].orders[1].id, "a");
  EXPECT_EQ(formatLocalDate(at(5, 14), "%I:%M %p"), "02:00 PM");
  EXPECT_TRUE(paperHistoryDays({}).empty());
}

}  // namespace
}  // namespace veltaro
