#pragma once

// What the strong-trend and trend-continuation phone screens share: the group label, the
// staggered entry of a card, the list skeleton, the error card, the "Open" button and the
// outlined accent button.

#include <cstddef>
#include <functional>
#include <string>

#include "app/core/ui/builders.h"

namespace veltaro {

// The text with ASCII letters in upper case.
std::string trendUpper(std::string text);
// A group heading: upper case, small bold letters in the tertiary text colour.
Gtk::Widget* trendGroupLabel(const std::string& text);
// The card fades in over 420 ms once shown, after index × 45 ms (the index taken up to 8).
Gtk::Widget* staggeredEntry(Gtk::Widget* card, std::size_t index);
// `count` shimmer blocks `height` high, `spacing` apart.
Gtk::Widget* trendListSkeleton(int count, int height, int spacing);
// "Could not load the scanner", the message and "Retry", tinted with the loss colour.
Gtk::Widget* trendErrorCard(const std::string& message, std::function<void()> onRetry);
// "Open <symbol>", full width in the accent green; pushes the stock's page.
Gtk::Widget* openStockButton(const std::string& symbol, const std::string& name);
Gtk::Widget* outlinedAccentButton(const std::string& label, std::function<void()> onTap);

}  // namespace veltaro
