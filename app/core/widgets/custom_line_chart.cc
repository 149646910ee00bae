/*
 * Draws a series with Cairo in a drawing area, with the kite as a separate overlay layer above it.
 * New options come in through update(), which recomputes the bounds when the points or colours
 * differ, syncs the kite and queues a redraw. Pointer motion goes to hoverAt(), which turns an x
 * into the point index held in touched_. draw() and tooltip() index rememberedPoints_ with it, so
 * it has to stay inside that vector. The chart object belongs to its overlay widget and is deleted
 * along with it.
 */
#include "app/core/widgets/custom_line_chart.h"

#include <gdkmm/frameclock.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/overlay.h>
#include <pangomm/layout.h>

#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/widgets/festive_kite.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/core/widgets/widget_frame_source.h"
#include "app/core/widgets_logic/capped_loop.h"

namespace veltaro {
namespace {

// The size is absolute, in pixels times PANGO_SCALE, so 10 gives 10 px text whatever the font
// resolution is set to. `weight` is the numeric scale, 400 for regular and 700 for bold.
Glib::RefPtr<Pango::Layout> layoutFor(Gtk::Widget& w, const std::string& text, double size,
                                      int weight) {
  auto layout = w.create_pango_layout(text);
  Pango::FontDescription font("Inter");
  font.set_absolute_size(size * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  layout->set_font_description(font);
  return layout;
}

// Paints the kite, its string and the anchor dot. Time comes from the loop, which runs only while
// the widget is mapped; each tick merely queues a redraw and on_draw() works out the pose from the
// loop's clock.
class KiteArea : public Gtk::DrawingArea {
 public:
  KiteArea(Vec2 anchor, std::vector<Vec2> points, Color color)
      : anchor_(anchor), points_(std::move(points)), color_(color) {
    loop_.addListener([this] { queue_draw(); });
    set_can_focus(false);
  }
  void setData(Vec2 anchor, std::vector<Vec2> points, Color color) {
    anchor_ = anchor;
    points_ = std::move(points);
    color_ = color;
    queue_draw();
  }
  // Fades out while the chart is touched and back when it is not (180 ms).
  void setHidden(bool hidden) { ui::fadeOpacity(*this, *fade_, hidden ? 0 : 1); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // The climb goes from 0 to 1 in 1.4 s (0.7 s gives 0.5) and then stays at 1 while the sway
    // goes on. A still kite is drawn with the climb finished and no sway.
    double climb = still_ ? 1.0 : std::min(1.0, loop_.seconds() / 1.4);
    double s = still_ ? 0.0 : loop_.value();
    auto f =
        chartKiteFrame(get_allocated_width(), get_allocated_height(), anchor_, points_, climb, s);
    if (!f) return true;
    // The string is stroked first so that the dot and the kite cover its two ends.
    cr->move_to(f->anchor.x, f->anchor.y);
    cr->curve_to(f->control1.x, f->control1.y, f->control2.x, f->control2.y, f->kite.x, f->kite.y);
    paint::setColor(cr, AppColors::textSecondary(), f->stringAlpha);
    cr->set_line_width(0.9);
    cr->stroke();
    cr->arc(f->anchor.x, f->anchor.y, 2.6, 0, 2 * M_PI);
    paint::setColor(cr, color_);
    cr->fill();
    paintKite(cr, f->draw);
    return true;
  }
  void on_map() override {
    Gtk::DrawingArea::on_map();
    // With reduced motion the loop is held rather than run, and still_ makes on_draw() show the
    // final pose.
    if (reduceMotion()) {
      still_ = true;
      loop_.holdAt(0);
    } else {
      loop_.start();
    }
  }
  void on_unmap() override {
    loop_.stop();
    Gtk::DrawingArea::on_unmap();
  }

 private:
  Vec2 anchor_;
  std::vector<Vec2> points_;
  Color color_;
  bool still_ = false;
  // Shown at first; a change fades over 180 ms from where it stands.
  std::shared_ptr<ui::CarriedTween> fade_ = [] {
    auto fade = std::make_shared<ui::CarriedTween>(180, Curve::linear);
    fade->aim(1);
    return fade;
  }();
  // loop_ is constructed from source_, so source_ has to stay declared before it; members are
  // built in this order and destroyed in reverse.
  WidgetFrameSource source_{*this};
  // Full rate while the kite climbs (1.4 s), then capped for the sway (3.2 s period).
  CappedLoop loop_{source_, std::chrono::milliseconds(1400), std::chrono::milliseconds(3200)};
};

std::vector<Vec2> toVec(const std::vector<NormalisedPoint>& pts) {
  std::vector<Vec2> out;
  for (const auto& p : pts) out.push_back({p.x, p.y});
  return out;
}

}  // namespace

// The header only declares this nested class, which lets it hold a typed kite pointer while
// KiteArea stays local to this file.
class CustomLineChart::KiteLayer : public KiteArea {
  using KiteArea::KiteArea;
};

Gtk::Widget* chartKiteOverlay(Vec2 anchor, std::vector<Vec2> points, Color color) {
  auto* a = Gtk::make_managed<KiteArea>(anchor, std::move(points), color);
  a->show();
  return a;
}

CustomLineChart* CustomLineChart::create(LineChartOptions options) {
  auto* c = new CustomLineChart();
  auto* area = ui::paint(
      [c](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) { c->draw(cr, w, h); },
      {-1, options.height});
  // A drawing area gets no motion or leave events until they are added to its mask; without this
  // the tooltip would never appear.
  area->add_events(Gdk::POINTER_MOTION_MASK | Gdk::LEAVE_NOTIFY_MASK);
  area->signal_motion_notify_event().connect([c](GdkEventMotion* e) {
    c->hoverAt(e->x);
    return false;
  });
  area->signal_leave_notify_event().connect([c](GdkEventCrossing*) {
    c->hoverAt(std::nullopt);
    return false;
  });
  c->area_ = area;
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->add(*area);
  overlay->show();
  c->root_ = ui::named(overlay, "CustomLineChart");
  // The overlay owns the chart from here on, so nothing else may delete it. The handlers above
  // capture the bare pointer.
  g_object_set_data_full(G_OBJECT(overlay->gobj()), "vx-line-chart", c,
                         [](gpointer d) { delete static_cast<CustomLineChart*>(d); });
  // This comes last because update() dereferences area_ and root_, and because it moves the
  // options away after their height has been read above.
  c->update(std::move(options));
  return c;
}

void CustomLineChart::update(LineChartOptions options) {
  // Compared before the options are moved into o_. built_ is false on the first call, so the
  // bounds are computed even for an empty series.
  const bool same = built_ && sameSeries(options.points, rememberedPoints_) &&
                    options.lineColor == rememberedLine_ && options.fillColor == rememberedFill_;
  o_ = std::move(options);
  if (!same) {
    built_ = true;
    rememberedPoints_ = o_.points;
    rememberedLine_ = o_.lineColor;
    rememberedFill_ = o_.fillColor;
    bounds_ = computeLineChartBounds(o_.points, o_.minY, o_.maxY, o_.fallbackInterval);
    // Keeps the hovered index valid for the new points: with 5 points an old index 9 is dropped,
    // while index 3 stays and now marks the new fourth point.
    if (touched_ && *touched_ >= o_.points.size()) touched_.reset();
  }
  area_->set_size_request(-1, o_.height);
  // Has to follow the block above, since the kite's anchor is derived from rememberedPoints_ and
  // bounds_.
  syncKite();
  area_->queue_draw();
}

// Brings the kite layer in line with the options: created when an anchor first exists, updated in
// place afterwards, and discarded when the kite is switched off or kiteAnchor() gives none.
void CustomLineChart::syncKite() {
  auto anchor = o_.showKite ? kiteAnchor(rememberedPoints_, bounds_) : std::nullopt;
  auto* overlay = static_cast<Gtk::Overlay*>(root_);
  if (!anchor) {
    if (kite_) {
      // kite_ is cleared before the widget is discarded, so kiteShown() and hoverAt() no longer
      // see the old layer.
      ui::discard(std::exchange(kite_, nullptr));
    }
    return;
  }
  Vec2 a{anchor->anchor.x, anchor->anchor.y};
  if (kite_) {
    // Changing the data in place leaves the layer's loop alone, so new points do not restart the
    // climb.
    kite_->setData(a, toVec(anchor->points), o_.lineColor);
  } else {
    kite_ = Gtk::make_managed<KiteLayer>(a, toVec(anchor->points), o_.lineColor);
    kite_->show();
    overlay->add_overlay(*kite_);
    // The layer covers the whole chart; without pass-through it would take the pointer events that
    // area_ needs for hovering.
    overlay->set_overlay_pass_through(*kite_, true);
  }
}

bool CustomLineChart::kiteShown() const {
  return kite_ != nullptr;
}

void CustomLineChart::hoverAt(std::optional<double> x) {
  std::optional<std::size_t> next;
  if (x) {
    ChartRect plot = plotRect(area_->get_allocated_width(), area_->get_allocated_height());
    next = veltaro::touchedPoint(rememberedPoints_, bounds_, plot, *x);
  }
  // Motion events arrive far more often than the nearest point changes, so an unchanged index ends
  // here without a redraw or a new fade.
  if (next == touched_) return;
  touched_ = next;
  if (kite_) kite_->setHidden(touched_.has_value());
  area_->queue_draw();
}

TooltipLines CustomLineChart::tooltip() const {
  if (!touched_) return {};
  double y = rememberedPoints_[*touched_].y;
  std::string text = o_.tooltipText ? o_.tooltipText(*touched_, y) : defaultTooltipText(y);
  return splitTooltip(text);
}

void CustomLineChart::draw(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
  const ChartRect plot = plotRect(w, h);
  const LineChartBounds& b = bounds_;
  const Color secondary = AppColors::textSecondary();

  // Grid and value labels.
  for (double v : chartTicks(b.low, b.high, b.interval)) {
    // Centres the 0.5 px line at a quarter pixel so that it stays within one pixel row: 57.6
    // becomes 58.25 and the line covers 58.0 to 58.5.
    double y = std::round(chartPixelY(b, plot, v)) + 0.25;
    cr->move_to(plot.left, y);
    cr->line_to(plot.right(), y);
    paint::setColor(cr, secondary, 0.15);
    cr->set_line_width(0.5);
    cr->stroke();
    std::string label = o_.leftLabel ? o_.leftLabel(v) : defaultValueLabel(v, b.interval);
    auto layout = layoutFor(*area_, label, 10, 400);
    int lw, lh;
    layout->get_pixel_size(lw, lh);
    // Right-aligned 6 px left of the plot and centred on its grid line, but kept inside the
    // widget: a 12 px high label at y = 3 would start at -3 and is moved to 0.
    cr->move_to(std::max(0.0, plot.left - 6 - lw), std::clamp(y - lh / 2.0, 0.0, h - lh));
    paint::setColor(cr, secondary);
    paint::showLayout(cr, layout);
  }
  // Bottom labels.
  if (o_.bottomLabel && !rememberedPoints_.empty()) {
    struct Label {
      Glib::RefPtr<Pango::Layout> layout;
      int height = 0;
    };
    std::vector<Label> labels;
    std::vector<std::pair<double, double>> spans;
    const std::vector<double> ticks = chartTicks(b.minX, b.maxX, o_.bottomInterval);
    std::vector<std::string> texts;
    for (double v : ticks) texts.push_back(o_.bottomLabel(v));
    // Repeated texts are blanked, not removed, so texts, labels, spans and the positions below all
    // share the tick's index.
    blankRepeatedLabels(texts);
    for (std::size_t t = 0; t < ticks.size(); ++t) {
      const double v = ticks[t];
      const std::string& text = texts[t];
      int lw = 0, lh = 0;
      auto layout = text.empty() ? Glib::RefPtr<Pango::Layout>() : layoutFor(*area_, text, 10, 400);
      if (layout) layout->get_pixel_size(lw, lh);
      labels.push_back({layout, lh});
      spans.push_back({chartPixelX(b, plot, v), lw});
    }
    const auto at = placeBottomLabels(spans, plot.left - 4, w, 6);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (!at[i]) continue;
      cr->move_to(*at[i], plot.bottom() + (kChartBottomLabelHeight - labels[i].height) / 2);
      paint::setColor(cr, secondary);
      paint::showLayout(cr, labels[i].layout);
    }
  }

