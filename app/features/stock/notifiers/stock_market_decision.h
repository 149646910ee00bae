#pragma once

#include <optional>
#include <string>

namespace veltaro {

// What the stock list does on a new market summary.
enum class StockMarketAction {
  none,                   // open while attached: the live stream goes on
  attachStream,           // open while detached
  cacheCurrentAndDetach,  // not open while attached: store the shown list, drop the stream
  serveCacheOrFetch,      // not open while detached
};

// The market counts as open only when its status equals "open".
inline StockMarketAction decideStockMarketAction(const std::string& marketStatus,
                                                 bool streamActive) {
  if (marketStatus == "open") {
    return streamActive ? StockMarketAction::none : StockMarketAction::attachStream;
  }
  return streamActive ? StockMarketAction::cacheCurrentAndDetach
                      : StockMarketAction::serveCacheOrFetch;
}

// An "as of" stamp is usable when present and not empty.
inline bool isUsableAsOf(const std::optional<std::string>& asOf) {
  return asOf.has_value() && !asOf->empty();
}

// With the market not open and the stream detached: the shown list stays (no fetch) only when the
// disk copy carries this very stamp and a list is already shown.
inline bool keepsShownList(bool diskCopyFreshForStamp, bool listShown) {
  return diskCopyFreshForStamp && listShown;
}

// A list is written to disk only when it is not empty and the stamp is usable: an empty list
// (which is also what a failed read looks like) never replaces the stored copy.
inline bool shouldStoreList(std::size_t listSize, const std::optional<std::string>& asOf) {
  return listSize > 0 && isUsableAsOf(asOf);
}

}  // namespace veltaro
