#pragma once

// The day's change classes over the stock list (advanced, declined, unchanged, positive and
// negative circuit; tab indices 0 to 4), their counts, and the rows of the change summary tables.

#include <array>
#include <string>
#include <vector>

#include "app/features/stock/models/stock_model.h"
#include "app/features/stock/utils/stock_list_ordering.h"

namespace veltaro {

enum class ChangeClass { advanced, declined, unchanged, positiveCircuit, negativeCircuit };
inline constexpr std::array<ChangeClass, 5> kChangeClasses{
    ChangeClass::advanced, ChangeClass::declined, ChangeClass::unchanged,
    ChangeClass::positiveCircuit, ChangeClass::negativeCircuit};

// A move of this many per cent or more from the previous close, either way, is a circuit.
inline constexpr double kCircuitPercent = 14.75;

// `change` above, below or at 0; circuits compare the last price with the previous close (which
// must be above 0), the bound included.
bool inChangeClass(const StockModel& stock, ChangeClass changeClass);

// The five counts; independent tests, so a circuit stock also counts as an advancer or decliner.
struct BreadthCounts {
  int advanced = 0;
  int declined = 0;
  int unchanged = 0;
  int positiveCircuit = 0;
  int negativeCircuit = 0;
  bool operator==(const BreadthCounts&) const = default;
  int count(ChangeClass changeClass) const;
  static BreadthCounts of(const std::vector<StockModel>& stocks);
};

// The change summary tab (0 to 4) of a requested index: below 0 is 0, above 4 is 4.
int clampChangeSummaryTab(int tab);
// "/change-summary?tab=<index>".
std::string changeSummaryLocation(ChangeClass changeClass);

enum class ChangeRowStyle { up, down, flat };

struct ChangeSummaryTabInfo {
  ChangeClass changeClass;
  const char* label;           // "Advanced", "Declined", "Unchanged", "+ve Circuit", "-ve Circuit"
  const char* indicatorLabel;  // the Live NEPSE breadth strip's label
  const char* statCardLabel;   // the home breadth card's label ("+Circuit", "-Circuit")
  ChangeRowStyle style;
  SortColumn initialSortColumn;
  SortOrder initialSortOrder;
};
const ChangeSummaryTabInfo& changeSummaryTab(ChangeClass changeClass);

struct ChangeSummaryRow {
  std::string symbol;
  std::string ltpText, highText, lowText, changeText, changePercentText, previousCloseText;
  double ltp = 0, high = 0, low = 0, change = 0, changePercent = 0, previousClose = 0;
  bool isPositive = true;  // gain colour for the change cells
  bool operator==(const ChangeSummaryRow&) const = default;

  static ChangeSummaryRow fromStock(const StockModel& stock, ChangeRowStyle style);
};

// The tab's rows in stock list order (the Unchanged tab by symbol, A first).
std::vector<ChangeSummaryRow> changeSummaryRows(const std::vector<StockModel>& stocks,
                                                ChangeClass changeClass);
// The rows sorted by a column (`none` keeps their order); equal keys keep their order.
std::vector<ChangeSummaryRow> sortChangeSummaryRows(std::vector<ChangeSummaryRow> rows,
                                                    SortColumn column, SortOrder order);

}  // namespace veltaro
