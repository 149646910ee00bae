#pragma once

#include <gtkmm/widget.h>

#include <vector>

#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"

namespace veltaro {

// Where the money sits by sector: a stacked bar of up to four sectors and the rest, a legend
// line per shown sector, and a notice when one sector holds over 40 %. Null for no slices.
Gtk::Widget* pv3SectorCard(const std::vector<SectorSlice>& slices);

}  // namespace veltaro
