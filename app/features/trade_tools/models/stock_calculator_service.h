#pragma once

// The arithmetic of the buy and sell calculators: what buying shares costs with the fees the
// caller states, and what selling them brings in after those fees and capital-gains tax. Its
// own flat rates, not the exchange's slab schedule (`CommissionUtils`): no brokerage slabs, no
// minimum brokerage, and the purchase side of a sale carries no fees. Rates are fractions
// (0.0033 is 0.33 %), money is in rupees, and every figure keeps its full precision.

#include <cstddef>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace veltaro {

enum class SellerType { individual, institutional };
enum class HoldTime { lessThanOneYear, moreThanOneYear };

std::string sellerTypeName(SellerType type);
std::string holdTimeName(HoldTime time);
// "SellerType.individual", "HoldTime.moreThanOneYear".
std::string toString(SellerType type);
std::string toString(HoldTime time);
// The same, for the records' text forms.
std::string recordEnumText(SellerType type);
std::string recordEnumText(HoldTime time);

struct BuyCalculationInput {
  double units = 0;
  double buyingPricePerUnit = 0;
  double sebonRate = 0;
  double brokerRate = 0;
  double dpFee = 0;
  bool operator==(const BuyCalculationInput&) const = default;
  nlohmann::json toJson() const;
  // "BuyCalculationInput(units: 100.0, ...)": every field in order.
  std::string toString() const;
  // The record's kind and every field in order.
  std::size_t hash() const;
};

struct BuyCalculationResult {
  double totalShareAmount = 0;
  double sebonCommission = 0;
  double brokerCommission = 0;
  double dpFee = 0;
  double totalCharges = 0;
  double costPerShare = 0;
  double totalPayingAmount = 0;
  double netInvestment = 0;
  bool operator==(const BuyCalculationResult&) const = default;
  nlohmann::json toJson() const;
  // "BuyCalculationResult(totalShareAmount: 50000.0, ...)": every field in order.
  std::string toString() const;
  std::size_t hash() const;
};

struct SellCalculationInput {
  double units = 0;
  double purchasedPricePerUnit = 0;
  double sellingPricePerUnit = 0;
  SellerType sellerType = SellerType::individual;
  HoldTime holdTime = HoldTime::moreThanOneYear;
  double sebonRate = 0;
  double brokerRate = 0;
  double dpFee = 0;
  bool operator==(const SellCalculationInput&) const = default;
  nlohmann::json toJson() const;
  // "SellCalculationInput(units: 100.0, ...)": every field in order.
  std::string toString() const;
  std::size_t hash() const;
};

struct SellCalculationResult {
  double totalShareAmount = 0;
  double purchasedAmount = 0;
  double sebonCommission = 0;
  double brokerCommission = 0;
  double dpFee = 0;
  double capitalGainTax = 0;
  double capitalGainTaxRate = 0;
  double totalCharges = 0;
  double receivableAmount = 0;
  double profit = 0;
  double profitPercentage = 0;
  bool isProfit = false;
  bool operator==(const SellCalculationResult&) const = default;
  nlohmann::json toJson() const;
  // "SellCalculationResult(totalShareAmount: 50000.0, ...)": every field in order.
  std::string toString() const;
  std::size_t hash() const;
};

// Stateless; `instance()` is the one the whole process shares.
class StockCalculatorService {
 public:
  static const StockCalculatorService& instance();

  // Neither checks its input: callers pass positive units and prices.
  BuyCalculationResult calculateBuy(const BuyCalculationInput& input) const;
  SellCalculationResult calculateSell(const SellCalculationInput& input) const;

  // "Rs " and the amount in Cr, L or K (chosen on the exact value; negatives take no unit)
  // with `decimalPlaces` decimals, no digit grouping.
  static std::string formatCurrency(double amount, int decimalPlaces = 2);
  // A percentage with two decimals and "%" (no scaling, no "+").
  static std::string formatPercentage(double percent);

  // The tax rate of a seller: institutions 10 %, individuals 5 % after a year, else 7.5 %.
  static double capitalGainTaxRate(SellerType seller, HoldTime hold);

 private:
  StockCalculatorService() = default;
};

}  // namespace veltaro

template <>
struct std::hash<veltaro::BuyCalculationInput> {
  std::size_t operator()(const veltaro::BuyCalculationInput& r) const { return r.hash(); }
};
template <>
struct std::hash<veltaro::BuyCalculationResult> {
  std::size_t operator()(const veltaro::BuyCalculationResult& r) const { return r.hash(); }
};
template <>
struct std::hash<veltaro::SellCalculationInput> {
  std::size_t operator()(const veltaro::SellCalculationInput& r) const { return r.hash(); }
};
template <>
struct std::hash<veltaro::SellCalculationResult> {
  std::size_t operator()(const veltaro::SellCalculationResult& r) const { return r.hash(); }
};
