/*
 * Turns widths, heights and market data into plain values for the home dashboard: row plans, cell
 * widths, row counts, texts and tooltip positions. Nothing here draws or keeps state, so a result
 * depends on the arguments and the formatting and market helpers called. A content width picks a
 * band, the band picks the rows, and a row's spans become pixel widths. The height rules bring
 * negative, infinite and not-a-number sizes to usable counts before casting to int.
 */
#include "app/features/desk_stock/kit/home_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/desk_kit/theme/desk_format.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/watchlist/models/watchlist_item.h"

namespace veltaro {

namespace {

using K = HomePanelKind;

// The cast to unsigned char matters because tolower is undefined for negative char values. The
// length never changes, which homePortfolioEyebrow relies on when it cuts the original text by an
// offset found in the lowered one.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Where a comma, optional blanks and a 12-hour clock time ("3:00 PM") end the text: the comma's
// position and the time; the leftmost such comma.
std::optional<std::pair<std::size_t, std::string>> trailingClock(const std::string& text) {
  // Tries each comma in turn. In "Jan 5, 2025, 3:00 PM" the first comma fails because "2025" is no
  // hour, and the second, at position 11, gives "3:00 PM".
  for (std::size_t comma = text.find(','); comma != std::string::npos;
       comma = text.find(',', comma + 1)) {
    std::size_t i = comma + 1;
    while (i < text.size() && isBlank(text[i])) ++i;
    const std::size_t start = i;
    // Reads up to three digits although an hour has one or two, so that a longer number is seen as
    // too long and rejected.
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i]) && digits < 3) ++i, ++digits;
    if (digits < 1 || digits > 2 || i >= text.size() || text[i] != ':') continue;
    ++i;
    if (i + 2 > text.size() || !isDigit(text[i]) || !isDigit(text[i + 1])) continue;
    i += 2;
    while (i < text.size() && isBlank(text[i])) ++i;
    // The length test comes first: once exactly two characters are known to remain, both can be
    // indexed, and nothing may follow the "AM" or "PM".
    if (i + 2 != text.size() || (text[i] != 'A' && text[i] != 'P') || text[i + 1] != 'M') continue;
    return std::make_pair(comma, text.substr(start));
  }
  return std::nullopt;
}

}  // namespace

// A width that is not a number fails both comparisons and lands in band 3.
int homeGridBand(double contentWidth) {
  if (contentWidth >= 1600) return 1;
  if (contentWidth >= 1100) return 2;
  return 3;
}

// The spans of each row add up to the 12 grid columns, and each band places every panel kind
// exactly once; keep both when moving panels. The numbers in a cell are span, limit and columns,
// so {K::news, 6, 6, 2} covers six columns, with limit 6 and two news columns.
std::vector<HomeRowSpec> homeGridRows(double contentWidth) {
  switch (homeGridBand(contentWidth)) {
    case 1:
      return {
          {440, {{K::indexChart, 8}, {K::marketPulse, 4}}},
          {472, {{K::portfolio, 3, 4}, {K::gainers, 3, 10}, {K::losers, 3, 10}, {K::watchlist, 3}}},
          {472, {{K::mostActive, 3, 10}, {K::sectors, 3}, {K::heatmap, 6, 80}}},
          {344, {{K::supplyDemand, 6, 10}, {K::news, 6, 6, 2}}},
      };
    case 2:
      return {
          {432, {{K::indexChart, 8}, {K::marketPulse, 4}}},
          {472, {{K::portfolio, 4, 4}, {K::gainers, 4, 10}, {K::losers, 4, 10}}},
          {472, {{K::watchlist, 5}, {K::mostActive, 4, 10}, {K::sectors, 3}}},
          {360, {{K::heatmap, 7, 60}, {K::supplyDemand, 5, 10}}},
          {214, {{K::news, 12, 6, 3}}},
      };
    default:
      return {
          {420, {{K::indexChart, 12}}},
          {400, {{K::marketPulse, 6}, {K::portfolio, 6, 4}}},
          {472, {{K::gainers, 6, 10}, {K::losers, 6, 10}}},
          {472, {{K::watchlist, 6}, {K::mostActive, 6, 10}}},
          {396, {{K::sectors, 6}, {K::supplyDemand, 6, 10}}},
          {360, {{K::heatmap, 12, 60}}},
          {270, {{K::news, 12, 6, 2}}},
      };
  }
}

