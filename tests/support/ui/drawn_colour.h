#pragma once

// What a window draws, read back from a drawing of it made now (not from the screen), and the
// colours a widget's style gives it.

#include "app/core/theme/color.h"

namespace Gtk {
class Widget;
class Window;
}  // namespace Gtk

namespace veltaro::test {

// The red of the window's middle pixel as it draws now (0 to 255).
int redInTheMiddle(Gtk::Window& window);

// The background and the text colour a widget's style gives it in its present state.
Color styledFill(Gtk::Widget& widget);
Color styledTextColour(Gtk::Widget& widget);

}  // namespace veltaro::test
