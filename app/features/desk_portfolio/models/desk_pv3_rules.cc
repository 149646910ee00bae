#include "app/features/desk_portfolio/models/desk_pv3_rules.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numbers>

#include "app/core/utils/market_time.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/desk_portfolio/models/desk_pv3_format.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"

namespace veltaro {

namespace {

double roundHalfAway(double v) {
  return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// A percentage as the panels write it: whole when it is whole, else two decimals.
std::string pctText(double pct) {
  if (pct == std::round(pct)) return DeskFormat::whole(pct);
  return DeskFormat::price(pct);
}

}  // namespace

const std::vector<DeskPv3Col>& deskPv3OpenColumns() {
  using K = DeskPv3SortKey;
  static const std::vector<DeskPv3Col> cols = {
      {K::name, "Stock", std::nullopt, false, 0, ""},
      {K::units, "Units", 64, true, 2, ""},
      {K::avgCost, "Avg cost", 84, true, 3, "Brokerage included"},
      {K::ltp, "LTP", 84, true, 0, ""},
      {K::invested, "Invested", 96, true, 5, ""},
      {K::value, "Value", 100, true, 0, ""},
      {K::today, "Today", 84, true, 1, ""},
      {K::profit, "Profit", 100, true, 0, "If sold today, after charges and tax"},
      {K::total, "All-time profit", 112, true, 4, "Profit if sold, booked profit and dividends"}};
  return cols;
}

const std::vector<DeskPv3Col>& deskPv3SoldColumns() {
  using K = DeskPv3SortKey;
  static const std::vector<DeskPv3Col> cols = {
      {K::name, "Stock", std::nullopt, false, 0, ""},
      {K::units, "Units sold", 88, true, 0, ""},
      {K::avgCost, "Avg cost", 88, true, 1, ""},
      {K::soldFor, "Sold for", 108, true, 0, "After charges"},
      {K::booked, "Booked profit", 112, true, 0, ""},
      {K::dividends, "Dividends", 92, true, 2, ""},
      {K::total, "All-time profit", 118, true, 0, ""},
      {K::lastActivity, "Last trade", 96, true, 3, ""}};
  return cols;
}

DeskPv3Fit deskPv3FitColumns(const std::vector<DeskPv3Col>& columns, double width) {
  constexpr double kFlexMin = 160;
  constexpr double kPadding = 28;
  constexpr double kFlexKeep = 140;
  std::vector<DeskPv3Col> cols = columns;
  auto fixedSum = [&] {
    double s = 0;
    for (const DeskPv3Col& c : cols) s += c.width.value_or(0);
    return s;
  };
  while (fixedSum() + kFlexMin > width - kPadding) {
    auto drop = cols.end();
    for (auto it = cols.begin(); it != cols.end(); ++it) {
      if (it->priority > 0 && (drop == cols.end() || it->priority > drop->priority)) drop = it;
    }
    if (drop == cols.end()) break;
    cols.erase(drop);
  }
  DeskPv3Fit fit;
  const double spare = width - kPadding - fixedSum() - kFlexMin;
  if (spare <= 0) {
    fit.columns = std::move(cols);
    return fit;
  }
  fit.flexWidth = kFlexMin + std::min(spare, kFlexKeep);
  if (spare > kFlexKeep) {
    std::size_t fixed = 0;
    for (const DeskPv3Col& c : cols) fixed += c.width ? 1 : 0;
    if (fixed > 0) {
      const double extra = (spare - kFlexKeep) / static_cast<double>(fixed);
      for (DeskPv3Col& c : cols) {
        if (c.width) *c.width += extra;
      }
    }
  }
  fit.columns = std::move(cols);
  return fit;
}

std::string deskPv3ShareText(double value, double marketValue) {
  const double pct = marketValue > 0 ? value / marketValue * 100 : 0;
  return DeskFormat::percent(pct, 1, false);
}

DeskPv3KpiBand deskPv3KpiBand(double width) {
  if (width >= 1180) return DeskPv3KpiBand::oneRow;
  if (width >= 680) return DeskPv3KpiBand::twoRows;
  return DeskPv3KpiBand::stacked;
}

double deskPv3HeroWidth(double width) {
  if (width >= 1180) return 260;
  return std::min(0.3 * width, 250.0);
}

std::string deskPv3InvestedSub(int openCount, int closedCount) {
  if (closedCount == 0) return deskPv3Plural(openCount, "stock");
  return std::to_string(openCount) + " held \u00B7 " + std::to_string(closedCount) + " sold";
}

double deskPv3Percent(double numerator, double divisor) {
  return divisor > 0 ? numerator / divisor * 100 : 0;
}

std::string deskPv3UnpricedText(double pricedShare) {
  return "Profit is approximate: " + DeskFormat::whole(pricedShare * 100) +
         "% of buys have a price";
}

std::vector<DeskPv3LegendRow> deskPv3LegendRows(const std::vector<SectorSlice>& slices) {
  std::vector<DeskPv3LegendRow> rows;
  for (std::size_t i = 0; i < slices.size() && i < 7; ++i) {
    rows.push_back(
        {deskSectorName(slices[i].sector), slices[i].value, slices[i].percent, slices[i].count});
  }
  if (slices.size() > 7) {
    DeskPv3LegendRow more{std::to_string(slices.size() - 7) + " more", 0, 0, 0};
    for (std::size_t i = 7; i < slices.size(); ++i) {
      more.value += slices[i].value;
      more.percent += slices[i].percent;
      more.count += slices[i].count;
    }
    rows.push_back(more);
  }
  return rows;
}

std::string deskPv3Plural(long long n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

std::vector<DeskPv3Arc> deskPv3DonutArcs(const std::vector<double>& values) {
  std::vector<DeskPv3Arc> arcs;
  double sum = 0;
  for (double v : values) sum += v;
  if (!(sum > 0)) return arcs;
  double start = -std::numbers::pi / 2;
  for (double v : values) {
    const double sweep = v / sum * 2 * std::numbers::pi;
    const double drawn = values.size() == 1 ? sweep : std::max(sweep - 0.025, 0.001);
    arcs.push_back({start, drawn});
    start += sweep;
  }
  return arcs;
}

std::vector<PortfolioPoint> deskPv3TrimHistory(const std::vector<PortfolioPoint>& points) {
  auto first = std::find_if(points.begin(), points.end(),
                            [](const PortfolioPoint& p) { return p.value > 0 || p.invested > 0; });
  return {first, points.end()};
}

DeskPv3Range deskPv3ChartRange(const std::vector<PortfolioPoint>& points) {
  if (points.empty()) return {};
  double lo0 = points.front().value;
  double hi0 = lo0;
  bool anyNegative = false;
  for (const PortfolioPoint& p : points) {
    lo0 = std::min({lo0, p.value, p.invested});
    hi0 = std::max({hi0, p.value, p.invested});
    anyNegative = anyNegative || p.value < 0;
  }
  double pad = 1;
  if (hi0 - lo0 >= 1) {
    pad = (hi0 - lo0) * 0.08;
  } else if (std::fabs(hi0) * 0.05 >= 1) {
    pad = std::fabs(hi0) * 0.05;
  }
  DeskPv3Range r{lo0 - pad, hi0 + pad};
  if (r.lo < 0 && !anyNegative) r.lo = 0;
  return r;
}

std::vector<std::size_t> deskPv3DateLabelIndices(std::size_t count) {
  std::vector<std::size_t> out;
  if (count < 2) return out;
  for (int k = 0; k <= 4; ++k) {
    out.push_back(
        static_cast<std::size_t>(roundHalfAway(k * static_cast<double>(count - 1) / 4.0)));
  }
  return out;
}

std::string deskPv3DateLabel(const DateTime& date, bool longRange) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t secs = static_cast<std::time_t>(date.microsecondsSinceEpoch / 1000000);
  const std::tm tm = MarketTime::fields(secs);
  const std::string month = kMonths[tm.tm_mon];
  if (longRange) {
    const int yy = (tm.tm_year + 1900) % 100;
    return month + " '" + (yy < 10 ? "0" : "") + std::to_string(yy);
  }
  return month + " " + std::to_string(tm.tm_mday);
}

std::optional<std::size_t> deskPv3HoverIndex(double x, double width, std::size_t count) {
  const double plot = width - 64;
  if (plot <= 0 || count == 0) return std::nullopt;
  const double t = std::clamp(x / plot, 0.0, 1.0);
  return static_cast<std::size_t>(roundHalfAway(t * static_cast<double>(count - 1)));
}

double deskPv3PillLeft(double x, double pillWidth, double plotWidth) {
  const double left = x - pillWidth / 2;
  return std::max(0.0, std::min(left, plotWidth - pillWidth));
}

VolatilityBand deskPv3Band(double v) {
  if (v < 20) return VolatilityBand::calm;
  if (v < 35) return VolatilityBand::moderate;
  if (v < 55) return VolatilityBand::high;
  return VolatilityBand::veryHigh;
}

std::string deskPv3BandWord(VolatilityBand band) {
  switch (band) {
    case VolatilityBand::calm:
      return "Calm";
    case VolatilityBand::moderate:
      return "Moderate";
    case VolatilityBand::high:
      return "Bumpy";
    case VolatilityBand::veryHigh:
      return "Very bumpy";
  }
  return "";
}

std::optional<std::string> deskPv3WorthDoingLink(std::size_t count, bool expanded) {
  if (count < 6) return std::nullopt;
  if (expanded) return "Show less";
  return "Show " + std::to_string(std::min<std::size_t>(count, 12) - 5) + " more";
}

std::size_t deskPv3WorthDoingRows(std::size_t count, bool expanded) {
  return std::min(count, expanded ? std::size_t{12} : std::size_t{5});
}

bool deskPv3SwingsStandOut(double riskPercent, double weight) {
  return riskPercent > weight + 8;
}

std::string deskPv3FallText(double value) {
  return "-Rs " + DeskFormat::whole(value * 0.1);
}

std::string deskPv3WholePercent(double percent) {
  return DeskFormat::whole(percent) + "%";
}

double deskPv3BonusUnits(const DividendEstimate& e) {
  return std::floor(e.units * e.entry.bonusPct / 100);
}

std::string deskPv3Describe(const DividendEstimate& e) {
  std::vector<std::string> parts;
  if (e.entry.cashPct > 0) parts.push_back(pctText(e.entry.cashPct) + "% cash");
  if (e.entry.bonusPct > 0) parts.push_back(pctText(e.entry.bonusPct) + "% bonus");
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? " + " : "") + parts[i];
  return out + " on " + deskUnits(e.units) + " units";
}

std::optional<std::string> deskPv3DividendLink(std::size_t count, bool expanded) {
  if (count <= 6) return std::nullopt;
  return expanded ? std::string("Show less") : "Show all " + std::to_string(count);
}

double deskPv3NotAdded(const DividendSummary& summary) {
  return std::max(0.0, summary.totalNetCash() - summary.recorded);
}

std::string deskPv3RemoveMessage(const std::string& symbol, std::size_t count) {
  return "This deletes all " + std::to_string(count) + " transaction" + (count == 1 ? "" : "s") +
         " for " + symbol + ". This cannot be undone.";
}

std::string deskPv3SyncMessage(int added) {
  if (added == 1) return "Added 1 transaction from MeroShare";
  return "Added " + std::to_string(added) + " transactions from MeroShare";
}

std::string deskPv3DeleteTitle(const std::string& name) {
  return "Delete \"" + Pv3Format::titleCase(name) + "\"?";
}

const std::vector<std::int64_t>& deskPortfolioColors() {
  static const std::vector<std::int64_t> colors = {0xFF009E72, 0xFF3B82F6, 0xFF7C3AED, 0xFFF59E0B,
                                                   0xFFEF4444, 0xFF06B6D4, 0xFFEC4899, 0xFF84CC16};
  return colors;
}

}  // namespace veltaro
