/*
 * Builds the live controls of a scanner page: the rails that choose between live and settled data,
 * the result header, the projected-volume banner and the crossing chips. Each `build` reads its
 * object's fields once and returns a widget tree, so a changed field shows only after another
 * build. Taps travel back through callbacks copied into the widgets' handlers, which therefore
 * don't depend on the building object staying alive. Both rails mark their Live pill with one
 * shared key and translate it back before calling the page.
 */
#include "app/features/scanner_views/widgets/live_scanner_bar.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/scanner_kit_text.h"
#include "app/core/widgets/live_pulse_dot.h"
#include "app/features/scanner_views/widgets/selection_controls.h"

namespace veltaro {

namespace {

// The rails recognise the Live pill by this text alone, so no timeframe may carry the same name.
constexpr const char* kLiveKey = "__live__";

// An unknown market status counts as closed. Only the Live pill of an open market takes the gain
// colour; the other pills, and Live otherwise, are brand green. The status is captured by value,
// so a market that opens later needs a new build.
std::function<Color(const std::string&)> liveAccent(std::optional<bool> marketOpen) {
  return [open = marketOpen.value_or(false)](const std::string& item) {
    return item == kLiveKey && open ? AppColors::gain() : kBrandGreen;
  };
}

}  // namespace

Gtk::Widget* LiveModeRail::build() const {
  const std::string settled = settledLabel;
  return AppPillRail{.items = {kLiveKey, "settled"},
                     .selected = live ? kLiveKey : "settled",
                     .labelOf =
                         [settled](const std::string& item) {
                           return item == kLiveKey ? std::string("Live") : settled;
                         },
                     .onSelected =
                         [fn = onChanged](const std::string& item) {
                           // The page never sees the item keys: it gets true for Live and false
                           // for settled.
                           if (fn) fn(item == kLiveKey);
                         },
                     .accentOf = liveAccent(marketOpen),
                     .fullWidth = true}
      .build();
}

Gtk::Widget* LiveTimeframeRail::build() const {
  std::vector<std::string> items{kLiveKey};
  items.insert(items.end(), timeframes.begin(), timeframes.end());
  const std::string wanted = live ? kLiveKey : timeframe;
  // The rail must have a selected item that exists. With timeframes "daily" and "1W", a stored
  // "4h" is not found and Live is highlighted instead; this changes only the display and calls
  // neither callback.
  const bool known = std::find(items.begin(), items.end(), wanted) != items.end();
  return AppPillRail{.items = items,
                     .selected = known ? wanted : kLiveKey,
                     .labelOf =
                         [name = labelOf](const std::string& item) {
                           // Answered before the page's `labelOf` is asked, so that function never
                           // receives the Live key.
                           if (item == kLiveKey) return std::string("Live");
                           // Unless the page names it, a timeframe reads as the discovery names
                           // it ("daily", "1W").
                           return name ? name(item) : item;
                         },
                     .onSelected =
                         [live = onLive, pick = onTimeframe](const std::string& item) {
                           // Inside this handler `live` is the captured `onLive` callback, not the
                           // bool field of the same name. Either callback may be empty, and the
                           // tap then does nothing here.
                           if (item == kLiveKey) {
                             if (live) live();
                           } else if (pick) {
                             pick(item);
                           }
                         },
                     .accentOf = liveAccent(marketOpen),
                     .fullWidth = true}
      .build();
}

Gtk::Widget* LiveResultHeader::build() const {
  ui::Children parts{
      ui::text(std::to_string(count), AppTextStyle().size(22).weight(700).textPrimary()),
      ui::gap(7),
      ui::expanded(
          ui::text(liveResultNoun(count, noun), AppTextStyle().text13().medium().textSecondary()))};
  // A running scan takes the place of the freshness label, so the two never show together. When
  // there is no label to show either, the header ends after the count and its noun.
  if (scanning) {
    parts.push_back(ui::spinner(12, kBrandGreen, 2.0));
    parts.push_back(ui::gap(7));
    parts.push_back(ui::text("Updating", AppTextStyle().text11().medium().color(kBrandGreen)));
  } else if (const auto label = liveFreshnessLabel(settledDate, asOf, live, marketOpen)) {
    if (live && marketOpen) {
      parts.push_back(livePulseDot(6));
      parts.push_back(ui::gap(5));
    }
    parts.push_back(
        ui::text(*label, AppTextStyle().text11().regular().color(AppColors::textTertiary())));
  }
  return ui::row(parts);
}

Gtk::Widget* VolumePaceBanner::build() const {
  // Only the bar is limited to 0..1: a pace of 1.3 fills it completely, while the percentage in
  // the text is worked out from the unclamped pace.
  const double fill = std::clamp(pace, 0.0, 1.0);
  auto* bar = ui::paint(
      [fill](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // Traces a left and a right half circle joined by straight edges. The right centre never
        // moves left of the left one, so at height 3 a width of 1 still gives a full dot 3 wide
        // instead of a path folded over itself.
        auto pillPath = [&](double width) {
          const double r = h / 2;
          cr->begin_new_sub_path();
          cr->arc(r, r, r, M_PI / 2, 3 * M_PI / 2);
          cr->arc(std::max(r, width - r), r, r, -M_PI / 2, M_PI / 2);
          cr->close_path();
        };
        // The faint track spans the whole width and has to be painted first, as the solid part
        // goes over it.
        pillPath(w);
        cr->set_source_rgba(kAmberTone.red() / 255.0, kAmberTone.green() / 255.0,
                            kAmberTone.blue() / 255.0, 0.18);
        cr->fill();
        // Skipped at 0 because even a zero width would trace a round dot and suggest some
        // progress.
        if (fill > 0) {
          pillPath(w * fill);
          cr->set_source_rgb(kAmberTone.red() / 255.0, kAmberTone.green() / 255.0,
                             kAmberTone.blue() / 255.0);
          cr->fill();
        }
      },
      {.height = 3});
  auto* body = ui::column(
      {ui::text("Volume is a projection", AppTextStyle().text12().semiBold().textPrimary()),
       ui::gap(3),
       ui::text(std::to_string(volumePacePercent(pace)) +
                    "% of a typical day traded so far. Figures estimate the full day and settle "
                    "at 3:00 PM.",
                AppTextStyle().text11().regular().textSecondary().height(1.35)),
       ui::gap(8), bar});
  return ui::box(
      ui::row({ui::align(ui::icon("trending-up", 15, kAmberTone), ui::Alignment::topLeft),
               ui::gap(9), ui::expanded(body)},
              {.cross = ui::CrossAxis::start}),
      BoxStyle{.color = kAmberTone.withOpacityFactor(0.08),
               .radius = Corners(scaled(12)),
               .padding = Insets::all(scaled(12)),
               .border = Border{1, kAmberTone.withOpacityFactor(0.22)}});
}

}  // namespace veltaro

