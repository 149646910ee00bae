/*
 * Derives a trade plan's figures from the plan and, where there is one, the live row of its stock,
 * and turns ratios and statuses into labels, icons and colours. The profit getters build on units,
 * wacc and ltp, and ltp reads 0 without a stock row, so a missing price and a price of 0 are
 * treated alike. journalStockRow finds the row that a caller can hand to JournalFigures.
 */
#include "app/features/desk_alerts/kit/journal_figures.h"

#include <algorithm>
#include <cctype>

#include "app/desk_kit/theme/desk_palette.h"
#include "app/features/trading_journal/models/journal_format.h"

namespace veltaro {

double JournalFigures::units() const {
  return journal_.totalBuyUnits();
}

double JournalFigures::capital() const {
  return journal_.totalBuyValue() + journal_.totalBuyFees();
}

double JournalFigures::wacc() const {
  return journal_.weightedAverageCost();
}

double JournalFigures::bestTarget() const {
  return journalBestTarget(journal_.sellingTargets);
}

std::optional<double> JournalFigures::firstTarget() const {
  if (journal_.sellingTargets.empty()) return std::nullopt;
  return journal_.sellingTargets.front().price;
}

std::optional<double> JournalFigures::risk() const {
  return journal_.riskReward().risk;
}

std::optional<double> JournalFigures::reward() const {
  return journal_.riskReward().reward;
}

std::optional<double> JournalFigures::ratio() const {
  return journal_.riskReward().ratio;
}

bool JournalFigures::showsProfit() const {
  return journal_.status == JournalStatus::active && ltp() > 0 && units() > 0 && wacc() > 0;
}

double JournalFigures::pnl() const {
  const double u = units(), w = wacc(), last = ltp();
  // Any of the three at 0 gives 0 instead of a false loss: without a live price, last is 0 and the
  // formula would report the whole cost as lost.
  if (u > 0 && last > 0 && w > 0) return (last - w) * u;
  return 0;
}

double JournalFigures::pnlPercent() const {
  const double c = capital();
  // Measured against the capital with fees, and 0 without capital so that nothing is divided by
  // zero. A profit of 4,800 on a capital of 50,200 gives about 9.56.
  return c > 0 ? pnl() / c * 100 : 0;
}

std::optional<double> JournalFigures::distancePercent(double price) const {
  const double last = ltp();
  // Positive above the last price and negative below it: with the last price at 500, a price of
  // 550 gives 10 and 450 gives -10.
  if (last > 0 && price > 0) return (price - last) / last * 100;
  return std::nullopt;
}

std::optional<StockModel> journalStockRow(const std::vector<StockModel>& stocks,
                                          const std::string& symbol) {
  auto upper = [](std::string s) {
    // The cast to unsigned char matters: std::toupper is undefined for a negative char, which a
    // byte above 127 can be.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string wanted = upper(symbol);
  for (const auto& s : stocks) {
    if (upper(s.symbol) == wanted) return s;
  }
  return std::nullopt;
}

std::string deskRatioLabel(std::optional<double> ratio) {
  return ratio ? journalRatioText(*ratio) : "-";
}

std::string deskJournalStatusLabel(JournalStatus status) {
  // The phone's labels, with a lower-case "out" on the desktop.
  return status == JournalStatus::stoppedOut ? "Stopped out" : journalStatusLabel(status);
}

const char* deskJournalStatusIcon(JournalStatus status) {
  switch (status) {
    case JournalStatus::draft:
      return "file-pen";
    case JournalStatus::active:
      return "activity";
    case JournalStatus::completed:
      return "circle-check";
    case JournalStatus::stoppedOut:
      return "octagon-x";
  }
  return "circle";
}

Color deskJournalStatusColor(const DeskPalette& palette, JournalStatus status) {
  switch (status) {
    case JournalStatus::draft:
      return palette.neutral;
    case JournalStatus::active:
      return palette.info;
    case JournalStatus::completed:
      return palette.gain;
    case JournalStatus::stoppedOut:
      return palette.loss;
  }
  return palette.neutral;
}

Color deskRatioColor(const DeskPalette& palette, std::optional<double> ratio) {
  if (!ratio) return palette.textMuted;
  // Tested from the top down, so 2.5 stops here and does not reach the test for 1.
  if (*ratio >= 2) return palette.gain;
  if (*ratio >= 1) return palette.text;
  return palette.loss;
}

}  // namespace veltaro
