#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/features/portfolio_v3/models/dividend_estimates.h"
#include "app/features/portfolio_v3/models/portfolio_analysis.h"
#include "app/features/portfolio_v3/models/portfolio_history.h"
#include "app/features/portfolio_v3/models/risk_analysis.h"
#include "app/features/portfolio_v3/models/shareable_portfolio.h"
#include "app/core/utils/market_time.h"

namespace veltaro {
namespace {

constexpr std::int64_t kDay = 24LL * 3600 * 1000000;

// Noon in Nepal of a calendar day, so that whole-day arithmetic never crosses a midnight.
std::int64_t noon(int year, int month, int day) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = 12;
  return static_cast<std::int64_t>(MarketTime::fromFields(parts)) * 1000000;
}

StockTransaction tx(const std::string& symbol, TransactionType type, double units, double price,
                    std::int64_t when, double commission = 0) {
  StockTransaction t;
  t.symbol = symbol;
  t.type = type;
  t.units = units;
  t.price = price;
  t.commission = commission;
  t.date = DateTime{when};
  return t;
}

TEST(PortfolioHistory, DailyValuesFromClosesWithAnOversell) {
  const std::int64_t now = noon(2025, 3, 10);
  ClosesMap closes;
  // NABIL closes on the 2nd, 3rd, 5th and 7th (the 6th a zero close, ignored); HDL only on the
  // 4th. Weekend-like gaps keep the last close.
  closes["NABIL"] = DailyCloses::fromRows(
      {{20250302, 100}, {20250303, 110}, {20250305, 120}, {20250306, 0}, {20250307, 130}});
  closes["HDL"] = DailyCloses::fromRows({{20250304, 50}});
  const std::vector<StockTransaction> txs = {
      tx("NABIL", TransactionType::buy, 10, 100, noon(2025, 3, 2), 5),
      tx("NABIL", TransactionType::sell, 4, 115, noon(2025, 3, 4)),
      tx("HDL", TransactionType::buy, 10, 50, noon(2025, 3, 4)),
      tx("NABIL", TransactionType::bonus, 4, 0, noon(2025, 3, 5)),
      tx("NABIL", TransactionType::dividend, 10, 5, noon(2025, 3, 6)),
      // Selling 15 of 10 HDL: only the 10 held leave the cost; -5 units count for nothing.
      tx("HDL", TransactionType::sell, 15, 60, noon(2025, 3, 8)),
      tx("HDL", TransactionType::buy, 5, 40, noon(2025, 3, 9)),
  };
  const std::unordered_map<std::string, double> live = {{"NABIL", 140}};
  std::vector<PortfolioPoint> points =
      PortfolioHistoryBuilder::build(closes, live, HistoryRange::all, txs, now);
  struct Want {
    int day;
    double value, invested;
  };
  const Want want[] = {
      {2, 1000, 1005},  // 10 x 100
      {3, 1100, 1005},  // 10 x 110
      {4, 6 * 110 + 500, 603 + 500},
      {5, 10 * 120 + 500, 603 + 500},  // bonus: value up, cost unchanged
      {6, 10 * 120 + 500, 603 + 500},  // zero close ignored, dividend changes nothing
      {7, 1300 + 500, 603 + 500},
      {8, 1300, 603},   // HDL at -5 units: nothing
      {9, 1300, 603},   // back to 0 units: still nothing
      {10, 1400, 603},  // today: the live price
  };
  ASSERT_EQ(points.size(), std::size(want));
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(want[i].day);
    EXPECT_EQ(dayKeyOf(points[i].date), 20250300 + want[i].day);
    EXPECT_EQ(points[i].date, PortfolioHistoryBuilder::dayOf(points[i].date));
    EXPECT_DOUBLE_EQ(points[i].value, want[i].value);
    EXPECT_DOUBLE_EQ(points[i].invested, want[i].invested);
  }

  // A month's window reaching back past the first transaction starts on it.
  points =
      PortfolioHistoryBuilder::build(closes, live, HistoryRange::oneMonth, txs, noon(2025, 4, 1));
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(dayKeyOf(points.front().date), 20250302);
  points =
      PortfolioHistoryBuilder::build(closes, {}, HistoryRange::oneMonth, txs, noon(2025, 4, 10));
  // The window opens on 11 March with every earlier transaction applied. No close of NABIL
  // falls inside it, so every day is worth 0 and the list is kept whole.
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(dayKeyOf(points.front().date), 20250311);
  EXPECT_EQ(points.front().value, 0);
  EXPECT_DOUBLE_EQ(points.front().invested, 603);

