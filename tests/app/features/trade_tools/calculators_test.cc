// The calculators' arithmetic and texts, worked out by hand at the regulator's 0.015 %.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/features/stock/utils/number_text.h"
#include "app/features/trade_tools/models/calculator_rules.h"
#include "app/features/trade_tools/models/stock_calculator_service.h"

namespace veltaro {
namespace {

// The tests share one service instance, so a calculation must leave nothing behind that could
// change the next one.
const StockCalculatorService& service() {
  return StockCalculatorService::instance();
}

std::string cur(double v, int decimals = 2) {
  return StockCalculatorService::formatCurrency(v, decimals);
}

// The prefilled fees: 0.015 %, 0.33 %, Rs 25.
CalculatorFees prefilled() {
  return calculatorFees(kDefaultSebonPercentText, kDefaultBrokerPercentText, kDefaultDpFeeText);
}

// Sells 100 units bought at 500, so the cost is 50,000 throughout and only the price, seller and
// holding time vary. The price goes in as text with two decimals, through the same reading as a
// typed field, so it must still be above 0 after rounding.
SellCalculationResult sell(double price, SellerType seller = SellerType::individual,
                           HoldTime hold = HoldTime::moreThanOneYear) {
  const auto in = sellInputFrom("100", "500", toFixed(price, 2), seller, hold, prefilled());
  EXPECT_TRUE(in.has_value());
  return service().calculateSell(*in);
}

// 50,000 x 0.00015 = 7.50 and 50,000 x 0.0033 = 165; with the flat 25 the charges are 197.50.
// Charging any fee twice would move the total and the cost per share, 50,197.50 / 100 = 501.975.
TEST(StockCalculatorService, BuyAddsTheStatedFeesOnce) {
  const auto in = buyInputFrom("100", "500", prefilled());
  ASSERT_TRUE(in);
  // The fields hold percentages but the input holds fractions: 0.015 % becomes 0.00015. Dividing
  // by 100 a second time, or not at all, fails here first.
  EXPECT_DOUBLE_EQ(in->sebonRate, 0.00015);
  EXPECT_DOUBLE_EQ(in->brokerRate, 0.0033);
  const auto r = service().calculateBuy(*in);
  EXPECT_DOUBLE_EQ(r.totalShareAmount, 50000);
  EXPECT_NEAR(r.sebonCommission, 7.5, 1e-9);
  EXPECT_NEAR(r.brokerCommission, 165, 1e-9);
  EXPECT_DOUBLE_EQ(r.dpFee, 25);
  EXPECT_NEAR(r.totalCharges, 197.5, 1e-9);
  EXPECT_NEAR(r.totalPayingAmount, 50197.5, 1e-9);
  // Compared exactly, unlike the sums around it: both fields must hold the same double, not two
  // sums added up in a different order.
  EXPECT_EQ(r.netInvestment, r.totalPayingAmount);
  EXPECT_NEAR(r.costPerShare, 501.975, 1e-9);
  // The rows of the Buy tab.
  EXPECT_EQ(cur(r.totalShareAmount), "Rs 50.00 K");
  EXPECT_EQ(cur(r.sebonCommission), "Rs 7.50");
  EXPECT_EQ(cur(r.brokerCommission), "Rs 165.00");
  EXPECT_EQ(cur(r.dpFee, 0), "Rs 25");
  EXPECT_EQ(cur(r.totalCharges), "Rs 197.50");
  // 50,197.50 is scaled to 50.1975 and then rounded, so the row shows less than the charges really
  // add.
  EXPECT_EQ(cur(r.totalPayingAmount), "Rs 50.20 K");
  // One entry for each of the eight amounts checked above; a field added to the JSON has to change
  // this count.
  EXPECT_EQ(r.toJson().size(), 8u);
  EXPECT_EQ(in->toJson()["sebonRate"], 0.00015);
  EXPECT_EQ(in->toString(),
            "BuyCalculationInput(units: 100.0, buyingPricePerUnit: 500.0, sebonRate: 0.00015, "
            "brokerRate: 0.0033, dpFee: 25.0)");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(r.toString().rfind("BuyCalculationResult(totalShareAmount: 50000.0, ", 0), 0u);
  // Large amounts and small rates are written out in full, never with an exponent.
  const BuyCalculationInput big{1000, 100, 0.000015, 0, 0};
  EXPECT_EQ(big.toString(),
            "BuyCalculationInput(units: 1000.0, buyingPricePerUnit: 100.0, sebonRate: 0.000015, "
            "brokerRate: 0.0, dpFee: 0.0)");
  EXPECT_EQ(service().calculateBuy(big).toString().rfind(
                "BuyCalculationResult(totalShareAmount: 100000.0, ", 0),
            0u);
  // Equal records hash alike; the kind and every field count.
  EXPECT_EQ(std::hash<BuyCalculationInput>{}(*in), std::hash<BuyCalculationInput>{}(*in));
  // Differs from the input in the fee alone, 0 instead of 25, so a hash that left out the last
  // field would be caught.
  BuyCalculationInput other = *in;
  other.dpFee = 0;
  EXPECT_NE(in->hash(), other.hash());
  EXPECT_EQ(r.hash(), service().calculateBuy(*in).hash());
  EXPECT_EQ(toString(SellerType::individual), "SellerType.individual");
  // Only the holding time is set; the text below therefore also fixes individual as the default
  // seller.
  SellCalculationInput sale;
  sale.holdTime = HoldTime::lessThanOneYear;
  EXPECT_NE(sale.toString().find("sellerType: SellerType.individual, holdTime: "
                                 "HoldTime.lessThanOneYear"),
            std::string::npos);
}

// The fees come off before the tax, and the tax is then a charge itself: 232 + 488.40 = 720.40.
// The receipt is 60,000 - 720.40 = 59,279.60, and the profit of 9,279.60 is measured against the
// 50,000 paid, not against the sale.
TEST(StockCalculatorService, SellTaxesTheGainAfterTheSaleFeesByTheSellersRate) {
  const auto r = sell(600);
  EXPECT_DOUBLE_EQ(r.totalShareAmount, 60000);
  EXPECT_DOUBLE_EQ(r.purchasedAmount, 50000);
  EXPECT_NEAR(r.sebonCommission, 9, 1e-9);
  EXPECT_NEAR(r.brokerCommission, 198, 1e-9);
  // Taxable gain 60,000 - 50,000 - 9 - 198 - 25 = 9,768.
  EXPECT_DOUBLE_EQ(r.capitalGainTaxRate, 0.05);
  EXPECT_NEAR(r.capitalGainTax, 488.4, 1e-9);
  EXPECT_NEAR(r.totalCharges, 720.4, 1e-9);
  EXPECT_NEAR(r.receivableAmount, 59279.6, 1e-9);
  EXPECT_NEAR(r.profit, 9279.6, 1e-9);
  EXPECT_NEAR(r.profitPercentage, 18.5592, 1e-9);
  EXPECT_TRUE(r.isProfit);
  EXPECT_EQ(cur(r.capitalGainTax), "Rs 488.40");
  EXPECT_EQ(cur(r.receivableAmount), "Rs 59.28 K");
  EXPECT_EQ(cur(r.profit), "Rs 9.28 K");
  EXPECT_EQ(StockCalculatorService::formatPercentage(r.profitPercentage), "18.56%");
  EXPECT_EQ(r.toJson()["isProfit"], true);

  struct Case {
    SellerType seller;
    HoldTime hold;
    double rate;
    double tax;
  };
  // The taxable gain stays 9,768, so only the rate moves the tax: 7.5 % gives 732.60 and 10 %
  // gives 976.80. The holding time matters for individuals only; institutions have the same rate
  // in both rows.
  for (const Case& c : {Case{SellerType::individual, HoldTime::lessThanOneYear, 0.075, 732.6},
                        Case{SellerType::institutional, HoldTime::lessThanOneYear, 0.1, 976.8},
                        Case{SellerType::institutional, HoldTime::moreThanOneYear, 0.1, 976.8}}) {
    const auto t = sell(600, c.seller, c.hold);
    EXPECT_DOUBLE_EQ(t.capitalGainTaxRate, c.rate);
    EXPECT_NEAR(t.capitalGainTax, c.tax, 1e-9);
  }
}

TEST(StockCalculatorService, LossesAndGainsEatenByFeesPayNoTax) {
  // The sale brings 45,000 and costs 6.75 + 148.50 + 25 = 180.25. With no gain the reported rate
  // is 0 as well as the tax, so a caller can't read the seller's usual rate from a losing sale.
  const auto loss = sell(450);
  EXPECT_EQ(loss.capitalGainTaxRate, 0);
  EXPECT_EQ(loss.capitalGainTax, 0);
  EXPECT_NEAR(loss.totalCharges, 180.25, 1e-9);
  EXPECT_NEAR(loss.receivableAmount, 44819.75, 1e-9);
  EXPECT_NEAR(loss.profit, -5180.25, 1e-9);
  EXPECT_NEAR(loss.profitPercentage, -10.3605, 1e-9);
  EXPECT_FALSE(loss.isProfit);
  EXPECT_EQ(cur(loss.profit), "Rs -5180.25");  // a negative amount takes no unit
  EXPECT_EQ(StockCalculatorService::formatPercentage(loss.profitPercentage), "-10.36%");

  // 100 more rupees than paid, but 197.85 in fees: no taxable gain.
  const auto thin = sell(501);
  EXPECT_EQ(thin.capitalGainTax, 0);
  EXPECT_LT(thin.profit, 0);

  // Units bought at 0 leave a cost of 0 to divide by. The percentage is then 0, where a plain
  // floating-point division would give infinity.
  SellCalculationInput free{10, 0, 100, SellerType::individual, HoldTime::moreThanOneYear, 0, 0, 0};
  EXPECT_EQ(service().calculateSell(free).profitPercentage, 0);
}

TEST(StockCalculatorService, CurrencyAndPercentageTexts) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // The unit is chosen from the unrounded value: 99999 is below one lakh, so it stays in K and
  // rounds up to 100.00, and 999.999 gets no unit at all. 0.125 is an exact tie in binary and goes
  // away from zero, where rounding half to even would give 0.12.
  for (const Case& c :
       {Case{1e7, 2, "Rs 1.00 Cr"}, Case{99999, 2, "Rs 100.00 K"}, Case{100000, 2, "Rs 1.00 L"},
        Case{999.999, 2, "Rs 1000.00"}, Case{25, 0, "Rs 25"}, Case{-150000, 2, "Rs -150000.00"},
        Case{0.125, 2, "Rs 0.13"}}) {
    EXPECT_EQ(cur(c.value, c.decimals), c.text) << c.value;
  }
  EXPECT_EQ(StockCalculatorService::formatPercentage(7.5), "7.50%");
  EXPECT_EQ(StockCalculatorService::formatPercentage(-3.456), "-3.46%");
}

TEST(CalculatorRules, TypedNumbersAndEmptyFeeFields) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // After trimming, the whole text must be a finite decimal number. Hex, inf and NaN are refused
  // although strtod would take them, and 1e400 is refused because it overflows a double. A
  // negative number is still read here; the input builders turn it down.
  for (const Case& c :
       {Case{" 2.5 ", 2.5}, Case{"1e3", 1000}, Case{"-5", -5}, Case{"", std::nullopt},
        Case{"   ", std::nullopt}, Case{"abc", std::nullopt}, Case{"12abc", std::nullopt},
        Case{"1,000", std::nullopt}, Case{"0x10", std::nullopt}, Case{"inf", std::nullopt},
        Case{"NaN", std::nullopt}, Case{"1e400", std::nullopt}}) {
    EXPECT_EQ(readTypedNumber(c.text), c.value) << c.text;
  }
  // Empty, blank and unreadable fee texts each fall back to the prefilled fee, while a typed 0 is
  // kept and means no fee. Treating 0 as missing would charge a user who had waived it.
  const auto empty = calculatorFees("", " ", "x");
  EXPECT_DOUBLE_EQ(empty.sebonRate, 0.00015);
  EXPECT_DOUBLE_EQ(empty.brokerRate, 0.0033);
  EXPECT_DOUBLE_EQ(empty.dpFee, 25);
  const auto none = calculatorFees("0", "0", "0");
  EXPECT_EQ(none.sebonRate + none.brokerRate + none.dpFee, 0);

