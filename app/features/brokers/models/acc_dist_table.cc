/*
 * Computes, words and sorts the cells of the accumulation and distribution tables. The same
 * figures feed accDistCell, which turns them into text, and sortKey, which hands them unformatted
 * to the sort, so order follows the values and not their shortened texts. The side decides which
 * formula applies and whether a minus is shown. Rows are usually narrowed with accDistRows and
 * then ordered with sortedAccDistRows; the slow-accumulation table reuses that sort except for its
 * broker column.
 */
#include "app/features/brokers/models/acc_dist_table.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "app/core/utils/text.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

// Distribution works with the size of the net figure: 300 bought and 1,800 sold gives 1,500, not
// -1,500. Sorting largest first then puts the heaviest net seller on top, and accDistCell adds the
// minus back for display.
double netQty(AccDistSide side, const AccDistEntry& r) {
  const double net = static_cast<double>(r.buyQty - r.sellQty);
  return side == AccDistSide::accumulation ? net : std::fabs(net);
}

double netAmt(AccDistSide side, const AccDistEntry& r) {
  const double net = r.buyAmt - r.sellAmt;
  return side == AccDistSide::accumulation ? net : std::fabs(net);
}

double percent(AccDistSide side, const AccDistEntry& r) {
  if (side == AccDistSide::distribution) return r.distPercent();
  // The share of the bought quantity that was kept: 500 bought and 300 sold gives 40. With nothing
  // bought the result is 0, which avoids a division by zero.
  return r.buyQty < 1
             ? 0
             : static_cast<double>(r.buyQty - r.sellQty) / static_cast<double>(r.buyQty) * 100;
}

// Money per share on the side's own trades: purchases for accumulation, sales for distribution.
// 50,000 paid for 200 shares gives 250; no shares gives 0.
double avgRate(AccDistSide side, const AccDistEntry& r) {
  if (side == AccDistSide::accumulation) {
    return r.buyQty < 1 ? 0 : r.buyAmt / static_cast<double>(r.buyQty);
  }
  return r.sellQty < 1 ? 0 : r.sellAmt / static_cast<double>(r.sellQty);
}

// Within one column every row yields the same kind of key, so the variants compare text with text
// or number with number. Mixing kinds in a column would order rows by kind first.
std::variant<std::string, double> sortKey(AccDistSide side, AccDistColumn column,
                                          const AccDistEntry& r) {
  switch (column) {
    case AccDistColumn::symbol:
      return r.symbol;
    case AccDistColumn::broker:
      return r.brokerId;
    case AccDistColumn::netQty:
      return netQty(side, r);
    case AccDistColumn::netAmt:
      return netAmt(side, r);
    case AccDistColumn::percent:
      return percent(side, r);
    case AccDistColumn::avgRate:
      return avgRate(side, r);
    case AccDistColumn::buyQty:
      return static_cast<double>(r.buyQty);
    case AccDistColumn::buyAmt:
      return r.buyAmt;
    case AccDistColumn::sellQty:
      return static_cast<double>(r.sellQty);
    case AccDistColumn::sellAmt:
      return r.sellAmt;
    case AccDistColumn::brokerName:
      return r.brokerName;
  }
  // Reached only with a value outside the enumerators; all keys are then equal and the rows keep
  // their order.
  return 0.0;
}

}  // namespace

std::string accDistHeader(AccDistSide side, AccDistColumn column) {
  // The side changes the wording of the net quantity, net amount and percent headers; the others
  // read the same in both tables.
  const bool acc = side == AccDistSide::accumulation;
  switch (column) {
    case AccDistColumn::symbol:
      return "SYMBOL";
    case AccDistColumn::broker:
      return "BROKER";
    case AccDistColumn::netQty:
      return acc ? "ACC. QNT" : "DIST. QNT";
    case AccDistColumn::netAmt:
      return acc ? "ACC. AMT" : "DIST. AMT";
    case AccDistColumn::percent:
      return acc ? "ACC. %" : "DIST. %";
    case AccDistColumn::avgRate:
      return "AVG. RATE";
    case AccDistColumn::buyQty:
      return "BUY QNT";
    case AccDistColumn::buyAmt:
      return "BUY AMT";
    case AccDistColumn::sellQty:
      return "SELL QNT";
    case AccDistColumn::sellAmt:
      return "SELL AMT";
    case AccDistColumn::brokerName:
      return "BROKER NAME";
  }
  return "";
}

