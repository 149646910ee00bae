#pragma once

#include <string>
#include <vector>

#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"

namespace veltaro {

// What the new-style home card shows.
enum class Pv3HomeCardShape { skeleton, firstRun, summary };

// While the portfolio list has not arrived: the skeleton. No portfolio (or a failed list with
// nothing in hand), or an active portfolio without transactions: the first-run card. While the
// active portfolio's first list of transactions has not arrived, the skeleton too: a value of
// Rs 0 is never shown for a portfolio that was not read yet.
Pv3HomeCardShape pv3HomeCardShape(const LiveList<Portfolio>& portfolios, bool isPortfolioEmpty,
                                  const LiveList<StockTransaction>& transactions);

// The card's title for a portfolio name: "Your Portfolio", "Ram's Portfolio", "James'
// Portfolio", or the name itself when it already says portfolio.
std::string pv3HomeCardTitle(const std::string& name);

// -1 below zero, 0 at zero, 1 above: the loss, neutral or gain colour.
int pv3DayTone(double value);

// The day's change in percent of the value before today (0 when there was none).
double pv3DayChangePercent(const PortfolioTotals& totals);

// The two characters of a holding's badge ("?" for an empty symbol).
std::string pv3SymbolBadge(const std::string& symbol);

}  // namespace veltaro
