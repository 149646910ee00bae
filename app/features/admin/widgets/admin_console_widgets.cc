/*
 * Builds the console's shared widgets from plain arguments. The builders keep no state, so a new
 * look, such as a switch turned on or a chip selected, takes a new call with new arguments. The
 * exception in kind is consoleOnNearEnd, which makes no widget but connects handlers to the
 * scroller it is given; together with consoleListEnd it serves lists that load page by page.
 */
#include "app/features/admin/widgets/admin_console_widgets.h"

#include <gtkmm/scrolledwindow.h>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/app_button.h"

namespace veltaro {

// The sizes depend on each other: a 24 high track less 3 of padding on both sides leaves 18, the
// knob's height, and of the 38 left in width the knob can travel 20. Radii 9 and 12 are half the
// heights, which makes the knob a circle and the track's ends round. It only draws a state; a tap
// has to be handled by the caller.
Gtk::Widget* consoleSwitchTrack(bool on) {
  auto* knob =
      ui::sized(ui::box(ui::gap(1), BoxStyle{.color = Color::hex(0xFFFFFF), .radius = 9}), 18, 18);
  auto* track =
      ui::box(ui::align(knob, on ? ui::Alignment::centerRight : ui::Alignment::centerLeft),
              BoxStyle{.color = on ? kConsoleGreen : AppColors::border(),
                       .radius = 12,
                       .padding = Insets::all(3)});
  return ui::sized(track, 44, 24);
}

// While retrying, the spinner takes the button's place and `onRetry` is dropped, so this view
// cannot start a second retry during the first.
Gtk::Widget* consoleErrorView(const std::string& message, bool retrying,
                              std::function<void()> onRetry) {
  ui::Children parts = {ui::icon("circle-alert", 48, AppColors::loss()),
                        ui::text(message, AppTextStyle::text14Regular().textPrimary(),
                                 {.align = ui::TextAlign::center})};
  if (retrying) {
    parts.push_back(ui::spinner(24, kConsoleGreen));
  } else {
    parts.push_back(
        customButton({.label = "Retry", .onPressed = std::move(onRetry), .name = "Retry"}));
  }
  return ui::center(ui::padding(ui::column(parts, {.spacing = 12, .cross = ui::CrossAxis::center}),
                                Insets::all(24)));
}

// Label and background share one colour, and `tint` is the factor on the background's opacity
// alone, so the text keeps its full strength.
Gtk::Widget* consoleChip(const std::string& label, Color color, double tint) {
  return ui::box(
      ui::text(label, AppTextStyle::text10Medium().semiBold().color(color)),
      BoxStyle{
          .color = color.withOpacityFactor(tint), .radius = 6, .padding = Insets::symmetric(8, 3)});
}

Gtk::Widget* consoleFigureCard(const std::string& icon, Color iconColor, const std::string& value,
                               const std::string& label) {
  return ui::card(ui::column({ui::icon(icon, 22, iconColor),
                              ui::text(value, AppTextStyle::text18Bold().textPrimary()),
                              ui::text(label, AppTextStyle::text12Regular().textSecondary())},
                             {.spacing = 4, .cross = ui::CrossAxis::center}),
                  {.radius = 12,
                   .color = AppColors::card(),
                   .padding = Insets::all(12),
                   .border = Border{1, AppColors::border()}});
}

// The border is 1 wide in both states, green on green when selected, so selecting a chip does not
// change its outline's size. The check mark needs both `selected` and `checkMark`, and the widget
// name comes from the label, so labels within a row should differ.
Gtk::Widget* consoleFilterChip(const std::string& label, bool selected, std::function<void()> onTap,
                               bool checkMark) {
  ui::Children inner;
  if (selected && checkMark) inner.push_back(ui::icon("check", 14, Color::hex(0xFFFFFF)));
  inner.push_back(ui::text(label, selected ? AppTextStyle::text13SemiBold().white()
                                           : AppTextStyle::text13Regular().textPrimary()));
  return ui::tap(
      ui::box(ui::row(inner, {.spacing = 4}),
              BoxStyle{.color = selected ? kConsoleGreen : AppColors::card(),
                       .radius = 18,
                       .padding = Insets::symmetric(14, 7),
                       .border = Border{1, selected ? kConsoleGreen : AppColors::border()}}),
      std::move(onTap), {.name = "filter-" + label});
}

Gtk::Widget* consoleEmptyView(const std::string& icon, const std::string& title,
                              const std::string& hint) {
  ui::Children parts = {ui::icon(icon, 56, AppColors::textTertiary()),
                        ui::text(title, AppTextStyle::text16SemiBold().textSecondary())};
  // An empty hint adds no child, which also avoids the column's spacing for a blank line.
  if (!hint.empty()) {
    parts.push_back(ui::text(hint, AppTextStyle::text13Regular().color(AppColors::textTertiary())));
  }
  return ui::padding(ui::column(parts, {.spacing = 8, .cross = ui::CrossAxis::center}),
                     Insets::all(40));
}

Gtk::Widget* consoleListEnd(const std::optional<std::string>& error, bool hasMore,
                            std::function<void()> retry) {
  // The error is looked at before `hasMore`: after a failed page more may well remain, and a
  // spinner would then suggest a load that is not running.
  if (error) {
    return ui::center(
        ui::column({ui::text(*error, AppTextStyle::text13Regular().color(AppColors::loss()),
                             {.align = ui::TextAlign::center}),
                    ui::tap(ui::text("Retry", AppTextStyle::text14SemiBold().color(kConsoleGreen)),
                            std::move(retry), {.name = "Retry"})},
                   {.spacing = 6, .cross = ui::CrossAxis::center}));
  }
  // The caller must expect null here and add nothing to its list.
  if (!hasMore) return nullptr;
  return ui::padding(ui::center(ui::spinner(22, kConsoleGreen)), Insets::all(12));
}

// With content 2000 high, a viewport of 600 and a margin of 200, the callback runs from position
// 1200 on. It runs again on each further signal inside that zone, so `nearEnd` has to cope with
// repeated calls while a page is loading. If the widget is not a ScrolledWindow, nothing is
// connected and null comes back.
Gtk::ScrolledWindow* consoleOnNearEnd(Gtk::Widget* scroll, double margin,
                                      std::function<void(bool scrolled)> nearEnd) {
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(scroll);
  if (scroller == nullptr) return nullptr;
  auto check = [scroller, margin, nearEnd](bool scrolled) {
    auto adj = scroller->get_vadjustment();
    // Before layout the adjustment's figures are all 0, and the test below would read 0 >= -margin
    // and report the end at once.
    if (adj->get_page_size() <= 0) return;  // not laid out yet
    if (adj->get_value() >= adj->get_upper() - adj->get_page_size() - margin) nearEnd(scrolled);
  };
  auto adj = scroller->get_vadjustment();
  adj->signal_value_changed().connect([check] { check(true); });
  // GTK sends this signal when the bounds or the page size change, as on first layout, added rows
  // or a resized window. That lets a list shorter than its window keep asking until it is filled.
  adj->signal_changed().connect([check] { check(false); });
  return scroller;
}

}  // namespace veltaro
