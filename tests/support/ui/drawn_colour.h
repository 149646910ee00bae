#pragma once

// What a window draws, read back from a drawing of it made now (not from the screen).

namespace Gtk {
class Window;
}

namespace veltaro::test {

// The red of the window's middle pixel as it draws now (0 to 255).
int redInTheMiddle(Gtk::Window& window);

}  // namespace veltaro::test
