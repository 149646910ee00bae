#pragma once

// What the trade-lab frame decides without a display: a pick's reference price and distances,
// the filters with their facet counts, and the results count text.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/desk_kit/theme/desk_palette.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

inline constexpr const char* kTradeLabAll = "All";

// One pick joined with its live stock.
template <typename T>
struct TradeLabRow {
  T item;
  std::string id;
  std::string symbol;
  std::string name;
  std::optional<StockModel> stock;
  double alertPrice = 0;  // 0 when the view has none
  bool fromAlert = false;

  // The alert price when measuring from it and it is above 0, else the live price (0 without a
  // live stock).
  double refPrice() const {
    if (fromAlert && alertPrice > 0) return alertPrice;
    return stock ? stock->ltp : 0;
  }
  // How far `level` lies from the reference price, in percent (positive: above); none when
  // either is not above 0.
  std::optional<double> distanceTo(double level) const {
    const double ref = refPrice();
    if (level <= 0 || ref <= 0) return std::nullopt;
    return (level - ref) / ref * 100;
  }
  // The reading cards' distance: measured whenever the reference price is above 0, so a level
  // left at 0 lies 100 % below it.
  std::optional<double> cardDistanceTo(double level) const {
    const double ref = refPrice();
    if (ref <= 0) return std::nullopt;
    return (level - ref) / ref * 100;
  }
};

// Whether a pick whose filter values are `values` passes every chosen filter but `skip`
// ("All" passes; otherwise the value must equal the choice exactly).
bool tradeLabPasses(const std::vector<std::string>& values, const std::vector<std::string>& chosen,
                    std::optional<std::size_t> skip = std::nullopt);

// The facet count of `choice` ("All" counts every pick) under filter `filter`: the picks that
// pass every other filter and, for a choice, carry its value.
std::size_t tradeLabFacetCount(const std::vector<std::vector<std::string>>& picks,
                               const std::vector<std::string>& chosen, std::size_t filter,
                               const std::string& choice);

// "12 support setups" when every pick shows, else "3 of 12 support setups".
std::string tradeLabCountText(std::size_t shown, std::size_t total,
                              const std::function<std::string(std::size_t)>& countLabel);

// The ladder of a setup card: the levels above 0 by price, highest first (equal prices keep
// their order), with the reference row (`std::nullopt`) placed before the first level below
// the reference price, or last; no reference row when the reference price is not above 0.
// Each entry is the index of a level in `prices`.
std::vector<std::optional<std::size_t>> tradeLabLadderOrder(const std::vector<double>& prices,
                                                            double refPrice);
// How many stat tiles stand in each row: all of them up to 3, else rows of 2.
std::vector<std::size_t> tradeLabStatRows(std::size_t count);
// The tone of a confirmation score, by absolute count.
enum class TradeLabScoreTone { gain, brand, warning, loss };
TradeLabScoreTone tradeLabScoreTone(int score);

// The views' words: a label in sentence case (the first word kept, later words lower-cased
// unless they are acronyms of 2 or more letters; "Pullback in Progress" gives "Pullback in
// progress"), and a count phrase ("1 SIP pick", "0 SIP picks").
std::string tradeLabSentence(const std::string& text);
std::string tradeLabPlural(std::size_t count, const std::string& one, const std::string& many);
// Whether a ladder level counts as reached from `ref`: both above 0, and a resistance at or
// below the reference, a support at or above it.
bool tradeLabReached(double level, double ref, bool resistance);
// The trend tone: gain for "Uptrend", loss for "Downtrend", info otherwise.
Color tradeLabTrendColor(const DeskPalette& palette, const std::string& trend);
// The breakout stage tone: gain for "Fresh Breakout", info for "Retest Done", warning for
// "Pullback in Progress", purple for "Extended After Breakout", info otherwise.
Color tradeLabStageColor(const DeskPalette& palette, const std::string& stage);

// The header's freshness pill: live while the market is open, labelled with the NEPSE index's
// generated time (to the nearest minute, Nepal time: "2:05 PM" while open, the day otherwise),
// else the summary's "as of" text; none with neither a summary nor a label.
struct TradeLabFreshness {
  bool live = false;
  std::string label;
  bool operator==(const TradeLabFreshness&) const = default;
};
std::optional<TradeLabFreshness> tradeLabFreshness(const std::optional<MarketSummary>& summary,
                                                   const std::optional<MarketIndexModel>& nepse);

}  // namespace veltaro
