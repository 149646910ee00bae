/*
 * Exercises the portfolio code from pure arithmetic up to the home panel's texts. Plain tests
 * check how transactions become a holding, how charges are computed, how records are read and
 * compared, and how live prices turn into totals. One fixture runs the sync against an embedded
 * store with a signed-up user; another replaces the repository with a double whose loads are
 * answered by hand, so overlapping, failed and forced runs can be stepped through. The sync runner
 * keeps state outside the fixture's objects, so that fixture resets it before and after a test.
 * The last tests map state and figures to what the panel shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/timer_source.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio/repositories/portfolio_repository.h"
#include "app/features/portfolio/services/classic_holdings_sync.h"
#include "app/features/portfolio/utils/commission_utils.h"
#include "app/features/portfolio/utils/portfolio_home_card_view.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/manual_timers.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Builds a transaction for one fixed symbol and portfolio. No id, date or tax rate is set: the
// rebuild tests need neither of the first two, and the rate stays at the record's default of
// 0.075, which the expected taxes below rely on.
StockTransaction tx(TransactionType type, double units, double price, double commission = 0,
                    std::optional<double> customWacc = std::nullopt) {
  StockTransaction t;
  t.symbol = "NABIL";
  t.portfolioId = "p1";
  t.type = type;
  t.units = units;
  t.price = price;
  t.commission = commission;
  t.customWacc = customWacc;
  return t;
}

constexpr auto kBuy = TransactionType::buy;
constexpr auto kSell = TransactionType::sell;
constexpr auto kDividend = TransactionType::dividend;
constexpr auto kBonus = TransactionType::bonus;

TEST(HoldingArithmetic, RebuildFromTransactions) {
  // Field order matters, because the table fills this struct by position. Worked case: buys of 10
  // at 100 and 5 at 200 cost 2000 for 15 units, so wacc is 133.33; selling 5 leaves 10 units and
  // an investment of 1333.33, and the tax is (750 - 666.67) * 0.075 = 6.25.
  struct Expect {
    double currentUnits, soldUnits, investment, wacc, soldValue, dividend, totalCgt;
  };
  struct Case {
    const char* name;
    std::vector<StockTransaction> transactions;
    Expect expect;
  };
  // Commission is treated differently per figure. On a buy it joins the cost: 10 * 100 + 50 spread
  // over 20 units after the bonus gives 52.5. On a sale it lowers soldValue but not the taxed
  // gain: 5 at 100 with a charge of 25 gives 475 sold, yet tax on the full 500. A customWacc of 90
  // changes the tax of its own sale, 4 * 10 * 0.075 = 3, while the holding's wacc stays 120.
  const Case cases[] = {
      // One average over every unit acquired; the sale before the second buy is taxed at it.
      {"buy, sell, buy",
       {tx(kBuy, 10, 100), tx(kSell, 5, 150), tx(kBuy, 5, 200)},
       {10, 5, 10 * (2000.0 / 15), 2000.0 / 15, 750, 0, (750 - 5 * (2000.0 / 15)) * 0.075}},
      {"order plays no part",
       {tx(kBuy, 5, 200), tx(kSell, 5, 150), tx(kBuy, 10, 100)},
       {10, 5, 10 * (2000.0 / 15), 2000.0 / 15, 750, 0, (750 - 5 * (2000.0 / 15)) * 0.075}},
      {"charges and bonus",
       {tx(kBuy, 10, 100, 50), tx(kBonus, 10, 0)},
       {20, 0, 1050, 52.5, 0, 0, 0}},
      {"sale below cost pays no tax",
       {tx(kBuy, 10, 120), tx(kSell, 4, 100, 30)},
       {6, 4, 720, 120, 370, 0, 0}},
      {"own cost per unit",
       {tx(kBuy, 10, 120), tx(kSell, 4, 100, 0, 90.0)},
       {6, 4, 720, 120, 400, 0, 4 * 10 * 0.075}},
      {"dividend", {tx(kBuy, 10, 100), tx(kDividend, 1, 200)}, {10, 0, 1000, 100, 0, 200, 0}},
      {"only a sale", {tx(kSell, 5, 100, 25)}, {-5, 5, 0, 0, 475, 0, 500 * 0.075}},
      {"buy of no units", {tx(kBuy, 0, 100)}, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto h = PortfolioRepository::holdingFromTransactions("p1", "NABIL", c.transactions);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->symbol, "NABIL");
    // Transactions carry no company name, so a rebuilt holding uses the symbol as its name.
    EXPECT_EQ(h->name, "NABIL");
    EXPECT_EQ(h->portfolioId, "p1");
    // Units may go negative: a sale of 5 with no buy gives -5 rather than being clamped to 0 or
    // rejected.
    EXPECT_DOUBLE_EQ(h->currentUnits, c.expect.currentUnits);
    EXPECT_DOUBLE_EQ(h->soldUnits, c.expect.soldUnits);
    EXPECT_NEAR(h->investment, c.expect.investment, 1e-9);
    // With no units acquired the average must be 0. An unguarded 0 / 0 would give NaN, which fails
    // this check in the "buy of no units" case.
    EXPECT_NEAR(h->wacc, c.expect.wacc, 1e-12);
    EXPECT_DOUBLE_EQ(h->soldValue, c.expect.soldValue);
    EXPECT_DOUBLE_EQ(h->dividend, c.expect.dividend);
    EXPECT_NEAR(h->totalCgt, c.expect.totalCgt, 1e-9);
  }
  // An empty list yields no holding at all, unlike a buy of 0 units, which yields a holding full
  // of zeros.
  EXPECT_FALSE(PortfolioRepository::holdingFromTransactions("p1", "NABIL", {}).has_value());
}

TEST(HoldingArithmetic, SameHoldingTolerance) {
  // The cost is 10 * 100 + 50 = 1050, so wacc is 105. The dividend is units times price, 10 * 5 =
  // 50, and adds no units.
  PortfolioItem rebuilt = *PortfolioRepository::holdingFromTransactions(
      "p1", "NABIL", {tx(kBuy, 10, 100, 50), tx(kDividend, 10, 5)});
  CloudJson stored = rebuilt.toJson();
  EXPECT_TRUE(PortfolioRepository::sameHolding(stored, rebuilt));

  // The comparison is between stored JSON and a rebuilt item, with a small tolerance: a gap of
  // 0.00005 still matches, a gap of 0.0001 does not.
  CloudJson half = stored;
  half["wacc"] = rebuilt.wacc + 0.00005;
  EXPECT_TRUE(PortfolioRepository::sameHolding(half, rebuilt));
  CloudJson apart = stored;
  apart["wacc"] = rebuilt.wacc + 0.0001;
  EXPECT_FALSE(PortfolioRepository::sameHolding(apart, rebuilt));
  // An absent figure counts as a difference even though the other figures match, so an incomplete
  // stored document is not mistaken for an up-to-date one.
  CloudJson missing = stored;
  missing.erase("dividend");
  EXPECT_FALSE(PortfolioRepository::sameHolding(missing, rebuilt));
  // A number stored as text is a mismatch too. The string "0" is not converted, although the
  // rebuilt tax is 0.
  CloudJson text = stored;
  text["totalCgt"] = "0";
  EXPECT_FALSE(PortfolioRepository::sameHolding(text, rebuilt));
  // Only the seven figures count; the texts are not compared.
  CloudJson renamed = stored;
  renamed["name"] = "Nabil Bank";
  EXPECT_TRUE(PortfolioRepository::sameHolding(renamed, rebuilt));
}

TEST(CommissionUtils, ScheduleTable) {
  struct Case {
    double amount;
    double brokerage;
  };
  // One rate applies to the whole amount, not band by band, and an upper limit belongs to the
  // lower band: 50000 pays 0.36%, which is 180, while 50000.5 pays 0.33% on all of it, about 165.
  // At 1000 the rate would give 3.6, so the minimum of 10 applies; zero and negative amounts pay
  // nothing.
  const Case brokerage[] = {{0, 0},
                            {-5, 0},
                            {1000, 10},
                            {50000, 180},
                            {50000.5, 50000.5 * 0.0033},
                            {50001, 50001 * 0.0033},
                            {500000.5, 500000.5 * 0.0031},
                            {2000000.5, 2000000.5 * 0.0027},
                            {10000000.5, 10000000.5 * 0.0024},
                            {1e9, 1e9 * 0.0024}};
  for (const Case& c : brokerage) {
    EXPECT_DOUBLE_EQ(CommissionUtils::calculateBrokerage(c.amount), c.brokerage) << c.amount;
  }
  CommissionBreakdown buy = CommissionUtils::calculateBuyCommission(1000);
  EXPECT_DOUBLE_EQ(buy.total, 10 + 0.15 + 25);
  // The flat 25 is charged even on an amount of 0, where brokerage and fee are both 0.
  EXPECT_DOUBLE_EQ(CommissionUtils::calculateBuyCommission(0).total, 25);
  // 100000 pays 330 brokerage, 15 fee and the flat 25, together 370. The sale checks below build
  // on this figure.
  EXPECT_DOUBLE_EQ(CommissionUtils::calculateBuyCommission(100000).total, 370);
  // The fee keeps every decimal.
  EXPECT_DOUBLE_EQ(CommissionUtils::calculateBuyCommission(1234.56).sebonFee, 1234.56 * 1.5e-4);

  // The second argument is the gain, not the cost. A gain of 10000 is taxed at 5% by default, at
  // 7.5% when the third argument is false, and at 10% when the fourth is true.
  EXPECT_DOUBLE_EQ(CommissionUtils::calculateSellCommission(100000, 10000).capitalGainsTax, 500);
  EXPECT_DOUBLE_EQ(CommissionUtils::calculateSellCommission(100000, 10000, false).capitalGainsTax,
                   750);
  EXPECT_DOUBLE_EQ(
      CommissionUtils::calculateSellCommission(100000, 10000, true, true).capitalGainsTax, 1000);
  // A loss brings no tax and no refund, so the total equals that of a purchase of the same amount,
  // 370.
  EXPECT_DOUBLE_EQ(CommissionUtils::calculateSellCommission(100000, -10).total, 370);
  // For a sale the charges come off the amount: 330 + 15 + 25 + 500 tax = 870.
  EXPECT_DOUBLE_EQ(CommissionUtils::calculateSellCommission(100000, 10000).netAmount(),
                   100000 - 870);
}

TEST(PortfolioRecords, ReadingRules) {
  // Holds just the required keys. Those left out fall back to defaults: commission 0, an empty
  // reason, no source, a tax rate of 0.075 and no customWacc.
  const CloudJson minimal = {{"id", "t1"},           {"symbol", "NABIL"}, {"portfolioId", "p1"},
                             {"type", "buy"},        {"units", 10},       {"price", 500.5},
                             {"date", 1700000000000}};
  StockTransaction t = StockTransaction::fromJson(minimal);
  EXPECT_DOUBLE_EQ(t.units, 10.0);
  EXPECT_EQ(t.commission, 0);
  EXPECT_EQ(t.reason, "");
  EXPECT_FALSE(t.source.has_value());
  EXPECT_DOUBLE_EQ(t.cgtRate, 0.075);
  EXPECT_FALSE(t.customWacc.has_value());
  // The stored date is in milliseconds and the record counts microseconds, hence the factor of
  // 1000.
  EXPECT_EQ(t.date.microsecondsSinceEpoch, 1700000000000LL * 1000);
  // Writing and reading back must give an equal record, including the optional fields that are
  // unset here.
  EXPECT_EQ(StockTransaction::fromJson(t.toJson()), t);

  // Bad values must throw instead of falling back to a default: a null for a required number, enum
  // names that are not known, and a number given as text. A source may be absent, but once present
  // it has to be a known one.
  for (auto [key, value] : std::vector<std::pair<const char*, CloudJson>>{
           {"units", nullptr}, {"type", "split"}, {"source", "gift"}, {"price", "500"}}) {
    CloudJson bad = minimal;
    bad[key] = value;
    EXPECT_ANY_THROW(StockTransaction::fromJson(bad)) << key;
  }
  CloudJson noSymbol = minimal;
  noSymbol.erase("symbol");
  EXPECT_ANY_THROW(StockTransaction::fromJson(noSymbol));

  // The colour arrives as a floating-point number and must still become the exact integer;
  // 4278230642 is 0xFF009E72. A portfolio without a type is read as a real one, while an unknown
  // type throws.
  Portfolio p = Portfolio::fromJson({{"id", "p1"}, {"name", "Main"}, {"colorValue", 4278230642.0}});
  EXPECT_EQ(p.type, PortfolioType::real);
  EXPECT_EQ(p.colorValue, 0xFF009E72);
  EXPECT_EQ(Portfolio::fromJson({{"id", "p2"}, {"name", "x"}}).colorValue, kDefaultPortfolioColor);
  EXPECT_ANY_THROW(Portfolio::fromJson({{"id", "p3"}, {"name", "x"}, {"type", "demo"}}));

  PortfolioItem h;
  h.symbol = "NABIL";
  h.name = "NABIL";
  h.portfolioId = "p1";
  h.currentUnits = 10;
  h.wacc = 500;
  h.investment = 5000;
  h.currentValue = 5500;
  CloudJson stored = h.toJson();
  // Ten keys are written and currentValue is not among them, so it reads back as 0. Equality does
  // include it, which is why the copy differs until the value is set again.
  EXPECT_EQ(stored.size(), 10u);
  PortfolioItem back = PortfolioItem::fromJson(stored);
  EXPECT_EQ(back.currentValue, 0);
  EXPECT_NE(back, h);
  back.currentValue = 5500;
  EXPECT_EQ(back, h);
}

// Builds an open or closed holding with investment set to units * wacc, so 0 units means 0
// invested. The odd price of 77 marks the holding's own price, letting the merge test tell whether
// a live price replaced it.
PortfolioItem held(const char* symbol, double units, double wacc, double soldUnits = 0,
                   double soldValue = 0) {
  PortfolioItem h;
  h.symbol = symbol;
  h.name = symbol;
  h.portfolioId = "p1";
  h.currentUnits = units;
  h.wacc = wacc;
  h.investment = units * wacc;
  h.soldUnits = soldUnits;
  h.soldValue = soldValue;
  h.lastTradedPrice = 77;
  return h;
}

// Sets just the quote fields that the merge test relies on.
StockModel stock(const char* symbol, double ltp, double change, double changePercent) {
  StockModel s;
  s.symbol = symbol;
  s.ltp = ltp;
  s.change = change;
  s.changePercent = changePercent;
  return s;
}

// The text forms for logs, NaN-aware equality with hashes that follow it, and a portfolio's
// colour.
TEST(PortfolioRecords, TextFormsEqualityAndColour) {
  StockTransaction t = tx(kSell, 10, 500.5, 35.15);
  t.id = "t1";
  t.date = DateTime::fromMicros(1700000000000LL * 1000, true);
  t.source = TransactionSource::ipo;
  // The text form is compared whole, so field order, the trailing .0 on round numbers, the UTC
  // date ending in Z and the word null for an unset optional are all fixed by this test.
  EXPECT_EQ(t.toString(),
            "StockTransaction(id: t1, symbol: NABIL, portfolioId: p1, type: TransactionType.sell, "
            "units: 10.0, price: 500.5, date: 2023-11-14T22:13:20.000Z, commission: 35.15, "
            "reason: , source: TransactionSource.ipo, cgtRate: 0.075, customWacc: null)");
  Portfolio p;
  p.id = "p1";
  p.name = "Main";
  p.createdAt = t.date;
  p.type = PortfolioType::paper;
  EXPECT_EQ(p.toString(),
            "Portfolio(id: p1, name: Main, createdAt: 2023-11-14T22:13:20.000Z, isDefault: false, "
            "type: PortfolioType.paper, virtualCapital: 0.0, virtualBalance: 0.0, "
            "colorValue: 4278230642)");
  const std::string holding = held("NABIL", 10, 500).toString();
  EXPECT_EQ(holding.rfind("PortfolioItem(symbol: NABIL, name: NABIL, portfolioId: p1, ", 0), 0u);
  EXPECT_NE(holding.find("lastTradedPrice: 77.0, "), std::string::npos);
  // 22 is the length of the expected ending, so this pins receivableAmount as the last field.
  EXPECT_EQ(holding.substr(holding.size() - 22), "receivableAmount: 0.0)");
  PortfolioSummary sum;
  sum.totalPnL = -12.5;
  EXPECT_NE(sum.toString().find("totalPnL: -12.5, receivableAmount: 0.0)"), std::string::npos);
  EXPECT_EQ(sum.toString().rfind("PortfolioSummary(currentUnits: 0.0, ", 0), 0u);

  // A NaN matches the same NaN; a live figure alone makes two holdings differ.
  PortfolioItem a = held("NABIL", 10, 500), b = a;
  // NaN never equals itself under ==, so a plain field comparison would make a record differ from
  // its own copy. The records must treat NaN as equal to NaN, and the hash must agree with that.
  a.receivableAmount = b.receivableAmount = std::nan("");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  b.todaysGain = 1;
  EXPECT_NE(a, b);
  StockTransaction u = t;
  u.customWacc = std::nan("");
  StockTransaction v = u;
  EXPECT_EQ(u, v);
  EXPECT_EQ(u.hash(), v.hash());
  // An unset customWacc and one holding NaN are different values.
  v.customWacc.reset();
  EXPECT_NE(u, v);
  v = u;
  // One microsecond is enough to make two transactions differ, although the stored date has only
  // millisecond precision.
  v.date.microsecondsSinceEpoch += 1;
  EXPECT_NE(u, v);
  EXPECT_NE(u.hash(), v.hash());
  // Records of different types with the same values hash apart.
  PortfolioSummary empty;
  PortfolioItem blank;
  // Both records hold nothing but default values, so the hash has to mix in something that depends
  // on the type.
  EXPECT_NE(empty.hash(), blank.hash());

  // The top byte is the opacity and the rest the colour: 0x80 is 128, giving 128 / 255.
  p.colorValue = 0x80FF0000;
  EXPECT_EQ(p.color(), (Color{0xFF0000, 128 / 255.0}));
  EXPECT_EQ(Portfolio{}.color(), Color::hex(0x009E72));
}

TEST(CommissionUtils, TextForm) {
  // A purchase has no tax line, but the line with two spaces stays in its place. The net amount
  // adds the commission here, 100000 + 370.
  EXPECT_EQ(CommissionUtils::calculateBuyCommission(100000).toString(),
            "CommissionBreakdown:\n"
            "  Transaction Amount: Rs. 100000.00\n"
            "  Brokerage: Rs. 330.00 (0.330%)\n"
            "  SEBON Fee: Rs. 15.00\n"
            "  DP Charge: Rs. 25.00\n"
            "  \n"
            "  Total Commission: Rs. 370.00 (0.370%)\n"
            "  Net Amount: Rs. 100370.00\n");
  // A sale prints the tax line and subtracts: 100000 - 870 = 99130. The total's percentage
  // includes the tax, so it is 0.870% and not 0.370%.
  EXPECT_EQ(CommissionUtils::calculateSellCommission(100000, 10000).toString(),
            "CommissionBreakdown:\n"
            "  Transaction Amount: Rs. 100000.00\n"
            "  Brokerage: Rs. 330.00 (0.330%)\n"
            "  SEBON Fee: Rs. 15.00\n"
            "  DP Charge: Rs. 25.00\n"
            "  Capital Gains Tax: Rs. 500.00\n"
            "  Total Commission: Rs. 870.00 (0.870%)\n"
            "  Net Amount: Rs. 99130.00\n");
  // No amount: the shares read 0, not a division by nothing.
  const std::string zero = CommissionUtils::calculateBuyCommission(0).toString();
  EXPECT_NE(zero.find("Brokerage: Rs. 0.00 (0.000%)"), std::string::npos);
  EXPECT_NE(zero.find("Total Commission: Rs. 25.00 (0.000%)"), std::string::npos);
}

TEST(ClassicPortfolioFigures, LiveMergeAndTotals) {
  // One holding per case: listed with a gain, not listed, closed but listed, and listed at a price
  // of 0.
  const PortfolioItems items = {held("NABIL", 10, 1000), held("NICA", 20, 500),
                                held("GONE", 0, 300, 5, 2000), held("ZERO", 4, 100)};
  const std::vector<StockModel> stocks = {stock("NABIL", 900, 1, 0.5),
                                          stock("NABIL", 1200, 20, 1.7), stock("GONE", 400, 4, 1),
                                          stock("ZERO", 0, 0, 0)};
  PortfolioItems merged = mergeWithStockData(items, stocks);
  ASSERT_EQ(merged.size(), 4u);

  // A later duplicate symbol wins; a gain pays the short-term tax on sale.
  const PortfolioItem& nabil = merged[0];
  EXPECT_DOUBLE_EQ(nabil.lastTradedPrice, 1200);
  EXPECT_DOUBLE_EQ(nabil.currentValue, 12000);
  EXPECT_DOUBLE_EQ(nabil.todaysGain, 200);
  // Brokerage 43.2, fee 1.8, flat 25 and tax 150 on the gain of 2000 make 220, so 11780 is
  // receivable and the estimated gain is 1780, already net of selling charges.
  const double charges = 12000 * 0.0036 + 12000 * 1.5e-4 + 25 + 2000 * 0.075;
  EXPECT_DOUBLE_EQ(nabil.receivableAmount, 12000 - charges);
  EXPECT_DOUBLE_EQ(nabil.estimatedGainLoss, 12000 - charges - 10000);
  EXPECT_DOUBLE_EQ(nabil.unrealGainLoss, nabil.estimatedGainLoss);

  // Not listed: valued at cost, its own price kept, a loss of the charges only.
  const PortfolioItem& nica = merged[1];
  EXPECT_DOUBLE_EQ(nica.lastTradedPrice, 77);
  EXPECT_DOUBLE_EQ(nica.currentValue, 10000);
  // Without a quote there is no daily change to multiply by the units, so today's gain is 0.
  EXPECT_EQ(nica.todaysGain, 0);
  EXPECT_DOUBLE_EQ(nica.receivableAmount, 10000 - (10000 * 0.0036 + 10000 * 1.5e-4 + 25));

  // Closed but listed: the fallback case; its realised gain counts.
  const PortfolioItem& gone = merged[2];
  EXPECT_DOUBLE_EQ(gone.lastTradedPrice, 77);
  EXPECT_EQ(gone.currentValue, 0);
  EXPECT_EQ(gone.receivableAmount, 0);
  // Five units sold for 2000 had cost 5 * 300, leaving 500. The gain survives although the holding
  // has no units left to value.
  EXPECT_DOUBLE_EQ(gone.realGain, 2000 - 5 * 300);

  // A live price of 0 is taken as it is.
  const PortfolioItem& zero = merged[3];
  EXPECT_EQ(zero.currentValue, 0);
  // The loss is exactly the cost of 4 * 100. The flat 25 is not taken when there is nothing to
  // receive, otherwise the loss would be 425.
  EXPECT_DOUBLE_EQ(zero.estimatedGainLoss, -400);

  PortfolioSummary s = calculateSummaryFromItems(merged);
  EXPECT_DOUBLE_EQ(s.investment, 10000 + 10000 + 0 + 400);
  EXPECT_DOUBLE_EQ(s.currentValue, 12000 + 10000);
  // The totals follow from sums, not from averaging the rows: 11780 + 9937.5 = 21717.5 receivable
  // against 20400 invested gives 1317.5, or about 6.46%.
  EXPECT_DOUBLE_EQ(s.estimatedGainLoss, s.receivableAmount - s.investment);
  EXPECT_DOUBLE_EQ(s.gainLossPercentage, s.estimatedGainLoss / s.investment * 100);
  EXPECT_DOUBLE_EQ(s.totalPnL, s.realGain + s.unrealGainLoss);
  EXPECT_EQ(calculateSummaryFromItems({}), PortfolioSummary{});
  // Only closed holdings: no investment, no percentage.
  EXPECT_EQ(calculateSummaryFromItems(mergeWithStockData({held("GONE", 0, 300, 5, 2000)}, stocks))
                .gainLossPercentage,
            0);
}

// ----- the sync against the embedded store -----

class ClassicSyncStoreTest : public ::testing::Test {
 protected:
  // The user must exist before anything is stored, because the document paths contain the uid.
  void SetUp() override {
    env.emplace(dir.path());
    auto user = env->signUp("ram@example.com");
    ASSERT_TRUE(user.ok());
    uid = user.value().uid;
    repo = std::make_shared<PortfolioRepository>(env->services);
  }

  void put(const std::string& collection, const std::string& id, CloudJson data) {
    ASSERT_TRUE(env->set("users/" + uid + "/" + collection + "/" + id, data).ok());
  }
  // Writes raw JSON rather than a StockTransaction, so the sync has to parse what it finds in the
  // store. The fixed date is shared, which does no harm as order plays no part in the rebuild.
  void putTx(const std::string& id, const std::string& portfolio, const std::string& symbol,
             const std::string& type, double units, double price, double commission = 0) {
    put("transactions", id,
        {{"id", id},
         {"symbol", symbol},
         {"portfolioId", portfolio},
         {"type", type},
         {"units", units},
         {"price", price},
         {"commission", commission},
         {"date", 1700000000000}});
  }
  // Turns the callback call into a blocking one by pumping until the answer arrives. If the wait
  // runs out, the expectation fails and a failure is returned, so the caller's ok() check stops
  // the test too.
  Outcome<int> sync(const std::string& portfolio) {
    std::optional<Outcome<int>> out;
    repo->syncHoldingsFromTransactions(portfolio, [&](Outcome<int> r) { out.emplace(r); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
    return out ? *out : Outcome<int>::failure(nullptr);
  }
  // An absent document and a failed read both give nullopt, so a test that expects a holding
  // should check the result before reading its fields.
  std::optional<CloudJson> holding(const std::string& id) {
    auto doc = env->get("users/" + uid + "/holdings/" + id);
    if (!doc.ok() || !doc.value().exists) return std::nullopt;
    return doc.value().data;
  }

  // Members are destroyed in reverse order: the repository goes first, then the environment it
  // uses, and the directory holding the store's data last.
  test::TempDir dir;
  std::optional<test::CloudEnv> env;
  std::string uid;
  std::shared_ptr<PortfolioRepository> repo;
};

TEST_F(ClassicSyncStoreTest, RebuildsCreatesDeletesAndLeavesMatchingHoldings) {
  putTx("t1", "p1", "NABIL", "buy", 10, 100, 50);
  putTx("t2", "p1", "NABIL", "bonus", 10, 0);
  putTx("t3", "p1", "NICA", "buy", 20, 500);
  putTx("t4", "p1", "NICA", "sell", 5, 600, 25);
  putTx("t5", "p2", "NABIL", "buy", 1, 1);  // another portfolio: untouched
  // A transaction with an unknown type must not stop the sync or alter the figures: NABIL still
  // comes out at 20 units and 52.5.
  put("transactions", "bad", {{"symbol", "NABIL"}, {"portfolioId", "p1"}, {"type", "swap"}});
  // NABIL stored with stale figures; NICA missing; HDL has no transactions any more.
  put("holdings", "p1_NABIL", PortfolioItem{"NABIL", "NABIL", "p1", 10, 0, 1050, 105}.toJson());
  put("holdings", "p1_HDL", PortfolioItem{"HDL", "HDL", "p1", 3, 0, 300, 100}.toJson());

  auto first = sync("p1");
  ASSERT_TRUE(first.ok());
  // Counts the holdings changed, not the transactions read: NABIL updated, NICA created, HDL
  // deleted.
  EXPECT_EQ(first.value(), 3);

  auto nabil = holding("p1_NABIL");
  ASSERT_TRUE(nabil);
  EXPECT_DOUBLE_EQ((*nabil)["currentUnits"].get<double>(), 20);
  EXPECT_DOUBLE_EQ((*nabil)["wacc"].get<double>(), 52.5);
  EXPECT_DOUBLE_EQ((*nabil)["investment"].get<double>(), 1050);
  auto nica = holding("p1_NICA");
  ASSERT_TRUE(nica);
  EXPECT_DOUBLE_EQ((*nica)["currentUnits"].get<double>(), 15);
  EXPECT_DOUBLE_EQ((*nica)["soldValue"].get<double>(), 3000 - 25);
  // The tax uses the gain before the commission, 5 * (600 - 500) = 500, while the sold value above
  // is net of the 25.
  EXPECT_DOUBLE_EQ((*nica)["totalCgt"].get<double>(), 500 * 0.075);
  EXPECT_EQ((*nica)["portfolioId"], "p1");
  EXPECT_FALSE(holding("p1_HDL"));
  // The other portfolio has a transaction but gets no holding, since the sync handles just the
  // portfolio it was given.
  EXPECT_FALSE(holding("p2_NABIL"));

  // Everything matches now: nothing is written.
  auto second = sync("p1");
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.value(), 0);
}

TEST_F(ClassicSyncStoreTest, SignedOutSyncsNothingAndReadsSamples) {
  // Stored before signing out, so that the user does have data to rebuild. The 0 below then comes
  // from being signed out, not from an empty store.
  putTx("t1", "p1", "NABIL", "buy", 10, 100);
  ASSERT_TRUE(test::awaitStatus([&](CloudStatusCallback cb) { env->auth().signOut(cb); }).ok());
  auto r = sync("p1");
  // Being signed out is a success with 0 changes, not a failure.
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), 0);
  std::optional<std::vector<Portfolio>> portfolios;
  repo->getPortfolios(
      [&](Outcome<std::vector<Portfolio>> p) { portfolios = std::move(p).value(); });
  ASSERT_TRUE(test::pumpUntil([&] { return portfolios.has_value(); }));
  ASSERT_EQ(portfolios->size(), 2u);
  EXPECT_EQ((*portfolios)[0].id, "mock_portfolio_1");
  EXPECT_EQ(PortfolioRepository::sampleHoldings("mock_portfolio_2").at(0).symbol, "ACLBSL");
}

// ----- run once, shared runs, forced runs -----

// A store whose answers the test releases by hand.
class HeldRepository : public PortfolioRepository {
 public:
  // Passes empty services to the base class. The calls these tests drive are overridden below and
  // touch no store.
  HeldRepository() : PortfolioRepository(CloudServices{}) {}

  // Keeps the callback instead of answering, which holds a run open until answerLoads is called.
  void loadPortfolios(std::function<void(Outcome<std::vector<Portfolio>>)> done) override {
    ++loads;
    pendingLoads.push_back(std::move(done));
  }
  // Answers at once, inside the caller's own call. Since failSync and changes are read at that
  // moment, a test must set them before it releases the loads.
  void syncHoldingsFromTransactions(const std::string& id,
                                    std::function<void(Outcome<int>)> done) override {
    synced.push_back(id);
    done(failSync ? Outcome<int>::failure(std::make_exception_ptr(std::runtime_error("commit")))
                  : Outcome<int>::success(changes));
  }
  void getPortfolioItems(const std::string&,
                         std::function<void(Outcome<PortfolioItems>)> done) override {
    ++itemReads;
    done(Outcome<PortfolioItems>::success({}));
  }

  void answerLoads(bool ok = true) {
    // The list is moved out and cleared first, because an answer may start a new load that appends
    // to pendingLoads; looping over the member itself would then use invalid iterators. Such a new
    // load waits for the next call.
    auto pending = std::move(pendingLoads);
    pendingLoads.clear();
    Portfolio a, b;
    a.id = "p1";
    b.id = "p2";
    for (auto& done : pending) {
      done(ok ? Outcome<std::vector<Portfolio>>::success({a, b})
              : Outcome<std::vector<Portfolio>>::failure(
                    std::make_exception_ptr(std::runtime_error("offline"))));
    }
  }

  int loads = 0;
  int itemReads = 0;
  int changes = 0;
  bool failSync = false;
  std::vector<std::string> synced;
  std::vector<std::function<void(Outcome<std::vector<Portfolio>>)>> pendingLoads;
};

// Stays in the loading state, so these tests run without any stock list.
class NoStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override { return AppState<StockListPtr>::loading(); }
};

class ClassicSyncRunTest : public ::testing::Test {
 protected:
  ClassicSyncRunTest()
      : repo(std::make_shared<HeldRepository>()),
        container({portfolioRepositoryProvider.overrideWithValue(repo),
                   stockProvider.overrideWith([] { return std::make_unique<NoStocks>(); })}) {
    // The runner's state is static and outlives a test. Without the reset, a sync completed in one
    // test would turn an unforced run in the next into a no-op.
    ClassicHoldingsSync::resetForTesting();
  }
  ~ClassicSyncRunTest() override { ClassicHoldingsSync::resetForTesting(); }

  // Declared before the container because the container's overrides are built from it in the
  // constructor's initialiser list.
  std::shared_ptr<HeldRepository> repo;
  ProviderContainer container;
};

TEST_F(ClassicSyncRunTest, ConcurrentCallsShareOneRunAndLaterCallsDoNothing) {
  int finished = 0;
  ClassicHoldingsSync::run(container, false, [&] { ++finished; });
  ClassicHoldingsSync::run(container, false, [&] { ++finished; });
  // Forcing does not start a second run beside the current one. The call joins it, and its
  // callback fires with the others.
  ClassicHoldingsSync::run(container, true, [&] { ++finished; });  // forced, but one is running
  EXPECT_EQ(repo->loads, 1);
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(ClassicHoldingsSync::running());

  repo->answerLoads();
  EXPECT_EQ(finished, 3);
  EXPECT_EQ(repo->synced, (std::vector<std::string>{"p1", "p2"}));
  EXPECT_TRUE(ClassicHoldingsSync::completed());
  EXPECT_FALSE(ClassicHoldingsSync::running());

  // Once a run has completed, an unforced call calls back immediately and loads nothing.
  ClassicHoldingsSync::run(container, false, [&] { ++finished; });
  EXPECT_EQ(finished, 4);
  EXPECT_EQ(repo->loads, 1);

  // Force does start a fresh run now that none is active, even though the earlier one completed.
  ClassicHoldingsSync::run(container, true, [&] { ++finished; });
  EXPECT_EQ(repo->loads, 2);
  repo->answerLoads();
  EXPECT_EQ(finished, 5);
}

TEST_F(ClassicSyncRunTest, FailuresAreRetriedAndChangesReloadTheHoldings) {
  int finished = 0;
  ClassicHoldingsSync::run(container, false, [&] { ++finished; });
  // When loading the portfolios fails, the caller is still called back, but the run is not marked
  // completed, so the next unforced call tries again.
  repo->answerLoads(false);
  EXPECT_EQ(finished, 1);  // never fails to its callers
  EXPECT_FALSE(ClassicHoldingsSync::completed());

  // Here the portfolios load and the sync of each one fails. This must also leave the run
  // uncompleted.
  repo->failSync = true;
  ClassicHoldingsSync::run(container, false, [&] { ++finished; });
  repo->answerLoads();
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(ClassicHoldingsSync::completed());

  // A sync with changes makes the shown holdings read again.
  container.notifier(selectedPortfolioIdProvider).select("p1");
  // The subscription keeps the provider in use, so a reload leads to a new read. It must stay
  // alive until the end of the test.
  auto sub = container.listen(portfolioProvider, [](const auto&) {});
  // Taken after subscribing, so reads made while the provider starts up are not mistaken for the
  // reload.
  const int readsBefore = repo->itemReads;
  repo->failSync = false;
  repo->changes = 2;
  ClassicHoldingsSync::run(container, false, [&] { ++finished; });
  repo->answerLoads();
  EXPECT_EQ(finished, 3);
  EXPECT_TRUE(ClassicHoldingsSync::completed());
  // The new read may come after the run has reported its end, hence the pumping instead of a
  // direct check.
  EXPECT_TRUE(test::pumpUntil([&] { return repo->itemReads > readsBefore; }));
}

using test::ManualTimers;

TEST_F(ClassicSyncRunTest, SwitchWaitsAtMostItsCap) {
  // Time moves only when the test fires these timers, so the six-second cap needs no real waiting.
  auto timers = std::make_shared<ManualTimers>();
  int finished = 0;
  ClassicHoldingsSync::runAfterSwitch(
      container, [&] { ++finished; }, std::chrono::seconds(6), timers);
  EXPECT_EQ(finished, 0);
  timers->fireAll();  // the cap runs out; the sync goes on
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(ClassicHoldingsSync::running());
  repo->answerLoads();
  // The late end of the sync must not call back again: the caller was already released by the cap.
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(ClassicHoldingsSync::completed());

  // A sync that ends in time ends the wait and its timer.
  ClassicHoldingsSync::runAfterSwitch(
      container, [&] { ++finished; }, std::chrono::seconds(6), timers);
  repo->answerLoads();
  EXPECT_EQ(finished, 2);
  // An empty list shows the cap's timer was cancelled. Left pending, it could fire after the wait
  // had ended.
  EXPECT_TRUE(timers->timers.empty());
}

// ----- the home panel's state and texts -----

TEST(ClassicHomePanel, StatePerData) {
  using Items = AppState<PortfolioItems>;
  using Summary = AppState<PortfolioSummary>;
  using List = AppState<PortfolioList>;
  Portfolio p;
  p.id = "p1";
  const PortfolioItems one = {held("NABIL", 10, 1000)};
  // Its message is "offline", yet the expected error texts are fixed sentences, so the card must
  // not pass the raw message on.
  const ApiError failed{"x", "offline", std::nullopt, std::nullopt};
  struct Case {
    const char* name;
    Items holdings;
    Summary summary;
    std::optional<std::string> selected;
    List portfolios;
    bool syncing;
    ClassicCardBody body;
    bool viewAll;
    std::string error;
  };
  // Empty holdings are ambiguous, and the other inputs decide. The empty card appears when there
  // are no portfolios, or when a selected one has no holdings and no sync is running; while a
  // selection or rebuild is still pending the card shows a placeholder, so "empty" does not flash
  // up too early. A failed summary shows an error but keeps the link to all holdings, because the
  // holdings themselves were read.
  const Case cases[] = {
      {"loading", Items::loading(), Summary::loading(), "p1", List::success({p}), false,
       ClassicCardBody::placeholder, false, ""},
      {"read failed", Items::error(failed), Summary::error(failed), "p1", List::success({p}), false,
       ClassicCardBody::error, false, "Failed to load portfolio items"},
      {"nothing selected yet", Items::success({}), Summary::success({}), std::nullopt,
       List::loading(), false, ClassicCardBody::placeholder, false, ""},
      {"about to select the first", Items::success({}), Summary::success({}), std::nullopt,
       List::success({p}), false, ClassicCardBody::placeholder, false, ""},
      {"no portfolios", Items::success({}), Summary::success({}), std::nullopt, List::success({}),
       false, ClassicCardBody::empty, false, ""},
      {"holdings being rebuilt", Items::success({}), Summary::success({}), "p1", List::success({p}),
       true, ClassicCardBody::placeholder, false, ""},
      {"empty portfolio", Items::success({}), Summary::success({}), "p1", List::success({p}), false,
       ClassicCardBody::empty, false, ""},
      {"holdings", Items::success(one), Summary::success({}), "p1", List::success({p}), false,
       ClassicCardBody::holdings, true, ""},
      {"summary failed", Items::success(one), Summary::error(failed), "p1", List::success({p}),
       false, ClassicCardBody::error, true, "Failed to load summary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClassicCardView view =
        classicCardView(c.holdings, c.summary, c.selected, c.portfolios, c.syncing);
    EXPECT_EQ(view.body, c.body);
    EXPECT_EQ(view.showViewAll, c.viewAll);
    EXPECT_EQ(view.errorText, c.error);
  }
}

TEST(ClassicHomePanel, Texts) {
  EXPECT_EQ(classicMoney(1234.5), "1,234.50");
  EXPECT_EQ(classicMoney(-1234.5), "-1,234.50");
  EXPECT_EQ(classicMoney(1234567.891), "1,234,567.89");
  EXPECT_EQ(classicMoney(0), "0.00");
  // A value that rounds to zero must lose its minus sign, otherwise the panel would show "-0.00".
  EXPECT_EQ(classicMoney(-0.001), "0.00");

  // The fractional units separate two rules: the text cuts 10.7 to 10, while the cost keeps the
  // fraction, 10.7 * 1100 = 11770. The badge is 230 / 11770, about 1.95%, shown as +2.0%; with 10
  // units it would read +2.1%.
  PortfolioItem up = held("NABIL", 10.7, 1100);
  up.currentValue = 12000;
  up.estimatedGainLoss = 230;
  up.lastTradedPrice = 1125;
  up.change = -15;
  up.changePercentage = -1.33;
  PortfolioItem closed = held("GONE", 0, 300);
  closed.estimatedGainLoss = -5;
  PortfolioItem free = held("BONUS", 5, 0);
  free.lastTradedPrice = 400;
  const std::vector<ClassicHoldingRow> rows = classicHoldingRows({closed, up, free});
  ASSERT_EQ(rows.size(), 2u);  // open ones first, two at most
  EXPECT_EQ(rows[0].symbol, "NABIL");
  EXPECT_EQ(rows[0].unitsLine, "10 units @ Rs 1,100.00");
  EXPECT_EQ(rows[0].value, "Rs 12,000.00");
  EXPECT_EQ(rows[0].ltp, "LTP: 1,125.00");
  // Follows the day's change, not the holding's own result: the price fell by 15 while the badge
  // is positive.
  EXPECT_EQ(rows[0].rising, std::optional<bool>(false));
  EXPECT_EQ(rows[0].changeText, "-1.3%");
  EXPECT_EQ(rows[0].badge, "+2.0%");
  EXPECT_EQ(rows[1].symbol, "BONUS");
  // A change of 0 is neither rising nor falling, so there is no direction to show.
  EXPECT_FALSE(rows[1].rising.has_value());
  // With a cost of 0 there is no percentage to work out, so a dash stands in for the division.
  EXPECT_EQ(rows[1].badge, "-");

  PortfolioSummary loss;
  loss.investment = 2000;
  loss.currentValue = 1500;
  loss.estimatedGainLoss = -530.25;
  loss.gainLossPercentage = -26.5;
  loss.todaysGain = -40;
  const std::vector<ClassicFigure> f = classicFigures(loss, {closed});
  EXPECT_EQ(f[2].label, "Total Loss");
  // The label already says loss, so the amount appears without a minus sign. The percentage and
  // today's figure keep theirs.
  EXPECT_EQ(f[2].value, "Rs 530.25");
  EXPECT_EQ(f[3].value, "-26.50%");
  EXPECT_EQ(f[4].value, "Rs -40.00");
  EXPECT_EQ(f[4].gain, std::optional<bool>(false));
  // A closed holding is not counted, although it is in the list passed in.
  EXPECT_EQ(f[5].value, "0 Stocks");
}

}  // namespace
}  // namespace veltaro
