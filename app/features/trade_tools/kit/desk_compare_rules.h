#pragma once

// The desktop comparison's metrics without a display: the seven sections of metrics in their
// order, each metric's value or text on one side, its format, which side is better, and the
// stocks offered as quick picks.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/features/brokers/models/compare_facts.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro::trade_desk {

enum class DeskBetter { none, higher, lower };

struct DeskCompareMetric {
  std::string label;
  std::function<std::optional<double>(const CompareFacts&, const StockModel*)> value;
  std::function<std::string(double)> format;
  DeskBetter better = DeskBetter::none;
  bool signedColour = false;  // coloured by sign
  std::optional<std::string> hint;
  // Set for a text metric (value and format then unused).
  std::function<std::optional<std::string>(const CompareFacts&)> text;
};

struct DeskCompareSection {
  std::string title;
  std::vector<DeskCompareMetric> metrics;
};

// The fixed sections, built once.
const std::vector<DeskCompareSection>& deskCompareSections();

// Which side wins a metric: 0 left, 1 right, none. Higher: the larger; lower: the smaller of
// the values above 0 (one above 0 wins alone); equal values never win.
std::optional<int> deskCompareWinner(DeskBetter better, std::optional<double> left,
                                     std::optional<double> right);

// A cell's text: "" for an empty side, "-" for a missing value or text.
std::string deskCompareCellText(const DeskCompareMetric& metric, const CompareFacts& facts,
                                const StockModel* row, bool filled);

// The "Listed" text: trimmed, "-" when empty; a date before 2040 as "MMM d" (this year) or
// "MMM d, y"; anything else as written.
std::string deskListedText(const std::optional<std::string>& text);

// The `count` stocks of largest turnover, largest first.
std::vector<StockModel> deskMostTraded(const std::vector<StockModel>& stocks,
                                       std::size_t count = 8);

}  // namespace veltaro::trade_desk
