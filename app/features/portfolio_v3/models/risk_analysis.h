#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/features/portfolio/models/holding.h"
#include "app/features/portfolio_v3/models/daily_closes.h"

namespace veltaro {

// One open holding whose price swings could be measured.
struct HoldingRisk {
  std::string symbol;
  double value = 0;
  double weightPct = 0;      // of all valued open holdings, measured or not
  double volatilityPct = 0;  // annualised
  int returnCount = 0;

  bool operator==(const HoldingRisk&) const = default;
};

enum class VolatilityBand { calm, moderate, high, veryHigh };

struct RiskAnalysis {
  std::vector<HoldingRisk> holdings;  // largest risk contribution first
  double portfolioVolatilityPct = 0;
  double coveragePct = 0;
  std::vector<std::string> excludedSymbols;

  bool operator==(const RiskAnalysis&) const = default;

  bool isEmpty() const { return holdings.empty(); }
  VolatilityBand band() const;
  std::optional<HoldingRisk> topRisk() const;
  std::optional<HoldingRisk> topByValue() const;
  // The share of the portfolio's risk weight (weight x volatility) the holding carries.
  double riskPercentFor(const HoldingRisk& h) const;
  bool isPartial() const { return !excludedSymbols.empty(); }
  // Some measured holding has less than about a year of daily returns.
  bool hasUnreliable() const;
  bool riskDivergesFromValue() const;

 private:
  double totalRiskWeight() const;
};

VolatilityBand volatilityBandOf(double volatilityPct);

class RiskAnalyser {
 public:
  static constexpr int kMinReturns = 60;
  static constexpr int kReliableReturns = 250;

  static RiskAnalysis analyse(const ClosesMap& closes, const std::vector<Holding>& holdings);
  // Annualised volatility in percent and the number of daily returns behind it; none with
  // fewer than 60 returns or no movement.
  static std::optional<std::pair<double, int>> annualVolatility(const DailyCloses* series);
};

}  // namespace veltaro
