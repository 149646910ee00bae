/*
 * Small structs of display values become GTK widgets here: a `build()` reads the palette in force,
 * puts together rows, columns, boxes and text, and returns the finished tree. The change pill,
 * symbol badge and freshness pill can also `update()` a widget built earlier; they return false
 * when its type or shape does not fit, so their build and update code must agree on the tree.
 * Skeletons and the live dot share one pulse-driven drawing area. The badge paints itself at a
 * fixed size, and the freshness pill keeps its own connection state and swaps its content as that
 * changes.
 */
#include "app/desk_kit/widgets/desk_states.h"
#include "app/core/widgets/paint_text.h"

#include "app/core/widgets/state_views.h"

#include <atkmm/object.h>
#include <gdkmm/frameclock.h>
#include <gtk/gtk.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/connection_follow.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/pulse_ticker.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/view_region.h"
#include "app/core/utils/market_time.h"
#include "app/core/widgets/running_bar.h"
#include "app/core/widgets_logic/stale_notice.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_cells.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_text_lines.h"

namespace veltaro {

namespace {

// Cairo takes channels from 0 to 1, so the 0 to 255 channels are divided (255 becomes 1.0); the
// alpha is a fraction already.
void setSource(const Cairo::RefPtr<Cairo::Context>& cr, Color c) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
}

void roundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h,
                 double r) {
  // The radius is held to half the shorter side, or opposite arcs would overlap: a bar 8 high with
  // radius 6 is drawn with 4, which gives round ends. A negative radius becomes 0.
  r = std::max(0.0, std::min({r, w / 2, h / 2}));
  cr->begin_new_sub_path();
  // The arcs run clockwise from the top right. Cairo joins each arc to the end of the one before
  // with a straight line, so the sides need no calls of their own. The new sub-path above keeps
  // the first arc from being joined to an earlier point.
  cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
  cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

// A drawing that repaints on the pulse timer while it is shown; `t` runs over `periodMs` from the
// first tick, forward and (when `reverse`) back.
class Animated : public Gtk::DrawingArea {
 public:
  using Draw =
      std::function<void(const Cairo::RefPtr<Cairo::Context>&, double w, double h, double t)>;
  // The pulse callback only moves `t_`, and `on_draw` hands it to `draw`. The callback holds
  // `this`, so its life is tied to this widget.
  Animated(double periodMs, bool reverse, Draw draw,
           std::chrono::milliseconds frame = ui::kPulseFrame)
      : periodMs_(periodMs), reverse_(reverse), draw_(std::move(draw)) {
    ui::attachPulse(
        *this,
        [this](double ms) {
          const double cycles = ms / periodMs_;
          if (reverse_) {
            // There and back takes two periods. With 1100 ms, 1650 ms is 1.5 cycles: the phase is
            // past 1, so `t_` is 2 - 1.5 = 0.5 on the way back. The ends meet without a jump.
            const double phase = std::fmod(cycles, 2.0);
            t_ = phase <= 1 ? phase : 2 - phase;
          } else {
            // Only the fraction is kept, so the value runs up to 1 and jumps to 0: with 1400 ms,
            // 2100 ms is 1.5 cycles and gives 0.5.
            t_ = cycles - std::floor(cycles);
          }
        },
        frame);
    // GTK 3 widgets start hidden, so the drawing shows itself rather than rely on a `show_all`
    // from its parent.
    show();
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    draw_(cr, get_allocated_width(), get_allocated_height(), t_);
    return true;
  }

 private:
  double periodMs_;
  bool reverse_;
  Draw draw_;
  // A draw that comes before the first tick uses the start of the cycle.
  double t_ = 0;
};

}  // namespace

Gtk::Widget* DeskEmpty::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children items{
      ui::center(ui::icon(icon, compact ? 22 : 30, p.textMuted.withOpacityFactor(0.7))),
      ui::gap(compact ? 8 : 12),
      ui::text(title, DeskText::title(p).size(compact ? 13 : 14).color(p.textSecondary),
               {.align = ui::TextAlign::center}),
  };
  if (message) {
    items.push_back(ui::gap(3));
    auto* m = ui::text(*message, DeskText::caption(p).size(12),
                       {.maxLines = 2, .align = ui::TextAlign::center});
    // Without this limit the label's natural width would be that of the whole message on one line,
    // and the column would grow with it instead of wrapping.
    m->set_max_width_chars(48);  // about 300 px of caption text
    m->set_halign(Gtk::ALIGN_CENTER);
    items.push_back(m);
  }
  // The button needs both its words and its handler; with just one of them, none is shown.
  if (actionLabel && onAction) {
    items.push_back(ui::gap(12));
    auto* b = DeskButton{.label = *actionLabel, .onPressed = onAction, .compact = true}.build();
    b->set_halign(Gtk::ALIGN_CENTER);
    items.push_back(b);
  }
  auto* col = ui::column(items, {.cross = ui::CrossAxis::center});
  return ui::center(ui::padding(col, Insets::all(compact ? 12 : 24)));
}

