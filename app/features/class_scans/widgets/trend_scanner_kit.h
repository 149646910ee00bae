#pragma once

// What the strong-trend and trend-continuation screens share: on the phone the page frame, the
// group label, the staggered entry of a card, the list skeleton, the error card, the "Open"
// button and the outlined accent button; on the desktop the filter pane's class and sector
// sections.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/features/class_scans/models/class_scan.h"

#include "app/core/ui/animated_switch.h"
#include "app/core/ui/builders.h"

namespace veltaro {

// The text with ASCII letters in upper case.
std::string trendUpper(std::string text);
// A group heading: upper case, small bold letters in the tertiary text colour.
Gtk::Widget* trendGroupLabel(const std::string& text);
// The card fades in and rises 6 % of its height into place over 420 ms once shown, after
// index × 45 ms (the index taken up to 8).
Gtk::Widget* staggeredEntry(Gtk::Widget* card, std::size_t index);
// `count` shimmer blocks `height` high, `spacing` apart.
Gtk::Widget* trendListSkeleton(int count, int height, int spacing);
// "Could not load the scanner", the message and "Retry", tinted with the loss colour.
Gtk::Widget* trendErrorCard(const std::string& message, std::function<void()> onRetry);
// "Open <symbol>", full width in the accent green; pushes the stock's page.
Gtk::Widget* openStockButton(const std::string& symbol, const std::string& name);
Gtk::Widget* outlinedAccentButton(const std::string& label, std::function<void()> onTap);
// What each choice of a class switch last showed, kept by its page across rebuilds.
using ChoiceLooks = std::map<std::string, std::shared_ptr<ui::SwitchMemory>>;
// The look of `choice` (selected or not) under the name `name`; when its selection changed
// since the row was last built, the old look cross-fades into the new over `durationMs`
// (ease-out).
Gtk::Widget* choiceLook(Gtk::Widget* look, bool selected, const std::string& choice,
                        ChoiceLooks& looks, int durationMs, const std::string& name);
// The phone page: the app bar over the body, which scrolls and refreshes on a pull.
Gtk::Widget* trendPhoneFrame(Gtk::Widget* bar, Gtk::Widget* body,
                             std::function<void(std::function<void()>)> onRefresh);

// The desktop "Direction" section: one option per class with its word, icon and desk tone, and
// its count when there are counts.
struct TrendClassSection {
  std::vector<std::string> classes;
  std::string active;
  const std::map<std::string, std::int64_t>* counts = nullptr;
  std::function<std::string(const std::string&)> labelOf;
  std::function<std::string(const std::string&)> iconOf;
  std::function<Color(const std::string&)> toneOf;
  std::function<void(const std::string&)> onSelect;
  Gtk::Widget* build() const;
};
// The desktop "Sector" section: "All" and a chip per sector (short names); none without sectors.
Gtk::Widget* trendSectorSection(const class_scan::ScanDiscovery& discovery,
                                const std::optional<std::string>& sector,
                                std::function<void(std::optional<std::string>)> onChange);

namespace strong_trend {

// The scanners' shimmer block: the surface colour, its highlight 18 % toward the tertiary text.
Gtk::Widget* trendShimmer(int height, double radius);

}  // namespace strong_trend

}  // namespace veltaro
