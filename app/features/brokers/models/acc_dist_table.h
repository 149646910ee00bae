#pragma once

// The accumulation and distribution tables of one stock: their columns, cell texts and sort.

#include <optional>
#include <string>
#include <vector>

#include "app/features/brokers/models/broker_records.h"

namespace veltaro {

enum class AccDistSide { accumulation, distribution };
enum class AccDistColumn {
  symbol,
  broker,
  netQty,
  netAmt,
  percent,
  avgRate,
  buyQty,
  buyAmt,
  sellQty,
  sellAmt,
  brokerName
};
enum class AccDistSortOrder { ascending, descending };

inline constexpr int kAccDistColumnCount = 11;
// "SYMBOL", "BROKER", "ACC. QNT" / "DIST. QNT", ...
std::string accDistHeader(AccDistSide side, AccDistColumn column);
int accDistColumnWidth(AccDistColumn column);
// The text of one cell.
std::string accDistCell(AccDistSide side, AccDistColumn column, const AccDistEntry& row);
// The rows of one side: accumulators or distributors, in the reply's order.
std::vector<AccDistEntry> accDistRows(AccDistSide side, const std::vector<AccDistEntry>& all);
// A sorted copy (texts by code units, so broker 10 before 9; numbers by value).
std::vector<AccDistEntry> sortedAccDistRows(AccDistSide side, std::vector<AccDistEntry> rows,
                                            AccDistColumn column, AccDistSortOrder order);
// The order a first tap on a header gives: A to Z for texts, largest first for numbers.
AccDistSortOrder firstSortOrder(AccDistColumn column);

// The slow-accumulation table: accumulation columns without "BROKER NAME", its broker column
// the trimmed name, else the trimmed number, else "—" (70 wide, sorted by that text lower-cased;
// a first tap sorts every column but the symbol largest first).
std::string accDistBrokerLabel(const AccDistEntry& row);
std::vector<AccDistEntry> sortedSlowAccRows(std::vector<AccDistEntry> rows, AccDistColumn column,
                                            AccDistSortOrder order);
AccDistSortOrder slowAccFirstSortOrder(AccDistColumn column);

}  // namespace veltaro