  for (const char* units : {"abc", "0", "-5", "", "inf"}) {
    EXPECT_FALSE(buyInputFrom(units, "500", prefilled())) << units;
    EXPECT_FALSE(sellInputFrom(units, "500", "600", SellerType::individual,
                               HoldTime::moreThanOneYear, prefilled()))
        << units;
  }
  // Units need only be above 0; they are not cut to whole shares.
  EXPECT_DOUBLE_EQ(buyInputFrom("2.5", "500", prefilled())->units, 2.5);
  EXPECT_FALSE(sellInputFrom("10", "500", "0", SellerType::individual, HoldTime::moreThanOneYear,
                             prefilled()));
}

TEST(CalculatorRules, BonusAndRightAdjustmentsAndGrahamNumber) {
  // Turns a refused input into "none", so prices and refusals can be compared in the same way.
  auto adjusted = [](AdjustmentKind kind, const char* market, const char* pct, const char* paid) {
    const auto v = adjustedPrice(kind, market, pct, paid);
    return v ? toFixed(*v, 2) : std::string("none");
  };
  // A bonus share costs nothing, so the price is only spread: 1000 / 1.1 = 909.09. The next case
  // passes 100 as the paid price and still gets 1000 / 1.5, since a bonus ignores it.
  EXPECT_EQ(adjusted(AdjustmentKind::bonus, "1000", "10", ""), "909.09");
  EXPECT_EQ(adjusted(AdjustmentKind::bonus, "1000", "50", "100"), "666.67");
  // A right share is paid for: (1000 + 100 x 0.5) / 1.5.
  EXPECT_EQ(adjusted(AdjustmentKind::right, "1000", "50", "100"), "700.00");
  // A paid price of 0 is an answer, but a blank one is not: for a right share it refuses the
  // result instead of counting as 0.
  EXPECT_EQ(adjusted(AdjustmentKind::right, "1000", "50", "0"), "666.67");
  EXPECT_EQ(adjusted(AdjustmentKind::right, "1000", "50", ""), "none");
  EXPECT_EQ(adjusted(AdjustmentKind::right, "1000", "50", "-1"), "none");
  EXPECT_EQ(adjusted(AdjustmentKind::bonus, "1000", "0", ""), "none");
  EXPECT_EQ(adjusted(AdjustmentKind::bonus, "", "10", ""), "none");

  // The square root of 22.5 x 20 x 150 = 67,500. Twelve decimals show that nothing is rounded
  // before the text is made.
  EXPECT_EQ(toFixed(*grahamNumber("20", "150"), 12), "259.807621135332");
  EXPECT_FALSE(grahamNumber("-5", "150"));
  EXPECT_FALSE(grahamNumber("20", ""));
}

