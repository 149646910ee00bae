#pragma once

// What the brokers tab works out for one broker of a stock's analysis: its share of the list it
// stands on, and the figures of its trades (bought, sold, what is left).

#include <optional>
#include <string>
#include <vector>

#include "app/features/brokers/models/broker_records.h"

namespace veltaro {

// The entry's whole-percent share of the list's money, measured by the bought amount (buy), the
// amount still held (holding) or the sold amount (sell); none for a list of at most one entry, a
// total not above 0, or a share that rounds to 0 or less.
std::optional<int> deskShareOfList(const BrokerStockEntry& entry, BrokerFlow flow,
                                   const std::vector<BrokerStockEntry>& entries);

// One tile of a trade summary.
struct DeskSummaryFigure {
  enum class Tone { plain, muted, gain, loss };
  std::string label;
  std::string value;
  Tone tone = Tone::plain;
  bool operator==(const DeskSummaryFigure&) const = default;
};

// A broker's trades in a stock.
struct DeskTradeSummary {
  std::int64_t buyQty = 0;
  double buyAmt = 0;
  std::int64_t sellQty = 0;
  double sellAmt = 0;

  static DeskTradeSummary of(const BrokerStockEntry& entry);
  // "Shares", "Amount", "Avg price" of the buying and of the selling ("None" and "-" for a side
  // without shares).
  std::vector<DeskSummaryFigure> bought() const;
  std::vector<DeskSummaryFigure> sold() const;
  // "Shares kept" or "Sold beyond buys", then "Money put in" or "Money taken out".
  std::vector<DeskSummaryFigure> left() const;
};

}  // namespace veltaro
