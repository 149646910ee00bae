/*
 * Derives what the desktop tables show from the comparable-stock records: the columns for a width,
 * the cell texts and tones, and the rows. For the movers the calls form a chain: moversSideOf
 * picks a side, activePattern finds the chosen pattern in it, moverRows filters the side by that
 * pattern and moverCountLabel words the count. A missing result travels down the chain as a null
 * side and then as no rows at all, which stays distinct from an empty list.
 */
#include "app/features/comparable_stocks/models/comparable_views.h"

#include <algorithm>

#include "app/core/models/json_values.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/theme/desk_format.h"

namespace veltaro::comparable {

namespace {

// Each tuple holds a column's kind, its width (none for a column without a fixed one) and its
// priority. The indices that come back refer to the list passed in, so fit must keep the same
// order and length as columns.
template <typename K>
std::vector<K> fitted(const std::vector<std::tuple<K, std::optional<double>, int>>& columns,
                      double width) {
  std::vector<DeskFitColumn> fit;
  for (const auto& [kind, w, priority] : columns) fit.push_back({w, priority});
  std::vector<K> out;
  for (std::size_t i : deskFitColumnIndices(fit, width)) out.push_back(std::get<0>(columns[i]));
  return out;
}

}  // namespace

std::string deskNum(std::optional<double> value) {
  return value ? num(*value) : "-";
}

std::string deskCap(std::optional<double> value) {
  // Missing and zero values leave before the prefix is added, so "Rs" is not put in front of a
  // dash.
  if (!value || *value == 0) return "-";
  return "Rs " + DeskFormat::compact(value, 0);
}

std::optional<std::string> deskCapTier(std::optional<double> mcap) {
  if (!mcap || *mcap == 0) return std::nullopt;
  if (*mcap >= 5e10) return "Large cap";
  if (*mcap >= 8e9) return "Mid cap";
  return "Small cap";
}

// Names only the keys worded differently on the desktop, plus "Float"; others fall through, so
// "eps" gives "EPS" and "pb" gives "P/B".
std::string deskMetricLabel(const std::string& key) {
  if (key == "pe") return "P/E";
  if (key == "bv") return "Book value";
  if (key == "mcap") return "Market cap";
  if (key == "publicShares") return "Float";
  return comparableMetricLabel(key);
}

// Takes a fraction, unlike simTone with its limits of 70 and 50: 0.66 is a gain, 0.65 amber and
// 0.39 a loss.
CompTone closenessTone(double closeness) {
  if (closeness >= 0.66) return CompTone::gain;
  if (closeness >= 0.4) return CompTone::amber;
  return CompTone::loss;
}

std::vector<PeerColumn> peerColumnsFor(double width) {
  using C = PeerColumn;
  // The fixed widths add up to 796, before any room for the stock column.
  return fitted<C>({{C::stock, std::nullopt, 0},
                    {C::match, 104.0, 0},
                    {C::ltp, 92.0, 2},
                    {C::pe, 76.0, 1},
                    {C::pb, 76.0, 1},
                    {C::eps, 80.0, 2},
                    {C::bv, 80.0, 3},
                    {C::mcap, 96.0, 3},
                    {C::publicShares, 92.0, 4},
                    {C::spacer, 16.0, 4},
                    {C::size, 84.0, 4}},
                   width);
}

std::vector<MoverColumn> moverColumnsFor(double width) {
  using C = MoverColumn;
  // The fixed widths add up to 802, again without the stock column.
  return fitted<C>({{C::rank, 40.0, 2},
                    {C::stock, std::nullopt, 0},
                    {C::ltp, 92.0, 0},
                    {C::change, 92.0, 0},
                    {C::volume, 92.0, 1},
                    {C::mcap, 96.0, 2},
                    {C::pe, 72.0, 2},
                    {C::eps, 72.0, 3},
                    {C::listed, 80.0, 3},
                    {C::spacer, 16.0, 4},
                    {C::sector, 150.0, 4}},
                   width);
}

std::string peerCountLabel(std::size_t count, const std::string& symbol) {
  return std::to_string(count) + (count == 1 ? " peer" : " peers") + " of " + symbol;
}

// The pointer leads into the given result, so it is valid only while that result lives.
const MoversSide* moversSideOf(const MoversResult* result, bool gainers) {
  if (!result) return nullptr;
  return gainers ? &result->gainers : &result->losers;
}

std::optional<MoverPattern> activePattern(const MoversSide* side, const std::string& key) {
  if (side == nullptr) return std::nullopt;
  for (const MoverPattern& p : side->patterns) {
    if (p.key() == key) return p;
  }
  return std::nullopt;
}

// No side gives no value, while a pattern that matches nobody gives an empty list. Rows keep the
// side's order.
std::optional<std::vector<Mover>> moverRows(const MoversSide* side,
                                            const std::optional<MoverPattern>& pattern) {
  if (side == nullptr) return std::nullopt;
  if (!pattern) return side->movers;
  // Read once before the loop, because symbols() parses its list on every call.
  const std::vector<std::string> symbols = pattern->symbols();
  std::vector<Mover> out;
  for (const Mover& m : side->movers) {
    if (std::find(symbols.begin(), symbols.end(), m.symbol()) != symbols.end()) out.push_back(m);
  }
  return out;
}

std::optional<std::chrono::system_clock::time_point> moversAsOf(const MoversResult& result) {
  return parseIsoMoment(result.asOfDate);
}

std::string moverCountLabel(const MoversResult& result, bool gainers, bool patternActive,
                            std::size_t rows) {
  const char* noun = gainers ? " gainers" : " losers";
  // Without a pattern the number is the result's own count, not the rows passed in: count 10 gives
  // "Top 10 gainers", while three rows under a pattern give "3 gainers".
  if (!patternActive) return "Top " + std::to_string(result.count) + noun;
  return std::to_string(rows) + noun;
}

}  // namespace veltaro::comparable