  // Nothing yet, or only a future transaction: no points. Bought today: one point.
  EXPECT_TRUE(PortfolioHistoryBuilder::build(closes, live, HistoryRange::all, {}, now).empty());
  EXPECT_TRUE(PortfolioHistoryBuilder::build(
                  closes, live, HistoryRange::all,
                  {tx("NABIL", TransactionType::buy, 1, 1, noon(2025, 3, 11))}, now)
                  .empty());
  points =
      PortfolioHistoryBuilder::build(closes, {{"NABIL", 0}}, HistoryRange::all,
                                     {tx("NABIL", TransactionType::buy, 1, 1, noon(2025, 3, 10)),
                                      tx("HDL", TransactionType::buy, 1, 1, noon(2025, 3, 10))},
                                     now);
  // Today's live price of 0 counts; HDL, without a live price, takes its last close: none on
  // a shown day, so 0 as well.
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].value, 0);
  EXPECT_EQ(historyRangeText(HistoryRange::threeMonths), "HistoryRange.threeMonths");
}

// Closes whose daily log returns alternate +a and -a: an annualised volatility of `pct`.
DailyCloses swinging(double pct, int closes) {
  const int n = closes - 1;
  const double a = pct / 100 / std::sqrt(252.0) * std::sqrt((n - 1.0) / n);
  std::vector<std::pair<DayKey, double>> rows;
  double price = 100;
  for (int i = 0; i < closes; ++i) {
    rows.emplace_back(20200000 + i, price);
    price *= std::exp(i % 2 == 0 ? a : -a);
  }
  return DailyCloses::fromRows(rows);
}

Holding valued(const std::string& symbol, double value, double units = 10) {
  Holding h;
  h.symbol = symbol;
  h.units = units;
  h.ltp = units > 0 ? value / units : 0;
  h.hasPrice = true;
  return h;
}

TEST(RiskAnalysis, WeightsVolatilityAndRiskShares) {
  ClosesMap closes;
  closes["A"] = swinging(30, 301);
  closes["B"] = swinging(20, 251);
  std::vector<Holding> holdings = {valued("B", 400), valued("A", 600)};
  RiskAnalysis r = RiskAnalyser::analyse(closes, holdings);
  ASSERT_EQ(r.holdings.size(), 2u);
  EXPECT_NEAR(r.portfolioVolatilityPct, 26, 1e-6);
  EXPECT_EQ(r.band(), VolatilityBand::moderate);
  EXPECT_EQ(r.holdings[0].symbol, "A");  // contribution 18 before 8
  EXPECT_EQ(r.holdings[0].returnCount, 300);
  EXPECT_NEAR(r.riskPercentFor(r.holdings[0]), 69.2, 0.05);
  EXPECT_NEAR(r.riskPercentFor(r.holdings[1]), 30.8, 0.05);
  EXPECT_DOUBLE_EQ(r.coveragePct, 100);
  EXPECT_FALSE(r.isPartial());
  EXPECT_FALSE(r.hasUnreliable());
  EXPECT_FALSE(r.riskDivergesFromValue());

  // A third holding without closes: weights fall, the reading and the shares do not.
  holdings.push_back(valued("C", 1000));
  r = RiskAnalyser::analyse(closes, holdings);
  EXPECT_NEAR(r.holdings[0].weightPct, 30, 1e-9);
  EXPECT_NEAR(r.holdings[1].weightPct, 20, 1e-9);
  EXPECT_DOUBLE_EQ(r.coveragePct, 50);
  EXPECT_TRUE(r.isPartial());
  EXPECT_EQ(r.excludedSymbols, std::vector<std::string>{"C"});
  EXPECT_NEAR(r.portfolioVolatilityPct, 26, 1e-6);
  EXPECT_NEAR(r.riskPercentFor(r.holdings[0]), 69.2, 0.05);

  // Too short, flat, or broken by a zero close: no reading.
  struct Case {
    const char* name;
    DailyCloses series;
    bool measured;
  };
  DailyCloses broken = swinging(30, 62);
  broken.closes[30] = 0;
  const Case cases[] = {
      {"60 closes", swinging(30, 60), false},
      {"61 closes", swinging(30, 61), true},
      {"flat", swinging(0, 80), false},
      {"zero close drops two returns", broken, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RiskAnalyser::annualVolatility(&c.series).has_value(), c.measured);
  }
  EXPECT_TRUE(RiskAnalyser::analyse({{"A", swinging(30, 250)}}, {valued("A", 100)})
                  .hasUnreliable());  // 249 returns
  EXPECT_TRUE(RiskAnalyser::analyse(closes, {valued("A", 0)}).excludedSymbols.empty());
  EXPECT_EQ(volatilityBandOf(20), VolatilityBand::moderate);
  EXPECT_EQ(volatilityBandOf(35), VolatilityBand::high);
  EXPECT_EQ(volatilityBandOf(55), VolatilityBand::veryHigh);
  EXPECT_EQ(volatilityBandOf(NAN), VolatilityBand::veryHigh);
}

