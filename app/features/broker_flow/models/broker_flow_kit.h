#pragma once

// What a broker did with a stock, in words: the verdict line with its tone, the row's share of
// its list, and how its average sell price compares with its average buy price.

#include <optional>
#include <string>
#include <vector>

#include "app/features/brokers/models/broker_records.h"

namespace veltaro {

// "No trades", "Only bought, did not sell", "Kept 60% of what it bought", "Sold 2.5x more than
// it bought", ...; never empty.
std::string brokerVerdict(const BrokerStockEntry& entry);

// The colour of a verdict: kept some (success), sold more than bought (red), else neutral.
enum class BrokerVerdictTone { kept, soldMore, even };
BrokerVerdictTone brokerVerdictTone(const BrokerStockEntry& entry);

// "23% of the buying" (of the holding, of the selling): the row's bought amount, kept worth or
// sold amount against the whole list's; none for a list of one row, a total of 0 or less, or a
// share that rounds to 0.
std::optional<std::string> brokerShareHint(const BrokerStockEntry& entry, BrokerFlow flow,
                                           const std::vector<BrokerStockEntry>& rows);
// The bare rounded percent of the same share (what the desktop table shows); none likewise.
std::optional<long long> brokerSharePercent(const BrokerStockEntry& entry, BrokerFlow flow,
                                            const std::vector<BrokerStockEntry>& rows);

// "Sold at a higher (lower) average price than it bought." when the averages differ by 0.5 %
// of the buy average or more, else "Bought and sold at about the same price."; none unless the
// broker both bought and sold.
std::optional<std::string> brokerPriceHint(const BrokerStockEntry& entry);

// "Buyer", "Holder", "Seller".
std::string brokerEntryRole(BrokerFlow flow);
// An entry sheet's summary: the verdict, the row's share of the list and the price sentence.
std::string brokerEntrySummary(const BrokerStockEntry& entry, BrokerFlow flow,
                               const std::vector<BrokerStockEntry>& rows);

// "1,234.50".
std::string brokerPrice(double value);

}  // namespace veltaro