// Reuses the empty state with fixed words. Without `onRetry` both action fields stay unset, so
// `DeskEmpty` leaves the button out.
Gtk::Widget* DeskError::build() const {
  DeskEmpty e{.icon = desk_icons::kAlert, .title = "Couldn't load", .compact = compact};
  if (onRetry) {
    e.actionLabel = "Retry";
    e.onAction = onRetry;
  }
  return e.build();
}

Gtk::Widget* DeskRefreshBar::build() const {
  Gtk::Widget* bar = RunningBar{.color = DeskPalette::brandGreen, .height = 2}.build();
  // The inset is a margin, so the bar itself ends short of the right edge. Margins are whole
  // pixels: 57.6 becomes 58.
  bar->set_margin_right(static_cast<int>(std::lround(rightInset)));
  bar->set_name("desk-refresh-bar");
  return bar;
}

// Each widget has one tween, made at the first fade and stored on the widget under a key. Later
// fades find and reuse it, and the destroy function given with it frees it along with the widget's
// data.
void deskFadeOpacity(Gtk::Widget& widget, double from, double to, int durationMs) {
  static const char* const kKey = "veltaro-desk-fade";
  auto* tween = static_cast<ui::Tween*>(widget.get_data(kKey));
  if (tween == nullptr) {
    tween = new ui::Tween();
    widget.set_data(kKey, tween, [](void* p) { delete static_cast<ui::Tween*>(p); });
  }
  // Set at once, even when the fade has to wait, so that a widget that starts from 0 is not seen
  // at full opacity in its first frame.
  widget.set_opacity(from);
  Gtk::Widget* w = &widget;
  auto run = [w, tween, from, to, durationMs] {
    // The opacity goes in a straight line over the eased `t`: from 0.2 to 1, a `t` of 0.5 gives
    // 0.6.
    tween->start(*w, durationMs, Curve::easeOutCubic,
                 [w, from, to](double t) { w->set_opacity(from + (to - from) * t); });
  };
  // On a widget not yet on screen the fade would run out unseen, so it waits for the map signal.
  if (widget.get_mapped()) {
    run();
  } else {
    // The handler has to drop its own connection, which exists only after `connect` returns. The
    // shared holder is made first and captured, then filled with the result.
    auto once = std::make_shared<sigc::connection>();
    *once = widget.signal_map().connect([run, once] {
      // Disconnecting makes this a one-time start: hiding and showing the widget later does not
      // replay the fade.
      once->disconnect();
      run();
    });
  }
}

// The notice is worded against the clock at build time; the strip does not reword itself as time
// passes. `retrying` matters only when `onRetry` is given, since otherwise there is no button.
Gtk::Widget* DeskStale::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children kids{
      ui::icon(desk_icons::kAlert, 15, p.textMuted),
      ui::gap(8),
      ui::expanded(ui::text(staleNoticeText(asOf, MarketTime::now()), DeskText::caption(p))),
  };
  if (onRetry) {
    kids.push_back(ui::gap(8));
    // During a retry the button gets an empty handler along with its new words, so another press
    // cannot start a second retry.
    kids.push_back(DeskButton{.label = retrying ? "Retrying…" : "Retry",
                              .onPressed = retrying ? std::function<void()>() : onRetry,
                              .icon = desk_icons::kRefresh}
                       .build());
  }
  auto* strip = ui::box(ui::row(kids, {.cross = ui::CrossAxis::center}),
                        BoxStyle{.color = p.surfaceAlt,
                                 .radius = Corners(8),
                                 .padding = Insets::symmetric(12, 6),
                                 .border = Border{1, p.border}});
  strip->set_name("desk-stale");
  return strip;
}

Gtk::Widget* deskStaleSlot(const ui::BuildContext& ctx,
                           std::function<RefreshHealth(ui::BuildContext&)> health,
                           std::function<void()> onRetry, double gapBelow) {
  // The strip builder owns `onRetry` and copies it into each strip instead of moving it out, so it
  // can be called again when the strip has to come back.
  return staleSlot(
      ctx, std::move(health),
      [onRetry = std::move(onRetry)](auto asOf, bool retrying) {
        return DeskStale{.asOf = asOf, .onRetry = onRetry, .retrying = retrying}.build();
      },
      gapBelow, "desk-stale-slot");
}

