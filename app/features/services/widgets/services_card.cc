/*
 * Builds a tool card as a small GTK widget tree and paints its two decorations, the LIVE ribbon
 * and the dashed outline, with Cairo. A plain card is a column on a surface, wrapped in a tap
 * target when it has a callback. A live-capable card adds an outer box, and one shared flag links
 * its two halves: a consumer child writes the flag from the market status, and the box's draw
 * handler reads it to decide on the ribbon. The painters save and restore the Cairo state, so
 * their colours, dashes and transforms do not leak into later drawing.
 */
#include "app/features/services/widgets/services_card.h"

#include <gtkmm/box.h>
#include <pangomm/layout.h>

#include <cmath>
#include <memory>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/core/widgets/widget_helpers.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/market/notifiers/market_summary_providers.h"

namespace veltaro {

namespace {

// False until the stream has delivered a summary, so a card shows no ribbon while the status is
// unknown. The status is watched through the context passed in, which is the consumer's own one
// below.
bool liveNow(const ui::BuildContext& ctx) {
  ui::BuildContext c = ctx;
  const auto& summary = c.watch(marketSummaryStreamProvider);
  return summary && marketStatusReadsOpen(summary->marketStatus);
}

}  // namespace

void paintLiveRibbon(const Cairo::RefPtr<Cairo::Context>& cr, double s, double fontSize) {
  cr->save();
  // The band lies between two parallel diagonals that cut both edges at 0.46 and 0.98 of the side.
  // For a side of 100 it runs from 46 to 98 along the top and along the left edge.
  cr->move_to(0.46 * s, 0);
  cr->line_to(0.98 * s, 0);
  cr->line_to(0, 0.98 * s);
  cr->line_to(0, 0.46 * s);
  cr->close_path();
  auto gradient = Cairo::LinearGradient::create(0, 0, s, 0);
  gradient->add_color_stop_rgb(0, 0x00 / 255.0, 0xC8 / 255.0, 0x53 / 255.0);
  gradient->add_color_stop_rgb(1, 0x00 / 255.0, 0xE6 / 255.0, 0x76 / 255.0);
  cr->set_source(gradient);
  cr->fill();

  auto layout = Pango::Layout::create(cr);
  Pango::FontDescription font("Inter");
  font.set_weight(Pango::WEIGHT_ULTRABOLD);
  // The absolute size is in device units rather than points, so the text keeps its proportion to
  // the band whatever the font resolution is.
  font.set_absolute_size(fontSize * PANGO_SCALE);
  layout->set_font_description(font);
  Pango::AttrList attrs;
  // Pango takes spacing in its own units: 0.5 * 1024 gives 512, half a pixel between letters.
  auto spacing = Pango::Attribute::create_attr_letter_spacing(
      static_cast<int>(std::lround(0.5 * PANGO_SCALE)));
  attrs.insert(spacing);
  layout->set_attributes(attrs);
  layout->set_text("LIVE");
  int tw = 0, th = 0;
  layout->get_pixel_size(tw, th);
  // The origin moves to the middle of the band: the mean of 0.46 and 0.98 is 0.72, and the point
  // halfway along that diagonal is 0.36 on both axes. The turn of -45 degrees then makes the word
  // climb to the right, along the band.
  cr->translate(0.36 * s, 0.36 * s);
  cr->rotate(-0.785398);
  // Starts half the text size before the origin, so the word is centred on it: a 20 x 8 layout
  // starts at (-10, -4).
  cr->move_to(-tw / 2.0, -th / 2.0);
  cr->set_source_rgb(1, 1, 1);
  paint::showLayout(cr, layout);
  cr->restore();
}

void paintDashedOutline(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h, double radius,
                        Color color, double dash, double gap, double strokeWidth) {
  cr->save();
  // Inset by half the stroke so the whole line stays inside the area.
  const double inset = strokeWidth / 2;
  // With a stroke of 1.5, an area of 100 x 60 gets a path of 98.5 x 58.5 that starts at 0.75.
  paint::roundedRect(cr, inset, inset, w - strokeWidth, h - strokeWidth, radius);
  cr->set_line_width(strokeWidth);
  cr->set_dash(std::vector<double>{dash, gap}, 0);
  paint::setColor(cr, color);
  cr->stroke();
  cr->restore();
}

Gtk::Widget* dashedFrame(Gtk::Widget* content, double radius, Color color) {
  auto* frame = Gtk::make_managed<Gtk::Box>();
  frame->pack_start(*content, true, true);
  // Connected before the default handler, which draws the content. Returning true here would stop
  // the emission and leave the content undrawn.
  frame->signal_draw().connect(
      [frame, radius, color](const Cairo::RefPtr<Cairo::Context>& cr) {
        paintDashedOutline(cr, frame->get_allocated_width(), frame->get_allocated_height(), radius,
                           color);
        return false;  // the content is drawn over it
      },
      false);
  frame->show();
  return frame;
}

// Assembles the card from the inside out: column, surface, optional tap target, optional ribbon
// box. Each layer takes the previous widget as its child, so the order of the steps is the nesting
// order.
Gtk::Widget* ServicesCardWidget::build(const ui::BuildContext& ctx) const {
  const bool dark = AppColors::isDark();
  const Shadow shadow = dark ? Shadow{Color{0x000000, 0.15}, 0, scaled(2), scaled(8), 0}
                             : Shadow{Color{0x000000, 0.06}, 0, scaled(1), scaled(4), 0};
  ui::Children content;
  if (svgIcon != nullptr) content.push_back(ui::center(svgIcon));
  if (icon != nullptr) content.push_back(ui::center(icon));
  content.push_back(ui::gap(static_cast<int>(scaled(6))));
  auto* label = ui::text(title, AppTextStyle::text11Regular().poppins().textPrimary(),
                         {.maxLines = 2, .align = ui::TextAlign::center});
  // The title wraps within the cell instead of widening it.
  label->set_max_width_chars(1);
  content.push_back(label);
  auto* body = ui::column(content, {.main = ui::MainAxis::center});
  auto* surface = ui::box(body, BoxStyle{.color = AppColors::card(),
                                         .radius = Corners(scaled(10)),
                                         .padding = Insets::all(scaled(6)),
                                         .shadows = {shadow}});
  Gtk::Widget* target = surface;
  // A card without callbacks stays a bare surface and `name` is not used. With only a long press,
  // an empty tap action stands in so that the target still exists.
  if (onTap || onLongPress) {
    target = ui::tap(surface, onTap ? onTap : [] {},
                     {.style = InteractiveStyle{.box = BoxStyle{.radius = Corners(scaled(10))},
                                                .hoverOverlay = Color{0x009E72, 0.06},
                                                .pressedOverlay = Color{0x009E72, 0.12}},
                      .tooltip = {},
                      .name = name.empty() ? "service:" + title : name});
  }
  if (onLongPress) onSecondaryAction(target, onLongPress);
  if (!liveCapable) return target;

  // The ribbon is painted by the card itself, after what it holds, so whatever transforms the
  // card's drawing (a tile's lift) transforms the ribbon with it; it has no window of its own.
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  card->pack_start(*target, true, true);
  // Owned by both lambdas below, so the flag lives as long as either handler does.
  auto live = std::make_shared<bool>(false);
  // Follows the market status; while it reads open the card paints the ribbon, and a marker
  // named "live-ribbon" (no size of its own) says so.
  auto* status = ui::consumer(ctx, [card, live](ui::BuildContext& c) -> Gtk::Widget* {
    const bool now = liveNow(c);
    // Redraws the card only when the status flips, not on every summary that arrives.
    if (now != *live) {
      *live = now;
      card->queue_draw();
    }
    Gtk::Widget* marker = ui::gap(0);
    if (now) marker->set_name("live-ribbon");
    return marker;
  });
  card->pack_start(*status, false, false);
  const double side = scaled(46);
  const double fontSize = scaled(7);
  // Connected after the default handler, so the ribbon lands on top of the card's content instead
  // of under it.
  card->signal_draw().connect(
      [live, side, fontSize](const Cairo::RefPtr<Cairo::Context>& cr) {
        if (*live) paintLiveRibbon(cr, side, fontSize);
        return false;
      },
      true);
  card->show();
  return card;
}

}  // namespace veltaro
