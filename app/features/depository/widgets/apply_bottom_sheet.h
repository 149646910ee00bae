#pragma once

// The sheet that applies for one open issue with several saved MeroShare logins at once: pick
// the accounts and their units, confirm, then read the outcome per account.

#include <gtkmm/widget.h>

#include <functional>

#include "app/core/state/provider.h"
#include "app/features/depository/models/ipo_pipeline_model.h"

namespace veltaro {

// `done` runs once the sheet has closed.
void showApplyBottomSheet(Gtk::Widget* context, ProviderContainer& container,
                          const IpoPipelineModel& issue, std::function<void()> done = {});

}  // namespace veltaro
