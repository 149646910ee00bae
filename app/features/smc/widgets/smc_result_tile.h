#pragma once

// One stock of a smart-money scan in the phone list: the bucket as a coloured icon and badge,
// the symbol and company, the price and the day's change, and three figures of the concept.

#include <functional>

#include "app/core/theme/color.h"
#include "app/features/smc/models/smc_models.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// The colour of the row's bucket side: gain, loss, or brand green for any other bucket.
Color smcBucketColor(const SmcRow& row);

struct SmcResultTile {
  SmcRow row;
  std::function<void()> onTap;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
