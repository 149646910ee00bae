#pragma once

// The rows of the IPO pipeline table: which issues a tab shows and in which order.

#include <set>
#include <string>
#include <vector>

#include "app/features/depository/models/ipo_pipeline_model.h"

namespace veltaro {

enum class IpoSortColumn {
  none,
  symbol,
  company,
  sector,
  units,
  amount,
  applicationDate,
  dateOfSebon,
  issueManager
};
enum class IpoSortOrder { ascending, descending };

// Issues of `type` not yet listed (by listing date, or by the symbol in any case being in
// `listedSymbols`, which holds upper-case symbols), in the given order.
std::vector<IpoPipelineModel> ipoTableRows(const std::vector<IpoPipelineModel>& all,
                                           IpoPipelineType type,
                                           const std::set<std::string>& listedSymbols,
                                           DateTime now);
// A sorted copy (the rows as they are for `none`); texts by character codes.
std::vector<IpoPipelineModel> ipoSortRows(std::vector<IpoPipelineModel> rows, IpoSortColumn column,
                                          IpoSortOrder order);
// The order a column starts with when first tapped: A to Z for symbol and company.
IpoSortOrder ipoFirstOrder(IpoSortColumn column);

}  // namespace veltaro