constexpr std::int64_t kNow = 1750000000LL * 1000000;

// An open holding of one unit bought `days` ago at `cost`, now worth cost + gain (exit charges
// not deducted, so the gain is exact).
Holding aged(const std::string& symbol, double days, double cost, double gain,
             TaxpayerType taxpayer = TaxpayerType::individual) {
  Holding h;
  h.symbol = symbol;
  h.units = 1;
  h.wacc = cost;
  h.investment = cost;
  h.ltp = cost + gain;
  h.hasPrice = true;
  h.firstDate = DateTime{kNow - static_cast<std::int64_t>(days * kDay)};
  h.settings.deductExitCharges = false;
  h.settings.taxpayerType = taxpayer;
  return h;
}

std::vector<PortfolioAction> actionsOf(const std::vector<Holding>& holdings,
                                       TaxpayerType taxpayer = TaxpayerType::individual) {
  CalculationSettings settings;
  settings.deductExitCharges = false;
  settings.taxpayerType = taxpayer;
  return PortfolioAnalyser::analyse(
             holdings, [](const std::string&) { return std::string(); }, settings, {}, kNow)
      .actions;
}

TEST(PortfolioAnalysis, WorthDoingRules) {
  struct Case {
    const char* name;
    Holding holding;
    TaxpayerType taxpayer;
    std::vector<std::string> titles;
    std::vector<double> amounts;
  };
  const TaxpayerType ind = TaxpayerType::individual;
  const TaxpayerType inst = TaxpayerType::institution;
  const Case cases[] = {
      {"35 days to go",
       aged("A", 330, 1000, 10000),
       ind,
       {"A reaches one year in 35 days", "Selling A today costs tax"},
       {249.99999999999994, 750}},
      {"a saving just under 100", aged("A", 330, 1000, 4000), ind, {}, {}},
      {"one day",
       aged("A", 364, 1000, 10000),
       ind,
       {"A reaches one year in 1 day", "Selling A today costs tax"},
       {249.99999999999994, 750}},
      {"no days",
       aged("A", 365, 1000, 10000),
       ind,
       {"A reaches one year in 0 days", "Selling A today costs tax"},
       {249.99999999999994, 750}},
      {"long term", aged("A", 366, 1000, 10000), ind, {"Selling A today costs tax"}, {500}},
      {"institution",
       aged("A", 330, 1000, 10000, inst),
       inst,
       {"Selling A today costs tax"},
       {1000}},
      {"loss of exactly 500", aged("A", 10, 1000, -500), ind, {}, {}},
      {"loss over 500", aged("A", 10, 1000, -500.01), ind, {"A is down"}, {500.01 * 0.075}},
      {"gain of exactly 5000", aged("A", 10, 1000, 5000), ind, {}, {}},
      {"gain over 5000",
       aged("A", 10, 1000, 5000.01),
       ind,
       {"Selling A today costs tax"},
       {5000.01 * 0.075}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PortfolioAction> got = actionsOf({c.holding}, c.taxpayer);
    ASSERT_EQ(got.size(), c.titles.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].title, c.titles[i]);
      EXPECT_NEAR(got[i].amount, c.amounts[i], 1e-9);
    }
  }
  EXPECT_EQ(actionsOf({aged("A", 10, 1000, 6000)})[0].detail,
            "Your gain is not all yours. At 7.5% you would pay about ");
  EXPECT_EQ(actionsOf({aged("A", 400, 1000, 6000)})[0].detail,
            "Your gain is not all yours. At 5% you would pay about ");

  // Order: missing prices, then by days left, then by amount.
  Holding missingClosed = aged("M", 10, 1000, 0);
  missingClosed.units = 0;
  missingClosed.hasMissingPrice = true;
  std::vector<PortfolioAction> ordered =
      actionsOf({aged("B", 10, 1000, 20000), aged("C", 355, 1000, 8000), aged("D", 335, 1000, 8000),
                 missingClosed});
  ASSERT_EQ(ordered.size(), 6u);
  EXPECT_EQ(ordered[0].kind, ActionKind::missingCostBasis);
  EXPECT_EQ(ordered[0].detail,
            "You sold M but there is no sale price, so it looks like a total loss. Add the "
            "price to fix it.");
  EXPECT_EQ(ordered[1].title, "C reaches one year in 10 days");
  EXPECT_EQ(ordered[2].title, "D reaches one year in 30 days");
  EXPECT_EQ(ordered[3].title, "Selling B today costs tax");
}

