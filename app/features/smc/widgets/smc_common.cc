/*
 * Builds the small widgets shared by the screens: segmented switch, block label, status cards and
 * stat strip, with colours taken from the theme through `smcToneColor`. The builder structs are
 * plain values read once in `build`, so handlers and paint functions take copies of what they need
 * later. In the segment bar, a shared position links the tween that moves the thumb with the
 * drawing that shows it.
 */
#include "app/features/smc/widgets/smc_common.h"

#include <algorithm>

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/overlay.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/paint_helpers.h"

namespace veltaro {

Color smcToneColor(SmcTone tone) {
  switch (tone) {
    case SmcTone::gain:
      return AppColors::gain();
    case SmcTone::loss:
      return AppColors::loss();
    case SmcTone::brand:
      return kSmcGreen;
    case SmcTone::neutral:
      return AppColors::textSecondary();
    case SmcTone::muted:
      return AppColors::textTertiary();
  }
  // Reached only by a value outside the listed tones.
  return AppColors::textPrimary();
}

// The first match wins when a label appears twice. An empty list also gives 0, so the result is
// not by itself a valid index.
std::size_t smcSegmentIndex(const std::vector<std::string>& segments, const std::string& selected) {
  const auto it = std::find(segments.begin(), segments.end(), selected);
  return it == segments.end() ? 0 : static_cast<std::size_t>(it - segments.begin());
}

std::shared_ptr<ui::CarriedTween> smcSegmentThumb() {
  return std::make_shared<ui::CarriedTween>(220, Curve::easeOutCubic);
}

Gtk::Widget* SmcSegmentBar::build() const {
  const std::size_t index = smcSegmentIndex(segments, selected);
  // At least one, because the thumb's width is the bar's width divided by this count.
  const std::size_t count = std::max<std::size_t>(1, segments.size());
  // The thumb's place, in segments: carried over from the bar shown before when given.
  auto at = std::make_shared<double>(static_cast<double>(index));
  // The tween is aimed at the new index first and read right after, so the first draw shows the
  // thumb where the tween stands and not at its target.
  if (thumb) {
    thumb->aim(static_cast<double>(index));
    *at = thumb->value();
  }
  const Color fill = AppColors::surface();
  // The bar is 42 design units high with 4 inside its 1 px border; the thumb's corners are 10.
  const int pad = scaledPx(4), inner = scaledPx(42) - 2 * pad - 2;
  // At scale 1, `inner` is 42 - 2 * 4 - 2 = 32. The track and the cells both use it, which keeps
  // the labels level with the thumb.
  const double corner = scaled(10);
  Gtk::DrawingArea* track = ui::paint(
      [at, count, fill, corner](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const double width = w / static_cast<double>(count);
        // The position may lie between two segments while sliding: 1.5 in a bar of three segments,
        // 300 px wide, puts the thumb at x = 150.
        const double x = *at * width;
        // A faint shadow (black at 5 %, one pixel down, soft over 6 px), then the thumb.
        for (int spread = 3; spread >= 1; --spread) {
          // Three rectangles, each a third of the shadow's strength, lie on top of each other: the
          // outermost pixel gets one layer, the next two, the innermost three, which makes the
          // soft edge. With a spread of 3 the shape runs from -2 to h + 4, so its middle is one
          // pixel below the thumb's.
          paint::roundedRect(cr, x - spread, 1 - spread, width + 2 * spread, h + 2 * spread,
                             corner + spread);
          paint::setArgb(cr, 0x0D000000, 1.0 / 3);
          cr->fill();
        }
        paint::roundedRect(cr, x, 0, width, h, corner);
        paint::setColor(cr, fill);
        cr->fill();
      },
      {.height = inner});
  track->set_name("smc-segment-thumb");
  // Each step writes the position the paint function reads, then asks for a redraw. Without a
  // tween the position stays at the selected index.
  if (thumb) {
    thumb->drive(*track, [at, track](double v) {
      *at = v;
      track->queue_draw();
    });
  }
  ui::Children cells;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    // Compared by index and not by label, so an unknown selection lights the first segment, the
    // one the thumb stands on, and of two equal labels only one is lit.
    const bool on = i == index;
    const std::string label = segments[i];
    Gtk::Widget* face =
        ui::box(ui::center(ui::text(
                    label, AppTextStyle::text13SemiBold().color(on ? AppColors::textPrimary()
                                                                   : AppColors::textSecondary()))),
                BoxStyle{.minHeight = static_cast<double>(inner)});
    // Copied, because the tap comes after `build` has returned, when the bar struct may be gone.
    auto fn = onChanged;
    cells.push_back(ui::expanded(ui::tap(face,
                                         [fn, label] {
                                           ui::Haptics::selectionClick();
                                           if (fn) fn(label);
                                         },
                                         {.name = "smc-segment-" + label})));
  }
  // The labels over the thumb, which slides under them.
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  layers->add(*track);
  layers->add_overlay(*ui::row(cells));
  layers->show();
  return ui::box(layers, BoxStyle{.color = AppColors::card(),
                                  .radius = Corners(scaled(12)),
                                  .padding = Insets::all(pad),
                                  .border = Border{1, AppColors::border()}});
}

