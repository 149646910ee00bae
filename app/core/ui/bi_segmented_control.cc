/*
 * Builds a row of equally stretched, tappable segments and paints the thumb behind them itself
 * instead of styling the selected one. Each build makes a fresh state, held by the row's draw and
 * allocation closures; a layout pass works out the selected segment's box, then either puts the
 * thumb there or starts a slide, and drawing paints the box now in the memory. That memory is the
 * only thing shared between builds, so a rebuild during a slide picks up from the box last shown.
 */
#include "app/core/ui/bi_segmented_control.h"

#include <gtkmm/box.h>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/clock_run.h"
#include "app/core/utils/curves.h"
#include "app/core/widgets/paint_helpers.h"

namespace veltaro {

namespace {

struct SegmentedState {
  std::shared_ptr<BISegmentMemory> memory;
  int selected = -1;
  Color thumb;
  std::vector<Gtk::Widget*> segments;
  Gtk::Widget* row = nullptr;
  // The latest measured place; a running slide reads it on each step, so changing it redirects the
  // slide.
  PillRect to;
  ClockRun slide;
};

void paintThumb(const SegmentedState& s, const Cairo::RefPtr<Cairo::Context>& cr) {
  // An all-zero box stands for no selection or a segment not yet placed.
  if (!s.memory->thumb || s.memory->thumb->isZero()) return;
  const PillRect& r = *s.memory->thumb;
  paint::roundedRect(cr, r.left, r.top, r.width(), r.bottom - r.top, 7);
  cr->set_source_rgba(s.thumb.red() / 255.0, s.thumb.green() / 255.0, s.thumb.blue() / 255.0,
                      s.thumb.alpha);
  cr->fill();
}

// Places the thumb on the selected segment once the segments have their places; it slides
// there from where the control's memory last showed it.
void measure(const std::shared_ptr<SegmentedState>& s) {
  // Stays all zero unless a selected segment has been laid out; a widget not yet placed holds a 1
  // px allocation.
  PillRect target;
  if (s->selected >= 0 && s->selected < static_cast<int>(s->segments.size())) {
    const Gtk::Allocation base = s->row->get_allocation();
    const Gtk::Allocation a = s->segments[s->selected]->get_allocation();
    if (a.get_width() > 1) {
      // Allocations share the parent window's origin, while drawing starts at the row's corner: a
      // row at x 20 and a segment at x 122 give left 102.
      const double left = a.get_x() - base.get_x();
      const double top = a.get_y() - base.get_y();
      target = {left, top, left + a.get_width(), top + a.get_height()};
    }
  }
  if (target == s->to && (s->slide.running() || s->memory->thumb == target)) return;
  const std::optional<PillRect> shown = s->memory->thumb;
  const bool moved = s->memory->index != s->selected;
  // Stored before the slide ends, so a rebuild midway with the same selection counts as not moved
  // and puts the thumb at its end at once.
  s->memory->index = s->selected;
  s->to = target;
  if (s->slide.running()) return;  // the slide under way ends on the new place
  // A new layout of the same segment (a resize) puts the thumb there at once.
  if (!moved || !shown || shown->isZero() || target.isZero() || *shown == target) {
    s->memory->thumb = target;
    s->row->queue_draw();
    return;
  }
  // A shared pointer here would let the state keep itself alive through its own slide.
  SegmentedState* raw = s.get();
  const PillRect from = *shown;
  s->slide.start(kBISegmentSlideMs, [raw, from](double t) {
    raw->memory->thumb = biSegmentThumbAt(from, raw->to, t);
    raw->row->queue_draw();
  });
}

}  // namespace

PillRect biSegmentThumbAt(const PillRect& from, const PillRect& to, double t) {
  const double v = applyCurve(Curve::easeOutCubic, std::clamp(t, 0.0, 1.0));
  // Edges move separately, so the width changes too: at v 0.5, 0..60 going to 60..140 gives
  // 30..100.
  auto mix = [v](double a, double b) { return a + (b - a) * v; };
  return {mix(from.left, to.left), mix(from.top, to.top), mix(from.right, to.right),
          mix(from.bottom, to.bottom)};
}

Gtk::Widget* biSegmentedControl(const std::vector<std::string>& labels, int selected,
                                std::function<void(int)> onChanged, bool dense,
                                std::optional<Color> thumbColor, const std::string& name,
                                std::shared_ptr<BISegmentMemory> memory) {
  auto s = std::make_shared<SegmentedState>();
  // With a fresh memory there is no earlier box, so the thumb appears in place without sliding.
  s->memory = memory ? std::move(memory) : std::make_shared<BISegmentMemory>();
  s->selected = selected;
  s->thumb = thumbColor.value_or(Color::hex(0x009E72));
  ui::Children segments;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const bool on = static_cast<int>(i) == selected;
    AppTextStyle style = (dense ? AppTextStyle().text12() : AppTextStyle().text13());
    style = on ? style.semiBold().color(Color::hex(0xFFFFFF)) : style.medium().textSecondary();
    Gtk::Widget* content = ui::box(
        ui::center(ui::text(labels[i], style,
                            {.maxLines = 1, .align = ui::TextAlign::center, .wrap = false})),
        BoxStyle{.padding = Insets::symmetric(dense ? 8 : 12, dense ? 5 : 7)});
    const int index = static_cast<int>(i);
    Gtk::Widget* segment = ui::tap(content,
                                   [onChanged, index, on] {
                                     if (on) return;
                                     ui::Haptics::selectionClick();
                                     if (onChanged) onChanged(index);
                                   },
                                   {.name = name.empty() ? labels[i] : name + "-" + labels[i]});
    // Kept in label order, since the selected index looks up its segment here.
    s->segments.push_back(segment);
    segments.push_back(ui::expanded(segment));
  }
  Gtk::Widget* row = ui::row(segments, {.spacing = 2});
  s->row = row;
  // The thumb is painted under the segments; the closures own the control's state.
  row->signal_draw().connect(
      [s](const Cairo::RefPtr<Cairo::Context>& cr) {
        // Runs before the row's own drawing, and returning false lets that go on.
        paintThumb(*s, cr);
        return false;
      },
      false);
  // Connected after the default handler, so the segments already have their new allocations when
  // measured.
  row->signal_size_allocate().connect([s](Gtk::Allocation&) { measure(s); }, true);
  return ui::box(row, BoxStyle{.color = AppColors::surface(),
                               .radius = 9,
                               .padding = Insets::all(2),
                               .border = Border{1, AppColors::divider()}});
}

}  // namespace veltaro