TEST(PortfolioAnalysis, ConcentrationContributionAndCostDrag) {
  auto sector = [](const std::string& s) { return std::string(s == "C" ? "" : "Banking"); };
  // A and B of one sector, 25 % and 24.99 %; C alone.
  std::vector<Holding> holdings = {valued("A", 2500), valued("B", 2499), valued("C", 5001)};
  PortfolioAnalysis a = PortfolioAnalyser::analyse(holdings, sector, {}, {}, kNow);
  ASSERT_EQ(a.concentrations.size(), 3u);
  EXPECT_EQ(a.concentrations[0].label, "C");
  EXPECT_EQ(a.concentrations[1].label, "Banking");
  EXPECT_TRUE(a.concentrations[1].isSector);
  EXPECT_EQ(a.concentrations[2].label, "A");
  EXPECT_EQ(a.holdingCount, 3);
  EXPECT_EQ(a.sectorCount, 1);
  // One holding alone: a stock entry of 100 %, never a one-stock sector.
  a = PortfolioAnalyser::analyse({valued("A", 100)}, sector, {}, {}, kNow);
  ASSERT_EQ(a.concentrations.size(), 1u);
  EXPECT_EQ(a.topRisk()->label, "A");

  // Profits: tiny ones are left out, losses come last with no share.
  Holding tiny = valued("T", 0, 0);
  tiny.dividends = 0.005;
  Holding loss = valued("L", 0, 0);
  loss.dividends = -0.02;
  Holding big = valued("G", 0, 0);
  big.dividends = 300;
  Holding small = valued("S", 0, 0);
  small.dividends = 100;
  a = PortfolioAnalyser::analyse({tiny, loss, small, big}, sector, {}, {}, kNow);
  ASSERT_EQ(a.contributions.size(), 3u);
  EXPECT_EQ(a.contributions[0].symbol, "G");
  EXPECT_DOUBLE_EQ(a.contributions[0].sharePct, 300 / 400.005 * 100);  // the tiny profit counts
  EXPECT_EQ(a.contributions[2].symbol, "L");
  EXPECT_EQ(a.contributions[2].sharePct, 0);

  // Fees and tax against profit; none without a profit before them.
  StockTransaction fee;
  fee.commission = 40;
  Holding taxed = valued("X", 0, 0);
  taxed.cgtPaid = 10;
  taxed.proceeds = 160;  // realised 150 after tax
  a = PortfolioAnalyser::analyse({taxed}, sector, {}, {fee, fee}, kNow);
  EXPECT_DOUBLE_EQ(a.costDrag.charges, 80);
  EXPECT_DOUBLE_EQ(a.costDrag.grossProfit, 150 + 10 + 80);
  EXPECT_DOUBLE_EQ(*a.costDrag.percentOfProfit(), 90.0 / 240 * 100);
  EXPECT_FALSE(
      PortfolioAnalyser::analyse({}, sector, {}, {}, kNow).costDrag.percentOfProfit().has_value());
}

