/*
 * Turns stock records, scores and filter values into the texts, positions and colours that the
 * trending widgets draw. The functions keep no state beyond static tables that are filled once and
 * then only read, so the order of calls is free. A score becomes a heat through heatForScore, and
 * the heat selects wording and colour stops. Positions on the heat scale start from
 * trendingScalePos, which the segment and label functions build on.
 */
#include "app/features/trending/models/trending_views.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "app/core/utils/plain_number.h"
#include "app/features/trending/models/trending_format.h"

namespace veltaro {

namespace {

std::string fixed(double v, int decimals) {
  return plainFixed(v, decimals);
}

// `values` must come in ascending order, because they are sorted only when `current` is added.
// With 0, 50, 200, 1000 and a current of 75 the chips run 0, 50, 75, 200, 1000, with 75 selected.
// Zero reads "Any" without asking `label`.
std::vector<TrendingChip> chipsWith(std::vector<double> values, double current,
                                    std::string (*label)(double)) {
  if (std::find(values.begin(), values.end(), current) == values.end()) {
    values.push_back(current);
    std::sort(values.begin(), values.end());
  }
  std::vector<TrendingChip> out;
  for (double v : values) out.push_back({v, v == 0 ? "Any" : label(v), v == current});
  return out;
}

}  // namespace

// One pass counts moves, turnover and sectors; a second picks the largest sector. A change that is
// not a number fails both comparisons and counts as flat.
TrendingPulse TrendingPulse::of(const std::vector<TrendingStock>& stocks) {
  TrendingPulse p;
  std::vector<std::pair<std::string, int>> sectors;  // in the order met
  for (const TrendingStock& s : stocks) {
    if (s.changePct > 0) {
      ++p.up;
    } else if (s.changePct < 0) {
      ++p.down;
    } else {
      ++p.flat;
    }
    p.turnover += s.turnover;
    // A stock without a sector has already counted toward the moves and the turnover; it is left
    // out of the sector tally only.
    if (s.sector.empty()) continue;
    auto it = std::find_if(sectors.begin(), sectors.end(),
                           [&](const auto& e) { return e.first == s.sector; });
    if (it == sectors.end()) {
      sectors.push_back({s.sector, 1});
    } else {
      ++it->second;
    }
  }
  for (const auto& [name, count] : sectors) {
    // The strict comparison keeps the sector met first on a tie: A, B, B, A gives A with 2. With
    // no named sector topSector stays empty.
    if (count > p.topSectorCount) {
      p.topSector = name;
      p.topSectorCount = count;
    }
  }
  return p;
}

// Flat stocks count in the divisor, so the share is of the whole list. 13 of 20 rising is 0.65 and
// gives gain; 7 of 20 is 0.35, not above the lower bound, and gives loss. The empty list is
// answered first to avoid dividing zero by zero.
TrendingMoodTone TrendingPulse::moodTone() const {
  const int n = total();
  if (n == 0) return TrendingMoodTone::muted;
  const double share = static_cast<double>(up) / n;
  if (share >= 0.65) return TrendingMoodTone::gain;
  if (share > 0.35) return TrendingMoodTone::amber;
  return TrendingMoodTone::loss;
}

std::string TrendingPulse::mood() const {
  switch (moodTone()) {
    case TrendingMoodTone::muted:
      return "No activity yet";
    case TrendingMoodTone::gain:
      return "Mostly rising";
    case TrendingMoodTone::amber:
      return "Mixed day";
    case TrendingMoodTone::loss:
      break;
  }
  return "Mostly falling";
}

// Rank 1 of 40 leaves 39 behind it, 97.5 percent, floored to 97 so the claim is not overstated. A
// rank beyond `total` would turn negative and is held at 0.
std::optional<std::string> busierThanLabel(std::int64_t rank, std::int64_t total) {
  if (total < 2 || rank < 1) return std::nullopt;
  const double share = static_cast<double>(total - rank) / static_cast<double>(total) * 100;
  const double p = std::clamp(std::floor(share), 0.0, 99.0);
  return "Busier than " + std::to_string(static_cast<int>(p)) + "%";
}

std::string trendingSortFact(const TrendingStock& stock, TrendingSort sort) {
  switch (sort) {
    case TrendingSort::volume:
      return TrendingFormat::compact(stock.volume) + " shares traded";
    case TrendingSort::transactions:
      return TrendingFormat::compact(static_cast<double>(stock.transactions)) + " trades";
    default:
      break;
  }
  return TrendingFormat::compactRs(stock.turnover) + " traded";
}

std::string trendingTileSubtitle(const TrendingStock& stock) {
  if (!stock.companyName.empty()) return stock.companyName;
  if (!stock.sector.empty()) return stock.sector;
  return "-";
}

std::string trendingReading(const TrendingStock& stock, TrendingHeat heat) {
  // Indexed by the value of TrendingHeat, so these lines must keep the enum's order, onFire first.
  static const char* kHeat[] = {" is one of the busiest stocks right now.",
                                " is clearly busier than most stocks.",
                                " is getting steady, above-average interest.",
                                " is trading well, but it is not a crowd favourite."};
  std::string price;
  const double c = stock.changePct;
  if (c > 0) {
    price = "The price went up " + fixed(std::fabs(c), 2) + "% on the latest day.";
  } else if (c < 0) {
    price = "The price went down " + fixed(std::fabs(c), 2) +
            "% on the latest day, so the crowd may be selling.";
  } else {
    price = "The price did not change on the latest day.";
  }
  return stock.symbol + kHeat[static_cast<int>(heat)] + " " + price;
}

std::string trendingScoreCaption(const TrendingStock& stock, std::int64_t matched) {
  std::string out = "Activity score";
  if (auto busier = busierThanLabel(stock.rank, matched)) {
    std::string lower = *busier;
    // The cast to unsigned char matters: std::tolower is undefined for negative char values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    out += " \u00b7 " + lower + " of stocks";
  }
  return out;
}

std::string trendingHeaderLine(const TrendingStock& stock) {
  std::string out = stock.companyName;
  const std::string sector = stock.sector.empty() ? "" : shortSector(stock.sector);
  // Tests the shortened sector, and adds the dot only when a company name stands before it.
  if (!sector.empty()) out += (out.empty() ? "" : " \u00b7 ") + sector;
  return out;
}

// Presence decides, not value: a profit of 0 still gets its tile. Only a negative profit or EPS
// sets `loss`.
std::vector<TrendingCompanyTile> trendingCompanyTiles(const TrendingStock& s) {
  std::vector<TrendingCompanyTile> out;
  if (s.marketCap) out.push_back({"Market value", TrendingFormat::compactRs(*s.marketCap)});
  if (s.profit) {
    out.push_back({"Net profit", TrendingFormat::compactRs(*s.profit), *s.profit < 0});
  }
  if (s.eps) out.push_back({"EPS", "Rs " + fixed(*s.eps, 2), *s.eps < 0});
  // A ratio of zero or below is replaced by words, so 14.26 shows as "14.3x" and -3 as "No
  // profit".
  if (s.pe) out.push_back({"P/E", *s.pe > 0 ? fixed(*s.pe, 1) + "x" : "No profit"});
  if (s.pb) out.push_back({"P/B", fixed(*s.pb, 2) + "x"});
  if (s.paidUpCapital) {
    out.push_back({"Paid-up capital", TrendingFormat::compactRs(*s.paidUpCapital)});
  }
  return out;
}

// The keys are the stems that the query's filters extend with "Min" or "Max". `scale` is the worth
// of one written unit: a crore is 10,000,000 rupees, so 5 crore stand for 50,000,000.
const std::vector<TrendingFilterSpec>& trendingFilterSpecs() {
  static const std::vector<TrendingFilterSpec> specs = {
      {"marketCap", "Market value", "Rs Crore", 10000000},
      {"profit", "Net profit", "Rs Crore", 10000000},
      {"eps", "Earnings per share (EPS)", "Rs", 1},
      {"pe", "Price to earnings (P/E)", "times", 1},
      {"pb", "Price to book (P/B)", "times", 1},
      {"paidUpCapital", "Paid-up capital", "Rs Crore", 10000000},
  };
  return specs;
}

int trendingNearestLimitIndex(std::int64_t limit) {
  int best = 0;
  // The bound 4 is the length of kTrendingLimitChoices and must change with it. Strict comparison
  // settles ties downward: 75 is 25 away from both 50 and 100 and gives index 2, the 50.
  for (int i = 1; i < 4; ++i) {
    if (std::llabs(kTrendingLimitChoices[i] - limit) <
        std::llabs(kTrendingLimitChoices[best] - limit)) {
      best = i;
    }
  }
  return best;
}

std::vector<TrendingChip> trendingMoneyChips(double current) {
  return chipsWith({0, 1000000, 10000000, 100000000}, current, &TrendingFormat::compactRs);
}

std::vector<TrendingChip> trendingTradeChips(double current) {
  return chipsWith({0, 50, 200, 1000}, current,
                   [](double v) { return TrendingFormat::compact(v) + "+"; });
}

std::string trendingNumFieldText(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return "";
  if (*value == std::trunc(*value)) return fixed(*value, 0);
  // Trailing zeros go, but the one right after the point stays: 2.5000 becomes "2.5", and 0.00001
  // rounds to 0.0000 and becomes "0.0".
  std::string text = fixed(*value, 4);
  while (text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
  return text;
}

DeskNumberRead trendingNumFieldRead(const std::string& text) {
  return deskNumberRead(text, DeskNumberRule{.decimal = true});
}

std::optional<double> trendingNumFieldValue(const std::string& text) {
  return trendingNumFieldRead(text).value;
}

// `flame` counts from 0. A fill of 0.5 is 2.5 flames: flames 0 and 1 are full, flame 2 is half
// full, and the last two are empty.
double trendingFlameFill(double fill, int flame) {
  return std::clamp(fill * 5 - flame, 0.0, 1.0);
}

std::vector<std::uint32_t> trendingFlameStops(TrendingHeat heat) {
  switch (heat) {
    case TrendingHeat::onFire:
      return {0xFFEAB308, 0xFFF97316, 0xFFEF4444};
    case TrendingHeat::hot:
      return {0xFFEAB308, 0xFFF59E0B};
    case TrendingHeat::warm:
      return {0xFF60A5FA, 0xFFEAB308};
    case TrendingHeat::active:
      break;
  }
  return {0xFF3B82F6, 0xFF60A5FA};
}

// Blends the four 8-bit channels separately, alpha included. `t` must stay within 0 to 1, or a
// channel could leave 0..255 and spill into its neighbours. From 0 to 255 at 0.5 gives 127.5,
// rounded to 128.
std::uint32_t trendingBlend(std::uint32_t a, std::uint32_t b, double t) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double x = (a >> shift) & 0xFF;
    const double y = (b >> shift) & 0xFF;
    out |= static_cast<std::uint32_t>(std::lround(x + (y - x) * t)) << shift;
  }
  return out;
}

