#pragma once

// The tools the search page offers as chips under the stock results.

#include <cstddef>
#include <string>

#include "app/features/market/utils/stock_search.h"
#include "app/features/tool_catalogue/constants/services_data.h"

namespace veltaro {

// Four tools of the catalogue in a random order, chosen once per page.
ServiceList randomSearchServices();

// The chips for the page: none unless it was opened from home; the page's random tools for an
// empty query; otherwise the first five tools (catalogue order) whose title or keywords match.
ServiceList searchScreenServices(bool fromHome, const std::string& query,
                                 const ServiceList& randomServices);

}  // namespace veltaro