TEST(ShareBuilder, RowsPrivacyAndHeadlines) {
  auto sector = [](const std::string& s) {
    return std::string(s == "A" || s == "B" ? "Banking" : (s == "C" ? " Hydro " : ""));
  };
  std::vector<Holding> six;
  const char* symbols[] = {"A", "B", "C", "D", "E", "F"};
  for (int i = 0; i < 6; ++i) {
    Holding h = valued(symbols[i], 600 - i * 50);
    h.investment = 500 - i * 50;
    h.wacc = h.investment / h.units;
    six.push_back(h);
  }
  PortfolioTotals totals = HoldingEngine::totalsFor(six, kNow);
  ShareableBuilder::Common common{SharePrivacy::percentOnly, sector, "Main", DateTime{kNow}};

  ShareablePortfolio o = ShareableBuilder::overview(common, six, totals, kNow);
  ASSERT_EQ(o.rows.size(), 4u);
  EXPECT_EQ(*o.holdingsCount, 6);
  EXPECT_EQ(o.rows[0].label, "A");
  EXPECT_TRUE(o.rows[0].returnPct.has_value());
  EXPECT_FALSE(o.totalValue.has_value());
  for (const ShareRow& r : o.rows) EXPECT_FALSE(r.amount.has_value());

  common.privacy = SharePrivacy::sectorsOnly;
  o = ShareableBuilder::overview(common, six, totals, kNow);
  ASSERT_EQ(o.rows.size(), 3u);  // Banking, Other (D, E, F), Hydro
  EXPECT_EQ(o.rows[0].label, "Other");
  EXPECT_EQ(o.rows[1].label, "Banking");
  EXPECT_EQ(o.rows[2].label, "Hydro");
  EXPECT_FALSE(o.rows[0].returnPct.has_value());
  EXPECT_EQ(*o.holdingsCount, 6);

  common.privacy = SharePrivacy::full;
  o = ShareableBuilder::overview(common, six, totals, kNow);
  EXPECT_DOUBLE_EQ(*o.rows[0].amount, 600);
  EXPECT_DOUBLE_EQ(*o.totalValue, totals.marketValue);

  // Concentration: the top entry a sector names it under every level; rows list holdings.
  PortfolioAnalysis analysis;
  analysis.holdingCount = 2;
  analysis.concentrations = {
      {"Banking", 80.4, 8040, true}, {"A", 50.5, 5050, false}, {"B", 29.9, 2990, false}};
  analysis.contributions = {{"A", 500, 100, 1000}, {"B", -50, 0, 400}};
  for (SharePrivacy privacy :
       {SharePrivacy::percentOnly, SharePrivacy::sectorsOnly, SharePrivacy::full}) {
    common.privacy = privacy;
    auto c = ShareableBuilder::concentration(common, analysis);
    ASSERT_TRUE(c);
    EXPECT_EQ(*c->headline, "Banking is 80% of the portfolio");
    EXPECT_EQ(c->rows.size(), privacy == SharePrivacy::sectorsOnly ? 1u : 2u);
    EXPECT_EQ(c->rows[0].amount.has_value(), privacy == SharePrivacy::full);
    EXPECT_EQ(*c->subline, privacy == SharePrivacy::full
                               ? "A 10% fall here costs Rs 804"
                               : "One holding drives most of the outcome");
    auto p = ShareableBuilder::contribution(common, analysis);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p->headline,
              (privacy == SharePrivacy::sectorsOnly ? std::string("Banking") : std::string("A")) +
                  " made 100% of the gains");
  }
  analysis.contributions = {{"A", 50, 50, 0}, {"B", 30, 30, 0}, {"C", 20, 20, 0}};
  EXPECT_EQ(*ShareableBuilder::contribution(common, analysis)->headline,
            "Two holdings made 80% of the gains");
  EXPECT_FALSE(ShareableBuilder::concentration(common, PortfolioAnalysis{}));

  // Risk: only holdings with a year of returns; rows add up to 100.
  RiskAnalysis risk;
  risk.holdings = {{"A", 600, 60, 30, 250}, {"B", 400, 40, 20, 300}, {"C", 100, 10, 90, 249}};
  auto r = ShareableBuilder::risk(common, risk);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->rows.size(), 2u);
  EXPECT_NEAR(r->rows[0].pct + r->rows[1].pct, 100, 1e-9);
  EXPECT_FALSE(r->rows[0].amount.has_value());
  risk.holdings[0].returnCount = 249;
  EXPECT_FALSE(ShareableBuilder::risk(common, risk));
}

