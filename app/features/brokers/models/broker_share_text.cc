/*
 * Builds the text around a shared broker list: title, image cache key, row labels and the plain
 * summary. The key and the summary both go through firstTen, so they cover the same rows in the
 * same order. Labels read the broker's number from sector and its name from symbol, the layout
 * that broker rows use.
 */
#include "app/features/brokers/models/broker_share_text.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "app/core/utils/market_time.h"
#include "app/core/utils/text.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/stock/utils/market_index_utils.h"

namespace veltaro {

namespace {

std::string digitsOf(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

bool allDigits(const std::string& text) {
  // An empty text counts as not numeric; all_of alone would return true for it.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<BrokerStockEntry> firstTen(const std::vector<BrokerStockEntry>& rows) {
  // The minimum keeps the end iterator within the list when it holds fewer than ten rows.
  return {rows.begin(),
          rows.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(10, rows.size()))};
}

std::int64_t epochMillis(const std::optional<DateTime>& at) {
  // A missing time becomes 0, so the cache key keeps its field.
  return at ? at->microsecondsSinceEpoch / 1000 : 0;
}

}  // namespace

std::string digitsOrText(const std::string& text) {
  // Digits are joined wherever they stand: "Broker 58" gives "58" and "A1B2" gives "12".
  const std::string digits = digitsOf(text);
  return digits.empty() ? text : digits;
}

std::string brokerShareTitle(const BrokerShareContent& content) {
  const bool brokers = content.subject == BrokerRowSubject::broker;
  std::string word;
  switch (content.flow) {
    case BrokerFlow::buy:
      word = brokers ? "Top Buyers" : "Top Buys";
      break;
    case BrokerFlow::holding:
      word = brokers ? "Top Holders" : "Top Holdings";
      break;
    case BrokerFlow::sell:
      word = brokers ? "Top Sellers" : "Top Sells";
      break;
  }
  return word + " · " + content.symbol;
}

std::string brokerShareCacheKey(const BrokerShareContent& content) {
  // Indexed by the enum's value, so the order must follow BrokerFlow. A stock list of sales
  // without a time might give "broker|stock|sell|Broker 58|1 Day|0|AAA:100,BBB:50".
  static const char* const kFlows[] = {"buy", "holding", "sell"};
  std::string key = "broker|";
  key += content.subject == BrokerRowSubject::broker ? "broker" : "stock";
  key += "|";
  key += kFlows[static_cast<int>(content.flow)];
  key += "|" + content.symbol + "|" + content.periodLabel + "|" +
         std::to_string(epochMillis(content.asOf)) + "|";
  bool first = true;
  for (const auto& row : firstTen(content.rows)) {
    if (!first) key += ",";
    first = false;
    key += row.symbol + ":" + std::to_string(row.qty);
  }
  return key;
}

std::string brokerLabel(const BrokerStockEntry& row) {
  const std::string digits = digitsOf(row.sector);
  const std::string name = trimmed(row.symbol);
  if (digits.empty()) return name.empty() ? "—" : name;
  // A name made only of digits is left out, so a broker named "58" reads "Broker 58" without the
  // number repeated.
  if (name.empty() || allDigits(name)) return "Broker " + digits;
  return "Broker " + digits + " · " + name;
}

std::string brokerShortLabel(const BrokerStockEntry& row) {
  const std::string digits = digitsOf(row.sector);
  // The number wins over the name; the name is used only when sector has no digits.
  if (!digits.empty()) return "B" + digits;
  const std::string name = trimmed(row.symbol);
  if (name.empty()) return "—";
  return name.size() <= 8 ? name : name.substr(0, 8);
}

std::string brokerDataDate(const std::optional<DateTime>& at) {
  if (!at) return "";
  // The day the moment is in Nepal.
  const std::tm tm =
      MarketTime::fields(static_cast<std::time_t>(at->microsecondsSinceEpoch / 1'000'000));
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string day = (tm.tm_mday < 10 ? "0" : "") + std::to_string(tm.tm_mday);
  // tm_mon counts from 0 and so indexes the month names directly, while tm_year counts from 1900.
  // Month 0, day 5 and year 125 give "Jan 05, 2025".
  return std::string(kMonths[tm.tm_mon]) + " " + day + ", " + std::to_string(tm.tm_year + 1900);
}

std::string brokerShareSummary(const BrokerShareContent& content, const std::string& siteUrl) {
  std::string text = brokerShareTitle(content) + " · NEPSE";
  int rank = 1;
  for (const auto& row : firstTen(content.rows)) {
    // Stock rows use their symbol directly, because brokerLabel would read digits in sector as a
    // broker number.
    const std::string label =
        content.subject == BrokerRowSubject::broker ? brokerLabel(row) : row.symbol;
    text += "\n" + std::to_string(rank++) + ". " + label + "  " +
            shareCardQty(static_cast<double>(row.qty)) + "  Rs " +
            MarketIndexUtils::formatTurnover(row.amount);
  }
  // Without a time the whole line is omitted, since brokerDataDate would return an empty text
  // after the words.
  if (content.asOf) text += "\n\nData as of " + brokerDataDate(content.asOf);
  text += "\n\nNEPSE broker insights on Veltaro 👉 " + siteUrl;
  return text;
}

}  // namespace veltaro
