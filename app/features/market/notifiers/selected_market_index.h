#pragma once

// Which index the home chart shows, resolved to one index record; also read by the desktop home.

#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/features/stock/models/market_index_model.h"

namespace veltaro {

// The market indices followed by the sector sub-indices.
std::vector<MarketIndexModel> combinedIndexList(const std::vector<MarketIndexModel>& indices,
                                                const std::vector<MarketIndexModel>& sectors);
// The first entry whose normalised key or name equals the normalised selection; else the NEPSE
// index; else the first entry; none for an empty list.
std::optional<MarketIndexModel> resolveSelectedIndex(const std::vector<MarketIndexModel>& combined,
                                                     const std::string& selectedIndexKey);
// NEPSE first, then indices before sectors, then by name (character codes).
std::vector<MarketIndexModel> sortedIndices(std::vector<MarketIndexModel> list);
// The header's index: in the sorted list, the entry matching the selection, else the first.
std::optional<MarketIndexModel> headerIndex(const std::vector<MarketIndexModel>& combined,
                                            const std::string& selectedIndexKey);
// The key a menu choice selects: the first entry with that name (else the first entry); its key,
// or its normalised name when the key is empty. None for an empty list.
std::optional<std::string> indexKeyForMenuChoice(const std::vector<MarketIndexModel>& combined,
                                                 const std::string& name);

// Up, down or flat by the sign of a change (not a number counts as flat).
enum class ChangeDirection { up, down, flat };
ChangeDirection changeDirection(double value);
// The chart line's direction: the change when there is one, else the last point against the
// first (flat with fewer than two points).
ChangeDirection chartTrend(const std::vector<double>& values, std::optional<double> change);

// Watches the chart selection, the indices and the sectors.
extern const Provider<std::optional<MarketIndexModel>> selectedMarketIndexProvider;

}  // namespace veltaro