// The colours are read once here and captured, so a skeleton keeps the palette it was built with.
Gtk::Widget* DeskSkeleton::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color from = p.surfaceAlt, to = p.border;
  // The draw function outlives this struct, which is often a temporary, so it captures plain
  // copies and not `this`.
  const double r = radius;
  // 1100 ms is one way; a full pulse from surface to border and back takes 2200 ms.
  auto* a = Gtk::make_managed<Animated>(
      1100, true, [from, to, r](const auto& cr, double w, double h, double t) {
        setSource(cr, from.mix(to, t));
        roundedRect(cr, 0, 0, w, h, r);
        cr->fill();
      });
  // -1 leaves the width request unset, so only the height is asked for when no width is given.
  a->set_size_request(width ? static_cast<int>(std::lround(*width)) : -1,
                      static_cast<int>(std::lround(height)));
  // Without a width the bar expands and fills what it is offered. With one it stays at the start
  // at that width, where filling would stretch it.
  a->set_hexpand(!width);
  a->set_halign(width ? Gtk::ALIGN_START : Gtk::ALIGN_FILL);
  a->set_valign(Gtk::ALIGN_CENTER);
  // Named, so a look from outside (a system test) knows the page is still loading.
  a->set_name("desk-skeleton");
  return a;
}

// The bar widths come from the row's index, so they are the same at each build and loading rows do
// not shift when rebuilt. A count of 0 or less gives an empty column.
Gtk::Widget* DeskSkeleton::rows(int count, double rowHeight) {
  ui::Children rowsOut;
  for (int i = 0; i < count; ++i) {
    auto* bars = ui::column({
        DeskSkeleton{.width = deskSkeletonUpperBar(i), .height = 10}.build(),
        ui::gap(5),
        DeskSkeleton{.width = deskSkeletonLowerBar(i), .height = 8}.build(),
    });
    bars->set_valign(Gtk::ALIGN_CENTER);
    auto* r = ui::row({
        DeskSkeleton{.width = 28, .height = 28, .radius = 8}.build(),
        ui::gap(10),
        ui::expanded(bars),
        DeskSkeleton{.width = 54, .height = 10}.build(),
    });
    // The bars stack to 10 + 5 + 8 = 23 px and the square is 28, so the default height of 40
    // leaves 12 px of air around the tallest part.
    rowsOut.push_back(ui::sized(r, -1, static_cast<int>(std::lround(rowHeight))));
  }
  return ui::column(rowsOut);
}

Gtk::Widget* DeskLiveDot::build() const {
  const Color c = color;
  const double s = size;
  auto* a = Gtk::make_managed<Animated>(
      1400, false,
      [c, s](const auto& cr, double w, double h, double t) {
        const double cx = w / 2, cy = h / 2;
        // The halo starts hidden behind the dot at its strongest and fades to nothing as it grows.
        // For an opaque colour its opacity goes from 0.35 to 0.
        setSource(cr, c.withOpacityFactor(c.alpha * 0.35 * (1 - t)));
        // The radius grows from that of the dot to 2.2 times it: for size 6, from 3 to 6.6, with
        // 4.8 halfway.
        cr->arc(cx, cy, s * (1 + 1.2 * t) / 2, 0, 2 * M_PI);
        cr->fill();
        // Drawn after the halo, so the dot keeps its full colour on top.
        setSource(cr, c);
        cr->arc(cx, cy, s / 2, 0, 2 * M_PI);
        cr->fill();
      },
      ui::kLiveDotFrame);
  // The request leaves room for the widest halo, so the widget is larger than the dot: size 6 asks
  // for 13 px. The 0.2 px lost to rounding falls where the halo has all but faded out.
  const int box = static_cast<int>(std::lround(2.2 * size));
  a->set_size_request(box, box);
  a->set_halign(Gtk::ALIGN_CENTER);
  a->set_valign(Gtk::ALIGN_CENTER);
  return a;
}

