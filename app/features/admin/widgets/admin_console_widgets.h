#pragma once

// Pieces the console's pages share: the on/off track, the error view with Retry, the small
// tinted chip, the figure card and the chip of a filter row.

#include <functional>
#include <optional>
#include <string>

#include <gtkmm/widget.h>

#include "app/core/theme/color.h"

namespace Gtk {
class ScrolledWindow;
}

namespace veltaro {

inline const Color kConsoleGreen = Color::hex(0x009E72);
inline const Color kConsoleViolet = Color::hex(0x7C3AED);
inline const Color kConsoleAmber = Color::hex(0xFFC53D);

// A switch's look: a rounded track with its knob at the end of its state.
Gtk::Widget* consoleSwitchTrack(bool on);

// A read that failed with nothing to show: the error and Retry (a spinner while retrying).
Gtk::Widget* consoleErrorView(const std::string& message, bool retrying,
                              std::function<void()> onRetry);

// A small label on a tint of its colour.
Gtk::Widget* consoleChip(const std::string& label, Color color, double tint = 0.1);

// An icon, a figure in bold and a small label, on a card.
Gtk::Widget* consoleFigureCard(const std::string& icon, Color iconColor, const std::string& value,
                               const std::string& label);

// One chip of a filter row: brand green with a white label when selected, the card colour with
// a border otherwise.
Gtk::Widget* consoleFilterChip(const std::string& label, bool selected, std::function<void()> onTap,
                               bool checkMark = false);

// An empty list: a large icon, its title and, when given, a hint under it.
Gtk::Widget* consoleEmptyView(const std::string& icon, const std::string& title,
                              const std::string& hint = {});

// The end of a paged list: the failure of its last page with Retry, a spinner while more may
// follow, or nothing (null).
Gtk::Widget* consoleListEnd(const std::optional<std::string>& error, bool hasMore,
                            std::function<void()> retry);

// Runs `nearEnd(scrolled)` whenever the scroller made by ui::scroll is within `margin` pixels of
// its end: `scrolled` when the user scrolled there, false when the content changed size (a list
// too short to scroll asks for its next page that way); the scroller, or null.
Gtk::ScrolledWindow* consoleOnNearEnd(Gtk::Widget* scroll, double margin,
                                      std::function<void(bool scrolled)> nearEnd);

}  // namespace veltaro
