#pragma once

#include <gtkmm/widget.h>

#include <exception>
#include <functional>
#include <string>

#include "app/core/theme/color.h"
#include "app/core/ui/builders.h"

namespace veltaro {

// The centred state of a journal or notes list: an icon, a heading, a line and an optional
// action (sign-in notice, error, empty list).
Gtk::Widget* journalNotice(const std::string& iconName, Color iconColour,
                           const std::string& heading, const std::string& line,
                           Gtk::Widget* action);

// The notice of a list that could not load: without a signed-in user "Authentication Required"
// with `signInLine` (and the action `signInAction` makes, when given), else `heading` over the
// error and "Try Again".
Gtk::Widget* journalLoadError(const std::exception_ptr& error, const std::string& signInLine,
                              const std::function<Gtk::Widget*()>& signInAction,
                              const std::string& heading, std::function<void()> onRetry);

// The cards of a journal or notes list, 12 px apart with room under the last for the add
// button; pulling the list down runs `onRefresh`.
Gtk::Widget* journalList(ui::Children cards,
                         std::function<void(std::function<void()> done)> onRefresh);

// The phone page of a journal or notes list: the app bar titled `title` over `body`, with the
// round add button (named `addName`) at the bottom right.
Gtk::Widget* journalListPage(const std::string& title, Gtk::Widget* body,
                             std::function<void()> onAdd, const std::string& addTooltip,
                             const std::string& addName);

}  // namespace veltaro
