/*
 * Checks how a transaction list becomes a holding, how holdings are priced and totalled, and what
 * text and home card state are shown for them. Transactions built by one helper go through
 * HoldingEngine::fromTransactions, and the resulting holdings then feed withLivePrice,
 * priceHoldings and totalsFor. The fixed instant kNow is passed wherever age matters, so the tax
 * rates and dates don't depend on the clock. The remaining tests cover number and title
 * formatting, the choice of card shape and active portfolio, and the stored form of the
 * calculation settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/features/portfolio/models/holding.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_v3/utils/pv3_home_card_view.h"

namespace veltaro {
namespace {

// Microseconds in a day, the same unit as kNow and DateTime::fromMicros.
constexpr std::int64_t kDay = 24LL * 3600 * 1000000;
constexpr std::int64_t kNow = 1750000000LL * 1000000;

// A larger daysAgo means an earlier date. The symbol is fixed to NABIL even where a test derives
// "X" or "GONE": the holding takes its name from the argument of fromTransactions, and these
// transactions still count towards it.
StockTransaction tx(TransactionType type, double units, double price, double commission,
                    std::int64_t daysAgo, std::optional<double> customWacc = std::nullopt) {
  StockTransaction t;
  t.symbol = "NABIL";
  t.type = type;
  t.units = units;
  t.price = price;
  t.commission = commission;
  t.date = DateTime::fromMicros(kNow - daysAgo * kDay);
  t.customWacc = customWacc;
  return t;
}

TEST(Pv3Format, Texts) {
  struct Case {
    std::string got, want;
  };
  // Rounding comes before grouping, so 99999.996 carries over into a new group and gives
  // 1,00,000.00. Exact halves round away from zero (2.5 gives 3), while 1.005 is stored slightly
  // below its decimal value and gives 1.00. The sign comes from the value before rounding, which
  // is why -0.004 stays "-0.00" and -0.3 gives "- Rs 0". Title case raises only the first letter
  // of a word, so NEPSE keeps its capitals.
  const Case cases[] = {
      {Pv3Format::groupIndian("999"), "999"},
      {Pv3Format::groupIndian("123456"), "1,23,456"},
      {Pv3Format::groupIndian("12345678"), "1,23,45,678"},
      {Pv3Format::amount(1234567.891, 2), "12,34,567.89"},
      {Pv3Format::amount(-1500, 0), "-1,500"},
      {Pv3Format::amount(99999.996, 2), "1,00,000.00"},
      {Pv3Format::amount(2.5, 0), "3"},
      {Pv3Format::amount(1.005, 2), "1.00"},
      {Pv3Format::amount(-0.004, 2), "-0.00"},
      {Pv3Format::amount(10000000, 0), "1,00,00,000"},
      {Pv3Format::rupees(2500.5), "Rs 2,500.50"},
      {Pv3Format::rupees(-1500, 0), "Rs -1,500"},
      {Pv3Format::signedRupees(1234.5), "+ Rs 1,235"},
      {Pv3Format::signedRupees(-42), "- Rs 42"},
      {Pv3Format::signedRupees(0.49), "+ Rs 0"},
      {Pv3Format::signedRupees(0.5), "+ Rs 1"},
      {Pv3Format::signedRupees(-0.3), "- Rs 0"},
      {Pv3Format::percent(12.5), "+12.50%"},
      {Pv3Format::percent(-3.456), "-3.46%"},
      {Pv3Format::percent(0), "+0.00%"},
      {Pv3Format::percent(-0.001), "-0.00%"},
      {Pv3Format::percent(7.25, 1), "+7.3%"},
      {Pv3Format::units(1500), "1,500"},
      {Pv3Format::units(2.000001), "2.00"},
      {Pv3Format::titleCase("  my   long term "), "My Long Term"},
      {Pv3Format::titleCase("NEPSE picks"), "NEPSE Picks"},
      {Pv3Format::titleCase("mIXed"), "MIXed"},
      {Pv3Format::titleCase("   "), ""},
      {pv3HomeCardTitle(""), "Your Portfolio"},
      {pv3HomeCardTitle("ram"), "Ram's Portfolio"},
      {pv3HomeCardTitle("james"), "James' Portfolio"},
      {pv3HomeCardTitle("long term portfolio"), "Long Term Portfolio"},
      {pv3SymbolBadge("NABIL"), "NA"},
      {pv3SymbolBadge("N"), "N"},
      {pv3SymbolBadge(""), "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(HoldingEngine, DerivesOneSymbol) {
  std::vector<StockTransaction> txs = {tx(TransactionType::buy, 10, 100, 5, 10)};
  Holding h = HoldingEngine::fromTransactions("NABIL", txs);
  EXPECT_DOUBLE_EQ(h.units, 10);
  // The buy commission is part of the cost: (10 x 100 + 5) / 10 = 100.5.
  EXPECT_DOUBLE_EQ(h.wacc, 100.5);
  EXPECT_DOUBLE_EQ(h.investment, 1005);
  EXPECT_EQ(h.firstDate, h.lastDate);

  // The bonus is appended last but dated before the buy, so firstDate must follow the dates and
  // not the list order. It adds units at no cost: 1005 / 20 = 50.25.
  txs.push_back(tx(TransactionType::bonus, 10, 0, 0, 20));
  h = HoldingEngine::fromTransactions("NABIL", txs);
  EXPECT_DOUBLE_EQ(h.units, 20);
  EXPECT_DOUBLE_EQ(h.wacc, 50.25);
  EXPECT_EQ(h.firstDate->microsecondsSinceEpoch, kNow - 20 * kDay);
  EXPECT_EQ(h.lastDate->microsecondsSinceEpoch, kNow - 10 * kDay);

  txs.push_back(tx(TransactionType::sell, 5, 120, 30, 1));
  h = HoldingEngine::fromTransactions("NABIL", txs);
  // The tax is taken on the gain before the sale commission: 5 x (120 - 50.25) = 348.75, and 7.5%
  // of that is 26.15625.
  EXPECT_DOUBLE_EQ(h.cgtPaid, 26.15625);
  // Proceeds are net of commission but not of tax: 5 x 120 - 30 = 570. The sale leaves the average
  // cost of the remaining units unchanged.
  EXPECT_DOUBLE_EQ(h.proceeds, 570);
  EXPECT_DOUBLE_EQ(h.units, 15);
  EXPECT_DOUBLE_EQ(h.wacc, 50.25);
  PortfolioTotals totals = HoldingEngine::totalsFor({h}, kNow);
  // Proceeds less the cost of the units sold and the tax: 570 - 251.25 - 26.15625.
  EXPECT_DOUBLE_EQ(totals.realisedPnl, 292.59375);

  // A custom cost on the sale replaces the derived average when the tax is worked out: 5 x (120 -
  // 110) x 0.075 = 3.75.
  txs.back().customWacc = 110;
  EXPECT_DOUBLE_EQ(HoldingEngine::fromTransactions("NABIL", txs).cgtPaid, 3.75);

  // A buy without a price marks the holding and adds only its charges.
  Holding missing = HoldingEngine::fromTransactions("X", {tx(TransactionType::buy, 10, 0, 25, 3)});
  EXPECT_TRUE(missing.hasMissingPrice);
  EXPECT_DOUBLE_EQ(missing.wacc, 2.5);
  // Only a dividend: closed, no first date.
  Holding dividend =
      HoldingEngine::fromTransactions("X", {tx(TransactionType::dividend, 100, 5, 0, 3)});
  EXPECT_TRUE(dividend.isClosed());
  EXPECT_FALSE(dividend.firstDate.has_value());
  EXPECT_DOUBLE_EQ(dividend.dividends, 500);
}

TEST(HoldingEngine, PricesValuesAndTotals) {
  Holding h = HoldingEngine::fromTransactions("NABIL", {tx(TransactionType::buy, 10, 100, 0, 365)});
  // Long term starts only after 365 full days: exactly 365 is still short term, 366 is not.
  EXPECT_FALSE(h.isLongTerm(kNow));
  EXPECT_TRUE(HoldingEngine::fromTransactions("NABIL", {tx(TransactionType::buy, 10, 100, 0, 366)})
                  .isLongTerm(kNow));
  // No price: nothing realisable, no profit.
  EXPECT_EQ(h.realisableValue(kNow), 0);
  EXPECT_EQ(h.unrealisedPnl(kNow), 0);

  Holding priced = h.withLivePrice(120, 2, 1.7);
  // The minimum brokerage of Rs 10, the fee, the depository charge, the short-term tax.
  const double charges = 10 + 1200 * 1.5e-4 + 25 + 200 * 0.075;
  EXPECT_DOUBLE_EQ(priced.realisableValue(kNow), 1200 - charges);
  EXPECT_NEAR(priced.exitCharges(kNow), charges, 1e-9);
  CalculationSettings gross;
  gross.deductExitCharges = false;
  EXPECT_DOUBLE_EQ(priced.withSettings(gross).unrealisedPnl(kNow), 200);

  Holding closed = HoldingEngine::fromTransactions(
      "GONE", {tx(TransactionType::buy, 5, 10, 0, 9), tx(TransactionType::sell, 5, 12, 0, 1)});
  Holding unpriced = HoldingEngine::fromTransactions("NEW", {tx(TransactionType::buy, 1, 0, 0, 1)});
  PortfolioTotals t = HoldingEngine::totalsFor({priced, closed, unpriced}, kNow);
  EXPECT_EQ(t.openCount, 2);
  EXPECT_EQ(t.closedCount, 1);
  EXPECT_DOUBLE_EQ(t.marketValue, 1200);
  // The second argument of withLivePrice is the change per unit: 10 units x 2.
  EXPECT_DOUBLE_EQ(t.dayChange, 20);
  EXPECT_TRUE(t.anyMissingPrice);
  // The share counts open holdings, not money: one of two has a live price, and the closed one is
  // left out.
  EXPECT_DOUBLE_EQ(t.pricedShare, 0.5);
  EXPECT_FALSE(t.allUnpriced);
  EXPECT_TRUE(HoldingEngine::totalsFor({unpriced}, kNow).allUnpriced);
  PortfolioTotals onlyClosed = HoldingEngine::totalsFor({closed}, kNow);
  // With no open holding there is nothing left to price, so the share is full instead of 0 / 0.
  EXPECT_EQ(onlyClosed.pricedShare, 1.0);
  EXPECT_DOUBLE_EQ(onlyClosed.realisedPnl, 10 - 10 * 0.075);
  EXPECT_EQ(HoldingEngine::totalsFor({}, kNow), PortfolioTotals{});

  // Pricing keeps unlisted and zero-priced stocks unpriced and sorts open holdings by value.
  StockModel a, b;
  a.symbol = "NABIL";
  a.ltp = 120;
  b.symbol = "NEW";
  b.ltp = 0;
  // The map holds pointers to a and b, so both must outlive it.
  const LiveStockMap live = {{"NABIL", &a}, {"NEW", &b}};
  // The input order is deliberately not the expected one. The zero price of NEW counts as no
  // price, and the closed holding goes after the open ones, even an unpriced one.
  std::vector<Holding> ordered = priceHoldings({closed, unpriced, h}, live, {}, {});
  ASSERT_EQ(ordered.size(), 3u);
  EXPECT_EQ(ordered[0].symbol, "NABIL");
  EXPECT_TRUE(ordered[0].hasPrice);
  EXPECT_EQ(ordered[1].symbol, "NEW");
  EXPECT_FALSE(ordered[1].hasPrice);
  EXPECT_EQ(ordered[2].symbol, "GONE");
}

TEST(Pv3HomeCard, ShapeAndDayFigures) {
  Portfolio p;
  p.id = "p1";
  const LiveList<StockTransaction> arrived{
      std::vector<StockTransaction>{tx(TransactionType::buy, 1, 1, 0, 1)}, false, std::nullopt};
  // No list has arrived at all, unlike an empty one. With a portfolio present this gives the
  // skeleton.
  const LiveList<StockTransaction> pending;
  // Another portfolio's list is kept while the new one is on its way.
  const LiveList<StockTransaction> switching{arrived.current, true, std::nullopt};
  struct Case {
    LiveList<Portfolio> list;
    bool empty;
    LiveList<StockTransaction> transactions;
    Pv3HomeCardShape shape;
  };
  // The empty flag wins over a transaction list that has arrived, and a failed first load of
  // portfolios gives the first-run card, not an endless skeleton.
  const Case cases[] = {
      {{std::nullopt, true, std::nullopt}, false, pending, Pv3HomeCardShape::skeleton},
      {{std::nullopt, false, "offline"}, false, pending, Pv3HomeCardShape::firstRun},
      {{std::vector<Portfolio>{}, false, std::nullopt}, false, pending, Pv3HomeCardShape::firstRun},
      {{std::vector<Portfolio>{p}, false, std::nullopt}, true, arrived, Pv3HomeCardShape::firstRun},
      {{std::vector<Portfolio>{p}, false, std::nullopt},
       false,
       pending,
       Pv3HomeCardShape::skeleton},
      {{std::vector<Portfolio>{p}, false, std::nullopt}, false, arrived, Pv3HomeCardShape::summary},
      {{std::vector<Portfolio>{p}, false, std::nullopt},
       false,
       switching,
       Pv3HomeCardShape::summary},
      // A failed refresh keeps the list in hand.
      {{std::vector<Portfolio>{p}, false, "offline"}, false, arrived, Pv3HomeCardShape::summary},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pv3HomeCardShape(c.list, c.empty, c.transactions), c.shape);
  }

  PortfolioTotals t;
  t.marketValue = 1100;
  t.dayChange = 100;
  // The percentage is measured against the value before the change: 100 / (1100 - 100) = 10%.
  EXPECT_DOUBLE_EQ(pv3DayChangePercent(t), 10);
  t.marketValue = 100;
  // Here the earlier value is 100 - 100 = 0, so the result is 0 and no division takes place.
  EXPECT_EQ(pv3DayChangePercent(t), 0);
  EXPECT_EQ(pv3DayTone(0), 0);
  EXPECT_EQ(pv3DayTone(-1), -1);

  Portfolio older, defaulted;
  older.id = "a";
  defaulted.id = "b";
  defaulted.isDefault = true;
  // The default flag outranks list position. Without a default, the only portfolio is chosen.
  EXPECT_EQ(activePortfolioOf(std::vector<Portfolio>{older, defaulted})->id, "b");
  EXPECT_EQ(activePortfolioOf(std::vector<Portfolio>{older})->id, "a");
  EXPECT_FALSE(activePortfolioOf(std::nullopt).has_value());
}

TEST(CalculationSettings, StoredForms) {
  EXPECT_EQ(CalculationSettings::fromJson({{"taxpayerType", "institution"}}).taxpayerType,
            TaxpayerType::institution);
  CalculationSettings s =
      CalculationSettings::fromJson({{"taxpayerType", "company"}, {"deductExitCharges", false}});
  // An unknown taxpayer type falls back to individual and the other fields are still read, whereas
  // a value of the wrong JSON type, such as text for a boolean, throws.
  EXPECT_EQ(s.taxpayerType, TaxpayerType::individual);
  EXPECT_FALSE(s.deductExitCharges);
  EXPECT_ANY_THROW(CalculationSettings::fromJson({{"deductExitCharges", "no"}}));
  // Writing and reading back must preserve the non-default deductExitCharges as well.
  EXPECT_EQ(CalculationSettings::fromJson(s.toJson()), s);
}

}  // namespace
}  // namespace veltaro
