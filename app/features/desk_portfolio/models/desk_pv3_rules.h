#pragma once

// What the desktop portfolio's panels decide without a display: the holdings table's columns
// and their fitting, the key-figure strip's bands, the sector legend and donut, the
// performance chart's points, scale, labels and hover, the analysis thresholds, the dividend
// texts and the actions' messages.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/features/desk_portfolio/models/desk_pv3_sort.h"
#include "app/features/portfolio_v3/models/dividend_estimates.h"
#include "app/features/portfolio_v3/models/portfolio_history.h"
#include "app/features/portfolio_v3/models/risk_analysis.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"

namespace veltaro {

// ----- Holdings table -----

struct DeskPv3Col {
  DeskPv3SortKey key = DeskPv3SortKey::name;
  std::string label;
  std::optional<double> width;  // none: the flexible "Stock" column
  bool numeric = false;
  int priority = 0;  // 0: never dropped; the highest goes first
  std::string tooltip;
  bool operator==(const DeskPv3Col&) const = default;
};

const std::vector<DeskPv3Col>& deskPv3OpenColumns();
const std::vector<DeskPv3Col>& deskPv3SoldColumns();

struct DeskPv3Fit {
  std::vector<DeskPv3Col> columns;  // fixed widths grown by the spare above 140 px
  double flexWidth = 160;           // the "Stock" column
  bool operator==(const DeskPv3Fit&) const = default;
};
// Fits the columns to a card of inner width `width`.
DeskPv3Fit deskPv3FitColumns(const std::vector<DeskPv3Col>& columns, double width);
// A holding's share of the market value: one decimal and "%" ("0.0%" without a market value).
std::string deskPv3ShareText(double value, double marketValue);

// ----- Key figures -----

// The strip's layout: one row of six cells, the hero beside two rows, or everything stacked.
enum class DeskPv3KpiBand { oneRow, twoRows, stacked };
DeskPv3KpiBand deskPv3KpiBand(double width);
// The hero column's width in the two side-by-side bands.
double deskPv3HeroWidth(double width);
// "3 stocks", "1 stock", or "3 held · 2 sold".
std::string deskPv3InvestedSub(int openCount, int closedCount);
// numerator / divisor x 100, or 0 when the divisor is not positive.
double deskPv3Percent(double numerator, double divisor);
// The unpriced notice's text, from the share of open holdings priced.
std::string deskPv3UnpricedText(double pricedShare);

// ----- Sectors -----

struct DeskPv3LegendRow {
  std::string label;
  double value = 0;
  double percent = 0;
  int count = 0;
  bool operator==(const DeskPv3LegendRow&) const = default;
};
// The first seven slices and, past seven, one "N more" row summing the rest.
std::vector<DeskPv3LegendRow> deskPv3LegendRows(const std::vector<SectorSlice>& slices);
// "1 sector", "9 sectors".
std::string deskPv3Plural(long long n, const std::string& word);

struct DeskPv3Arc {
  double start = 0;  // radians, from twelve o'clock = -pi/2, clockwise
  double sweep = 0;  // drawn length
  bool operator==(const DeskPv3Arc&) const = default;
};
// The donut's drawn arcs (none when the values do not add up to anything).
std::vector<DeskPv3Arc> deskPv3DonutArcs(const std::vector<double>& values);

// ----- Performance chart -----

// The history without its leading days on which both the value and the amount invested are 0.
std::vector<PortfolioPoint> deskPv3TrimHistory(const std::vector<PortfolioPoint>& points);
struct DeskPv3Range {
  double lo = 0;
  double hi = 1;
  bool operator==(const DeskPv3Range&) const = default;
};
DeskPv3Range deskPv3ChartRange(const std::vector<PortfolioPoint>& points);
// The indices of the five date labels.
std::vector<std::size_t> deskPv3DateLabelIndices(std::size_t count);
// "Jan '05" over a long range, else "Jan 5".
std::string deskPv3DateLabel(const DateTime& date, bool longRange);
// The hovered point for a pointer at `x` over a chart `width` wide, or none.
std::optional<std::size_t> deskPv3HoverIndex(double x, double width, std::size_t count);
// The left edge of the hover pill, kept inside the plot.
double deskPv3PillLeft(double x, double pillWidth, double plotWidth);

// ----- Analysis -----

VolatilityBand deskPv3Band(double volatility);
std::string deskPv3BandWord(VolatilityBand band);
// "Show 1 more" / "Show less"; none with five actions or fewer.
std::optional<std::string> deskPv3WorthDoingLink(std::size_t count, bool expanded);
std::size_t deskPv3WorthDoingRows(std::size_t count, bool expanded);
// The bar of a holding's share of the swings is drawn in the warning colour when it exceeds
// its weight by more than 8 points.
bool deskPv3SwingsStandOut(double riskPercent, double weight);
// "-Rs 5,000": what a 10 % fall would cost.
std::string deskPv3FallText(double value);
// A whole-number percent: "21%".
std::string deskPv3WholePercent(double percent);

// ----- Dividends -----

// "10% cash + 5% bonus on 100 units".
std::string deskPv3Describe(const DividendEstimate& estimate);
// The bonus units of one estimate (rounded down).
double deskPv3BonusUnits(const DividendEstimate& estimate);
// "Show all 7" / "Show less"; none with six estimates or fewer.
std::optional<std::string> deskPv3DividendLink(std::size_t count, bool expanded);
// What is not yet recorded: the cash after tax less what the portfolio's dividend transactions
// hold (a recorded dividend stores the cash after tax), never below 0: a dividend recorded in
// full leaves nothing to add.
double deskPv3NotAdded(const DividendSummary& summary);

// ----- Actions -----

std::string deskPv3RemoveMessage(const std::string& symbol, std::size_t count);
std::string deskPv3SyncMessage(int added);
// The delete question's title: Delete "Long Term"?
std::string deskPv3DeleteTitle(const std::string& name);

// The eight colours offered for a portfolio.
const std::vector<std::int64_t>& deskPortfolioColors();

}  // namespace veltaro
