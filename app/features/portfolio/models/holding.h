#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

enum class TaxpayerType { individual, institution };

// How the new-style portfolio works out what its holdings would bring if sold now.
struct CalculationSettings {
  TaxpayerType taxpayerType = TaxpayerType::individual;
  bool deductExitCharges = true;
  bool assumeLongTerm = false;

  bool operator==(const CalculationSettings&) const = default;

  // Throws std::invalid_argument when a flag holds something other than a boolean.
  static CalculationSettings fromJson(const CloudJson& json);
  CloudJson toJson() const;
};

// A position of the new-style portfolio, worked out from one symbol's transactions; nothing of
// it is stored.
struct Holding {
  std::string symbol;
  std::string name;
  double units = 0;
  double soldUnits = 0;
  double wacc = 0;
  double investment = 0;
  double proceeds = 0;
  double dividends = 0;
  double cgtPaid = 0;
  std::optional<DateTime> firstDate;
  std::optional<DateTime> lastDate;
  bool hasMissingPrice = false;
  double ltp = 0;
  double change = 0;
  double changePct = 0;
  bool hasPrice = false;
  bool isLastClose = false;
  CalculationSettings settings;

  bool operator==(const Holding&) const = default;

  double currentValue() const { return units * ltp; }
  bool isClosed() const { return units <= 0.0001; }
  bool isOpen() const { return !isClosed(); }
  // Whole days since the first buy or bonus (`now` in microseconds since the epoch).
  std::optional<long long> holdingDays(std::int64_t nowMicros) const;
  bool isLongTerm(std::int64_t nowMicros) const;
  double realisableValue(std::int64_t nowMicros) const;
  double exitCharges(std::int64_t nowMicros) const;
  double unrealisedPnl(std::int64_t nowMicros) const;
  double unrealisedPnlPercent(std::int64_t nowMicros) const;
  // Realised profit after tax, the unrealised profit and the dividends.
  double totalPnl(std::int64_t nowMicros) const;
  double realisedPnl() const { return proceeds - soldUnits * wacc - cgtPaid; }

  Holding withLivePrice(double ltp, double change, double changePct,
                        bool isLastClose = false) const;
  Holding withSettings(const CalculationSettings& settings) const;
};

struct PortfolioTotals {
  double invested = 0;
  double marketValue = 0;
  double realisableValue = 0;
  double unrealisedPnl = 0;
  double realisedPnl = 0;
  double dividends = 0;
  double dayChange = 0;
  double exitCharges = 0;
  int openCount = 0;
  int closedCount = 0;
  bool anyMissingPrice = false;
  double pricedShare = 1.0;
  bool allUnpriced = false;

  bool operator==(const PortfolioTotals&) const = default;
};

class HoldingEngine {
 public:
  // One holding per symbol, in the order of each symbol's first transaction.
  static std::vector<Holding> deriveAll(const std::vector<StockTransaction>& transactions);
  static Holding fromTransactions(const std::string& symbol,
                                  const std::vector<StockTransaction>& transactions);
  static PortfolioTotals totalsFor(const std::vector<Holding>& holdings, std::int64_t nowMicros);
};

}  // namespace veltaro