std::vector<double> homeRowCellWidths(double width, const std::vector<int>& spans) {
  std::vector<double> out;
  // Without this return the push after the loop would invent a cell for a row that has none.
  if (spans.empty()) return out;
  // For width 1376 a column is (1376 - 176) / 12 = 100. Spans {8, 4} then give 8 * 100 + 7 * 16 =
  // 912, and the last cell gets 1376 - 928 = 448.
  const double column = (width - (kHomeColumns - 1) * kHomeGutter) / kHomeColumns;
  double used = 0;
  for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
    const double w = column * spans[i] + (spans[i] - 1) * kHomeGutter;
    out.push_back(w);
    used += w + kHomeGutter;
  }
  // Taking the remainder keeps rounding errors from leaving a gap at the right edge; a row too
  // narrow for its earlier cells gives 0, not a negative width.
  out.push_back(std::max(0.0, width - used));
  return out;
}

int homeFitRows(int max, double height) {
  if (std::isnan(height) || std::isinf(height)) return max;
  // A height of 200 gives floor(167 / 38) = 4 rows; below 33 the result is negative and is clamped
  // to 0.
  const double rows = std::floor((height - 33) / 38);
  // std::clamp needs its upper bound at or above the lower one, hence the inner max for a negative
  // limit.
  return static_cast<int>(std::clamp(rows, 0.0, static_cast<double>(std::max(max, 0))));
}

HomeFreshness homeMarketFreshness(const std::optional<MarketSummary>& summary,
                                  const std::optional<MarketIndexModel>& nepse) {
  if (!summary) return {};
  HomeFreshness out{.isOpen = summary->marketStatus == "open"};
  const std::optional<std::string> stamp = marketAsOf(nepse, summary);
  if (!stamp) return out;
  const auto clock = trailingClock(*stamp);
  // An open market shows just the time, and no label when the stamp has no clock. A closed one
  // shows what precedes the clock, so "Jan 5, 2025, 3:00 PM" becomes "Jan 5, 2025", or the whole
  // stamp when no clock ends it.
  if (out.isOpen) {
    if (clock) out.label = clock->second;
  } else {
    out.label = clock ? stamp->substr(0, clock->first) : *stamp;
  }
  return out;
}

std::optional<HomeBreadth> homeBreadth(const std::vector<StockModel>* stocks,
                                       const std::optional<MarketSummary>& summary) {
  // A list that is present but empty still wins over the summary and gives all zeros. The circuit
  // counts start at 0 here because they are now being counted, not unknown.
  if (stocks != nullptr) {
    HomeBreadth b{.upperCircuit = 0, .lowerCircuit = 0};
    for (const StockModel& s : *stocks) {
      if (s.change > 0) {
        ++b.advanced;
      } else if (s.change < 0) {
        ++b.declined;
      } else {
        ++b.unchanged;
      }
      if (atUpperCircuit(s)) ++b.upperCircuit;
      if (atLowerCircuit(s)) ++b.lowerCircuit;
    }
    return b;
  }
  if (summary) {
    return HomeBreadth{.advanced = static_cast<int>(summary->increased),
                       .declined = static_cast<int>(summary->declined),
                       .unchanged = static_cast<int>(summary->unchanged)};
  }
  return std::nullopt;
}

int homeIndexLineCount(double available) {
  // Written as a negated test so that a height that is not a number also gives 0. With 80
  // available, floor(67 / 28) = 2 lines fit.
  if (!(available > 13)) return 0;
  return static_cast<int>(std::clamp(std::floor((available - 13) / 28), 0.0, 4.0));
}

double homeSectorShare(double perChange, double maxMove) {
  if (!(maxMove > 0)) return 0;
  // The sign is dropped: -1.5 against a largest move of 3 gives 0.5, the same as +1.5.
  return std::clamp(std::abs(perChange) / maxMove, 0.0, 1.0);
}

int homeOrderRows(double height) {
  if (!(height > 0)) return 0;
  // Casting infinity to int is undefined, so an unbounded height gets a large finite count
  // instead.
  if (std::isinf(height)) return 1 << 20;
  return static_cast<int>(std::floor(height / 32));
}

HomeWatchRow homeWatchRow(const WatchlistItem& item, const StockModel* stock) {
  HomeWatchRow row{.symbol = item.symbol};
  // The two sources are not mixed for prices: with a live price, a missing high or low stays empty
  // rather than coming from the item. Only the name falls back to the item's.
  if (stock != nullptr && stock->ltp > 0) {
    row.name = stock->companyName.empty() ? item.stockName : stock->companyName;
    row.ltp = stock->ltp;
    row.changePercent = stock->changePercent;
    if (stock->highPrice > 0) row.high = stock->highPrice;
    if (stock->lowPrice > 0) row.low = stock->lowPrice;
    return row;
  }
  row.name = item.stockName;
  row.ltp = item.lastTradedPrice;
  row.high = item.high;
  row.low = item.low;
  row.changePercent = item.changePercent;
  // Works out the change only when the item carries none; the test above 0 prevents a division by
  // zero. A price of 210 after a close of 200 gives 5.
  if (!row.changePercent && item.lastTradedPrice && item.previousClose && *item.previousClose > 0) {
    row.changePercent = (*item.lastTradedPrice - *item.previousClose) / *item.previousClose * 100;
  }
  return row;
}

