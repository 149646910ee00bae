#pragma once

// The phone hot-and-trending list without a display: each row's texts, its change colour and
// its rank badge.

#include <cstdint>
#include <string>
#include <vector>

#include "app/features/stock/models/ranking_entry.h"

namespace veltaro {

// A volume in Cr, L or K with two decimals at or above 1 crore, 1 lakh and 1,000, else the
// plain count: 12,345,678 is "1.23 Cr", 250,000 "2.50 L", 999 "999".
std::string hotTrendingVolumeText(std::int64_t volume);

enum class HotRankBadge { top, listed, beyond };

struct HotTrendingRow {
  std::string rank;  // "1", "2", ...
  HotRankBadge badge = HotRankBadge::top;
  std::string symbol;
  std::string trades;
  std::string change;  // "+0.00%", "-1.50%"
  bool gain = true;    // 0 or more; a change that is not a number is a loss
  std::string volume;
  bool operator==(const HotTrendingRow&) const = default;
};

// The rows in the order given, ranked from 1.
std::vector<HotTrendingRow> hotTrendingRows(const std::vector<RankingEntry>& entries);

}  // namespace veltaro
