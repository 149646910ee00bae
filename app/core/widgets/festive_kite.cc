/*
 * Paints a kite from plain cairo paths in two ways: freely placed in a caller's scene, and as the
 * diamond face of a round-the-clock animated button. In the button, a frame loop runs while the
 * drawing area is mapped; each tick queues a redraw, and the draw handler passes the loop's value
 * on as the phase that shapes the tail. The button's size arithmetic and the painter share the
 * factors 0.56 and 0.48, so they have to change together.
 */
#include "app/core/widgets/festive_kite.h"

#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/overlay.h>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/press_scale.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/widget_frame_source.h"
#include "app/core/widgets_logic/capped_loop.h"

namespace veltaro {

// Works in the caller's coordinates with the origin at the kite's bottom tip, the body reaching 66
// units up and 26 to each side. It leaves line width, cap and colour changed, so callers wrap it
// in save and restore.
void paintKiteBody(const Cairo::RefPtr<Cairo::Context>& cr, const KiteColors& colors,
                   double opacity, double sparOpacity) {
  cr->move_to(0, -66);
  cr->line_to(-26, -38);
  cr->line_to(0, 0);
  cr->close_path();
  paint::setArgb(cr, colors.left, opacity);
  cr->fill();
  cr->move_to(0, -66);
  cr->line_to(26, -38);
  cr->line_to(0, 0);
  cr->close_path();
  paint::setArgb(cr, colors.right, opacity);
  cr->fill();
  cr->move_to(0, -66);
  cr->line_to(0, 0);
  // Starts a second subpath, so both spars go into one stroke and their crossing is not blended
  // twice.
  cr->move_to(-26, -38);
  paint::quadTo(cr, 0, -45, 26, -38);
  paint::setArgb(cr, 0xFFFFFFFF, sparOpacity);
  cr->set_line_width(1.6);
  cr->set_line_cap(Cairo::LINE_CAP_BUTT);
  cr->stroke();
}

void paintKite(const Cairo::RefPtr<Cairo::Context>& cr, Vec2 position, const KiteColors& colors,
               double angle, double scale, double phase, double opacity) {
  // Written as negated comparisons so that NaN is turned away too. A zero scale would give cairo a
  // matrix it can't invert and put the whole context into an error state.
  if (!(opacity > 0) || !(scale > 0)) return;
  cr->save();
  cr->translate(position.x, position.y);
  cr->rotate(angle);
  cr->scale(scale, scale);
  // The tail goes first so that the body covers its start. Its width is scaled as well: 2.6 at
  // scale 0.5 strokes 1.3 wide.
  auto tail = kiteTailPath(phase, 52);
  cr->move_to(tail[0].x, tail[0].y);
  for (std::size_t i = 1; i < tail.size(); ++i) cr->line_to(tail[i].x, tail[i].y);
  paint::setArgb(cr, colors.tail, opacity);
  cr->set_line_width(2.6);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->stroke();
  paintKiteBody(cr, colors, opacity, 0.5 * opacity);
  cr->restore();
}

namespace {

void paintFab(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h, double phase) {
  // The half-diagonal is more than half the box, so the tips stick out: at w = 56, r is 31.36 and
  // the top tip lies at y = -3.36.
  double cx = w / 2, cy = h / 2, r = 0.56 * w;
  Vec2 top{cx, cy - r}, right{cx + r, cy}, bottom{cx, cy + r}, left{cx - r, cy};
  // Soft shadow under the diamond.
  for (int i = 3; i >= 1; --i) {
    cr->move_to(top.x, top.y + 2 * i);
    cr->line_to(right.x, right.y + 2 * i);
    cr->line_to(bottom.x, bottom.y + 2 * i);
    cr->line_to(left.x, left.y + 2 * i);
    cr->close_path();
    // The three copies, shifted down by 6, 4 and 2, add up where they overlap, to about 22 % (1 -
    // 0.92³), and fade towards the lower edge.
    paint::setArgb(cr, 0xFFC8102E, 0.08);
    cr->fill();
  }
  auto tail = kiteTailPath(phase, 0.48 * h);
  cr->move_to(bottom.x + tail[0].x, bottom.y - 1 + tail[0].y);
  for (std::size_t i = 1; i < tail.size(); ++i) {
    cr->line_to(bottom.x + tail[i].x, bottom.y - 1 + tail[i].y);
  }
  paint::setArgb(cr, 0xFFF77F00);
  cr->set_line_width(2.4);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->stroke();
  cr->move_to(top.x, top.y);
  cr->line_to(bottom.x, bottom.y);
  cr->line_to(left.x, left.y);
  cr->close_path();
  paint::setArgb(cr, 0xFFE63946);
  cr->fill();
  cr->move_to(top.x, top.y);
  cr->line_to(right.x, right.y);
  cr->line_to(bottom.x, bottom.y);
  cr->close_path();
  paint::setArgb(cr, 0xFFB5172B);
  cr->fill();
  cr->move_to(top.x, top.y);
  cr->line_to(bottom.x, bottom.y);
  cr->move_to(left.x, left.y);
  cr->line_to(right.x, right.y);
  paint::setArgb(cr, 0xFFFFFFFF, 0.3);
  cr->set_line_width(1.2);
  cr->stroke();
}

// The kite's drawing with its own clock; the clock lives and dies with the widget.
class KiteFabArea : public Gtk::DrawingArea {
 public:
  KiteFabArea(int size, int pad) : size_(size), pad_(pad) {
    loop_.addListener([this] { queue_draw(); });
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    double w = get_allocated_width();
    cr->translate((w - size_) / 2, pad_);
    paintFab(cr, size_, size_, loop_.value());
    return true;
  }
  void on_map() override {
    Gtk::DrawingArea::on_map();
    // With reduced motion the loop is held at 0, so the tail keeps one fixed shape.
    if (reduceMotion()) {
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
  int size_, pad_;
  WidgetFrameSource source_{*this};
  // Must stay declared after source_, which its initializer uses: members are built in this order
  // and destroyed in reverse.
  CappedLoop loop_{source_, FrameTime{0}, std::chrono::milliseconds(1400)};
};

}  // namespace

Gtk::Widget* kiteFab(std::function<void()> onPressed, int size) {
  // The kite reaches beyond the button's box: the drawing gets room all round.
  const int pad = static_cast<int>(size * 0.56 - size / 2.0) + 4;
  // Room below for the tail. For size 56, pad is 3 + 4 = 7 and extra 26 + 4 = 30, giving a 70 by
  // 93 area.
  const int extra = static_cast<int>(0.48 * size) + 4;
  auto* area = Gtk::make_managed<KiteFabArea>(size, pad);
  area->set_size_request(size + 2 * pad, size + pad + extra);
  area->show();
  const int iconSize = static_cast<int>(0.4 * size);
  auto* icon = ui::icon("activity", iconSize, Color::hex(0xFFFFFF));
  icon->set_halign(Gtk::ALIGN_CENTER);
  icon->set_valign(Gtk::ALIGN_START);
  // Centres the icon on the diamond, not on the taller area: for size 56 the margin is 7 + (56 -
  // 22) / 2 = 24, putting its middle at 35, which is pad + 28.
  icon->set_margin_top(pad + (size - iconSize) / 2);
  auto* content = ui::stack({area, icon});
  auto* button = ui::tap(content,
                         [onPressed = std::move(onPressed)] {
                           ui::Haptics::mediumImpact();
                           // Calling an empty std::function would throw, so a button without a
                           // handler only gives the haptic tap.
                           if (onPressed) onPressed();
                         },
                         {.style = InteractiveStyle{.hoverOverlay = Color::transparent(),
                                                    .pressedOverlay = Color::transparent()},
                          .tooltip = "Live market",
                          .name = "Live market"});
  button->get_accessible()->set_name("Live market");
  // Held, the whole kite, icon and all, shrinks to 92 % over 120 ms and grows back as fast.
  return pressScaleMotion(button, button, 0.92, 120, Curve::easeOut, 120, Curve::easeOut);
}

}  // namespace veltaro
