#pragma once

// The decisions of the desktop smart-money tools that need no display: broker labels, the
// buy/sell split, search, selection and double clicks of the tool frame, and the count, band and
// period texts the views show.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/features/brokers/models/desk_intel_handovers.h"

namespace veltaro {

// `SmSide` (which side a tool shows: buy-side figures take the gain colour, sell-side the loss
// colour) is the broker-intelligence hand-over's.

// The colour role of a figure: gain, loss or neutral.
enum class SmTone { gain, loss, neutral };
// gain above 0, loss below, neutral at 0.
SmTone smSignTone(double value);

// The shortened firm name; else "Broker " and the id; else "Unknown broker" (both trimmed).
std::string smBrokerLabel(const std::string& brokerId, const std::string& brokerName);

// "1 day", "3 days", "1 week", "1 month", "3 months", "6 months", "1 year".
std::string smPeriodLabel(AccDistTimeframe timeframe);

// A buy/sell split bar: the buy share (0.5 when nothing was traded), the flex weights of its two
// parts (each within 1..999, so both stay visible) and the two percent texts ("62.5%").
struct SmSplit {
  double share = 0.5;
  int buyFlex = 500;
  int sellFlex = 500;
  std::string buyPct;
  std::string sellPct;
  bool operator==(const SmSplit&) const = default;
};
SmSplit smBuySellSplit(double buy, double sell);
// The flex weights of a bar whose first part is `fraction` (clamped to 0..1) of it.
std::pair<int, int> smSplitFlex(double fraction);

// One decimal and "%" ("62.5%").
std::string smPct1(double value);
// A broker's member number read as a whole number; 0 when the text is not one.
double smBrokerNumber(const std::string& id);

// The filled fraction of a share cell: value / max held within 0..1; 0 when max is not above 0.
double smShareFraction(double value, double max);

// The search text as the frame matches it: trimmed and lower-cased.
std::string smSearchQuery(const std::string& typed);
// The positions of the rows whose search text (lower-cased) contains `query` (already made by
// `smSearchQuery`); every position for an empty query.
std::vector<std::size_t> smVisibleRows(const std::vector<std::string>& searchTexts,
                                       const std::string& query);
// The empty table's title: `emptyLabel` without a query, else "No match for "<query>"".
std::string smEmptyTitle(const std::string& emptyLabel, const std::string& query);

// The selected row: the first visible row with `selectedKey`, else the first row of all with it
// (a row hidden by the search stays selected); without one, the first visible row on a wide
// frame and none on a narrow one.
std::optional<std::size_t> smSelectedRow(const std::vector<std::string>& keys,
                                         const std::vector<std::size_t>& visible,
                                         const std::optional<std::string>& selectedKey, bool wide);

// Double clicks: two clicks on one key less than 350 ms apart; a third click starts over.
class SmTapMemory {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kWindow{350};
  // Records a click; true when it completes a double click.
  bool tap(const std::string& key, Clock::time_point now);

 private:
  std::optional<std::string> lastKey_;
  std::optional<Clock::time_point> lastAt_;
};

// A results header: "<total><plus> <noun>" when every row shows, else
// "<shown> of <total><plus> <noun>".
std::string smCountLabel(std::size_t shown, std::size_t total, const std::string& noun,
                         bool more = false);

// A quantity band's label with each en dash and the spaces around it written " to "; the choice
// without a band reads "Any amount".
std::string smBandLabel(const std::string& label, bool hasBand);

// Whether the flow tool asks for the next page: a callback, more pages, none loading, and the
// scroll within 240 px of its end.
bool smWantsNextPage(double offset, double maxOffset, bool hasMore, bool loadingMore,
                     bool hasCallback);

}  // namespace veltaro