namespace {

// What a change pill looks like for a value: its colour follows the value's sign.
struct PillLook {
  Color color;
  AppTextStyle text;
  BoxStyle box;
  std::optional<std::string> arrow;
};

// `build()` and `update()` both ask here whether there is an arrow, which keeps the number of
// parts they expect the same.
std::optional<std::string> pillArrow(const DeskChangePill& pill) {
  const int sign = deskChangeSide(pill.value);
  if (!pill.showArrow || sign == 0) return std::nullopt;
  return sign > 0 ? desk_icons::kRising : desk_icons::kFalling;
}

PillLook pillLook(const DeskChangePill& pill) {
  const DeskPalette& p = DeskPalette::of();
  const Color c = p.change(pill.value);
  const std::optional<std::string> arrow = pillArrow(pill);
  return {
      .color = c,
      // Its line is the style's on the text size, so the pill is no taller than the text beside
      // it in a tight row.
      .text =
          deskLineOnSize(DeskText::numberSmall(p, c).weight(600).size(pill.compact ? 11.5 : 12)),
      .box = BoxStyle{.color = p.changeSoft(pill.value),
                      .radius = 6,
                      .padding = pill.compact ? Insets::symmetric(6, 2) : Insets::symmetric(8, 3)},
      .arrow = arrow};
}

// The pill's look as a key: the value's sign and the pill's make.
std::string pillLookKey(const DeskChangePill& pill) {
  const int shown = deskChangeSide(pill.value);
  char sign = shown > 0 ? '+' : shown < 0 ? '-' : '0';
  // A missing value or NaN gets a mark of its own, so going between it and a flat 0 counts as a
  // new look.
  if (!pill.value || std::isnan(*pill.value)) sign = 'n';
  // The theme is part of the key, so a switch between light and dark restyles a pill whose sign
  // stayed the same. A rise with an arrow, compact, on the light theme gives "+acl".
  return std::string(1, sign) + (pill.showArrow ? "a" : "") + (pill.compact ? "c" : "") +
         (DeskPalette::of().isDark ? "d" : "l");
}

}  // namespace

// The tree is scale-down, box, row, and in the row either icon, gap and figure or the figure
// alone. `update()` walks exactly this shape, so a change here needs the same change there.
Gtk::Widget* DeskChangePill::build() const {
  const PillLook look = pillLook(*this);
  ui::Children content;
  if (look.arrow) {
    content.push_back(ui::icon(*look.arrow, compact ? 11 : 12, look.color));
    content.push_back(ui::gap(4));
  }
  content.push_back(ui::figureText(DeskFormat::percent(value), look.text, {.maxLines = 1}));
  auto* box = ui::box(ui::row(content), look.box);
  // Narrower space than the pill needs: the whole pill is scaled down.
  auto* pill = Gtk::make_managed<DeskScaleDown>(box);
  pill->set_halign(Gtk::ALIGN_START);
  pill->set_valign(Gtk::ALIGN_CENTER);
  // The look it was built with: an update of the same sign sets no icon (which would lay the pill
  // out again).
  deskNewLook(*pill, pillLookKey(*this));
  return pill;
}

// Joins the figure with the look key: the text alone would stay equal over a theme switch, though
// the colours must change.
std::string DeskChangePill::shows() const {
  return DeskFormat::percent(value) + "|" + pillLookKey(*this);
}

// All checks on the tree come before the first change, so a false return leaves the shown pill as
// it was.
bool DeskChangePill::update(Gtk::Widget& shown) const {
  auto* pill = dynamic_cast<DeskScaleDown*>(&shown);
  if (pill == nullptr || pill->get_child() == nullptr) return false;
  Gtk::Widget* box = pill->get_child();
  const auto inBox = deskChildren(*box);
  if (inBox.size() != 1) return false;
  const auto parts = deskChildren(*inBox[0]);
  const bool arrowShown = pillArrow(*this).has_value();
  // The gap counts as a part, hence 3 with an arrow and 1 without. A rise turning into a fall
  // keeps 3 and is updated in place; a rise turning flat expects 1, finds 3 and returns false.
  if (parts.size() != (arrowShown ? 3u : 1u)) return false;
  auto* figure = dynamic_cast<ui::FigureLabel*>(parts.back());
  auto* arrow = arrowShown ? dynamic_cast<Gtk::Image*>(parts.front()) : nullptr;
  if (figure == nullptr || (arrowShown && arrow == nullptr)) return false;
  // The look follows the sign: the same sign costs one comparison.
  if (deskNewLook(*pill, pillLookKey(*this))) {
    const PillLook look = pillLook(*this);
    ui::setLook(*box, ui::StyleRegistry::instance().classFor(look.box));
    ui::setLook(*figure, ui::StyleRegistry::instance().classFor(look.text.style()));
    if (arrow != nullptr) ui::setIcon(arrow, *look.arrow, compact ? 11 : 12, look.color);
  }
  // Set on both paths: a move from 1.2 to 1.5 keeps the look but still needs new digits.
  figure->setText(DeskFormat::percent(value));
  return true;
}

Gtk::Widget* DeskChangeText::build() const {
  const DeskPalette& p = DeskPalette::of();
  const std::string t = percent ? DeskFormat::percent(value) : DeskFormat::signedValue(value);
  // The change colour is applied last, so it replaces any colour in the given `style`.
  const AppTextStyle s = style.value_or(DeskText::number(p)).color(p.change(value));
  return ui::text(t, s, {.maxLines = 1});
}

