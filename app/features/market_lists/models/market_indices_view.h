#pragma once

// The phone indices page without a display: which index heads the page, the main indices and the
// sub-indices as table rows, and the change percentage the page shows.

#include <optional>
#include <string>
#include <vector>

#include "app/core/widgets_logic/table_sort.h"
#include "app/features/stock/models/market_index_model.h"

namespace veltaro {

// The index's percentage change, or, when that is 0 or not a finite number, change over the
// previous value (currentValue − change) in percent; 0 when that cannot be worked out.
double indexChangePercent(const MarketIndexModel& index);

struct IndexRowView {
  TableRow cells;  // name, VALUE, CH, CH%
  std::string name;
  std::int64_t id = 0;
  bool opensSector = false;  // a sector with an id above 0
  bool operator==(const IndexRowView&) const = default;
};

struct MarketIndicesView {
  // The NEPSE box: VALUE, CH, CH%, PR. CLOSE, HIGH, LOW, and whether the change is above 0.
  std::vector<std::string> box;
  bool boxGains = false;
  std::vector<IndexRowView> indices;
  std::vector<IndexRowView> subIndices;
  bool operator==(const MarketIndicesView&) const = default;
};

// From a non-empty index list: the header index is the first whose name contains "nepse" (any
// case) among the items of type "index", or among all items when none has that type; else the
// first item.
MarketIndicesView marketIndicesView(const std::vector<MarketIndexModel>& all,
                                    const std::vector<MarketIndexModel>& sectors);

}  // namespace veltaro
