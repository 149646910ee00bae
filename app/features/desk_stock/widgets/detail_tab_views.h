#pragma once

// Pieces the stock screen's tabs share: their loading, error and empty views, a brand-green
// text button and a pull-to-refresh scroll frame.

#include <gtkmm/widget.h>

#include <exception>
#include <functional>
#include <string>

namespace veltaro {

// A centred brand-green spinner, named "loading".
Gtk::Widget* detailTabSpinner(int padding = 20);
// An error icon, the title, the message in small tertiary text (at most three lines) and a
// "Retry" text button; while `retrying`, the button is disabled with a small spinner beside it.
Gtk::Widget* detailTabError(const std::string& title, const std::string& message,
                            std::function<void()> onRetry, bool retrying = false);
// The title alone over the same "Retry" button (no icon, no message).
Gtk::Widget* detailTabFailed(const std::string& title, std::function<void()> onRetry,
                             bool retrying = false);
// An icon and a title, centred.
Gtk::Widget* detailTabEmpty(const std::string& icon, const std::string& title);
// A brand-green text button.
Gtk::Widget* detailTextButton(const std::string& label, std::function<void()> onTap);
// The text of a failure for the screen: an AppException's sentence, else its text.
std::string detailErrorText(const std::exception_ptr& error);
// A vertical scroll view of `content` with pull-to-refresh (F5 and Ctrl+R too); the refresh runs
// `onRefresh(done)`.
Gtk::Widget* detailRefreshFrame(Gtk::Widget* content,
                                std::function<void(std::function<void()> done)> onRefresh);

}  // namespace veltaro
