#pragma once

// The rest of the broker-tools kit: the sector pill row, the label of the period the data
// covers, the tier badge and the information banner.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/ui/bi_animated_pill_row.h"

namespace Gtk {
class Widget;
}

namespace veltaro {
namespace ui {
class BuildContext;
}

struct BISectorOption {
  std::optional<std::string> slug;  // none: all sectors
  std::string label;
  bool operator==(const BISectorOption&) const = default;
};

// "All" and one pill per broker sector in the server's order, `selected` highlighted; an empty
// 36-high box while the sectors load or after they failed. The row rebuilds itself when the
// sector list arrives.
struct BISectorPickerRow {
  std::optional<std::string> selected;
  std::function<void(std::optional<std::string>)> onSelected;
  std::shared_ptr<BIPillRowMemory> memory;

  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

// A calendar icon and `formatBIDataDateRange(dateRange)`, tertiary, one line; an empty box of no
// size when there is no text.
Gtk::Widget* biDataDateLabel(const std::optional<std::string>& dateRange);

// The label in `color` (10, weight 600) on the colour at 15 % with a 40 % border.
Gtk::Widget* tierBadge(const std::string& label, Color color);

// The icon in the accent and the message (small, primary, wrapping) on a lightly tinted box.
Gtk::Widget* biInfoBanner(const std::string& message, const std::string& icon);

}  // namespace veltaro
