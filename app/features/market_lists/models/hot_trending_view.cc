#include "app/features/market_lists/models/hot_trending_view.h"

#include <cmath>

#include "app/core/utils/plain_number.h"

namespace veltaro {

namespace {

// Two decimals, an exact half rounded away from zero; a negative value that rounds to zero
// keeps its sign.
std::string twoDecimals(double v) {
  return plainFixed(v, 2);
}

}  // namespace

std::string hotTrendingVolumeText(std::int64_t volume) {
  const double v = static_cast<double>(volume);
  if (volume >= 10'000'000) return twoDecimals(v / 10'000'000) + " Cr";
  if (volume >= 100'000) return twoDecimals(v / 100'000) + " L";
  if (volume >= 1'000) return twoDecimals(v / 1'000) + " K";
  return std::to_string(volume);
}

std::vector<HotTrendingRow> hotTrendingRows(const std::vector<RankingEntry>& entries) {
  std::vector<HotTrendingRow> rows;
  rows.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const RankingEntry& e = entries[i];
    HotTrendingRow r;
    r.rank = std::to_string(i + 1);
    r.badge = i < 3 ? HotRankBadge::top : i < 10 ? HotRankBadge::listed : HotRankBadge::beyond;
    r.symbol = e.symbol;
    r.trades = std::to_string(e.transactions);
    r.gain = e.percentChange >= 0;  // false for NaN
    r.change = (r.gain ? "+" : "") + twoDecimals(e.percentChange) + "%";
    r.volume = hotTrendingVolumeText(e.volume);
    rows.push_back(std::move(r));
  }
  return rows;
}

}  // namespace veltaro
