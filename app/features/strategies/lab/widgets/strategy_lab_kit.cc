/*
 * Composes the lab's shared widgets from the ui builders. Most are stateless: they take text and a
 * colour, use the colour at full strength for icon or words and thinned out for the background,
 * and return a new widget tree. The toggle is the exception. It reads its key from the page's
 * shared set when built, and each click updates that set and then changes the label, chevron and
 * content in place, so the page needs no rebuild and a later build starts from the same state.
 */
#include "app/features/strategies/lab/widgets/strategy_lab_kit.h"

#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_size.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/cross_fade.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/features/strategies/lab/utils/strategy_lab_texts.h"
#include "app/features/strategies/lab/widgets/strategies_charts.h"

namespace veltaro {

Gtk::Widget* StrategyLabToggle::build() const {
  // A null set counts as closed. The click handler also stops on null, so such a toggle stays
  // closed. Toggles that share a set need different keys, or opening one makes the other start
  // open at its next build.
  const bool isOpen = open && open->count(key) > 0;
  Gtk::Label* label = ui::text(isOpen ? openLabel : closedLabel,
                               AppTextStyle::text12SemiBold().color(kLabGreen), {.maxLines = 1});
  Gtk::Image* chevron = ui::icon(isOpen ? "chevron-up" : "chevron-down", 16, kLabGreen);
  ui::Children line;
  if (!icon.empty()) line.push_back(ui::icon(icon, 15, kLabGreen));
  line.push_back(label);
  line.push_back(chevron);
  // The child is built here only if the toggle starts open; otherwise an empty gap holds its
  // place, which spares the cost of hidden content.
  auto* fade = ui::crossFade(isOpen && child ? child() : ui::gap(0),
                             {.durationMs = durationMs, .sizeOfIncoming = true});
  // Uses the same duration as the fade, so the height and the content finish changing together.
  auto* size = ui::animatedSize(fade, {.durationMs = durationMs,
                                       .curve = Curve::easeInOut,
                                       .align = ui::AnimatedSizeOptions::Align::top});
  auto* target = ui::tap(ui::padding(ui::row(line, {.spacing = 6}), Insets::symmetric(0, 6)), {},
                         {.name = "lab-toggle-" + key});
  // The handler outlives this call and perhaps the struct, so it works on copies. Copying `flags`
  // shares the set and keeps it alive, while label, chevron and fade are plain pointers into the
  // column returned below and must stay in that tree.
  StrategyLabOpen flags = open;
  const std::string k = key, closedText = closedLabel, openText = openLabel;
  const std::function<Gtk::Widget*()> make = child;
  target->signal_clicked().connect([flags, k, closedText, openText, make, label, chevron, fade] {
    ui::Haptics::selectionClick();
    if (!flags) return;
    // Asks the set, not the `isOpen` of build time, so every click flips the current state: a
    // missing key is inserted and a present one erased.
    const bool nowOpen = flags->count(k) == 0;
    if (nowOpen) {
      flags->insert(k);
    } else {
      flags->erase(k);
    }
    ui::setText(label, nowOpen ? openText : closedText);
    ui::setIcon(chevron, nowOpen ? "chevron-up" : "chevron-down", 16, kLabGreen);
    // Each opening calls `make` again, so the content is fresh, and closing swaps in an empty gap.
    // Without a child the label and chevron still change.
    fade->switchTo(nowOpen && make ? make() : ui::gap(0));
  });
  return ui::column({ui::align(target, ui::Alignment::centerLeft), size});
}

Gtk::Widget* strategyActionPill(const RowAction& a) {
  return ui::pill(
      ui::row({ui::icon(a.icon, 12, a.color),
               ui::text(a.label, AppTextStyle::text11SemiBold().color(a.color), {.maxLines = 1})},
              {.spacing = 4}),
      {.color = a.color.withOpacityFactor(0.12), .padding = Insets::symmetric(8, 3)});
}

Gtk::Widget* strategyChangeBadge(double changePct, const std::string& suffix) {
  // Zero counts as a gain. The suffix is joined without a space, so a caller that wants one must
  // include it.
  const Color c = changePct >= 0 ? AppColors::gain() : AppColors::loss();
  return ui::pill(strategyChangeText(changePct) + suffix, AppTextStyle::text11SemiBold().color(c),
                  {.color = c.withOpacityFactor(0.12), .padding = Insets::symmetric(6, 2)});
}

Gtk::Widget* strategyDeadlineRow(std::int64_t days, const std::string& right) {
  // CountdownBar derives its colour from the same days through the same tone function, so the
  // icon, the words and the bar match.
  const Color c = strategyToneColor(strategyDeadlineTone(days));
  ui::Children top{
      ui::icon("alarm-clock", 14, c), ui::gap(6),
      ui::expanded(ui::text(strategyDeadlineText(days), AppTextStyle::text12SemiBold().color(c),
                            {.maxLines = 1}))};
  // The expanded text before it takes the free width, which pushes this one to the right end. An
  // empty string adds no widget.
  if (!right.empty())
    top.push_back(ui::text(right, AppTextStyle::text11Medium().textTertiary(), {.maxLines = 1}));
  return ui::column({ui::row(top), ui::gap(6), CountdownBar{.days = days}.build()});
}

Gtk::Widget* strategyBigStateCard(const std::string& icon, Color color, const std::string& title,
                                  const std::string& body) {
  // A radius of 30 on a box of 60 makes it a full circle.
  Gtk::Widget* circle =
      ui::box(ui::sized(ui::center(ui::icon(icon, 28, color)), 60, 60),
              BoxStyle{.color = color.withOpacityFactor(0.12), .radius = Corners(30)});
  return ui::card(ui::column({ui::center(circle), ui::gap(12),
                              ui::text(title, AppTextStyle::text16SemiBold().textPrimary(),
                                       {.align = ui::TextAlign::center}),
                              ui::gap(6),
                              ui::text(body, AppTextStyle::text13Regular().textSecondary(),
                                       {.align = ui::TextAlign::center})}),
                  {.radius = 14,
                   .color = AppColors::card(),
                   .padding = Insets::all(24),
                   .border = Border{1, AppColors::border()}});
}

// The position comes from a fixed gap, not from vertical centring, so the caller picks `top` to
// suit its page.
Gtk::Widget* strategyLoadingState(const std::string& text, int top) {
  return ui::column({ui::gap(top), ui::center(ui::spinner(28, kLabGreen)), ui::gap(14),
                     ui::text(text, AppTextStyle::text13Medium().textSecondary(),
                              {.align = ui::TextAlign::center})});
}

Gtk::Widget* strategyErrorState(const std::string& title, const std::string& error,
                                std::function<void()> onRetry, int top) {
  Gtk::Widget* button = ui::tap(
      ui::box(ui::row({ui::icon("refresh-cw", 16, Color::hex(0xFFFFFF)),
                       ui::text("Try again",
                                AppTextStyle::text14SemiBold().color(Color::hex(0xFFFFFF)))},
                      {.spacing = 8}),
              BoxStyle{
                  .color = kLabGreen, .radius = Corners(10), .padding = Insets::symmetric(20, 10)}),
      [onRetry] {
        ui::Haptics::lightImpact();
        // Calling an empty std::function would throw std::bad_function_call, so without a callback
        // the tap gives just the haptic.
        if (onRetry) onRetry();
      },
      {.name = "lab-try-again"});
  // The error text is limited to three lines, so that a long message cannot push the button far
  // down.
  return ui::padding(
      ui::column({ui::gap(top), ui::center(ui::icon("circle-alert", 40, AppColors::loss())),
                  ui::gap(12),
                  ui::text(title, AppTextStyle::text16SemiBold().textPrimary(),
                           {.align = ui::TextAlign::center}),
                  ui::gap(6),
                  ui::text(error, AppTextStyle::text13Regular().textSecondary(),
                           {.maxLines = 3, .align = ui::TextAlign::center}),
                  ui::gap(16), ui::center(button)}),
      Insets::symmetric(24, 0));
}

// Unlike strategyErrorState, it sets no line limit and has no retry button, so it suits a message
// within a page that still shows other content.
Gtk::Widget* strategyInlineError(const std::string& error) {
  const Color loss = AppColors::loss();
  return ui::box(ui::row({ui::icon("circle-alert", 16, loss), ui::gap(8),
                          ui::expanded(ui::text(error, AppTextStyle::text12Medium().color(loss)))}),
                 BoxStyle{.color = loss.withOpacityFactor(0.08),
                          .radius = Corners(10),
                          .padding = Insets::symmetric(12, 10)});
}

Gtk::Widget* strategySectionHeader(const std::string& icon, Color color, const std::string& title,
                                   const std::string& line) {
  return ui::row(
      {ui::box(ui::sized(ui::center(ui::icon(icon, 16, color)), 32, 32),
               BoxStyle{.color = color.withOpacityFactor(0.12), .radius = Corners(8)}),
       ui::gap(10),
       ui::expanded(ui::column({ui::text(title, AppTextStyle::text15SemiBold().textPrimary()),
                                ui::text(line, AppTextStyle::text12Regular().textSecondary())}))});
}

// The label expands and so moves the value to the right end; the gap of 12 keeps the two apart
// when both are long.
Gtk::Widget* strategyDetailRow(const std::string& label, const std::string& value) {
  return ui::padding(
      ui::row({ui::expanded(ui::text(label, AppTextStyle::text12Regular().textSecondary())),
               ui::gap(12),
               ui::text(value, AppTextStyle::text12SemiBold().textPrimary(),
                        {.align = ui::TextAlign::end})}),
      Insets::symmetric(0, 4));
}

// Aligning to the start keeps the icon beside the first line when the text wraps.
Gtk::Widget* strategyInfoBox(const std::string& icon, Color color, const std::string& text) {
  return ui::box(
      ui::row({ui::icon(icon, 16, color), ui::gap(10),
               ui::expanded(ui::text(text, AppTextStyle::text12Regular().textSecondary()))},
              {.cross = ui::CrossAxis::start}),
      BoxStyle{.color = color.withOpacityFactor(0.08),
               .radius = Corners(10),
               .padding = Insets::all(12),
               .border = Border{1, color.withOpacityFactor(0.25)}});
}

// The wording comes from kStrategyDisclaimer, so every place that shows this widget has the same
// text.
Gtk::Widget* strategyDisclaimer() {
  return ui::padding(ui::text(kStrategyDisclaimer, AppTextStyle::text11Regular().textTertiary(),
                              {.align = ui::TextAlign::center}),
                     Insets::symmetric(8, 12));
}

}  // namespace veltaro
