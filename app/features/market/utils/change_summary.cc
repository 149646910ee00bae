/*
 * Classifies stocks by the day's move and turns a class into display rows. inChangeClass is the
 * one test behind both the breadth counts and the row lists, so for the same stocks a tab holds as
 * many rows as its count says. changeSummaryRows filters the list and formats it through fromStock
 * with the tab's style; sortChangeSummaryRows then orders finished rows by their numbers, not
 * their texts. The value of a ChangeClass doubles as the tab number in the link and as the
 * position in the tab table, so those orders must change together.
 */
#include "app/features/market/utils/change_summary.h"

#include <algorithm>

#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

// (ltp - previousClose) / previousClose * 100 compared with the bound, in that order: the
// division comes first, so a move of exactly 14.75 % (523.26 against 456) reads as 14.75.
bool isCircuit(const StockModel& s, bool up) {
  // The negated test also turns away a NaN close, and leaves the division below with a divisor
  // above 0.
  if (!(s.previousClose > 0)) return false;
  const double percent = (s.ltp - s.previousClose) / s.previousClose * 100;
  return up ? percent >= kCircuitPercent : percent <= -kCircuitPercent;
}

double keyOf(const ChangeSummaryRow& row, SortColumn column) {
  switch (column) {
    case SortColumn::ltp:
      return row.ltp;
    case SortColumn::high:
      return row.high;
    case SortColumn::low:
      return row.low;
    case SortColumn::ch:
      return row.change;
    case SortColumn::chPercent:
      return row.changePercent;
    case SortColumn::pClose:
      return row.previousClose;
    case SortColumn::none:
    case SortColumn::symbol:
      break;
  }
  // Symbol and none have no numeric key. sortChangeSummaryRows deals with both before it asks for
  // one, so this value does not decide an order there.
  return 0;
}

}  // namespace

// The first three classes read the stored change, while the circuit classes work out the
// percentage again from the last price and the previous close and ignore the stored changePercent.
bool inChangeClass(const StockModel& stock, ChangeClass changeClass) {
  switch (changeClass) {
    case ChangeClass::advanced:
      return stock.change > 0;
    case ChangeClass::declined:
      return stock.change < 0;
    case ChangeClass::unchanged:
      return stock.change == 0;
    case ChangeClass::positiveCircuit:
      return isCircuit(stock, true);
    case ChangeClass::negativeCircuit:
      return isCircuit(stock, false);
  }
  return false;
}

int BreadthCounts::count(ChangeClass changeClass) const {
  switch (changeClass) {
    case ChangeClass::advanced:
      return advanced;
    case ChangeClass::declined:
      return declined;
    case ChangeClass::unchanged:
      return unchanged;
    case ChangeClass::positiveCircuit:
      return positiveCircuit;
    case ChangeClass::negativeCircuit:
      return negativeCircuit;
  }
  return 0;
}

BreadthCounts BreadthCounts::of(const std::vector<StockModel>& stocks) {
  BreadthCounts c;
  for (const auto& s : stocks) {
    // Each test adds 0 or 1 and none excludes another: a stock up 15 % with a change above 0 adds
    // to advanced and to positiveCircuit, so the five counts can total more than the list.
    c.advanced += inChangeClass(s, ChangeClass::advanced);
    c.declined += inChangeClass(s, ChangeClass::declined);
    c.unchanged += inChangeClass(s, ChangeClass::unchanged);
    c.positiveCircuit += inChangeClass(s, ChangeClass::positiveCircuit);
    c.negativeCircuit += inChangeClass(s, ChangeClass::negativeCircuit);
  }
  return c;
}

int clampChangeSummaryTab(int tab) {
  // 4 is the index of the last ChangeClass, so a clamped tab can be cast to the enum. The bound
  // has to follow if a class is added.
  return std::clamp(tab, 0, 4);
}

std::string changeSummaryLocation(ChangeClass changeClass) {
  return "/change-summary?tab=" + std::to_string(static_cast<int>(changeClass));
}

