#pragma once

// The pictures of a catalogue tool, on the phone and on the desktop.

#include "app/core/theme/color.h"
#include "app/features/tool_catalogue/models/service_item.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// The tool's card icon, `size` pixels square in `color`: its SVG asset painted in `color` when it
// has one, else its card glyph.
Gtk::Widget* serviceCardIcon(const ServiceItem& item, Color color, int size = 26);
// The tool's plain glyph (palette rows, discover cards, chips).
Gtk::Widget* serviceGlyphIcon(const ServiceItem& item, Color color, int size = 20);

// The tool's icon as the catalogue card draws it (26 px, the app's icon colour).
Gtk::Widget* deskPhoneServiceIcon(const ServiceItem& item);
// The same icon fitted into a square of side `size`.
Gtk::Widget* deskSmallServiceIcon(const ServiceItem& item, int size);

}  // namespace veltaro
