/*
 * Works out what a share purchase costs and what a sale brings after fees and capital gains tax,
 * and gives the records involved their JSON and text forms. Each calculation depends only on its
 * input, logs its start and its end, and logs any exception before passing it on. The field lists
 * at the top are handed to VELTARO_RECORD_HASH_AND_TEXT, while each toJson names its keys
 * separately, so a new field has to be added in both places.
 */
#include "app/features/trade_tools/models/stock_calculator_service.h"

#include <exception>

#include "app/core/models/json_fields.h"
#include "app/core/models/record_semantics.h"
#include "app/core/services/app_logger.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

// The shortest text that reads back as the same number, always with a decimal point ("10.0").
std::string shortest(double value) {
  return valueText(value);
}

// Visits the fields in a fixed order. `r` is a pack, so `f` gets the key followed by that field
// from every record passed: one value for one record, two for two, and the key alone for none.
constexpr auto kBuyInputFields = [](auto&& f, auto&... r) {
  f("units", r.units...);
  f("buyingPricePerUnit", r.buyingPricePerUnit...);
  f("sebonRate", r.sebonRate...);
  f("brokerRate", r.brokerRate...);
  f("dpFee", r.dpFee...);
};

constexpr auto kBuyResultFields = [](auto&& f, auto&... r) {
  f("totalShareAmount", r.totalShareAmount...);
  f("sebonCommission", r.sebonCommission...);
  f("brokerCommission", r.brokerCommission...);
  f("dpFee", r.dpFee...);
  f("totalCharges", r.totalCharges...);
  f("costPerShare", r.costPerShare...);
  f("totalPayingAmount", r.totalPayingAmount...);
  f("netInvestment", r.netInvestment...);
};

constexpr auto kSellInputFields = [](auto&& f, auto&... r) {
  f("units", r.units...);
  f("purchasedPricePerUnit", r.purchasedPricePerUnit...);
  f("sellingPricePerUnit", r.sellingPricePerUnit...);
  f("sellerType", r.sellerType...);
  f("holdTime", r.holdTime...);
  f("sebonRate", r.sebonRate...);
  f("brokerRate", r.brokerRate...);
  f("dpFee", r.dpFee...);
};

constexpr auto kSellResultFields = [](auto&& f, auto&... r) {
  f("totalShareAmount", r.totalShareAmount...);
  f("purchasedAmount", r.purchasedAmount...);
  f("sebonCommission", r.sebonCommission...);
  f("brokerCommission", r.brokerCommission...);
  f("dpFee", r.dpFee...);
  f("capitalGainTax", r.capitalGainTax...);
  f("capitalGainTaxRate", r.capitalGainTaxRate...);
  f("totalCharges", r.totalCharges...);
  f("receivableAmount", r.receivableAmount...);
  f("profit", r.profit...);
  f("profitPercentage", r.profitPercentage...);
  f("isProfit", r.isProfit...);
};

}  // namespace

std::string toString(SellerType type) {
  // Puts the type's name before the bare value name, as in "SellerType.individual"; toJson writes
  // the bare name.
  return "SellerType." + sellerTypeName(type);
}
std::string toString(HoldTime time) {
  return "HoldTime." + holdTimeName(time);
}
// Forwards to toString, so both give the same text for a value.
std::string recordEnumText(SellerType type) {
  return toString(type);
}
std::string recordEnumText(HoldTime time) {
  return toString(time);
}

VELTARO_RECORD_HASH_AND_TEXT(BuyCalculationInput, kBuyInputFields)
VELTARO_RECORD_HASH_AND_TEXT(BuyCalculationResult, kBuyResultFields)
VELTARO_RECORD_HASH_AND_TEXT(SellCalculationInput, kSellInputFields)
VELTARO_RECORD_HASH_AND_TEXT(SellCalculationResult, kSellResultFields)

std::string sellerTypeName(SellerType type) {
  // Whatever is not institutional is named individual, so a further seller type would need its own
  // branch here.
  return type == SellerType::institutional ? "institutional" : "individual";
}

std::string holdTimeName(HoldTime time) {
  return time == HoldTime::lessThanOneYear ? "lessThanOneYear" : "moreThanOneYear";
}

nlohmann::json BuyCalculationInput::toJson() const {
  // Every inner pair starts with a string, which makes nlohmann::json build an object and not an
  // array.
  return {{"units", units},
          {"buyingPricePerUnit", buyingPricePerUnit},
          {"sebonRate", sebonRate},
          {"brokerRate", brokerRate},
          {"dpFee", dpFee}};
}

nlohmann::json BuyCalculationResult::toJson() const {
  return {{"totalShareAmount", totalShareAmount},   {"sebonCommission", sebonCommission},
          {"brokerCommission", brokerCommission},   {"dpFee", dpFee},
          {"totalCharges", totalCharges},           {"costPerShare", costPerShare},
          {"totalPayingAmount", totalPayingAmount}, {"netInvestment", netInvestment}};
}

nlohmann::json SellCalculationInput::toJson() const {
  return {{"units", units},
          {"purchasedPricePerUnit", purchasedPricePerUnit},
          {"sellingPricePerUnit", sellingPricePerUnit},
          {"sellerType", sellerTypeName(sellerType)},
          {"holdTime", holdTimeName(holdTime)},
          {"sebonRate", sebonRate},
          {"brokerRate", brokerRate},
          {"dpFee", dpFee}};
}

