#pragma once

// The pictures of a catalogue tool.

#include "app/core/theme/color.h"
#include "app/features/services/models/service_item.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// The tool's card icon, `size` pixels square in `color`: its card glyph, or its plain glyph for a
// tool whose card picture is an SVG asset (this build ships the line icons only).
Gtk::Widget* serviceCardIcon(const ServiceItem& item, Color color, int size = 26);
// The tool's plain glyph (palette rows, discover cards, chips).
Gtk::Widget* serviceGlyphIcon(const ServiceItem& item, Color color, int size = 20);

}  // namespace veltaro
