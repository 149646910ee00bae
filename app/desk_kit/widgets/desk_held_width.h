#pragma once

// A child held to a greatest width: as wide as it is given up to that width, centred in the rest
// (or at its start).

namespace Gtk {
class Widget;
}

namespace veltaro {

// `child` across the width it is given, but at most `maxWidth` wide and centred there, or at
// the start of it with `atStart`.
Gtk::Widget* deskHeldToWidth(Gtk::Widget* child, int maxWidth, bool atStart = false);

}  // namespace veltaro