nlohmann::json SellCalculationResult::toJson() const {
  return {{"totalShareAmount", totalShareAmount},
          {"purchasedAmount", purchasedAmount},
          {"sebonCommission", sebonCommission},
          {"brokerCommission", brokerCommission},
          {"dpFee", dpFee},
          {"capitalGainTax", capitalGainTax},
          {"capitalGainTaxRate", capitalGainTaxRate},
          {"totalCharges", totalCharges},
          {"receivableAmount", receivableAmount},
          {"profit", profit},
          {"profitPercentage", profitPercentage},
          {"isProfit", isProfit}};
}

const StockCalculatorService& StockCalculatorService::instance() {
  // Built on the first call and shared from then on; the language makes this initialization
  // thread-safe.
  static const StockCalculatorService service;
  return service;
}

double StockCalculatorService::capitalGainTaxRate(SellerType seller, HoldTime hold) {
  // The holding time does not matter for an institution, which pays 10 %; an individual pays 5 %
  // after more than a year and 7.5 % before.
  if (seller == SellerType::institutional) return 0.1;
  return hold == HoldTime::moreThanOneYear ? 0.05 : 0.075;
}

BuyCalculationResult StockCalculatorService::calculateBuy(const BuyCalculationInput& in) const {
  try {
    AppLogger::i("Calculating buy transaction: " + shortest(in.units) + " units at " +
                 shortest(in.buyingPricePerUnit));
    BuyCalculationResult r;
    r.totalShareAmount = in.units * in.buyingPricePerUnit;
    r.sebonCommission = in.sebonRate * r.totalShareAmount;
    r.brokerCommission = in.brokerRate * r.totalShareAmount;
    r.dpFee = in.dpFee;
    r.totalCharges = r.sebonCommission + r.brokerCommission + r.dpFee;
    r.totalPayingAmount = r.totalShareAmount + r.totalCharges;
    r.netInvestment = r.totalPayingAmount;
    // Needs units above 0, which buyInputFrom ensures for typed input. The fees are spread over
    // the units, so this is above the buying price whenever there are charges.
    r.costPerShare = r.totalPayingAmount / in.units;
    AppLogger::i("Buy calculation completed: Total to pay: " + shortest(r.totalPayingAmount));
    return r;
  } catch (...) {
    AppLogger::e("Error calculating buy transaction", std::current_exception());
    // Rethrows the same exception, so the log entry does not hide the failure from the caller.
    throw;
  }
}

// The tax depends on the other fees, so those are worked out first and the total last. 100 units
// bought at 500 and sold at 600 by an individual within a year, with rates 0.00015 and 0.0033 and
// a fee of 25, leave a taxable gain of 10000 - 232 = 9768. The tax is 732.60, the receivable
// amount 59035.40 and the profit 9035.40.
SellCalculationResult StockCalculatorService::calculateSell(const SellCalculationInput& in) const {
  try {
    AppLogger::i("Calculating sell transaction: " + shortest(in.units) + " units at " +
                 shortest(in.sellingPricePerUnit));
    SellCalculationResult r;
    r.totalShareAmount = in.units * in.sellingPricePerUnit;
    r.purchasedAmount = in.units * in.purchasedPricePerUnit;
    r.sebonCommission = in.sebonRate * r.totalShareAmount;
    r.brokerCommission = in.brokerRate * r.totalShareAmount;
    r.dpFee = in.dpFee;
    // The selling fees come off before tax, while the purchase counts at the entered price with no
    // buying fees added.
    const double taxableGain =
        r.totalShareAmount - r.purchasedAmount - r.sebonCommission - r.brokerCommission - r.dpFee;
    // Without a gain both tax fields keep the values of a new record. The total below adds the tax
    // in either case, so that initial value has to be 0.
    if (taxableGain > 0) {
      r.capitalGainTaxRate = capitalGainTaxRate(in.sellerType, in.holdTime);
      r.capitalGainTax = taxableGain * r.capitalGainTaxRate;
    }
    r.totalCharges = r.sebonCommission + r.brokerCommission + r.dpFee + r.capitalGainTax;
    r.receivableAmount = r.totalShareAmount - r.totalCharges;
    r.profit = r.totalShareAmount - r.totalCharges - r.purchasedAmount;
    // Guards the division: a purchase amount of 0 gives 0 % instead of infinity or NaN.
    r.profitPercentage = r.purchasedAmount > 0 ? r.profit / r.purchasedAmount * 100 : 0;
    // Breaking even exactly does not count as a profit.
    r.isProfit = r.profit > 0;
    AppLogger::i("Sell calculation completed: Profit: " + shortest(r.profit) +
                 ", Receivable: " + shortest(r.receivableAmount));
    return r;
  } catch (...) {
    AppLogger::e("Error calculating sell transaction", std::current_exception());
    throw;
  }
}

std::string StockCalculatorService::formatCurrency(double x, int decimalPlaces) {
  // Tested from the largest unit down, since an amount in crores also passes the smaller limits.
  // With two decimals 12500000 gives "Rs 1.25 Cr" and 250000 gives "Rs 2.50 L".
  if (x >= 1e7) return "Rs " + toFixed(x / 1e7, decimalPlaces) + " Cr";
  if (x >= 1e5) return "Rs " + toFixed(x / 1e5, decimalPlaces) + " L";
  if (x >= 1e3) return "Rs " + toFixed(x / 1e3, decimalPlaces) + " K";
  return "Rs " + toFixed(x, decimalPlaces);
}

std::string StockCalculatorService::formatPercentage(double percent) {
  // Expects a value already multiplied by 100, as profitPercentage is: 18.0708 gives "18.07%".
  return toFixed(percent, 2) + "%";
}

}  // namespace veltaro
