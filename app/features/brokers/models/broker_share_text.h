#pragma once

// The words of a shared broker list: the card's title, its image cache key, the plain text that
// goes with the image, and the broker labels of its rows.

#include <optional>
#include <string>
#include <vector>

#include "app/core/utils/timestamp_converters.h"
#include "app/features/brokers/models/broker_records.h"

namespace veltaro {

struct BrokerShareContent {
  BrokerFlow flow = BrokerFlow::buy;
  BrokerRowSubject subject = BrokerRowSubject::broker;
  std::string symbol;  // the stock's symbol for broker rows, the broker's name for stock rows
  std::vector<BrokerStockEntry> rows;
  std::optional<DateTime> asOf;
  std::string periodLabel;
};

// "Top Buyers · NABIL", "Top Sells · Broker 58", ...
std::string brokerShareTitle(const BrokerShareContent& content);
// "broker|broker|buy|NABIL|1 Day|<ms>|name:qty,..." over the first 10 rows.
std::string brokerShareCacheKey(const BrokerShareContent& content);
// The text shared with the image, ending with the product's web address.
std::string brokerShareSummary(const BrokerShareContent& content, const std::string& siteUrl);
// "Broker 58 · Name", "Broker 58", the name, or "—".
std::string brokerLabel(const BrokerStockEntry& row);
// "B58", else the name cut to 8 characters, or "—".
std::string brokerShortLabel(const BrokerStockEntry& row);
// "MMM dd, yyyy" of the local date; "" for none.
std::string brokerDataDate(const std::optional<DateTime>& at);
// The digits of a text; the text unchanged when it has none.
std::string digitsOrText(const std::string& text);

}  // namespace veltaro
