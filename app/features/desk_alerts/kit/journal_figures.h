#pragma once

// The figures of one trade plan against the live price of its stock, and the status and ratio
// marks every desktop journal screen shares. Nothing is stored: each getter computes from the
// plan and the stock row when asked.

#include <optional>
#include <string>

#include "app/core/theme/color.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/trading_journal/models/trading_journal_model.h"

namespace veltaro {

struct DeskPalette;

class JournalFigures {
 public:
  // `stock` is the live list's row of the plan's symbol, or none.
  JournalFigures(TradingJournalModel journal, std::optional<StockModel> stock)
      : journal_(std::move(journal)), stock_(std::move(stock)) {}

  bool operator==(const JournalFigures&) const = default;

  const TradingJournalModel& journal() const { return journal_; }
  const std::optional<StockModel>& stock() const { return stock_; }

  double units() const;
  // Buy value with fees.
  double capital() const;
  double wacc() const;
  // The highest target price, from 0 (a target priced 0 or below never wins).
  double bestTarget() const;
  std::optional<double> firstTarget() const;
  std::optional<double> risk() const;
  std::optional<double> reward() const;
  // Reward over risk, against the best target.
  std::optional<double> ratio() const;
  // An active plan with a live price, units and a cost.
  bool showsProfit() const;
  // Profit at the last price whatever the status; callers show it where showsProfit() holds.
  double pnl() const;
  double pnlPercent() const;
  // How far `price` lies from the last price, in percent.
  std::optional<double> distancePercent(double price) const;

 private:
  double ltp() const { return stock_ ? stock_->ltp : 0; }

  TradingJournalModel journal_;
  std::optional<StockModel> stock_;
};

// The row of `symbol` (case-insensitive) in `stocks`, or none.
std::optional<StockModel> journalStockRow(const std::vector<StockModel>& stocks,
                                          const std::string& symbol);

// "1 : 2.5", or "-" without a ratio.
std::string deskRatioLabel(std::optional<double> ratio);
// The statuses in the order the journal lists them.
inline constexpr JournalStatus kDeskJournalStatuses[] = {
    JournalStatus::draft, JournalStatus::active, JournalStatus::completed,
    JournalStatus::stoppedOut};
// "Draft", "Active", "Completed", "Stopped out".
std::string deskJournalStatusLabel(JournalStatus status);
// The status's line icon: "file-pen", "activity", "circle-check", "octagon-x".
const char* deskJournalStatusIcon(JournalStatus status);
// Draft neutral, active info, completed gain, stopped out loss.
Color deskJournalStatusColor(const DeskPalette& palette, JournalStatus status);
// None muted; 2 or more gain; from 1 below 2 text; below 1 loss.
Color deskRatioColor(const DeskPalette& palette, std::optional<double> ratio);

}  // namespace veltaro
