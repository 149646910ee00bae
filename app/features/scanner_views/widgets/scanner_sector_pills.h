#pragma once

// The phone scanners' row of sector pills: "All sectors" (no sector) first, then each sector the
// scan offers, named by `label`. A tap clicks and hands the pill's sector to `pick`; the row's
// highlight and scroll live in `memory` across rebuilds.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/bi_animated_pill_row.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct ScannerSectorPills {
  std::vector<std::string> sectors;
  std::optional<std::string> selected;
  // A sector's name on its pill; the sector itself when not given.
  std::function<std::string(const std::string&)> label;
  std::function<void(const std::optional<std::string>&)> pick;
  std::shared_ptr<BIPillRowMemory> memory;

  Gtk::Widget* build() const;
};

}  // namespace veltaro
