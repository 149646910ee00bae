#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/features/portfolio/models/holding.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio_v3/models/dividend_estimates.h"
#include "app/features/portfolio_v3/models/portfolio_history.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_v3/utils/pv3_tone.h"
#include "app/features/target_alerts/models/target_alert.h"

namespace veltaro {

// ---- Hero card ----
// Today's move against yesterday's value (market value less today's change), 0 when that is
// not above zero.
double pv3TodayPercent(const PortfolioTotals& totals);
// Profit on the units held against the sum invested, 0 when nothing is invested.
double pv3ProfitPercent(const PortfolioTotals& totals);
// "Profit is close, not exact. 75% of your stocks have a buy price. Add the rest to see the
// real number."
std::string pv3IncompleteNotice(double pricedShare);
// "3 open" or "3 open · 2 closed".
std::string pv3PositionsText(int openCount, int closedCount);

// ---- Holding card and closed row ----
// The avatar's letters: the first two characters of the symbol, "?" for none.
std::string pv3Initials(const std::string& symbol);
// "150 units · avg Rs 1,234" or "150 units · add buy price".
std::string pv3HoldingSubtitle(const Holding& holding);
struct Pv3HoldingFigures {
  std::string value;  // units × price, whole rupees
  std::string chip;
  Pv3Tone chipTone = Pv3Tone::secondary;
  std::string side;
};
// The card's figures for a priced holding; `showToday` shows today's move unless the price is
// the last close.
Pv3HoldingFigures pv3HoldingFigures(const Holding& holding, bool showToday, std::int64_t nowMicros);

// ---- Sector card ----
// The bar's segment weights: one per shown slice, then the rest when slices are left out.
std::vector<long long> pv3SectorBarWeights(const std::vector<SectorSlice>& all, std::size_t shown);
// "45.5%": one decimal of the stored share.
std::string pv3SectorShare(double percent);
// "1 more sector." / "3 more sectors."
std::string pv3MoreSectors(std::size_t n);
// "46% of your money is in Hydro Power." when the first slice holds over 40 %.
std::optional<std::string> pv3SectorNotice(const std::vector<SectorSlice>& slices);

// ---- Transactions ----
struct Pv3TransactionTag {
  std::string tag;  // "IPO", "RIGHTS", "BUY", "SELL", "DIV", "BONUS"
  Pv3Tone tone = Pv3Tone::gain;
};
Pv3TransactionTag pv3TransactionTag(const StockTransaction& transaction);

enum class Pv3LogFilter { all, buy, sell, other };
inline constexpr Pv3LogFilter kPv3LogFilters[] = {Pv3LogFilter::all, Pv3LogFilter::buy,
                                                  Pv3LogFilter::sell, Pv3LogFilter::other};
std::string pv3LogFilterLabel(Pv3LogFilter filter);
bool pv3LogMatches(Pv3LogFilter filter, const StockTransaction& transaction);
// Newest first; one date keeps the order it came in.
std::vector<StockTransaction> pv3NewestFirst(std::vector<StockTransaction> transactions);
// "1 transaction", "4 transactions".
std::string pv3TransactionCount(std::size_t n);

// ---- Holding detail ----
// "Closed position · sold 10 units", "150 units · held 1.4 years" or "150 units".
std::string pv3HoldingDetailSubtitle(const Holding& holding, std::int64_t nowMicros);
struct Pv3DetailLine {
  std::string label;
  std::string value;
  Pv3Tone tone = Pv3Tone::primary;
  std::string hint;
};
// The summary card's lines after the value and profit figures, those whose condition holds.
std::vector<Pv3DetailLine> pv3HoldingDetailLines(const Holding& holding, std::int64_t nowMicros);
// Whether a history row asks for a price: no price and not a bonus.
bool pv3NeedsPrice(const StockTransaction& transaction);
// "This deletes all 4 transactions for NABIL. This cannot be undone."
std::string pv3RemoveHoldingText(const std::string& symbol, std::size_t transactions);

// ---- Calculation settings preview ----
struct Pv3SettingsPreview {
  int openCount = 0;
  double total = 0;         // Σ realisable value
  double invested = 0;      // Σ investment
  double sellingCosts = 0;  // Σ exit charges of the holdings with a market value
};
Pv3SettingsPreview pv3SettingsPreview(const std::vector<Holding>& holdings,
                                      const CalculationSettings& settings, std::int64_t nowMicros);

// ---- Performance chart ----
struct Pv3ChartFigures {
  std::optional<PortfolioPoint> focus;  // the touched point, else the latest
  bool measuresProfit = false;          // gain on what is held, else change over the window
  double change = 0;
  double changePercent = 0;
};
Pv3ChartFigures pv3ChartFigures(const std::vector<PortfolioPoint>& points,
                                std::optional<int> touched);
// The point under a touch at `x` of a chart `width` wide; none without points.
std::optional<int> pv3TouchedIndex(double x, double width, std::size_t count);
// "month", "3 months", "6 months", "year", "all time".
std::string pv3RangeWord(HistoryRange range);

// ---- All dividends ----
struct Pv3DividendGroup {
  std::string symbol;
  std::vector<DividendEstimate> estimates;  // in the summary's order
  double netCash = 0;
  double bonusUnits = 0;
};
// The estimates by stock, the stock with the most cash after tax first.
std::vector<Pv3DividendGroup> pv3DividendGroups(const DividendSummary& summary);
// "5 from 2 stocks", "1 from 1 stock".
std::string pv3AllDividendsSubtitle(const DividendSummary& summary);
// "1 payout", "2 payouts".
std::string pv3Payouts(std::size_t n);

// ---- Price alert ----
struct Pv3AlertPreset {
  std::string label;
  double price = 0;
};
// The suggested levels for the alert type; none without a price.
std::vector<Pv3AlertPreset> pv3AlertPresets(TargetAlertType type, double ltp, double wacc);
// The level written into the price field: the nearest whole number, no grouping.
std::string pv3AlertPriceText(double price);
// The trimmed field read as a plain decimal number; anything else is 0.
double pv3ReadPrice(const std::string& text);
struct Pv3AlertImpact {
  std::string move;        // "+10.00%"
  std::string worthLabel;  // "Your 100 units worth"
  std::string worth;
  std::optional<std::string> profit;  // only with something invested
  Pv3Tone profitTone = Pv3Tone::secondary;
};
// What the holding would be at `price`; no fees or taxes.
Pv3AlertImpact pv3AlertImpact(const Holding& holding, double price);

}  // namespace veltaro
