#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/state/app_state.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"

namespace veltaro {

// Money in the classic portfolio's form: commas between thousands, two decimals, a leading
// minus sign (1234.5 -> "1,234.50", -1234.5 -> "-1,234.50").
std::string classicMoney(double value);

// What the classic "Your Holdings" panel shows.
enum class ClassicCardBody { placeholder, error, empty, holdings };

struct ClassicCardView {
  ClassicCardBody body = ClassicCardBody::placeholder;
  // "Failed to load portfolio items" or "Failed to load summary".
  std::string errorText;
  bool showViewAll = false;

  bool operator==(const ClassicCardView&) const = default;
};

// The panel's body from the holdings, their totals, the selection and the portfolio list. An
// empty portfolio is claimed only on data: while no portfolio is selected yet (and the user has
// portfolios, or the list has not loaded) or while the holdings are being rebuilt from the
// transactions, the placeholder stays.
ClassicCardView classicCardView(const AppState<PortfolioItems>& holdings,
                                const AppState<PortfolioSummary>& summary,
                                const std::optional<std::string>& selectedId,
                                const AppState<PortfolioList>& portfolios, bool syncRunning);

// One stock row of the panel.
struct ClassicHoldingRow {
  std::string symbol;
  bool up = true;              // estimated gain of 0 or more
  std::string unitsLine;       // "10 units @ Rs 1,100.00"
  std::string value;           // "Rs 11,250.00"
  std::string ltp;             // "LTP: 1,125.00"
  std::optional<bool> rising;  // the change's direction; none when the price did not change
  std::string changeText;      // "1.4%" (own minus sign, no plus)
  std::string badge;           // "+2.3%", "-4.0%" or "-"

  bool operator==(const ClassicHoldingRow&) const = default;
};

// The rows shown: open holdings first, then closed ones, each in list order; at most two.
std::vector<ClassicHoldingRow> classicHoldingRows(const PortfolioItems& holdings);

// The figures of the holdings card, label and value.
struct ClassicFigure {
  std::string label;
  std::string value;
  // none: plain text colour; true: gain colour; false: loss colour.
  std::optional<bool> gain;

  bool operator==(const ClassicFigure&) const = default;
};
// Two rows of three: Total Investment, Current Value, Total Gain/Loss; Return, Today's Gain,
// Holdings.
std::vector<ClassicFigure> classicFigures(const PortfolioSummary& summary,
                                          const PortfolioItems& holdings);

}  // namespace veltaro
