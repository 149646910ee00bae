/*
 * Draws the two miniature portfolios with plain bars and one painted line, using no portfolio
 * data. The new style's line is a drawing area that repaints as a tween advances its progress,
 * while the classic one is built from static boxes. The caller's memory object decides whether a
 * rebuilt preview replays the reveal or appears complete.
 */
#include "app/features/portfolio/widgets/portfolio_style_previews.h"

#include <cairomm/context.h>
#include <gtkmm/drawingarea.h>

#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/paint_helpers.h"

namespace veltaro {

// Ten points span nine equal steps, so the first lies on the left edge and the last on the right.
// In a 90 x 100 box they run from (0, 72) through (10, 64) to (90, 12).
std::vector<PreviewPoint> previewLinePoints(double width, double height) {
  static constexpr double kF[] = {0.72, 0.64, 0.70, 0.52, 0.56, 0.38, 0.44, 0.24, 0.30, 0.12};
  std::vector<PreviewPoint> points;
  for (int i = 0; i < 10; ++i) points.push_back({i * width / 9, kF[i] * height});
  return points;
}

void paintPreviewLine(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height,
                      double progress, Color colour) {
  // The negated comparisons also reject NaN, which `<= 0` would let through.
  if (!(width > 0) || !(height > 0) || !(progress > 0)) return;
  const std::vector<PreviewPoint> p = previewLinePoints(width, height);
  // Built twice, because `fill` clears the current path and the area's path has extra edges along
  // the bottom that must not be stroked.
  auto path = [&] {
    cr->move_to(p[0].x, p[0].y);
    for (std::size_t i = 1; i < p.size(); ++i) {
      // Both control points sit halfway across, each at the height of its nearer end, so the curve
      // is level at each point and the segments join without a kink.
      const double mid = (p[i - 1].x + p[i].x) / 2;
      cr->curve_to(mid, p[i - 1].y, mid, p[i].y, p[i].x, p[i].y);
    }
  };
  cr->save();
  // The reveal moves a clip over a line laid out for the full width, so its shape stays put. At
  // progress 0.5 a 90 px box shows the left 45 px; values above 1 are capped.
  cr->rectangle(0, 0, std::min(1.0, progress) * width, height);
  cr->clip();
  path();
  cr->line_to(width, height);
  cr->line_to(0, height);
  cr->close_path();
  auto fill = Cairo::LinearGradient::create(0, 0, 0, height);
  const double r = colour.red() / 255.0, g = colour.green() / 255.0, b = colour.blue() / 255.0;
  fill->add_color_stop_rgba(0, r, g, b, 0.28);
  fill->add_color_stop_rgba(1, r, g, b, 0);
  cr->set_source(fill);
  cr->fill();
  path();
  paint::setColor(cr, colour);
  cr->set_line_width(1.8);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->stroke();
  cr->restore();
}

namespace {

// The preview's line with its own reveal.
class PreviewLine : public Gtk::DrawingArea {
 public:
  explicit PreviewLine(bool animate) : progress_(animate ? 0 : 1) {
    set_size_request(-1, 44);
    if (!animate) return;
    // The tween waits until the widget is mapped, and starts again on each later mapping.
    signal_map().connect([this] {
      tween_.start(*this, 900, Curve::easeOutCubic, [this](double t) {
        progress_ = t;
        queue_draw();
      });
    });
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    paintPreviewLine(cr, get_allocated_width(), get_allocated_height(), progress_,
                     AppColors::gain());
    return true;
  }

 private:
  double progress_;
  ui::Tween tween_;
};

Gtk::Widget* bar(double width, int height, Color colour) {
  return ui::sized(ui::box(ui::gap(0), BoxStyle{.color = colour, .radius = 3}),
                   static_cast<int>(width), height);
}

Gtk::Widget* frame(Gtk::Widget* child) {
  return ui::box(child, BoxStyle{.color = AppColors::card(),
                                 .radius = 10,
                                 .padding = Insets::all(8),
                                 .border = Border{1, AppColors::border()}});
}

}  // namespace

Gtk::Widget* newPortfolioPreview(bool selected, const std::shared_ptr<StylePreviewMemory>& memory) {
  // Must be compared before the memory is updated. An empty memory differs from both true and
  // false, so the first build animates; a rebuild with the same value doesn't. Without a memory,
  // each build animates.
  const bool animate = !memory || memory->selected != selected;
  if (memory) memory->selected = selected;
  auto* line = Gtk::make_managed<PreviewLine>(animate);
  line->show();
  const Color muted = AppColors::textTertiary().withOpacityFactor(0.35);
  return ui::named(frame(ui::column({bar(56, 6, muted), ui::gap(4),
                                     bar(84, 10, AppColors::textPrimary().withOpacityFactor(0.6)),
                                     ui::gap(6), line})),
                   "preview-new");
}

Gtk::Widget* classicPortfolioPreview() {
  const Color muted = AppColors::textTertiary().withOpacityFactor(0.35);
  ui::Children rows = {
      ui::box(ui::column({bar(48, 6, Color::hex(0xFFFFFF).withOpacityFactor(0.6)), ui::gap(4),
                          bar(72, 9, Color::hex(0xFFFFFF).withOpacityFactor(0.9))}),
              BoxStyle{.color = kBrandGreen, .radius = 6, .padding = Insets::all(6)}),
      ui::gap(6)};
  // The middle row takes the loss colour and the outer two the gain colour, giving a mixed list.
  for (int i = 0; i < 3; ++i) {
    rows.push_back(ui::row({bar(40, 6, muted), ui::spacer(),
                            bar(24, 6, i == 1 ? AppColors::loss() : AppColors::gain())}));
    rows.push_back(ui::gap(4));
  }
  return ui::named(frame(ui::column(std::move(rows))), "preview-classic");
}

}  // namespace veltaro