namespace veltaro {

Gtk::Widget* LiveCrossingChip::build() const {
  const Color tone = up ? AppColors::gain() : AppColors::loss();
  ui::Children parts{
      ui::icon(up ? "trending-up" : "trending-down", scaledPx(13), tone), ui::gap(scaledPx(5)),
      ui::text(label, AppTextStyle().text12().semiBold().textPrimary(), {.maxLines = 1})};
  if (count) {
    parts.push_back(ui::gap(scaledPx(6)));
    parts.push_back(
        ui::box(ui::text(std::to_string(*count), AppTextStyle().text10().bold().color(tone)),
                BoxStyle{.color = tone.withOpacityFactor(0.16),
                         .radius = Corners(scaled(8)),
                         .padding = Insets::symmetric(scaled(6), scaled(1))}));
  }
  // Only a known count of zero disables the chip. An absent count leaves it tappable, and so does
  // being selected: a selected chip whose count drops to 0 can still be tapped.
  const bool dim = count && *count == 0 && !selected;
  Gtk::Widget* content = ui::row(std::move(parts));
  // Fades the icon, label and count but not the chip's own fill and border, which are applied
  // outside this box. `disabledOpacity` is 1.0 below so that the disabled state adds no second
  // fade.
  if (dim) content = ui::box(content, BoxStyle{.opacity = 0.45});
  BoxStyle look{.color = selected ? tone.withOpacityFactor(0.14) : AppColors::card(),
                .radius = Corners(scaled(14)),
                .padding = Insets::symmetric(scaled(10), scaled(6)),
                .border = selected ? Border{1.4, tone.withOpacityFactor(0.70)}
                                   : Border{1, AppColors::border()}};
  return ui::tap(content,
                 [fn = onTap] {
                   ui::Haptics::selectionClick();
                   if (fn) fn();
                 },
                 {.style = InteractiveStyle{.box = look, .disabledOpacity = 1.0},
                  .enabled = !dim,
                  .name = "crossing:" + label});
}

Gtk::Widget* LiveCrossingRow::build() const {
  // Without chips the title is dropped too, but the caller still gets a widget it can place.
  if (chips.empty()) return ui::gap(0);
  ui::Children heading{
      ui::icon("calendar-clock", scaledPx(13), AppColors::textSecondary()), ui::gap(scaledPx(6)),
      ui::expanded(ui::text(title, AppTextStyle().text13().semiBold().textPrimary()))};
  // Clear is offered only while something is selected; tapping it just reports to the page, which
  // has to rebuild the row with the new state.
  if (hasSelection) {
    heading.push_back(
        ui::tap(ui::text("Clear", AppTextStyle().text11().semiBold().color(kBrandGreen)),
                [fn = onClear] {
                  ui::Haptics::selectionClick();
                  if (fn) fn();
                },
                {.name = "crossing-clear"}));
  }
  ui::Children line;
  // The chips arrive as finished widgets and are placed directly into this row. A GTK widget has
  // one parent, so another build needs freshly built chips.
  for (Gtk::Widget* chip : chips) line.push_back(chip);
  const Insets sides = Insets::symmetric(scaled(16), 0);
  // The side padding sits inside the scroller: the first chip starts in line with the heading, yet
  // the chips can slide all the way to the row's outer edges.
  return ui::column(
      {ui::padding(ui::row(std::move(heading)), sides), ui::gap(scaledPx(8)),
       ui::scroll(ui::padding(ui::row(std::move(line), {.spacing = scaledPx(8)}), sides),
                  {.vertical = false, .horizontal = true})});
}

}  // namespace veltaro