const ChangeSummaryTabInfo& changeSummaryTab(ChangeClass changeClass) {
  // Built once and kept for the whole run, so the returned reference stays valid. The lookup goes
  // by position and does not compare the changeClass field: an entry out of enumerator order would
  // give a tab the wrong labels and style.
  static const std::array<ChangeSummaryTabInfo, 5> tabs{{
      {ChangeClass::advanced, "Advanced", "Advanced", "Advanced", ChangeRowStyle::up,
       SortColumn::chPercent, SortOrder::descending},
      {ChangeClass::declined, "Declined", "Declined", "Declined", ChangeRowStyle::down,
       SortColumn::chPercent, SortOrder::ascending},
      {ChangeClass::unchanged, "Unchanged", "Unchanged", "Unchanged", ChangeRowStyle::flat,
       SortColumn::none, SortOrder::descending},
      {ChangeClass::positiveCircuit, "+ve Circuit", "+ve Circuit", "+Circuit", ChangeRowStyle::up,
       SortColumn::chPercent, SortOrder::descending},
      {ChangeClass::negativeCircuit, "-ve Circuit", "-ve Circuit", "-Circuit", ChangeRowStyle::down,
       SortColumn::chPercent, SortOrder::ascending},
  }};
  return tabs[static_cast<std::size_t>(changeClass)];
}

ChangeSummaryRow ChangeSummaryRow::fromStock(const StockModel& s, ChangeRowStyle style) {
  ChangeSummaryRow row;
  row.symbol = s.symbol;
  row.ltp = s.ltp;
  row.high = s.highPrice;
  row.low = s.lowPrice;
  row.previousClose = s.previousClose;
  row.ltpText = toFixed(s.ltp, 2);
  row.highText = toFixed(s.highPrice, 2);
  row.lowText = toFixed(s.lowPrice, 2);
  row.previousCloseText = toFixed(s.previousClose, 2);
  // The style, not the value, decides sign and colour: up puts a plus in front of both texts, and
  // down adds nothing because a negative number brings its own minus.
  switch (style) {
    case ChangeRowStyle::up:
      row.change = s.change;
      row.changePercent = s.changePercent;
      row.changeText = "+" + toFixed(s.change, 2);
      row.changePercentText = "+" + toFixed(s.changePercent, 2) + "%";
      row.isPositive = true;
      break;
    case ChangeRowStyle::down:
      row.change = s.change;
      row.changePercent = s.changePercent;
      row.changeText = toFixed(s.change, 2);
      row.changePercentText = toFixed(s.changePercent, 2) + "%";
      row.isPositive = false;
      break;
    case ChangeRowStyle::flat:
      // The numeric change and changePercent stay at their default 0, to agree with the fixed
      // texts. Sorting flat rows by either column therefore leaves their order as it was.
      row.changeText = "0.00";
      row.changePercentText = "0.00%";
      row.isPositive = true;
      break;
  }
  return row;
}

std::vector<ChangeSummaryRow> changeSummaryRows(const std::vector<StockModel>& stocks,
                                                ChangeClass changeClass) {
  // Pointers into the caller's list, so that filtering and sorting copy no stocks. They are used
  // only within this call, while that list is alive.
  std::vector<const StockModel*> kept;
  for (const auto& s : stocks) {
    if (inChangeClass(s, changeClass)) kept.push_back(&s);
  }
  // This tab starts with SortColumn::none, which sortChangeSummaryRows leaves alone, so its
  // opening order has to be made here. The other tabs start with a sort by percentage and can keep
  // list order at this point.
  if (changeClass == ChangeClass::unchanged) {
    std::stable_sort(kept.begin(), kept.end(), [](const StockModel* a, const StockModel* b) {
      return a->symbol < b->symbol;
    });
  }
  const ChangeRowStyle style = changeSummaryTab(changeClass).style;
  std::vector<ChangeSummaryRow> rows;
  rows.reserve(kept.size());
  for (const StockModel* s : kept) rows.push_back(ChangeSummaryRow::fromStock(*s, style));
  return rows;
}

std::vector<ChangeSummaryRow> sortChangeSummaryRows(std::vector<ChangeSummaryRow> rows,
                                                    SortColumn column, SortOrder order) {
  if (column == SortColumn::none) return rows;
  const bool ascending = order == SortOrder::ascending;
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const ChangeSummaryRow& a, const ChangeSummaryRow& b) {
                     // A three-way result serves both directions. Descending tests c > 0 instead
                     // of reversing an ascending result, which would also turn round the rows with
                     // equal keys.
                     const int c = column == SortColumn::symbol
                                       ? a.symbol.compare(b.symbol)
                                       : compareReal(keyOf(a, column), keyOf(b, column));
                     return ascending ? c < 0 : c > 0;
                   });
  return rows;
}

}  // namespace veltaro
