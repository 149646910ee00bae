#pragma once

// What the desktop broker tools decide without a display: the freshness text of a tool, the
// colour of a figure on the light theme, a broker's shown name, and the accumulation and
// distribution table's columns, paging and heading.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/async_value.h"
#include "app/core/theme/color.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/features/brokers/models/acc_dist_response.h"
#include "app/features/brokers/models/broker_records.h"
#include "app/features/stock/models/broker_model.h"

namespace veltaro {

// The label of a tool's freshness pill: the backend's date-range text as a day or a range, else
// the day of `asOf`; none when there is neither.
std::optional<std::string> deskBrokerFreshnessLabel(const std::optional<std::string>& dateRange,
                                                    std::optional<DateTime> asOf = std::nullopt);

// `color` as the tools draw it on `palette`: unchanged on the dark theme, 12 % of the way toward
// black on the light one.
Color deskToneOn(const DeskPalette& palette, Color color);

// A broker's name as a row shows it: the short name, or "Broker " and the number when the name
// is blank.
std::string deskBrokerShownName(const std::string& name, const std::string& number);

// A broker number text as a number for sorting: 0 when it is not a whole number.
double deskBrokerNumber(const std::string& number);

// The columns of the accumulation/distribution table beyond the four it always shows.
struct DeskAccDistColumns {
  bool percent = false;   // "Acc. %" / "Dist. %"
  bool average = false;   // "Avg buy" / "Avg sell"
  bool quantity = false;  // "Buy qty" and "Sell qty"
  bool amount = false;    // "Buy amt" and "Sell amt"
  bool operator==(const DeskAccDistColumns&) const = default;
};
// For a table `available` pixels wide (its 12 px side paddings included).
DeskAccDistColumns deskAccDistColumns(double available);

// The results heading: "Loading" while loading or before the first answer, nothing after a
// failure, else the row count ("+" when more pages exist) and "brokers accumulating" or "brokers
// distributing".
std::string deskAccDistHeading(bool loading, bool failed, std::size_t rows, bool hasMore,
                               bool distribution);

// Whether a scroll position `remaining` pixels short of the end asks for the next page.
inline constexpr double kDeskAccDistPagingReach = 200;
bool deskNearEnd(double position, double maxExtent);

// The top brokers tool. The response shown: the one `data` carries, else the shorter list
// `previous` of the same period while the longer one loads; none before the first answer.
const TopBrokersResponse* deskTopBrokersShown(const AsyncValue<TopBrokersResponse>& data,
                                              const TopBrokersResponse* previous);
// "Top 20 each side" for a successful response; "Loading" before the first; nothing after a
// failure.
std::string deskTopBrokersHeading(const TopBrokersResponse* shown, bool failed);
// Whether "Show more" is offered: a successful response whose longer side reached `limit`.
bool deskTopBrokersCanShowMore(const AsyncValue<TopBrokersResponse>& data, std::int64_t limit);

// The broker picker. The brokers whose lower-cased name or decimal number holds the trimmed,
// lower-cased query, in list order (all of them for a blank query).
std::vector<BrokerModel> deskFilterBrokers(const std::vector<BrokerModel>& brokers,
                                           const std::string& query);
// The line of an empty filtered list: "0 brokers" without brokers, else "No match for" and the
// query as typed in quotation marks.
std::string deskBrokerPickerEmptyText(bool noBrokers, const std::string& query);
// The scroll offset that puts row `index` (38 px rows) a third of the way down a list
// `listHeight` high, within 0..`maxExtent`.
inline constexpr double kDeskBrokerRowHeight = 38;
double deskBrokerRevealOffset(std::size_t index, double listHeight, double maxExtent);

// The broker flow tool's columns beyond "#", the name and the amount, for its side and a table
// `available` pixels wide (its 12 px side paddings included).
struct DeskFlowColumns {
  bool shares = false;  // "Kept" (holding) or "Shares"
  bool kept = false;    // buy and sell: "Kept" (bought minus sold)
  bool share = false;   // "Of buying" / "Of holding" / "Of selling"
  bool average = false;
  bool bought = false;
  bool sold = false;
  bool operator==(const DeskFlowColumns&) const = default;
};
DeskFlowColumns deskBrokerFlowColumns(BrokerFlow flow, double available);
// A flow tool row's key: the number and name of a broker row, the symbol of a stock row.
std::string deskFlowRowKey(const BrokerStockEntry& entry, BrokerRowSubject subject);

// The lock-in tool: the heading ("12 upcoming unlocks", "3 unlocked"; "Loading" before the
// list, nothing after a failure without one) and, for a table `available` pixels wide, whether
// "Locked for" and "All shares" fit.
std::string deskLockInHeading(bool hasValue, bool failed, std::size_t rows, bool upcoming);
struct DeskLockInColumns {
  bool lockedFor = false;
  bool allShares = false;
  bool operator==(const DeskLockInColumns&) const = default;
};
DeskLockInColumns deskLockInColumns(double available);

}  // namespace veltaro