int accDistColumnWidth(AccDistColumn column) {
  switch (column) {
    case AccDistColumn::symbol:
    case AccDistColumn::percent:
      return 70;
    case AccDistColumn::broker:
      return 60;
    case AccDistColumn::netQty:
    case AccDistColumn::buyQty:
    case AccDistColumn::sellQty:
      return 75;
    case AccDistColumn::brokerName:
      return 160;
    // Covers the amount and rate columns. A newly added column also lands here, so it gets 80
    // without any warning.
    default:
      return 80;
  }
}

std::string accDistCell(AccDistSide side, AccDistColumn column, const AccDistEntry& r) {
  // The quantity and amount formatters drop the sign, so the minus of a distribution row has to be
  // put in front here. A net of -1,500 shares becomes 1,500, then "1.50K", then "-1.50K".
  const std::string sign = side == AccDistSide::distribution ? "-" : "";
  switch (column) {
    case AccDistColumn::symbol:
      return r.symbol;
    case AccDistColumn::broker:
      return r.brokerId;
    case AccDistColumn::netQty:
      return sign + accDistQty(netQty(side, r));
    case AccDistColumn::netAmt:
      return sign + accDistAmount(netAmt(side, r));
    case AccDistColumn::percent:
      return toFixed(percent(side, r), 2) + " %";
    case AccDistColumn::avgRate:
      return toFixed(avgRate(side, r), 2);
    case AccDistColumn::buyQty:
      return accDistQty(static_cast<double>(r.buyQty));
    case AccDistColumn::buyAmt:
      return accDistAmount(r.buyAmt);
    case AccDistColumn::sellQty:
      return accDistQty(static_cast<double>(r.sellQty));
    case AccDistColumn::sellAmt:
      return accDistAmount(r.sellAmt);
    case AccDistColumn::brokerName:
      return r.brokerName;
  }
  return "";
}

// A row that fails the side's test is left out, so one reply listing both sides can feed both
// tables.
std::vector<AccDistEntry> accDistRows(AccDistSide side, const std::vector<AccDistEntry>& all) {
  std::vector<AccDistEntry> rows;
  for (const auto& r : all) {
    if (side == AccDistSide::accumulation ? r.isAccumulator() : r.isDistributor()) {
      rows.push_back(r);
    }
  }
  return rows;
}

std::vector<AccDistEntry> sortedAccDistRows(AccDistSide side, std::vector<AccDistEntry> rows,
                                            AccDistColumn column, AccDistSortOrder order) {
  // The stable sort keeps rows with equal keys in their incoming order, in either direction.
  std::stable_sort(rows.begin(), rows.end(), [&](const AccDistEntry& a, const AccDistEntry& b) {
    const auto ka = sortKey(side, column, a);
    const auto kb = sortKey(side, column, b);
    // Descending swaps the operands instead of negating the result. A negated test would be true
    // for equal keys, which breaks the strict ordering std::stable_sort requires.
    return order == AccDistSortOrder::ascending ? ka < kb : kb < ka;
  });
  return rows;
}

// The broker number counts as a figure here and starts descending, although sortKey compares it as
// text: "9" comes before "10".
AccDistSortOrder firstSortOrder(AccDistColumn column) {
  return column == AccDistColumn::symbol || column == AccDistColumn::brokerName
             ? AccDistSortOrder::ascending
             : AccDistSortOrder::descending;
}

std::string accDistBrokerLabel(const AccDistEntry& row) {
  std::string name = trimmed(row.brokerName);
  if (!name.empty()) return name;
  std::string id = trimmed(row.brokerId);
  return id.empty() ? "—" : id;
}

std::vector<AccDistEntry> sortedSlowAccRows(std::vector<AccDistEntry> rows, AccDistColumn column,
                                            AccDistSortOrder order) {
  // Only the broker column shows something else in this table, so only it needs its own key; the
  // rest is passed on to the accumulation sort.
  if (column != AccDistColumn::broker) {
    return sortedAccDistRows(AccDistSide::accumulation, std::move(rows), column, order);
  }
  // Lower-casing keeps "alpha" ahead of "Beta"; by plain bytes, capitals would come first. The "—"
  // of a row without name and number sorts after labels that begin with an ASCII character.
  auto key = [](const AccDistEntry& r) { return asciiLower(accDistBrokerLabel(r)); };
  std::stable_sort(rows.begin(), rows.end(), [&](const AccDistEntry& a, const AccDistEntry& b) {
    return order == AccDistSortOrder::ascending ? key(a) < key(b) : key(b) < key(a);
  });
  return rows;
}

AccDistSortOrder slowAccFirstSortOrder(AccDistColumn column) {
  return column == AccDistColumn::symbol ? AccDistSortOrder::ascending
                                         : AccDistSortOrder::descending;
}

}  // namespace veltaro
