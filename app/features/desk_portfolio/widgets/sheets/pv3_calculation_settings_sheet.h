#pragma once

#include "app/core/ui/consumer.h"

namespace veltaro {

// How the realisable value and the tax are worked out: individual or institution, selling costs
// taken off or not, the lower rate always assumed or not. The choices are a working copy with a
// live preview until "Save changes".
struct Pv3CalculationSettingsSheet {
  static void show(ui::BuildContext& ctx);
};

}  // namespace veltaro
