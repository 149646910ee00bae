#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio/utils/portfolio_home_card_view.h"

namespace veltaro {

// A percentage in the pattern "0.##": at most two decimals, no trailing zeros, no grouping
// (12.5 -> "12.5", 12 -> "12").
std::string shortPercent(double value);

// What the holding card of the classic portfolio shows, without a display.
struct ItemCardView {
  bool gain = true;            // estimated result of 0 or more
  std::string price;           // "Rs 1,125.00", "Rs 0" without a live price
  std::optional<bool> rising;  // none: no change line
  std::string change;          // "+15.00" or "-3.20"
  std::string changePercent;   // " (1.35%)"
  // Rows of three, label above value; an empty label is an empty cell.
  std::vector<std::vector<ClassicFigure>> rows;
};
ItemCardView itemCardView(const PortfolioItem& item);

// What the summary card shows: three rows of three figures, then six label-value lines.
struct SummaryCardView {
  std::vector<std::vector<ClassicFigure>> rows;
  std::vector<ClassicFigure> lines;
};
SummaryCardView summaryCardView(const PortfolioSummary& summary);

}  // namespace veltaro
