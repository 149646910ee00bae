#pragma once

#include <gtkmm/widget.h>

#include "app/features/portfolio_v3/models/shareable_portfolio.h"

namespace veltaro {

// The picture the user sends: one shareable card on a fixed dark look, the same in both themes.
Gtk::Widget* pv3ShareCard(const ShareablePortfolio& portfolio);

}  // namespace veltaro
