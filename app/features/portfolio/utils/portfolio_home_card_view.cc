#include "app/features/portfolio/utils/portfolio_home_card_view.h"
#include "app/core/utils/plain_number.h"

#include <cmath>
#include <cstdio>

namespace veltaro {

namespace {

std::string fixed(double value, int decimals) {
  std::string out = plainFixed(value, decimals);
  if (out == "-0.00" || out == "-0.0" || out == "-0") out.erase(0, 1);
  return out;
}

std::string rs(double value) {
  return "Rs " + classicMoney(value);
}

}  // namespace

std::string classicMoney(double value) {
  if (!std::isfinite(value)) return "0.00";
  std::string digits = fixed(std::abs(value), 2);
  const bool negative = value < 0 && digits != "0.00";
  const std::size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  return (negative ? "-" : "") + grouped + digits.substr(point);
}

ClassicCardView classicCardView(const AppState<PortfolioItems>& holdings,
                                const AppState<PortfolioSummary>& summary,
                                const std::optional<std::string>& selectedId,
                                const AppState<PortfolioList>& portfolios, bool syncRunning) {
  ClassicCardView view;
  if (holdings.errorValue() != nullptr) {
    view.body = ClassicCardBody::error;
    view.errorText = "Failed to load portfolio items";
    return view;
  }
  const PortfolioItems* items = holdings.data();
  if (items == nullptr) return view;  // loading
  if (items->empty()) {
    const PortfolioList* list = portfolios.data();
    const bool noPortfolios = list != nullptr && list->empty();
    // No selection yet means the first portfolio is about to be picked, not an empty one.
    if ((!selectedId && !noPortfolios) || syncRunning) return view;
    view.body = ClassicCardBody::empty;
    return view;
  }
  view.showViewAll = true;
  if (summary.errorValue() != nullptr) {
    view.body = ClassicCardBody::error;
    view.errorText = "Failed to load summary";
    return view;
  }
  view.body = summary.data() != nullptr ? ClassicCardBody::holdings : ClassicCardBody::placeholder;
  return view;
}

std::vector<ClassicHoldingRow> classicHoldingRows(const PortfolioItems& holdings) {
  std::vector<const PortfolioItem*> ordered;
  for (const PortfolioItem& h : holdings) {
    if (h.currentUnits > 0) ordered.push_back(&h);
  }
  for (const PortfolioItem& h : holdings) {
    if (!(h.currentUnits > 0)) ordered.push_back(&h);
  }
  if (ordered.size() > 2) ordered.resize(2);
  std::vector<ClassicHoldingRow> rows;
  for (const PortfolioItem* h : ordered) {
    ClassicHoldingRow row;
    row.symbol = h->symbol;
    row.up = h->estimatedGainLoss >= 0;
    row.unitsLine = fixed(std::trunc(h->currentUnits), 0) + " units @ " + rs(h->wacc);
    row.value = rs(h->currentValue);
    row.ltp = "LTP: " + classicMoney(h->lastTradedPrice);
    if (h->change != 0) {
      row.rising = h->change > 0;
      row.changeText = fixed(h->changePercentage, 1) + "%";
    }
    if (h->investment > 0) {
      row.badge = std::string(row.up ? "+" : "-") +
                  fixed(std::abs(h->estimatedGainLoss / h->investment * 100), 1) + "%";
    } else {
      row.badge = "-";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<ClassicFigure> classicFigures(const PortfolioSummary& s,
                                          const PortfolioItems& holdings) {
  const bool gain = s.estimatedGainLoss >= 0;
  int open = 0;
  for (const PortfolioItem& h : holdings) {
    if (h.currentUnits > 0) ++open;
  }
  return {
      {"Total Investment", rs(s.investment), std::nullopt},
      {"Current Value", rs(s.currentValue), std::nullopt},
      {gain ? "Total Gain" : "Total Loss", rs(std::abs(s.estimatedGainLoss)), gain},
      {"Return", std::string(gain ? "+" : "-") + fixed(std::abs(s.gainLossPercentage), 2) + "%",
       gain},
      {"Today's Gain", rs(s.todaysGain), s.todaysGain >= 0},
      {"Holdings", std::to_string(open) + " Stocks", std::nullopt},
  };
}

}  // namespace veltaro