// A label, the value and an optional line below it. `align` has to reach each of the texts
// separately, and the fitting text takes it as a flag.
Gtk::Widget* DeskStat::build() const {
  const DeskPalette& p = DeskPalette::of();
  const bool end = align == Align::end;
  const auto textAlign = end ? ui::TextAlign::end : ui::TextAlign::start;
  const AppTextStyle valueStyle = (large ? DeskText::numberLarge(p) : DeskText::number(p).size(15))
                                      .color(color.value_or(p.text));
  auto* valueText = Gtk::make_managed<DeskFitText>(value, valueStyle, end);
  ui::Children items{
      ui::text(label, DeskText::overline(p), {.maxLines = 1, .align = textAlign}),
      ui::gap(4),
      valueText,
  };
  if (sub) {
    items.push_back(ui::gap(3));
    items.push_back(ui::figureText(*sub, DeskText::numberSmall(p, subColor),
                                   {.maxLines = 1, .align = textAlign}));
  }
  auto* col = ui::column(items);
  // Put on the whole column, so it appears over the label and the value alike.
  if (!tooltip.empty()) col->set_tooltip_text(tooltip);
  return col;
}

Gtk::Widget* DeskCount::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto* t = ui::text(
      std::to_string(count),
      DeskText::numberSmall(p, emphasized ? p.textSecondary : p.textMuted).size(11.5).weight(500),
      {.maxLines = 1});
  // The space before the count is part of it, so a heading beside it needs no gap of its own.
  t->set_margin_start(6);
  return t;
}

namespace {

// Runs when the widget's GObject class is set up, so both settings hold for the class as a whole
// and not for one badge.
void badgeClassInit(void* gClass, void*) {
  auto* klass = GTK_WIDGET_CLASS(gClass);
  // Styled and read out as the label it draws.
  gtk_widget_class_set_css_name(klass, "label");
  gtk_widget_class_set_accessible_role(klass, ATK_ROLE_LABEL);
}

// The outline the toolkit fills for a box's background with round corners of radius `r` (as the
// style sheet gives it, to two places): from the top left, each corner the curve of a unit
// circle's arc, worked out once at unit size, scaled to the corner.
void cssRoundedBox(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h, double r) {
  // Rounded first, then held to half of each side: 7.8437 becomes 7.84, and 20 in a square of 32
  // becomes 16.
  r = std::min({std::round(std::max(0.0, r) * 100) / 100, w / 2, h / 2});
  auto corner = [&](double cx, double cy, int quarter) {
    // A square corner is just its point; with a radius of 0 the centre passed in is the corner
    // itself.
    if (r <= 0) {
      cr->line_to(cx, cy);
      return;
    }
    // The four unit arcs are kept for the life of the process and shared by all badges. They are
    // filled on first use without a lock, so this has to stay on the GUI thread.
    static cairo_path_t* arcs[4] = {};
    if (arcs[quarter] == nullptr) {
      // A cairo context needs a target even to build a path; nothing is painted on this one.
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
      cairo_t* unit = cairo_create(surface);
      // Quarter 0 runs from π to 3π/2, the top left; each later quarter starts where the one
      // before ended, clockwise.
      cairo_arc(unit, 0, 0, 1, (quarter + 2) * M_PI / 2, (quarter + 3) * M_PI / 2);
      arcs[quarter] = cairo_copy_path(unit);
      cairo_destroy(unit);
      cairo_surface_destroy(surface);
    }
    const cairo_path_t* arc = arcs[quarter];
    // An element's length includes its header, so the points start at index 1 and adding the
    // length leads to the next header.
    for (int i = 0; i < arc->num_data; i += arc->data[i].header.length) {
      const cairo_path_data_t* d = &arc->data[i];
      auto at = [&](int k) { return std::pair(cx + r * d[k].point.x, cy + r * d[k].point.y); };
      // The move that opens each stored arc is drawn as a line, which makes the straight side from
      // the previous corner. For the first corner there is no current point yet, and cairo treats
      // the line as a move.
      if (d->header.type == CAIRO_PATH_MOVE_TO || d->header.type == CAIRO_PATH_LINE_TO) {
        const auto [x, y] = at(1);
        cr->line_to(x, y);
      } else if (d->header.type == CAIRO_PATH_CURVE_TO) {
        const auto [x1, y1] = at(1);
        const auto [x2, y2] = at(2);
        const auto [x3, y3] = at(3);
        cr->curve_to(x1, y1, x2, y2, x3, y3);
      }
    }
  };
  cr->begin_new_sub_path();
  corner(r, r, 0);
  corner(w - r, r, 1);
  corner(w - r, h - r, 2);
  corner(r, h - r, 3);
  cr->close_path();
}

// A colour as the style sheet gives it to the toolkit (the alpha to three places).
void setCssSource(const Cairo::RefPtr<Cairo::Context>& cr, Color c) {
  // An alpha of 0.1234 is drawn as 0.123, and 1 or more counts as opaque.
  const double alpha = c.alpha >= 1.0 ? 1.0 : std::round(std::max(0.0, c.alpha) * 1000) / 1000;
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, alpha);
}

}  // namespace

