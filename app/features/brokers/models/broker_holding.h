#pragma once

// Broker holdings: per stock, the brokers whose holding rose most and fell most over one day,
// one week, one month and six months, as the callable get_broker_holdings gives them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro {

enum class BrokerHoldingPeriod { oneDay, oneWeek, oneMonth, sixMonth };
inline constexpr std::array<BrokerHoldingPeriod, 4> kBrokerHoldingPeriods = {
    BrokerHoldingPeriod::oneDay, BrokerHoldingPeriod::oneWeek, BrokerHoldingPeriod::oneMonth,
    BrokerHoldingPeriod::sixMonth};
// "1D", "1W", "1M", "6M".
std::string_view brokerHoldingPeriodLabel(BrokerHoldingPeriod period);

// One broker's change in one list.
struct BrokerHoldingEntry {
  std::string broker;
  std::int64_t value = 0;
  bool operator==(const BrokerHoldingEntry&) const = default;
  // Of the type and both fields; "BrokerHoldingEntry(broker: 58, value: -12)".
  std::size_t hash() const;
  std::string toString() const;

  // Null or absent keys give the defaults; a "broker" that is not a text or a "value" that is
  // not a number throws JsonConversionError. A real value is cut toward zero.
  static BrokerHoldingEntry fromJson(const nlohmann::json& json);
  nlohmann::json toJson() const;
};

// One stock with its eight broker lists, each in the backend's order.
struct SymbolBrokerHolding {
  std::string symbol;
  std::vector<BrokerHoldingEntry> oneDay, oneWeek, oneMonth, sixMonth;
  std::vector<BrokerHoldingEntry> oneDayAsc, oneWeekAsc, oneMonthAsc, sixMonthAsc;
  bool operator==(const SymbolBrokerHolding&) const = default;
  // Of the type and every field in order, each list element by element;
  // "SymbolBrokerHolding(symbol: NABIL, oneDay: [BrokerHoldingEntry(...), ...], ...)".
  std::size_t hash() const;
  std::string toString() const;

  // The brokers whose holding rose over the period, or (`rising` false) fell.
  const std::vector<BrokerHoldingEntry>& list(BrokerHoldingPeriod period, bool rising) const;

  // From the reply's member for `symbol`: an absent list or one that is not an array is empty;
  // an element that is not an object throws JsonConversionError.
  static SymbolBrokerHolding fromApiResponse(const std::string& symbol,
                                             const nlohmann::json& object);
  // "symbol", "oneDay", ... "sixMonthAsc".
  nlohmann::json toJson() const;
};

struct BrokerHoldingsResult {
  std::vector<SymbolBrokerHolding> holdings;  // by symbol
  bool operator==(const BrokerHoldingsResult&) const = default;
  // "BrokerHoldingsResult(holdings: [...])".
  std::size_t hash() const;
  std::string toString() const;

  // From the reply's "data" object: members that are not objects are skipped; sorted by symbol.
  static BrokerHoldingsResult fromApiResponse(const nlohmann::json& data);
  nlohmann::json toJson() const;
};

struct BrokerHoldingsState {
  std::vector<SymbolBrokerHolding> holdings;
  bool isLoading = true;
  std::optional<std::string> error;
  // The sector of the last load; none: all sectors.
  std::optional<std::string> selectedSector;
  bool operator==(const BrokerHoldingsState&) const = default;
};

}  // namespace veltaro