TEST(CalculatorRules, SipScheduleEarnsFromTheMonthAfterEachPayment) {
  const auto outcome = sipPlan("1000", "12", "1");
  ASSERT_TRUE(outcome.plan);
  const SipPlan& p = *outcome.plan;
  ASSERT_EQ(p.schedule.size(), 12u);
  struct Row {
    std::size_t index;
    const char* earned;
    const char* balance;
  };
  // 12 % a year is 1 % a month on the balance before the new payment: the first month earns 0, the
  // second 1 % of 1,000, the third 1 % of 2,010 = 20.10. Letting a payment earn at once would put
  // 10.00 in the first row.
  for (const Row& r : {Row{0, "0.00", "1000"}, Row{1, "10.00", "2010"}, Row{2, "20.10", "3030"},
                       Row{11, "115.67", "12683"}}) {
    EXPECT_EQ(p.schedule[r.index].period, static_cast<int>(r.index) + 1);
    EXPECT_EQ(toFixed(p.schedule[r.index].returnOnInvestment, 2), r.earned);
    EXPECT_EQ(toFixed(p.schedule[r.index].balanceAmount, 0), r.balance);
  }
  EXPECT_EQ(toFixed(p.totalInvested, 2), "12000.00");
  EXPECT_EQ(toFixed(p.totalExpected, 2), "12682.50");
  EXPECT_EQ(toFixed(p.totalGain, 2), "682.50");
  EXPECT_EQ(toFixed(p.totalGain, 0), "683");
  // The same inputs give the same schedule, not one appended to the last.
  EXPECT_EQ(sipPlan("1000", "12", "1").plan->schedule, p.schedule);

  EXPECT_EQ(sipPlan("1000", "12", "2.5").plan->schedule.size(), 30u);
  // 0.05 years is 0.6 of a month, which is cut to 0 rather than rounded to 1. That is a valid plan
  // with no rows, not a refusal.
  const auto none = sipPlan("1000", "12", "0.05");
  ASSERT_TRUE(none.plan);
  EXPECT_TRUE(none.plan->schedule.empty());
  EXPECT_EQ(none.plan->totalExpected, 0);
  EXPECT_FALSE(sipPlan("1000", "0", "1").plan);  // a return of 0 % is refused

  // 50 years, or 600 rows, is the last length allowed. The limit must hold before any rows are
  // built: 1e9 years would ask for 12 billion. The flag tells this refusal from that of a bad
  // number.
  EXPECT_EQ(sipPlan("1000", "12", "50").plan->schedule.size(), 600u);
  const auto tooLong = sipPlan("1000", "12", "50.1");
  EXPECT_FALSE(tooLong.plan);
  EXPECT_TRUE(tooLong.tooLong);
  EXPECT_TRUE(sipPlan("1000", "12", "1e9").tooLong);
}

TEST(CalculatorRules, AveragingCountsOnlyPurchasesWithUnitsAndPrice) {
  // (100 x 500 + 50 x 440) / 150 = 480. The row without a price adds nothing, not even its 10
  // units, which would otherwise pull the average down.
  const auto two = averageOf({{"100", "500"}, {"50", "440"}, {"10", ""}});
  ASSERT_TRUE(two);
  EXPECT_DOUBLE_EQ(two->totalUnits, 150);
  EXPECT_EQ(toFixed(two->averagePrice, 2), "480.00");
  // The units are rounded only for display. Dividing the 1,040 paid by the shown 10 instead of
  // 10.4 would give 104.
  const auto fraction = averageOf({{"10.4", "100"}});
  EXPECT_EQ(toFixed(fraction->totalUnits, 0), "10");
  EXPECT_EQ(toFixed(fraction->averagePrice, 2), "100.00");
  // With no usable row there is no average, rather than 0 divided by 0.
  EXPECT_FALSE(averageOf({{"", ""}, {"0", "10"}, {"5", "-1"}}));
}

}  // namespace
}  // namespace veltaro
