#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Gtk {
class Widget;
}

namespace veltaro {

namespace ui {
class BuildContext;
}

// The two modes of the sign-in page.
enum class AuthMode { login, signup };

// Two equal segments, "Login" and "Sign Up"; the selected one sits on a brand-green thumb,
// which slides over from `previous` when the toggle is built for a new mode. Choosing the other
// segment calls `onChanged` with its mode; the selected one does nothing.
Gtk::Widget* authSegmentedToggle(AuthMode selected, std::function<void(AuthMode)> onChanged,
                                 AuthMode previous);

// A line, the label, a line.
Gtk::Widget* authDivider(const std::string& label);

// The app's logo mark, `size` pixels square, in its thin brand-green frame.
Gtk::Widget* authLogo(int size = 70);

// The social sign-in choices of the phone page: Google, whose button shows the Google
// holder's loading and starts its sign-in.
Gtk::Widget* socialAuthButtons(ui::BuildContext& ctx);

}  // namespace veltaro
