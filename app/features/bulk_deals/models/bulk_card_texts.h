#pragma once

// The words and colours of the bulk-deal cards, apart from the widgets that show them.

#include <optional>
#include <string>

#include "app/features/brokers/models/bulk_deals.h"

namespace veltaro {

// The colour family a card text takes: buying or above today's price, selling or below, neutral.
enum class BulkTone { good, bad, neutral };

// "Rs 1,234.50".
std::string bulkRate(double value);
// "Dec 15" for a day text that starts with a yyyy-MM-dd date; none otherwise.
std::optional<std::string> bulkDayPill(const std::optional<std::string>& date);

struct BulkToneText {
  std::string text;
  BulkTone tone = BulkTone::neutral;
  bool operator==(const BulkToneText&) const = default;
};
// A stock's average rate against today's price: "Avg 1.5% above today's price" (good), "Avg
// 2.0% below today's price" (bad), "Avg at today's price" within 0.25 %; none without a positive
// price or average.
std::optional<BulkToneText> bulkAverageChip(const BulkStockRollup& rollup,
                                            std::optional<double> ltp);
// "Deals ranged from Rs 10.00 to Rs 12.00" for a stock with more than one deal at more than one
// price.
std::optional<std::string> bulkPriceRangeLine(const BulkStockRollup& rollup);
// "Net bought" (good when above 0, neutral at 0) or "Net sold" (bad), with the absolute amount.
BulkToneText bulkNetLabel(const BulkBrokerRollup& rollup);
// The verdict with its colour: good when bought beats sold by 10 %, bad the other way.
BulkToneText bulkVerdictChip(const BulkBrokerRollup& rollup);
// "3 deals in 2 stocks", "1 deal in 1 stock".
std::string bulkDealCountText(const BulkBrokerRollup& rollup);

}  // namespace veltaro
