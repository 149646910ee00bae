#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "app/core/theme/color.h"

namespace veltaro {

// The centred state of a journal or notes list: an icon, a heading, a line and an optional
// action (sign-in notice, error, empty list).
Gtk::Widget* journalNotice(const std::string& iconName, Color iconColour,
                           const std::string& heading, const std::string& line,
                           Gtk::Widget* action);

}  // namespace veltaro
