#pragma once

#include <functional>

#include "app/core/ui/consumer.h"
#include "app/features/portfolio/models/holding.h"

namespace veltaro {

// Sets a target or stop-loss alert on a held stock, with suggested levels and what the holding
// would be worth at the chosen price. `onSet` runs once the alert is stored and the sheet closed.
struct Pv3PriceAlertSheet {
  static void show(ui::BuildContext& ctx, const Holding& holding, std::function<void()> onSet);
};

}  // namespace veltaro