// `ExtraClassInit` must be constructed before `Gtk::Widget`, which registers the named type and
// needs the class function by then; the order of the base classes ensures it. `setFont` comes last
// because it relies on `attrs_` still being null to tell the first call.
DeskBadgeSquare::DeskBadgeSquare(int side, const TextStyle& font, Look look)
    : Glib::ObjectBase("VeltaroDeskBadgeSquare"),
      Glib::ExtraClassInit(badgeClassInit),
      Gtk::Widget(),
      side_(side),
      look_(std::move(look)) {
  set_has_window(false);
  setFont(font);
  show();
}

DeskBadgeSquare::~DeskBadgeSquare() {
  // The list is a plain C reference that no wrapper releases. A layout holds its own reference to
  // it.
  if (attrs_ != nullptr) pango_attr_list_unref(attrs_);
}

void DeskBadgeSquare::setFont(const TextStyle& font) {
  // The font alone: the letters' colour is drawn, never styled.
  TextStyle plain = font;
  // Dropping the colour before comparing means another ink does not count as another font.
  plain.color.reset();
  // A null `attrs_` marks the first call, which must go through even when the font equals a
  // default `TextStyle`.
  if (attrs_ != nullptr && plain == font_) return;
  const bool first = attrs_ == nullptr;
  font_ = plain;
  const std::string cls = ui::StyleRegistry::instance().classFor(font_);
  if (first) {
    ui::StyleRegistry::instance().addLook(*this, cls);
  } else {
    ui::setLook(*this, cls);
  }
  // What a label adds to its style's font: the line height, spacing and figures.
  if (attrs_ != nullptr) pango_attr_list_unref(attrs_);
  attrs_ = pango_attr_list_new();
  if (font_.height) pango_attr_list_insert(attrs_, pango_attr_line_height_new(*font_.height));
  if (font_.letterSpacing) {
    // Pango counts in 1024ths: a spacing of 0.5 becomes 512.
    pango_attr_list_insert(attrs_, pango_attr_letter_spacing_new(
                                       static_cast<int>(*font_.letterSpacing * PANGO_SCALE)));
  }
  if (font_.tabularFigures) pango_attr_list_insert(attrs_, pango_attr_font_features_new("tnum=1"));
  // The cached layout still holds the old attributes, so it is dropped and `layout()` makes a new
  // one at the next draw.
  layout_.reset();
  queue_draw();
}

void DeskBadgeSquare::showLook(const Look& look) {
  if (look == look_) return;
  // Compared before `look_` is overwritten. A change of colour alone then leaves the layout and
  // the accessible name untouched.
  const bool newLetters = look.letters != look_.letters;
  look_ = look;
  if (newLetters) {
    if (layout_) layout_->set_text(look_.letters);
    // Before mapping, the name is left to `on_map`, so badges that have not been shown do not
    // create an accessible object just for a change of letters.
    if (get_mapped()) {
      if (auto atk = get_accessible()) atk->set_name(look_.letters);
    }
  }
  queue_draw();
}

// Takes over side, font and look from a freshly built badge. The calls below return early when
// nothing differs, so only a new side asks for a new layout of the page. Another kind of widget is
// ignored.
void DeskBadgeSquare::takeFrom(Gtk::Widget& fresh) {
  auto* from = dynamic_cast<DeskBadgeSquare*>(&fresh);
  if (from == nullptr) return;
  if (from->side_ != side_) {
    side_ = from->side_;
    queue_resize();
  }
  setFont(from->font_);
  showLook(from->look_);
}

// Made on first need and then kept; `on_draw` asks for it only when there are letters. `setFont`
// and a change of screen drop it.
Glib::RefPtr<Pango::Layout> DeskBadgeSquare::layout() {
  if (!layout_) {
    // The widget's context carries the font of its style class; a layout follows its changes.
    layout_ = create_pango_layout(look_.letters);
    pango_layout_set_attributes(layout_->gobj(), attrs_);
    layout_->set_single_paragraph_mode(true);
  }
  return layout_;
}

// Width and height do not depend on each other, so GTK need not ask for one given the other.
Gtk::SizeRequestMode DeskBadgeSquare::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_CONSTANT_SIZE;
}