std::uint32_t trendingFlameSample(const std::vector<std::uint32_t>& stops, double t) {
  if (stops.empty()) return 0;
  if (stops.size() == 1) return stops[0];
  const int n = static_cast<int>(stops.size());
  const double x = t * (n - 1);
  // Capping k at n - 2 keeps k + 1 a valid index. With three stops, t = 1 gives x = 2 and k = 1,
  // so the blend runs fully to the last stop; t = 0.75 lies halfway between the last two.
  const int k = std::clamp(static_cast<int>(std::floor(x)), 0, n - 2);
  return trendingBlend(stops[static_cast<size_t>(k)], stops[static_cast<size_t>(k + 1)], x - k);
}

std::string trendingFlameLabel(double score) {
  return heatLabel(heatForScore(score)) + ". " + fixed(std::clamp(5 * score / 100, 0.0, 5.0), 1) +
         " of 5 flames";
}

// The bounds repeat the thresholds of heatForScore and must change together with them. Each zone
// starts where the one before it ends.
const std::vector<TrendingZone>& trendingZones() {
  static const std::vector<TrendingZone> zones = {{TrendingHeat::active, 0, 25},
                                                  {TrendingHeat::warm, 25, 40},
                                                  {TrendingHeat::hot, 40, 60},
                                                  {TrendingHeat::onFire, 60, 100}};
  return zones;
}

double trendingScalePos(double value, double width) {
  return value / 100 * (width - 14) + 7;
}

// Inner edges give up 1.5 each, leaving a gap of 3 between neighbours, while the scale's outer
// ends are untouched. At width 114 active ends at 30.5 and warm starts at 33.5.
std::pair<double, double> trendingZoneSegment(const TrendingZone& z, double width) {
  return {trendingScalePos(z.start, width) + (z.start == 0 ? 0 : 1.5),
          trendingScalePos(z.end, width) - (z.end == 100 ? 0 : 1.5)};
}

double trendingZoneLabelX(const TrendingZone& z, double width, double labelWidth) {
  const auto [l, r] = trendingZoneSegment(z, width);
  const double x = (l + r) / 2 - labelWidth / 2;
  // Too narrow a scale for the label: it starts at the left edge.
  if (width <= labelWidth) return 0;
  // The early return must come first, since std::clamp is undefined when its upper bound is below
  // its lower one. At width 114 a label 40 wide under active would start at -1.25 and is moved to
  // 0.
  return std::clamp(x, 0.0, width - labelWidth);
}

}  // namespace veltaro
