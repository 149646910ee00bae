#pragma once

#include <functional>
#include <optional>

#include "app/core/ui/page.h"

namespace veltaro {

// The dialog in which the user chooses the paper portfolio's virtual capital: at first use, or
// to reset the portfolio (`isReset`). It only chooses and checks an amount; `done` gets it on
// confirmation and none on "Cancel". A tap outside does not close it.
struct SetCapitalDialog {
  static constexpr double kPresets[] = {100000, 300000, 500000, 1000000};
  static void show(ui::BuildContext& ctx, std::optional<double> currentCapital, bool isReset,
                   std::function<void(std::optional<double>)> done);
};

}  // namespace veltaro
