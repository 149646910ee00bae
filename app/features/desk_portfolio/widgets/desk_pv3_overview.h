#pragma once

// The desktop portfolio's read-only figures: the key-figure strip, the "Sectors" panel with
// its donut and the "Performance" panel with the value history against the money invested.

#include <gtkmm/widget.h>

#include "app/core/theme/color.h"
#include "app/core/ui/consumer.h"

namespace veltaro {

struct DeskPv3KpiStrip {
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

struct DeskPv3SectorPanel {
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

struct DeskPv3PerformancePanel {
  Color color;  // of the value line and its fill
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

}  // namespace veltaro