void DeskBadgeSquare::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = side_;
}

void DeskBadgeSquare::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = side_;
}

void DeskBadgeSquare::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void DeskBadgeSquare::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
  get_preferred_height_vfunc(minimum, natural);
}

bool DeskBadgeSquare::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const int w = get_allocated_width();
  const int h = get_allocated_height();
  // Fills the allocation, which can be larger than `side_` if the parent stretches the badge; the
  // alignments set in `DeskSymbolBadge::build()` prevent that.
  cssRoundedBox(cr, w, h, look_.radius);
  setCssSource(cr, look_.fill);
  cr->fill();
  if (look_.letters.empty()) return true;
  auto l = layout();
  PangoRectangle logical;
  pango_layout_get_extents(l->gobj(), nullptr, &logical);
  // Where a label of the letters, at its natural size and centred in the square, draws them.
  const int labelW = PANGO_PIXELS_CEIL(logical.width);
  const int labelH = PANGO_PIXELS_CEIL(logical.height);
  pango_extents_to_pixels(&logical, nullptr);
  // Whole-pixel centring: letters 17.4 px wide count as 18, so in a square of 32 they start at (32
  // - 18) / 2 = 7. Letters wider than the square start at 0.
  const int left = labelW < w ? (w - labelW) / 2 : 0;
  const int top = labelH < h ? (h - labelH) / 2 : 0;
  // Taking off `logical.x` lines up the start of the text's box with `left`, not the layout's
  // origin.
  const double x = std::floor(left + 0.5 * (labelW - logical.width)) - logical.x;
  const double y = std::floor(top + std::max(0.0, 0.5 * (labelH - logical.height)));
  setCssSource(cr, look_.ink);
  cr->move_to(x, y);
  paint::showLayout(cr, l);
  return true;
}

void DeskBadgeSquare::on_style_updated() {
  Gtk::Widget::on_style_updated();
  // A new font reaches the layout through the widget's context; the size stays the side.
  queue_draw();
}

void DeskBadgeSquare::on_screen_changed(const Glib::RefPtr<Gdk::Screen>& previous) {
  Gtk::Widget::on_screen_changed(previous);
  // The layout was made for the old screen's fonts and resolution, so it cannot be kept.
  layout_.reset();
  queue_draw();
}

void DeskBadgeSquare::on_map() {
  Gtk::Widget::on_map();
  if (auto atk = get_accessible()) atk->set_name(look_.letters);
}

namespace {

// The square's side: the size, a fraction rounded up (as a box's least size in the style sheet).
int badgeSide(const DeskSymbolBadge& b) {
  return static_cast<int>(std::ceil(b.size));
}

AppTextStyle badgeText(const DeskSymbolBadge& b) {
  // The letters scale with the badge: a size of 32 gives 11.52.
  return DeskText::caption(DeskPalette::of()).weight(700).size(0.36 * b.size).height(1.0);
}

DeskBadgeSquare::Look badgeLook(const DeskSymbolBadge& b) {
  // A given colour wins over the one derived from the symbol. The same colour serves as ink at
  // full strength and as a faint fill.
  const Color c = b.color.value_or(deskSymbolBadgeColor(b.symbol));
  return {.letters = deskSymbolBadgeText(b.symbol),
          .ink = c,
          .fill = c.withOpacityFactor(DeskPalette::of().isDark ? 0.18 : 0.12),
          .radius = 0.28 * b.size};
}

}  // namespace

Gtk::Widget* DeskSymbolBadge::build() const {
  auto* badge = Gtk::make_managed<DeskBadgeSquare>(badgeSide(*this), badgeText(*this).style(),
                                                   badgeLook(*this));
  badge->set_halign(Gtk::ALIGN_START);
  badge->set_valign(Gtk::ALIGN_CENTER);
  return badge;
}

// The font follows the size and is not touched here, so a badge with another side is refused and
// left unchanged.
bool DeskSymbolBadge::update(Gtk::Widget& shown) const {
  auto* badge = dynamic_cast<DeskBadgeSquare*>(&shown);
  if (badge == nullptr || badge->side() != badgeSide(*this)) return false;
  badge->showLook(badgeLook(*this));
  return true;
}

