#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/features/portfolio/models/holding.h"
#include "app/features/portfolio_v3/models/portfolio_analysis.h"
#include "app/features/portfolio_v3/models/risk_analysis.h"

namespace veltaro {

enum class ShareWidget { overview, concentration, contribution, risk };
enum class SharePrivacy { percentOnly, sectorsOnly, full };

struct ShareRow {
  std::string label;
  double pct = 0;
  std::optional<double> returnPct;
  std::optional<double> amount;

  bool operator==(const ShareRow&) const = default;
};

// Everything one share card shows.
struct ShareablePortfolio {
  ShareWidget kind = ShareWidget::overview;
  SharePrivacy privacy = SharePrivacy::percentOnly;
  std::optional<std::string> portfolioName;
  DateTime asOf;
  std::string periodLabel;
  std::vector<ShareRow> rows;
  std::optional<double> returnPct;
  std::optional<int> holdingsCount;
  std::optional<std::string> headline;
  std::optional<std::string> subline;
  std::optional<double> totalValue;
  std::optional<double> totalProfit;
  std::optional<std::string> highlight;

  bool operator==(const ShareablePortfolio&) const = default;
};

// Builds the cards; none when a card has too little to show. Amounts appear only under `full`,
// symbols never under `sectorsOnly`.
class ShareableBuilder {
 public:
  using SectorLookup = std::function<std::string(const std::string& symbol)>;
  static constexpr std::size_t kMaxRows = 4;

  struct Common {
    SharePrivacy privacy = SharePrivacy::percentOnly;
    SectorLookup sectorOf;
    std::optional<std::string> portfolioName;
    DateTime asOf;
  };

  static ShareablePortfolio overview(const Common& common, const std::vector<Holding>& holdings,
                                     const PortfolioTotals& totals, std::int64_t nowMicros);
  static std::optional<ShareablePortfolio> concentration(const Common& common,
                                                         const PortfolioAnalysis& analysis);
  static std::optional<ShareablePortfolio> contribution(const Common& common,
                                                        const PortfolioAnalysis& analysis);
  static std::optional<ShareablePortfolio> risk(const Common& common, const RiskAnalysis& risk);

  // The lookup's sector for the symbol, trimmed; "Other" when it has none.
  static std::string sectorName(const SectorLookup& lookup, const std::string& symbol);
  // Rows of one label summed into one, largest percent first.
  static std::vector<ShareRow> mergeByLabel(const std::vector<ShareRow>& rows);
};

}  // namespace veltaro