  // The series, clipped to the plot.
  cr->save();
  // Without the clip, points outside the bounds would paint over the labels.
  cr->rectangle(plot.left, plot.top, plot.width, plot.height);
  cr->clip();
  // Splits the series at non-finite values so that no line bridges a gap: y values 1, 2, NaN, 3
  // give the runs {1, 2} and {3}. It starts with one empty run so that back() is valid; a trailing
  // gap or an empty series leaves an empty run, skipped below.
  auto runs = std::vector<std::vector<std::pair<double, double>>>{{}};
  for (const auto& p : rememberedPoints_) {
    if (!std::isfinite(p.y)) {
      if (!runs.back().empty()) runs.emplace_back();
      continue;
    }
    runs.back().push_back({chartPixelX(b, plot, p.x), chartPixelY(b, plot, p.y)});
  }
  const Color fill = o_.fillColor;
  for (const auto& run : runs) {
    if (run.empty()) continue;
    cr->move_to(run.front().first, plot.bottom());
    for (const auto& [x, y] : run) cr->line_to(x, y);
    cr->line_to(run.back().first, plot.bottom());
    cr->close_path();
    // The gradient spans the plot and not the run, so equal heights get the same tint in every
    // run. Halfway down, the opacity is half of fill.alpha.
    auto g = Cairo::LinearGradient::create(0, plot.top, 0, plot.bottom());
    g->add_color_stop_rgba(0, fill.red() / 255.0, fill.green() / 255.0, fill.blue() / 255.0,
                           fill.alpha);
    g->add_color_stop_rgba(1, fill.red() / 255.0, fill.green() / 255.0, fill.blue() / 255.0, 0);
    cr->set_source(g);
    cr->fill();
    // fill() has consumed the path, and the line must not include the area's edges along the
    // bottom, so the points are traced again.
    cr->move_to(run.front().first, run.front().second);
    for (const auto& [x, y] : run) cr->line_to(x, y);
    paint::setColor(cr, o_.lineColor);
    cr->set_line_width(2);
    cr->set_line_join(Cairo::LINE_JOIN_ROUND);
    cr->stroke();
  }
  cr->restore();

