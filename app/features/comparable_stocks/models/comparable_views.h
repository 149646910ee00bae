#pragma once

// What the comparable-stock screens decide without a display: the desktop formats, the peer and
// mover tables' columns fitted to a width, the closeness tone, the count labels and the movers
// view's side, active pattern and rows.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/features/comparable_stocks/models/comparable_models.h"

namespace veltaro::comparable {

// "-" for none, else "#,##0.##".
std::string deskNum(std::optional<double> value);
// "-" for none or 0, else "Rs " and the compact amount without decimals.
std::string deskCap(std::optional<double> value);
// "Large cap", "Mid cap", "Small cap"; none for none or 0.
std::optional<std::string> deskCapTier(std::optional<double> mcap);
// "P/E", "Book value", "Market cap", "Float", else comparableMetricLabel.
std::string deskMetricLabel(const std::string& key);
// Gain from 0.66, amber from 0.4, loss below.
CompTone closenessTone(double closeness);

enum class PeerColumn { stock, match, ltp, pe, pb, eps, bv, mcap, publicShares, spacer, size };
std::vector<PeerColumn> peerColumnsFor(double width);
enum class MoverColumn { rank, stock, ltp, change, volume, mcap, pe, eps, listed, spacer, sector };
std::vector<MoverColumn> moverColumnsFor(double width);

// "3 peers of NABIL", "1 peer of NABIL".
std::string peerCountLabel(std::size_t count, const std::string& symbol);

// The movers view: the chosen side, the pattern whose key is chosen, and the side's movers in
// that pattern (all of them without one).
const MoversSide* moversSideOf(const MoversResult* result, bool gainers);
std::optional<MoverPattern> activePattern(const MoversSide* side, const std::string& key);
std::optional<std::vector<Mover>> moverRows(const MoversSide* side,
                                            const std::optional<MoverPattern>& pattern);
// The moment the movers' freshness pill dates them: the result's `asOfDate` read as a moment (a
// plain date is that Nepal day's start, a stamp with a zone is read in its zone), so the pill
// shows the market's day of it; none when it does not parse.
std::optional<std::chrono::system_clock::time_point> moversAsOf(const MoversResult& result);
// "Top 10 gainers" without a pattern, else "3 gainers".
std::string moverCountLabel(const MoversResult& result, bool gainers, bool patternActive,
                            std::size_t rows);

}  // namespace veltaro::comparable
