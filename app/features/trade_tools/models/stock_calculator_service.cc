#include "app/features/trade_tools/models/stock_calculator_service.h"

#include <array>
#include <charconv>
#include <exception>
#include <initializer_list>
#include <utility>

#include "app/core/services/app_logger.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

// The shortest text that reads back as the same number, always with a decimal point ("10.0").
std::string shortest(double value) {
  std::array<char, 64> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  std::string text(buffer.data(), end);
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

// "Name(field: value, ...)".
std::string recordText(const char* name,
                       std::initializer_list<std::pair<const char*, std::string>> fields) {
  std::string out = std::string(name) + "(";
  bool first = true;
  for (const auto& [field, value] : fields) {
    out += (first ? "" : ", ") + std::string(field) + ": " + value;
    first = false;
  }
  return out + ")";
}

}  // namespace

std::string toString(SellerType type) {
  return "SellerType." + sellerTypeName(type);
}
std::string toString(HoldTime time) {
  return "HoldTime." + holdTimeName(time);
}

std::string BuyCalculationInput::toString() const {
  return recordText("BuyCalculationInput", {{"units", shortest(units)},
                                            {"buyingPricePerUnit", shortest(buyingPricePerUnit)},
                                            {"sebonRate", shortest(sebonRate)},
                                            {"brokerRate", shortest(brokerRate)},
                                            {"dpFee", shortest(dpFee)}});
}

std::string BuyCalculationResult::toString() const {
  return recordText("BuyCalculationResult", {{"totalShareAmount", shortest(totalShareAmount)},
                                             {"sebonCommission", shortest(sebonCommission)},
                                             {"brokerCommission", shortest(brokerCommission)},
                                             {"dpFee", shortest(dpFee)},
                                             {"totalCharges", shortest(totalCharges)},
                                             {"costPerShare", shortest(costPerShare)},
                                             {"totalPayingAmount", shortest(totalPayingAmount)},
                                             {"netInvestment", shortest(netInvestment)}});
}

std::string SellCalculationInput::toString() const {
  return recordText("SellCalculationInput",
                    {{"units", shortest(units)},
                     {"purchasedPricePerUnit", shortest(purchasedPricePerUnit)},
                     {"sellingPricePerUnit", shortest(sellingPricePerUnit)},
                     {"sellerType", veltaro::toString(sellerType)},
                     {"holdTime", veltaro::toString(holdTime)},
                     {"sebonRate", shortest(sebonRate)},
                     {"brokerRate", shortest(brokerRate)},
                     {"dpFee", shortest(dpFee)}});
}

std::string SellCalculationResult::toString() const {
  return recordText("SellCalculationResult", {{"totalShareAmount", shortest(totalShareAmount)},
                                              {"purchasedAmount", shortest(purchasedAmount)},
                                              {"sebonCommission", shortest(sebonCommission)},
                                              {"brokerCommission", shortest(brokerCommission)},
                                              {"dpFee", shortest(dpFee)},
                                              {"capitalGainTax", shortest(capitalGainTax)},
                                              {"capitalGainTaxRate", shortest(capitalGainTaxRate)},
                                              {"totalCharges", shortest(totalCharges)},
                                              {"receivableAmount", shortest(receivableAmount)},
                                              {"profit", shortest(profit)},
                                              {"profitPercentage", shortest(profitPercentage)},
                                              {"isProfit", isProfit ? "true" : "false"}});
}

std::string sellerTypeName(SellerType type) {
  return type == SellerType::institutional ? "institutional" : "individual";
}

std::string holdTimeName(HoldTime time) {
  return time == HoldTime::lessThanOneYear ? "lessThanOneYear" : "moreThanOneYear";
}

nlohmann::json BuyCalculationInput::toJson() const {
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
  static const StockCalculatorService service;
  return service;
}

double StockCalculatorService::capitalGainTaxRate(SellerType seller, HoldTime hold) {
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
    r.costPerShare = r.totalPayingAmount / in.units;
    AppLogger::i("Buy calculation completed: Total to pay: " + shortest(r.totalPayingAmount));
    return r;
  } catch (...) {
    AppLogger::e("Error calculating buy transaction", std::current_exception());
    throw;
  }
}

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
    const double taxableGain =
        r.totalShareAmount - r.purchasedAmount - r.sebonCommission - r.brokerCommission - r.dpFee;
    if (taxableGain > 0) {
      r.capitalGainTaxRate = capitalGainTaxRate(in.sellerType, in.holdTime);
      r.capitalGainTax = taxableGain * r.capitalGainTaxRate;
    }
    r.totalCharges = r.sebonCommission + r.brokerCommission + r.dpFee + r.capitalGainTax;
    r.receivableAmount = r.totalShareAmount - r.totalCharges;
    r.profit = r.totalShareAmount - r.totalCharges - r.purchasedAmount;
    r.profitPercentage = r.purchasedAmount > 0 ? r.profit / r.purchasedAmount * 100 : 0;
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
  if (x >= 1e7) return "Rs " + toFixed(x / 1e7, decimalPlaces) + " Cr";
  if (x >= 1e5) return "Rs " + toFixed(x / 1e5, decimalPlaces) + " L";
  if (x >= 1e3) return "Rs " + toFixed(x / 1e3, decimalPlaces) + " K";
  return "Rs " + toFixed(x, decimalPlaces);
}

std::string StockCalculatorService::formatPercentage(double percent) {
  return toFixed(percent, 2) + "%";
}

}  // namespace veltaro
