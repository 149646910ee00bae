#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// The segment view's choices, in the order of their pills.
enum class PortfolioSegment { summary, ipo, secondary, bonusRights, mutualFunds };
enum class HoldingsLayout { list, grid };
enum class HoldingsFilter { all, gainers, losers };

// "Summary", "IPO", "Secondary", "Bonus & Rights", "Mutual Funds".
std::string portfolioSegmentLabel(PortfolioSegment segment);
// The equity segment a transaction's units belong to, by how they were acquired: IPO and FPO
// shares, secondary-market and auction buys, bonus and rights shares. None for no source.
std::optional<PortfolioSegment> segmentOfSource(std::optional<TransactionSource> source);

struct Pv2Format {
  // "#,##0" the en_US way: 1,234,567.
  static std::string wholeNumber(double value);
  // Whole numbers through `wholeNumber`, others with two decimals.
  static std::string units(double value);
};

// The two colours of the summary card's background, from the portfolio colour (ARGB): the same
// hue with lightness and saturation moved and held in their ranges.
struct HeroColours {
  std::uint32_t from = 0;  // top-left
  std::uint32_t to = 0;    // bottom-right
};
HeroColours heroColours(std::uint32_t argb);

}  // namespace veltaro
