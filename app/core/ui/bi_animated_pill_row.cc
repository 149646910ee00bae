/*
 * Builds a sideways scrolling row of pills with a highlight that glides to the selected one. Each
 * size allocation measures the pills and, if they changed, starts tweens for the highlight's
 * place, its opacity and the scroll position; each draw paints the highlight as the tweens left
 * it. The row's signal closures own PillRowState, while BIPillRowMemory carries the highlight and
 * scroll position from one build to the next.
 */
#include "app/core/ui/bi_animated_pill_row.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/paint_helpers.h"

namespace veltaro {

namespace {

constexpr int kRowHeight = 36;
constexpr int kMoveMs = 380;
constexpr int kFadeMs = 180;

struct PillRowState {
  std::shared_ptr<BIPillRowMemory> memory;
  int selected = -1;
  std::vector<Gtk::Widget*> pills;
  // The last measurement, one entry per pill in the same order; empty until the first layout.
  std::vector<PillRect> rects;
  PillRect shown;  // where the highlight is drawn now
  double opacity = 0;
  std::optional<double> restoreScroll;  // the remembered position, put back at the first layout
  ui::Tween move;
  ui::Tween fade;
  ui::Tween scroll;
};

// Each edge moves on its own, so the width changes along the way: a left edge going from 0 to 100
// is at 25 when t is 0.25.
PillRect lerp(const PillRect& a, const PillRect& b, double t) {
  auto mix = [t](double x, double y) { return x + (y - x) * t; };
  return {mix(a.left, b.left), mix(a.top, b.top), mix(a.right, b.right), mix(a.bottom, b.bottom)};
}

void paintHighlight(const PillRowState& s, const Cairo::RefPtr<Cairo::Context>& cr) {
  const PillRect& r = s.shown;
  if (s.opacity <= 0 || r.isZero()) return;
  const double h = r.bottom - r.top;
  paint::roundedRect(cr, r.left + 0.5, r.top + 0.5, r.width() - 1, h - 1, (h - 1) / 2);
  const Color green = kBrandGreen;
  cr->set_source_rgba(green.red() / 255.0, green.green() / 255.0, green.blue() / 255.0,
                      0.14 * s.opacity);
  cr->fill_preserve();
  cr->set_source_rgba(green.red() / 255.0, green.green() / 255.0, green.blue() / 255.0,
                      0.55 * s.opacity);
  cr->set_line_width(1);
  cr->stroke();
}

// Measures the pills in the row's coordinates; moves the highlight and the scroll position when
// the measurements changed.
void measure(const std::shared_ptr<PillRowState>& s, Gtk::Box& row, Gtk::ScrolledWindow& scroller) {
  const Gtk::Allocation base = row.get_allocation();
  std::vector<PillRect> rects;
  bool all = true;
  for (Gtk::Widget* pill : s->pills) {
    const Gtk::Allocation a = pill->get_allocation();
    // A widget not laid out yet is 1 wide in GTK. The empty entry keeps the indexes in step with
    // the pills.
    if (!pill->get_visible() || a.get_width() <= 1) {
      rects.push_back({});
      all = false;
      continue;
    }
    const double left = a.get_x() - base.get_x();
    const double top = a.get_y() - base.get_y();
    rects.push_back({left, top, left + a.get_width(), top + a.get_height()});
  }
  // Allocations also come when nothing moved; going on would restart the tweens each time.
  if (rects == s->rects) return;
  s->rects = rects;

  const PillRect target = s->selected >= 0 && s->selected < static_cast<int>(rects.size())
                              ? rects[s->selected]
                              : PillRect{};
  // With nothing remembered, `from` equals the target and the zero duration below shows the
  // highlight at once. Otherwise it glides from the last target, even when that was set by an
  // earlier row.
  const PillRect from = s->memory->highlight.value_or(target);
  s->memory->highlight = target;
  // A bare pointer, because the state owns the tweens: a shared_ptr in their callbacks would form
  // a cycle and never be freed. Destroying the state stops them.
  PillRowState* raw = s.get();
  Gtk::Widget* area = &row;
  s->move.start(row, from == target ? 0 : kMoveMs, Curve::easeOutCubic,
                [raw, area, from, target](double t) {
                  raw->shown = lerp(from, target, t);
                  area->queue_draw();
                });
  // The highlight stays hidden until all pills have a size.
  const double opacity = all && !rects.empty() ? 1.0 : 0.0;
  const double startOpacity = s->opacity;
  s->fade.start(row, startOpacity == opacity ? 0 : kFadeMs, Curve::easeOut,
                [raw, area, startOpacity, opacity](double t) {
                  raw->opacity = startOpacity + (opacity - startOpacity) * t;
                  area->queue_draw();
                });

  auto adj = scroller.get_hadjustment();
  // Put back before the goal is worked out, so that scrolling starts from the remembered place,
  // and only once, so later layouts leave the user's position alone.
  if (s->restoreScroll) {
    adj->set_value(*s->restoreScroll);
    s->restoreScroll.reset();
  }
  const double maxExtent = std::max(0.0, adj->get_upper() - adj->get_page_size());
  if (auto goal =
          pillScrollTarget(rects, s->selected, adj->get_value(), adj->get_page_size(), maxExtent)) {
    const double start = adj->get_value();
    const double end = *goal;
    s->scroll.start(scroller, kMoveMs, Curve::easeOutCubic,
                    [adj, start, end](double t) { adj->set_value(start + (end - start) * t); });
  }
}

}  // namespace

Gtk::Widget* biAnimatedPillRow(const std::vector<std::string>& labels, int selected,
                               std::function<void(int)> onSelected,
                               std::shared_ptr<BIPillRowMemory> memory) {
  auto s = std::make_shared<PillRowState>();
  s->memory = memory ? std::move(memory) : std::make_shared<BIPillRowMemory>();
  s->selected = selected;
  if (s->memory->highlight) s->shown = *s->memory->highlight;
  // Copied before the handler below is connected, as that handler overwrites the remembered value
  // whenever the position changes.
  s->restoreScroll = s->memory->scroll;

  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const bool on = static_cast<int>(i) == selected;
    const AppTextStyle style = on ? AppTextStyle().size(13).weight(600).color(kBrandGreen)
                                  : AppTextStyle().size(13).weight(500).textSecondary();
    auto* label =
        ui::padding(ui::center(ui::text(labels[i], style, {.ellipsis = false, .wrap = false})),
                    Insets::symmetric(12, 0));
    const int index = static_cast<int>(i);
    auto* pill = ui::tap(
        label,
        [onSelected, index] {
          ui::Haptics::selectionClick();
          // A tap only reports the index. `selected` is fixed for this row, so the highlight moves
          // when the caller builds a new row with the new selection.
          if (onSelected) onSelected(index);
        },
        {.style =
             InteractiveStyle{.box = BoxStyle{.radius = kRowHeight / 2.0},
                              .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.05)},
         .name = labels[i]});
    pill->set_size_request(-1, kRowHeight);
    row->pack_start(*pill, false, false);
    s->pills.push_back(pill);
  }
  row->set_valign(Gtk::ALIGN_CENTER);
  row->show_all();

  auto* scroller =
      static_cast<Gtk::ScrolledWindow*>(ui::scroll(row, {.vertical = false, .horizontal = true}));
  scroller->set_size_request(-1, kRowHeight);
  scroller->set_vexpand(false);
  scroller->set_valign(Gtk::ALIGN_START);
  auto mem = s->memory;
  // The adjustment is held as a plain pointer because its own handler keeping a reference would
  // keep it alive forever.
  scroller->get_hadjustment()->signal_value_changed().connect(
      [mem, adj = scroller->get_hadjustment().operator->()] { mem->scroll = adj->get_value(); });

  // The highlight is painted under the pills; the closures own the row's state.
  row->signal_draw().connect(
      [s](const Cairo::RefPtr<Cairo::Context>& cr) {
        paintHighlight(*s, cr);
        // Returning false lets GTK go on and draw the pills over the highlight.
        return false;
      },
      false);
  // Connected to run after the box's own handler, so the pills already have their new places when
  // they are measured.
  row->signal_size_allocate().connect(
      [s, row, scroller](Gtk::Allocation&) { measure(s, *row, *scroller); }, true);
  scroller->show();
  return scroller;
}

}  // namespace veltaro
