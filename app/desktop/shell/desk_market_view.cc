/*
 * Builds the market snapshot for the frame from two inputs that may each be missing. An absent
 * index list or summary leaves the view's defaults in place, so callers get a usable value either
 * way.
 */
#include "app/desktop/shell/desk_market_view.h"

#include <cctype>

namespace veltaro {

namespace {

std::string upperTrimmed(const std::string& text) {
  std::string out;
  for (char c : text) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto first = out.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// Returns a copy of the first match, so an earlier entry wins over a later duplicate; both key and
// name are trimmed and upper-cased before comparing.
std::optional<MarketIndexModel> deskNepseIndex(const std::vector<MarketIndexModel>& indices) {
  for (const auto& index : indices) {
    const std::string name = upperTrimmed(index.index);
    if (upperTrimmed(index.key) == "NEPSE" || name == "NEPSE" || name == "NEPSE INDEX") {
      return index;
    }
  }
  return std::nullopt;
}

DeskMarketView deskMarketView(const AppState<IndexListPtr>& indices,
                              const std::optional<StockMarketSummary>& summary) {
  DeskMarketView view;
  // Two levels can be empty, the state's data and the pointer it holds, and both must be checked
  // before the list is copied.
  if (const auto* data = indices.data(); data != nullptr && *data) view.indices = **data;
  view.nepse = deskNepseIndex(view.indices);
  if (summary) {
    view.hasSummary = true;
    view.marketStatus = summary->marketStatus;
    view.open = summary->marketStatus == "open";
    if (summary->asOf && !summary->asOf->empty()) view.asOf = summary->asOf;
  }
  return view;
}

}  // namespace veltaro