TEST(DividendEstimates, UnitsHeldAtTheBookClosureAndRecordedOnce) {
  // 100 NABIL bought on 1 March, 50 more on 20 March, 30 sold on 1 April; HDL first bought on the
  // book-closure day of its dividend; NICA has a dividend without a date.
  const std::vector<StockTransaction> txs = {
      tx("NABIL", TransactionType::buy, 100, 500, noon(2025, 3, 1)),
      tx("NABIL", TransactionType::buy, 50, 500, noon(2025, 3, 20)),
      tx("NABIL", TransactionType::sell, 30, 550, noon(2025, 4, 1)),
      tx("HDL", TransactionType::buy, 15, 900, noon(2025, 3, 10)),
      tx("NICA", TransactionType::buy, 9, 700, noon(2025, 3, 10)),
  };
  std::vector<Holding> holdings = HoldingEngine::deriveAll(txs);
  const std::map<std::string, std::vector<DividendRecord>> declared = {
      {"NABIL",
       {{"2023/24", "2080/81", 0, 20, "2025-03-15"},    // 100 held then
        {"2024/25", "2081/82", 10, 0, "2025-03-25"},    // 150 held then
        {"2022/23", "", 0, 12, "2025-02-01"},           // before the first buy: nothing
        {"2021/22", "", 0, 0, "2025-03-05"}}},          // nothing declared
      {"HDL", {{"2024/25", "", 0, 10, "2025-03-10"}}},  // bought during that day: nothing
      {"NICA", {{"2024/25", "", 10, 0, "soon"}}},
  };
  DividendSummary s = DividendMatcher::match(declared, holdings, txs);
  ASSERT_EQ(s.estimates.size(), 3u);
  EXPECT_EQ(s.estimates[0].entry.bookClosureDateAd, "2025-03-25");  // latest first
  EXPECT_DOUBLE_EQ(s.estimates[0].units, 150);
  EXPECT_DOUBLE_EQ(s.estimates[0].bonusUnits(), 15);
  const DividendEstimate& cash = s.estimates[1];
  EXPECT_DOUBLE_EQ(cash.units, 100);
  EXPECT_DOUBLE_EQ(cash.grossCash(), 2000);
  EXPECT_DOUBLE_EQ(cash.taxWithheld(), 100);
  EXPECT_DOUBLE_EQ(cash.netCash(), 1900);
  EXPECT_EQ(cash.fiscalYear(), "2080/81");
  EXPECT_EQ(s.estimates[2].symbol, "NICA");  // undated last, with the units held now
  EXPECT_DOUBLE_EQ(s.estimates[2].units, 9);
  EXPECT_EQ(s.estimates[2].bonusUnits(), 0);  // 0.9 rounds down
  EXPECT_TRUE(s.hasEarnings());
  EXPECT_DOUBLE_EQ(s.unrecorded(noon(2025, 5, 1)), 2000);

  // Recording it writes the cash after tax on the book-closure day; the estimate then counts
  // as recorded and leaves the unrecorded total.
  const StockTransaction recorded =
      DividendMatcher::recordOf(cash, "p1", DateTime{noon(2025, 5, 1)});
  EXPECT_EQ(recorded.type, TransactionType::dividend);
  EXPECT_DOUBLE_EQ(recorded.units * recorded.price, 1900);
  EXPECT_EQ(recorded.reason, "Dividend 2080/81");
  EXPECT_EQ(dayKeyOf(recorded.date), 20250315);
  std::vector<StockTransaction> after = txs;
  after.push_back(recorded);
  s = DividendMatcher::match(declared, HoldingEngine::deriveAll(after), after);
  EXPECT_TRUE(s.estimates[1].recorded);
  EXPECT_FALSE(s.estimates[0].recorded);
  EXPECT_DOUBLE_EQ(s.unrecorded(noon(2025, 5, 1)), 0);
  EXPECT_DOUBLE_EQ(s.recorded, 1900);
  // An upcoming book closure is not yet owed.
  EXPECT_FALSE(s.estimates[0].isPast(noon(2025, 3, 20)));
  EXPECT_FALSE(DividendSummary{}.hasEarnings());
}

}  // namespace
}  // namespace veltaro
