#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/utils/timestamp_converters.h"
#include "app/core/widgets_logic/line_chart_geometry.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// The Smart Portfolio dashboard's rules without a display: the holdings filter and sort, the
// performance period's start and the reports' analytics.
enum class SmartHoldingsFilter { all, gainers, losers };

// A holding's return in percent: estimated gain over investment, 0 without an investment.
double smartHoldingReturn(const PortfolioItem& item);
// Open holdings only; gainers above 0, losers below 0.
std::vector<PortfolioItem> smartFilterHoldings(const std::vector<PortfolioItem>& holdings,
                                               SmartHoldingsFilter filter);

// The table's sort: column 0 to 6 (Qty, WACC, LTP, Invested, Current, P/L, CH%), or none.
struct SmartSort {
  std::optional<int> column;
  bool ascending = true;
  // A tap on a header: the same column flips, another starts descending.
  SmartSort tapped(int index) const;
};
std::vector<PortfolioItem> smartSortHoldings(const std::vector<PortfolioItem>& holdings,
                                             const SmartSort& sort);

// The start of a period ("1W", "1M", "3M", "6M", "1Y", anything else: all) from local `now`.
DateTime smartPeriodStart(const std::string& period, const DateTime& now);

// "#,##0.00" in the en_US way: a comma every three digits, two decimals (halves away from
// zero), a leading minus for an amount that does not round to 0.00.
std::string smartAmount(double value);
// Units rounded to a whole number, halves away from zero: 2.5 -> "3".
std::string smartUnits(double units);
// A return in percent: "+" when 0 or more, two decimals, "%": "+1.25%", "-0.50%".
std::string smartSignedPercent(double v);

struct SmartPerformer {
  std::string symbol;
  double returnPercent = 0;
};
struct SmartAnalytics {
  int totalStocks = 0;
  std::optional<SmartPerformer> topGainer;
  std::optional<SmartPerformer> topLoser;
  double averageReturn = 0;
  double dividends = 0;

  std::string gainerText() const;    // "-" or "SYM (+1.25%)"
  std::string loserText() const;     // "-" or "SYM (-1.25%)"
  std::string averageText() const;   // "+1.25%" or "-1.25%"
  std::string dividendText() const;  // "Rs. 1,234.00"
};
// None: "No data to analyze" (no summary or no holdings).
std::optional<SmartAnalytics> smartAnalytics(const std::vector<PortfolioItem>& holdings,
                                             const std::optional<PortfolioSummary>& summary);

// The performance chart's line: the running net amount invested (a buy adds units x price, a
// sale takes it away) over the transactions dated strictly after `start`, in date order, then a
// last point at `currentValue`. x counts the points from 0. Empty without such a transaction.
std::vector<ChartPoint> smartPerformanceLine(const std::vector<StockTransaction>& transactions,
                                             const DateTime& start, double currentValue);

}  // namespace veltaro
