#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// One stock of a segment: the units it holds there, their cost and their worth at the last price.
struct SegmentHolding {
  std::string symbol;
  double units = 0;
  double cost = 0;
  double value = 0;
  double gain() const { return value - cost; }
};
// The stocks of `segment`, by symbol: the summary's are the portfolio's open holdings; an
// equity segment's are the units its buys and bonus shares brought in, at their own prices,
// worth the holding's last traded price. None for the mutual funds.
std::vector<SegmentHolding> segmentHoldings(PortfolioSegment segment,
                                            const std::vector<PortfolioItem>& items,
                                            const std::vector<StockTransaction>& transactions);
// Only the gainers (above their cost) or the losers (below it); all for `all`.
std::vector<SegmentHolding> filterSegmentHoldings(std::vector<SegmentHolding> holdings,
                                                  HoldingsFilter filter);

// A holding card's entrance at `elapsedMs`: it fades in over `durationMs` (ease-out) while it
// rises from `offset` of its height below (ease-out-cubic); `drop` is the part of the height
// still to go. The list staggers cards by duration: 260 ms + 30 ms for each place up to six.
struct Pv2FadeFrame {
  double opacity;
  double drop;
};
Pv2FadeFrame pv2FadeInFrame(double elapsedMs, int durationMs, double offset = 0.02);
int pv2FadeInDurationMs(int index);

}  // namespace veltaro