  // The touched point: guide, dot and tooltip.
  if (!touched_) return;
  const ChartPoint& p = rememberedPoints_[*touched_];
  double px = chartPixelX(b, plot, p.x), py = chartPixelY(b, plot, p.y);
  // The dash is confined to this save and restore, or the tooltip's border would be dashed too.
  cr->save();
  std::vector<double> dash = {4, 3};
  cr->set_dash(dash, 0);
  cr->move_to(px, plot.bottom());
  cr->line_to(px, py);
  paint::setColor(cr, o_.lineColor, 0.55);
  cr->set_line_width(1.5);
  cr->stroke();
  cr->restore();
  // A white disc of radius 6.25 under a coloured one of 3.75 leaves a white ring 2.5 px wide.
  cr->arc(px, py, 5 + 1.25, 0, 2 * M_PI);
  paint::setColor(cr, Color::hex(0xFFFFFF));
  cr->fill();
  cr->arc(px, py, 5 - 1.25, 0, 2 * M_PI);
  paint::setColor(cr, o_.lineColor);
  cr->fill();

  TooltipLines t = tooltip();
  const Color tipColor = o_.lineColor == AppColors::gain() ? kBrandGreen : o_.lineColor;
  auto mainLayout = layoutFor(*area_, t.main, 13, 700);
  mainLayout->set_width(120 * PANGO_SCALE);
  mainLayout->set_wrap(Pango::WRAP_WORD_CHAR);
  // cw and ch stay 0 without a caption, so the box size below needs no separate case.
  int mw, mh, cw = 0, ch = 0;
  mainLayout->get_pixel_size(mw, mh);
  Glib::RefPtr<Pango::Layout> captionLayout;
  if (!t.caption.empty()) {
    captionLayout = layoutFor(*area_, t.caption, 10.5, 500);
    captionLayout->set_width(120 * PANGO_SCALE);
    captionLayout->get_pixel_size(cw, ch);
  }
  // Padding is 12 px at each side and 8 px above and below: an 80 by 16 text with a 60 by 13
  // caption gives a box of 104 by 45.
  double boxW = std::max(mw, cw) + 24, boxH = mh + ch + 16;
  // Centred on the point but kept inside the chart: px = 20 with a 104 px box gives -32, moved to
  // 0. The inner max keeps the upper limit from going below 0 when the box is wider than the
  // chart, as std::clamp requires.
  double bx = std::clamp(px - boxW / 2, 0.0, std::max(0.0, w - boxW));
  // Sits 12 px above the point; near the top it is pushed down to 0 and may cover the dot.
  double by = std::clamp(py - 12 - boxH, 0.0, std::max(0.0, h - boxH));
  paint::roundedRect(cr, bx, by, boxW, boxH, 10);
  paint::setColor(cr, tipColor);
  cr->fill_preserve();
  paint::setColor(cr, Color::hex(0xFFFFFF), 0.22);
  cr->set_line_width(1);
  cr->stroke();
  paint::setColor(cr, Color::hex(0xFFFFFF));
  cr->move_to(bx + 12, by + 8);
  paint::showLayout(cr, mainLayout);
  if (captionLayout) {
    paint::setColor(cr, Color::hex(0xFFFFFF), 0.8);
    cr->move_to(bx + 12, by + 8 + mh);
    paint::showLayout(cr, captionLayout);
  }
}

}  // namespace veltaro