Gtk::Widget* SmcBlockLabel::build() const {
  return ui::text(
      text, AppTextStyle::text12SemiBold().color(AppColors::textTertiary()).letterSpacing(1.2));
}

Gtk::Widget* SmcLoadingCard::build() const {
  return SmcPanel{
      .child = ui::padding(
          ui::row({ui::spinner(18, kSmcGreen), ui::text(message, AppTextStyle::text13Medium().color(
                                                                     AppColors::textSecondary()))},
                  {.spacing = 12, .main = ui::MainAxis::center}),
          Insets::symmetric(8, 18))}
      .build();
}

Gtk::Widget* SmcErrorCard::build() const {
  // The tap handler keeps its own copy, as the card struct is usually a temporary. With no
  // callback set, the button shows but a tap does nothing.
  auto retry = onRetry;
  return SmcPanel{
      .child = ui::column(
          {ui::text(title, AppTextStyle::text14SemiBold().color(AppColors::textPrimary())),
           ui::text(message, AppTextStyle::text12Regular().color(AppColors::textSecondary())),
           ui::align(ui::tap(ui::row({ui::icon("rotate-ccw", 16, kSmcGreen),
                                      ui::text("Try again",
                                               AppTextStyle::text13SemiBold().color(kSmcGreen))},
                                     {.spacing = 6}),
                             [retry] {
                               if (retry) retry();
                             },
                             {.name = "smc-try-again"}),
                     ui::Alignment::centerLeft)},
          {.spacing = 8})}
      .build();
}

Gtk::Widget* SmcEmptyCard::build() const {
  return SmcPanel{
      .child = ui::padding(
          ui::column(
              {ui::center(ui::icon("search-x", 28, AppColors::textTertiary())),
               ui::text(message, AppTextStyle::text13Medium().color(AppColors::textSecondary()),
                        {.align = ui::TextAlign::center})},
              {.spacing = 10}),
          Insets::symmetric(8, 20))}
      .build();
}

Gtk::Widget* smcStatStrip(const std::vector<SmcStat>& stats) {
  // No figures take up no height, and the caller still gets a widget to place.
  if (stats.empty()) return ui::gap(0);
  // Equal shares: each cell after the first carries the hairline before it.
  auto* strip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  // The hairline has to sit inside a cell: as a child of its own it would get a full share of the
  // width. Three figures thus make three children, not five.
  strip->set_homogeneous(true);
  for (std::size_t i = 0; i < stats.size(); ++i) {
    const SmcStat& s = stats[i];
    ui::Children cell;
    if (i > 0) {
      cell.push_back(ui::sized(ui::divider({.color = AppColors::border(), .vertical = true}), 1,
                               scaledPx(28)));
    }
    // The padding is inside the expanded part, so the hairline stays at the cell's edge. A figure
    // without a tone passes no colour on.
    cell.push_back(ui::expanded(ui::padding(
        SmcMiniStat{.label = s.label,
                    .value = s.value,
                    .color = s.tone ? std::optional(smcToneColor(*s.tone)) : std::nullopt}
            .build(),
        Insets::symmetric(scaled(8), 0))));
    strip->pack_start(*ui::row(cell), true, true);
  }
  strip->show();
  return strip;
}

}  // namespace veltaro
