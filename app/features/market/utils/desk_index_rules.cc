/*
 * Works out what index tables, the index strip and the sector moves show, from the index list and
 * a width alone. deskIndexPerChange supplies the percentage by which deskSectorMoves orders,
 * scales and counts, so the three agree for an index that has no stored percentage.
 */
#include "app/features/market/utils/desk_index_rules.h"

#include <algorithm>
#include <cmath>

#include "app/core/utils/text.h"

namespace veltaro {

double deskIndexPerChange(const MarketIndexModel& i) {
  if (std::isfinite(i.perChange) && i.perChange != 0) return i.perChange;
  // The value less the change is the earlier value: 2040 with a change of 40 gives 40 / 2000 * 100
  // = 2. A value of 0 is left out because it would read as -100 for any change other than 0.
  if (i.currentValue != 0 && i.currentValue - i.change != 0) {
    return i.change / (i.currentValue - i.change) * 100;
  }
  return 0;
}

bool deskOpensSector(const MarketIndexModel& i) {
  return asciiLower(i.type) == "sector" && i.id > 0;
}

std::vector<MarketIndexModel> deskMainIndices(const std::vector<MarketIndexModel>& all) {
  std::vector<MarketIndexModel> out;
  for (const auto& i : all) {
    if (asciiLower(i.type) == "index") out.push_back(i);
  }
  return out;
}

std::optional<MarketIndexModel> deskStripIndex(const std::vector<MarketIndexModel>& all) {
  if (all.empty()) return std::nullopt;
  const auto main = deskMainIndices(all);
  for (const auto& i : main.empty() ? all : main) {
    if (asciiLower(i.index).find("nepse") != std::string::npos) return i;
  }
  // Taken from the full list, so with main indices present but none matching, the result can still
  // be an entry of another type.
  return all.front();
}

DeskIndexColumns deskIndexColumns(const std::vector<MarketIndexModel>& rows, double width) {
  const bool anyTurnover =
      std::any_of(rows.begin(), rows.end(), [](const auto& i) { return i.turnover > 0; });
  const bool anyVolume =
      std::any_of(rows.begin(), rows.end(), [](const auto& i) { return i.volume > 0; });
  return {.turnover = width >= 470 && anyTurnover, .volume = width >= 560 && anyVolume};
}

DeskSectorMoves deskSectorMoves(std::vector<MarketIndexModel> sectors) {
  DeskSectorMoves out;
  std::stable_sort(sectors.begin(), sectors.end(), [](const auto& a, const auto& b) {
    return deskIndexPerChange(a) > deskIndexPerChange(b);
  });
  for (const auto& s : sectors) {
    const double p = deskIndexPerChange(s);
    // The scale starts at its default 0.5 and only grows, so it is never 0: moves of 0.2 and -0.3
    // leave 0.5, while 1 and -3 give 3.
    out.scale = std::max(out.scale, std::abs(p));
    out.up += p > 0;
    out.down += p < 0;
  }
  out.rows = std::move(sectors);
  return out;
}

DeskStripParts deskStripParts(const MarketIndexModel& i, double width) {
  DeskStripParts out;
  out.wide = width >= 1000;
  // A high strictly above the low means the range has a width above 0.
  const bool valid = i.fiftyTwoWeekHigh > i.fiftyTwoWeekLow && i.fiftyTwoWeekLow > 0;
  out.range = valid && width >= 820;
  out.rangeWidth = out.wide ? 200 : 170;
  return out;
}

}  // namespace veltaro
