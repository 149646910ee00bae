/*
 * Turns bulk-deal rollups into the short texts of their cards, each toned text pairing its words
 * with a `BulkTone` instead of a colour. The functions keep no state, and those that may have
 * nothing to say return none.
 */
#include "app/features/bulk_deals/models/bulk_card_texts.h"

#include <cmath>

#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/models/broker_records.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

std::string bulkRate(double value) {
  return "Rs " + groupedMoney(value);
}

std::optional<std::string> bulkDayPill(const std::optional<std::string>& date) {
  // The shape is checked before the fixed offsets are read, since `std::stoi` throws on text
  // without digits. From "2024-12-15" the offsets 5 and 8 give 12 and 15.
  if (!date || !isIsoDateAt(*date, 0)) return std::nullopt;
  const int month = std::stoi(date->substr(5, 2));
  const int day = std::stoi(date->substr(8, 2));
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return bulkDayBadge(NepalWallTime{.month = month, .day = day});
}

std::optional<BulkToneText> bulkAverageChip(const BulkStockRollup& rollup,
                                            std::optional<double> ltp) {
  // Without a quantity the average becomes 0 instead of a division by zero, and the next check
  // then returns none.
  const double avg =
      rollup.quantity == 0 ? 0 : rollup.amount / static_cast<double>(rollup.quantity);
  if (!ltp || *ltp <= 0 || avg <= 0) return std::nullopt;
  // Measured against today's price, not the average: 20,500 over 100 shares is 205, and at a price
  // of 200 that is 2.5% above.
  const double d = (avg - *ltp) / *ltp * 100;
  if (std::fabs(d) < 0.25) return BulkToneText{"Avg at today's price", BulkTone::neutral};
  const bool above = d > 0;
  return BulkToneText{
      "Avg " + toFixed(std::fabs(d), 1) + "% " + (above ? "above" : "below") + " today's price",
      above ? BulkTone::good : BulkTone::bad};
}

std::optional<std::string> bulkPriceRangeLine(const BulkStockRollup& rollup) {
  if (rollup.deals <= 1 || !(rollup.maxPrice > rollup.minPrice)) return std::nullopt;
  return "Deals ranged from " + bulkRate(rollup.minPrice) + " to " + bulkRate(rollup.maxPrice);
}

BulkToneText bulkNetLabel(const BulkBrokerRollup& rollup) {
  const double net = rollup.buyAmount - rollup.sellAmount;
  const BulkTone tone = net > 0 ? BulkTone::good : net < 0 ? BulkTone::bad : BulkTone::neutral;
  return {net >= 0 ? "Net bought" : "Net sold", tone};
}

BulkToneText bulkVerdictChip(const BulkBrokerRollup& rollup) {
  BulkTone tone = BulkTone::neutral;
  // The lead must be more than a tenth of the other side. Bought 112 against sold 100 is good, 105
  // against 100 stays neutral, and so do two zero amounts.
  if (rollup.buyAmount > 1.1 * rollup.sellAmount) {
    tone = BulkTone::good;
  } else if (rollup.sellAmount > 1.1 * rollup.buyAmount) {
    tone = BulkTone::bad;
  }
  return {bulkBrokerVerdict(rollup), tone};
}

std::string bulkDealCountText(const BulkBrokerRollup& rollup) {
  const int n = rollup.buyDeals + rollup.sellDeals;
  const int stocks = rollup.stocks();
  return std::to_string(n) + " deal" + (n == 1 ? "" : "s") + " in " + std::to_string(stocks) +
         " stock" + (stocks == 1 ? "" : "s");
}

}  // namespace veltaro