std::string homeRupees(double value) {
  return "Rs " + DeskFormat::whole(value);
}

std::string homeSignedRupees(double value) {
  if (value == 0) return "Rs 0";
  // The sign goes before "Rs", so the amount is formatted from its absolute value to avoid a
  // second minus.
  return std::string(value > 0 ? "+" : "-") + "Rs " + DeskFormat::whole(std::abs(value));
}

std::optional<std::string> homePortfolioEyebrow(const std::string& name) {
  const std::string trimmed = portfolioShownName(name);
  if (trimmed.empty()) return std::nullopt;
  const std::string tail = "portfolio";
  const std::string low = lower(trimmed);
  // Compares in lower case but cuts the original, so "Growth PORTFOLIO" gives "Growth" with its
  // own capitals. A name that is just the word leaves nothing and gives none.
  if (low.size() >= tail.size() && low.compare(low.size() - tail.size(), tail.size(), tail) == 0) {
    std::string rest = trim(trimmed.substr(0, trimmed.size() - tail.size()));
    if (rest.empty()) return std::nullopt;
    return rest;
  }
  return portfolioOwnerText(trimmed);
}

std::string homeUnitsText(double units) {
  const bool whole = std::floor(units) == units;
  std::string text = whole ? DeskFormat::whole(units) : DeskFormat::price(units);
  return text + (units == 1 ? " share" : " shares");
}

double homeDayPercent(double value, double dayChange) {
  // A value of 1,100 after a gain of 100 was 1,000 before, which gives 10.
  const double before = value - dayChange;
  return before > 0 ? dayChange / before * 100 : 0;
}

std::string HomeIndexChartPanel::keyFor(const MarketIndexModel& index) {
  if (!index.key.empty()) return index.key;
  std::string out;
  for (char c : index.index) {
    // Only the space character is dropped: "Hydro Power" becomes "HYDROPOWER". A key that is
    // already set is returned untouched, whatever its case.
    if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

std::vector<MarketIndexModel> HomeIndexChartPanel::sortedIndices(
    std::vector<MarketIndexModel> list) {
  // The NEPSE test comes before the type, so that index ranks first whatever its type says.
  auto rank = [](const MarketIndexModel& i) {
    if (isNepseIndex(i)) return 0;
    return lower(i.type) == "sector" ? 2 : 1;
  };
  // Names compare by byte, so capitals sort before small letters; entries equal in rank and name
  // keep their incoming order.
  std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb) return ra < rb;
    return a.index < b.index;
  });
  return list;
}

HeatmapLayout homeHeatmapLayout(const std::vector<HeatmapGroup>& groups, const HeatRect& area) {
  HeatmapLayout layout = HeatmapLayout::of(groups, area,
                                           {.blockInset = 2,
                                            .bandHeight = 16,
                                            .bandMinHeight = 41.6,
                                            .bandMinWidth = 60,
                                            .tileInset = 0.75});
  // Names are shortened after the layout is made, so the layout works from the original labels.
  for (auto& g : layout.groups) g.name = homeHeatmapSectorName(g.name);
  return layout;
}

std::optional<std::size_t> homeHeatmapTileAt(const HeatmapLayout& layout, double x, double y) {
  return layout.tileAt(x, y);
}

std::string homeHeatmapSectorName(const std::string& label) {
  std::string plain;
  for (char c : label) {
    if (c != '.') plain += c;
  }
  return deskSectorName(plain, true);
}

HeatmapTextRule homeHeatmapTextRule() {
  return {.divisor = 5.2,
          .minSize = 9,
          .maxSize = 15,
          .floor = 8,
          .changeAtLeastFloor = true,
          .changeText = [](double percent) { return DeskFormat::percent(percent); }};
}

HomeHeatmapTipOrigin homeHeatmapTooltipOrigin(double px, double py, double width, double height) {
  constexpr double kWidth = 170, kHeight = 64, kGap = 14;
  double x = px + kGap;
  // In a map 600 wide, a pointer at 500 would put the right edge at 514 + 170 = 684, so the
  // tooltip flips to 500 - 14 - 170 = 316.
  if (x + kWidth > width) x = px - kGap - kWidth;
  double y = py + kGap;
  if (y + kHeight > height) y = py - kGap - kHeight;
  // When the map is smaller than the tooltip the upper bound would be negative; the inner max
  // holds it at 0, so the tooltip starts at the map's edge.
  return {std::clamp(x, 0.0, std::max(0.0, width - kWidth)),
          std::clamp(y, 0.0, std::max(0.0, height - kHeight))};
}

}  // namespace veltaro
