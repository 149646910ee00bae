#pragma once

// What a screen shows instead of its data: loading placeholders, a failed load with a retry,
// nothing to show, and the page of a location that matches no route.

#include <gtkmm/widget.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/core/state/refresh_health.h"
#include "app/core/theme/color.h"

namespace veltaro {

namespace ui {
class BuildContext;
}

// "Something went wrong", the message and, when `onRetry` is given, a "Retry" button.
Gtk::Widget* errorStateWidget(const std::string& message, std::function<void()> onRetry = {});

// A strip over data whose refresh failed (named "StaleNotice"): `staleNoticeText` of `asOf` and,
// when `onRetry` is given, a "Retry" button ("Retrying…", not pressable, while `retrying`). The
// data stays shown below it.
Gtk::Widget* staleNoticeWidget(std::optional<std::chrono::system_clock::time_point> asOf,
                               std::function<void()> onRetry = {}, bool retrying = false);

// The place of the stale notice over a page's data: nothing while the `health` it watches is
// current, the notice with Retry (`onRetry`) and `gapBelow` under it while it is stale. Only the
// slot changes, so the data below keeps its widgets, scroll, selection and focus.
Gtk::Widget* staleNoticeSlot(const ui::BuildContext& ctx,
                             std::function<RefreshHealth(ui::BuildContext&)> health,
                             std::function<void()> onRetry, double gapBelow = 10);
// The slot itself, named `name`, for a notice of another look: `notice` builds it from the time
// the data dates from and whether a retry is out.
using StaleNoticeBuilder = std::function<Gtk::Widget*(
    std::optional<std::chrono::system_clock::time_point> asOf, bool retrying)>;
Gtk::Widget* staleSlot(const ui::BuildContext& ctx,
                       std::function<RefreshHealth(ui::BuildContext&)> health,
                       StaleNoticeBuilder notice, double gapBelow, const char* name);

// The same layout with the given icon and title; the button shows only with both an action and
// its label.
Gtk::Widget* emptyStateWidget(const std::string& title, const std::string& message,
                              const std::string& icon, std::function<void()> onAction = {},
                              const std::string& actionLabel = {});

// "No data available" with the inbox icon.
Gtk::Widget* emptyWidget(
    const std::string& title = "No data available",
    const std::string& message = "There's nothing to show right now. Please check back later.",
    const std::string& icon = "inbox");

// A shimmering placeholder shape.
struct ShimmerOptions {
  Color base = Color::hex(0xEBEBF4);
  Color highlight = Color::hex(0xF5F5F5);
  double radius = 4;                       // a radius of half the size draws a circle
  std::chrono::milliseconds period{1500};  // one sweep of the highlight
};
Gtk::Widget* appShimmer(int width, int height, ShimmerOptions options = {});
// How many placeholder shapes shimmer now; a shape shimmers only while it is mapped (tests).
int runningShimmers();
// A placeholder bar (radius 4).
Gtk::Widget* shimmerText(int height, int width);
// A placeholder bar `height` high at `share` (0..1) of the width it is given, on the left.
Gtk::Widget* shimmerShare(int height, double share, ShimmerOptions options = {});

// Placeholder cards while a list loads.
Gtk::Widget* listLoadingWidget(int rows = 8, int rowHeight = 120, int firstLineWidth = 200,
                               int secondLineWidth = 160);

// A page frame whose body cross-fades (800 ms) when it is replaced.
class AnimatedScaffold {
 public:
  struct Options {
    std::string title;
    std::string subtitle;
    std::optional<Color> background;
    Gtk::Widget* floatingAction = nullptr;
    std::function<void()> onBack;
  };
  static AnimatedScaffold* create(Gtk::Widget* body, Options options);
  Gtk::Widget* widget() const { return root_; }
  // Shows a new body; the same body again does not fade.
  void setBody(Gtk::Widget* body);

 private:
  Gtk::Widget* root_ = nullptr;
  class Impl;
  Impl* impl_ = nullptr;
};

// The page of a location that matches no route; "Go to Home" calls `goHome`.
Gtk::Widget* notFoundPage(std::function<void()> goHome);

}  // namespace veltaro
