#pragma once

// The branded picture of a user's IPO results for one issue: the brand, the issue, how many
// accounts were allotted with a row per account (BOIDs masked), and a footer with a QR code of
// the product's web site. A fixed picture without controls, 4 : 5.

#include <gtkmm/widget.h>

#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/features/depository/models/ipo_result.h"

namespace veltaro {

inline constexpr int kIpoShareCardWidth = 460;

// Gain, loss or amber: the colour an outcome is shown in.
Color ipoOutcomeColor(IpoCheckOutcome outcome);

Gtk::Widget* ipoShareCardBatch(const std::string& companyName,
                               const std::vector<IpoShareEntry>& entries, const std::string& scrip);

}  // namespace veltaro
