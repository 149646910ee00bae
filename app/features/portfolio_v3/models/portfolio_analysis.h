#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/features/portfolio/models/holding.h"

namespace veltaro {

// A stock or a sector holding 25 % or more of the open market value.
struct ConcentrationRisk {
  std::string label;
  double percent = 0;
  double value = 0;
  bool isSector = false;

  bool operator==(const ConcentrationRisk&) const = default;
};

struct ProfitContribution {
  std::string symbol;
  double pnl = 0;
  double sharePct = 0;
  double costBasis = 0;

  bool operator==(const ProfitContribution&) const = default;
};

enum class ActionKind { longTermSoon, harvestableLoss, taxOnExit, missingCostBasis };

struct PortfolioAction {
  ActionKind kind = ActionKind::taxOnExit;
  std::string symbol;
  std::string title;
  std::string detail;
  double amount = 0;
  std::optional<int> daysLeft;

  bool operator==(const PortfolioAction&) const = default;
};

struct CostDrag {
  double charges = 0;
  double taxPaid = 0;
  double grossProfit = 0;

  bool operator==(const CostDrag&) const = default;
  // Fees and tax as a percent of the profit before them; none without such a profit.
  std::optional<double> percentOfProfit() const;
};

struct PortfolioAnalysis {
  std::vector<ConcentrationRisk> concentrations;
  std::vector<ProfitContribution> contributions;
  std::vector<PortfolioAction> actions;
  CostDrag costDrag;
  int holdingCount = 0;
  int sectorCount = 0;
  double totalValue = 0;

  bool operator==(const PortfolioAnalysis&) const = default;
  std::optional<ConcentrationRisk> topRisk() const;
};

class PortfolioAnalyser {
 public:
  // A stock or sector at or above this share of the open value counts as a concentration.
  static constexpr double kConcentrationPct = 25;
  using SectorOf = std::function<std::string(const std::string& symbol)>;

  static PortfolioAnalysis analyse(const std::vector<Holding>& holdings, const SectorOf& sectorOf,
                                   const CalculationSettings& settings,
                                   const std::vector<StockTransaction>& transactions,
                                   std::int64_t nowMicros);
};

}  // namespace veltaro
