#pragma once

// The verdict card of the desktop swing pages: skeleton bars while the analysis loads, "Verdict
// not available" on a failure, else the trend's verdict with the trend track.

#include "app/core/state/async_value.h"
#include "app/features/swing/models/swing_models.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct DeskSwingVerdict {
  AsyncValue<SwingAnalysis> analysis;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