namespace {

// The pill's look: the live one (a pulsing dot and "Live · 2:15 PM" on a gain tint), a label on
// the neutral fill, or what is wrong with the connection on the warning tint.
enum class FreshnessLook { live, neutral, warns };

// `figure` is set to the label inside the new look, so the pill can later change the words without
// a rebuild; it is null if the text is not a `FigureLabel`.
Gtk::Widget* freshnessLook(const std::string& text, FreshnessLook look, ui::FigureLabel*& figure) {
  const DeskPalette& p = DeskPalette::of();
  const bool live = look == FreshnessLook::live;
  const bool warns = look == FreshnessLook::warns;
  const Color fg = live ? p.gain : warns ? p.warning : p.textSecondary;
  Gtk::Widget* lead = live ? DeskLiveDot{.color = p.gain, .size = 6}.build()
                           : ui::icon(warns ? "wifi-off" : desk_icons::kAsOf, 12, fg);
  Gtk::Widget* label =
      ui::figureText(text, DeskText::caption(p).size(11.5).weight(600).color(fg), {.maxLines = 1});
  figure = dynamic_cast<ui::FigureLabel*>(label);
  auto* row = ui::row({lead, ui::gap(5), label});
  const Color fill = live    ? p.gain.withOpacityFactor(0.12)
                     : warns ? p.warning.withOpacityFactor(0.12)
                             : p.neutralFill();
  // The radius is far more than half the height, and the toolkit reduces it to fully round ends.
  auto* box =
      ui::box(row, BoxStyle{.color = fill, .radius = 999, .padding = Insets::only(4, 10, 4, 8)});
  box->set_halign(Gtk::ALIGN_START);
  box->set_valign(Gtk::ALIGN_CENTER);
  return box;
}

// A freshness pill. A live one says "Live" only while the connection is live; otherwise, in
// place, when the data last came and what is wrong ("Reconnecting… · Last update 6:31 PM"), and
// "Live" again once data flows. One that is not live shows its label, or nothing (hidden, taking
// no space) when the label is empty. A new label or the market opening or closing is shown in
// the same pill.
class DeskFreshnessPill : public Gtk::Box {
 public:
  DeskFreshnessPill(bool live, std::string label)
      : Glib::ObjectBase("VeltaroDeskFreshness"), live_(live), label_(std::move(label)) {
    set_halign(Gtk::ALIGN_START);
    set_valign(Gtk::ALIGN_CENTER);
    // Its own visibility follows what it says.
    set_no_show_all(true);
    // Rendered once with a default status, so the pill has its state before the first word from
    // the connection arrives.
    render();
    ui::followConnection(*this, [this](const ConnectionStatus& s) {
      connection_ = s;
      render();
    });
  }

  // The last known connection status stays in place, so a new label during an outage does not
  // bring "Live" back.
  void showFreshness(bool live, const std::string& label) {
    if (live == live_ && label == label_) return;
    live_ = live;
    label_ = label;
    render();
  }

 private:
  // `live_` is what the caller asks for and `connection_` what is true now; only both together
  // give the live look. A pill that is not live ignores the connection.
  void render() {
    if (live_ && connection_.isLive()) {
      showLook(deskFreshnessText(true, label_), FreshnessLook::live);
    } else if (live_) {
      showLook(connectionCueText(connection_, MarketTime::now()),
               connectionCueWarns(connection_) ? FreshnessLook::warns : FreshnessLook::neutral);
    } else {
      showLook(label_, FreshnessLook::neutral);
    }
  }

  void showLook(const std::string& text, FreshnessLook look) {
    // Hiding keeps the old look, so the same kind of text can come back without a rebuild.
    if (text.empty()) {
      hide();
      return;
    }
    show();
    if (look_ != nullptr && look == lookKind_) {
      // Only the words changed: the same label redraws them.
      if (figure_ != nullptr) figure_->setText(text);
      return;
    }
    lookKind_ = look;
    if (look_ != nullptr) {
      // The old look is this pill's alone: removed and freed.
      Gtk::Widget* old = look_;
      remove(*old);
      delete old;
    }
    // `figure_` is replaced in the same call as `look_`, so it does not keep pointing into the
    // deleted look.
    look_ = freshnessLook(text, look, figure_);
    pack_start(*look_, Gtk::PACK_SHRINK);
    look_->show_all();
  }

  bool live_;
  std::string label_;
  ConnectionStatus connection_;
  Gtk::Widget* look_ = nullptr;
  ui::FigureLabel* figure_ = nullptr;
  // Means something only once `look_` is set, which is why `showLook` tests the pointer first.
  FreshnessLook lookKind_ = FreshnessLook::neutral;
};

}  // namespace

Gtk::Widget* DeskFreshness::build() const {
  return Gtk::make_managed<DeskFreshnessPill>(live, label);
}

// The shown pill keeps its connection subscription; only the wish for live and the label are
// handed over.
bool DeskFreshness::update(Gtk::Widget& shown) const {
  auto* pill = dynamic_cast<DeskFreshnessPill*>(&shown);
  if (pill == nullptr) return false;
  pill->showFreshness(live, label);
  return true;
}

}  // namespace veltaro
