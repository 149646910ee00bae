#pragma once

// The inspector's path card of a scanned stock: a bordered box with its title and line keys over
// the chart, which stands in for a spinner while the series loads, "Couldn't load" when it failed
// and "No history" when there is too little to draw.

#include <functional>
#include <optional>
#include <string>

#include "app/core/theme/color.h"
#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_palette.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// A line's key: a short stroke (two dashes when `dashed`) of `color` before its label.
Gtk::Widget* deskScanLineKey(const DeskPalette& p, Color color, const std::string& label,
                             bool dashed);

struct DeskScanPathCard {
  std::string title;
  // Right of the title, in their order (keys and the gaps between them).
  ui::Children keys;
  bool loading = false;  // the series is asked for and none has come
  bool failed = false;   // the series could not be loaded and none has come
  // Draws the series; none when there is too little to draw.
  std::function<Gtk::Widget*()> chart;
  int height = 120;
  // The loading spinner's ring width; none: the toolkit's own spinner.
  std::optional<double> spinnerStroke;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
