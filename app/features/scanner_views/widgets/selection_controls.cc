#include "app/features/scanner_views/widgets/selection_controls.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/bin.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/features/scanner_views/utils/scanner_motion.h"
#include "app/features/scanner_views/utils/selection_controls.h"

namespace veltaro {

namespace {

// Paints under its one child and takes the child's size: the pill rail's highlight, which must
// be as wide as the pills it lies under (an overlay would take the size of the drawing alone,
// and a scrolling rail would then have nothing to scroll).
class PaintedUnder : public Gtk::Bin {
 public:
  using Paint = std::function<void(const Cairo::RefPtr<Cairo::Context>&, double, double)>;
  explicit PaintedUnder(Paint paint) : paint_(std::move(paint)) { set_has_window(false); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    cr->save();
    paint_(cr, get_allocated_width(), get_allocated_height());
    cr->restore();
    return Gtk::Bin::on_draw(cr);
  }

 private:
  Paint paint_;
};

// A pill's label changing style: `bold` (the heavier of the two styles, which sets the size)
// and `light` stacked, the new style fading in over `ms` once shown while the old one fades out.
Gtk::Widget* styleFade(Gtk::Widget* bold, Gtk::Widget* light, bool toBold, int ms, Curve curve) {
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  layers->add(*bold);
  layers->add_overlay(*light);
  layers->set_overlay_pass_through(*light, true);
  Gtk::Widget* to = toBold ? bold : light;
  Gtk::Widget* from = toBold ? light : bold;
  to->set_opacity(0);
  struct Fade {
    ui::Tween tween;
    bool started = false;
  };
  auto fade = std::make_shared<Fade>();
  layers->signal_map().connect([layers, fade, to, from, ms, curve] {
    if (fade->started) return;
    fade->started = true;
    fade->tween.start(*layers, ms, curve, [to, from](double v) {
      to->set_opacity(v);
      from->set_opacity(1 - v);
    });
  });
  layers->show_all();
  return layers;
}

}  // namespace

Gtk::Widget* SlidingToggle::build() const {
  const int n = static_cast<int>(options.size());
  std::vector<std::optional<Color>> colors;
  for (const auto& o : options) colors.push_back(o.color);
  const double thumbAt = position ? std::clamp(*position, 0.0, std::max(0.0, n - 1.0))
                                  : static_cast<double>(std::clamp(selectedIndex, 0, n - 1));
  const Color thumb = slidingToggleColorAt(colors, thumbAt);
  const int active = slidingToggleActiveIndex(selectedIndex, position, n);
  const double radius = scaled(compact ? 9 : 11);
  // The thumb: one share wide at its (possibly fractional) place, in the blend of the options
  // on either side.
  struct Thumb {
    double at = 0;
    Color color;
    ui::Tween move;
    ui::Tween tint;
  };
  auto drawn = std::make_shared<Thumb>();
  drawn->at = thumbAt;
  drawn->color = thumb;
  Gtk::Widget* track =
      ui::paint([n, drawn, radius](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        if (n <= 0) return;
        const double share = w / n;
        paint::roundedRect(cr, drawn->at * share, 0, share, h, radius);
        paint::setColor(cr, drawn->color);
        cr->fill();
      });
  if (!position && memory) {
    const std::optional<double> last = memory->shownAt;
    memory->shownAt = thumbAt;
    if (last && *last != thumbAt && ui::animationsEnabled()) {
      const double from = *last, to = thumbAt;
      const Color fromColor = slidingToggleColorAt(colors, from);
      drawn->at = from;
      drawn->color = fromColor;
      auto once = std::make_shared<sigc::connection>();
      *once = track->signal_map().connect([drawn, track, once, from, to, fromColor, thumb] {
        once->disconnect();
        drawn->move.start(*track, 280, Curve::easeOutBack, [drawn, track, from, to](double v) {
          drawn->at = from + (to - from) * v;
          track->queue_draw();
        });
        drawn->tint.start(*track, 240, Curve::linear, [drawn, track, fromColor, thumb](double v) {
          drawn->color = fromColor.mix(thumb, v);
          track->queue_draw();
        });
      });
    }
  }
  ui::Children cells;
  auto labelOf = [&](int i, bool on) {
    return ui::row({ui::icon(options[i].icon, scaledPx(compact ? 13 : 14),
                             on ? Color::hex(0xFFFFFF) : AppColors::textTertiary()),
                    ui::gap(5),
                    ui::text(options[i].label,
                             AppTextStyle()
                                 .size(compact ? 12 : 13)
                                 .semiBold()
                                 .color(on ? AppColors::textPrimary() : AppColors::textSecondary()),
                             {.maxLines = 1})});
  };
  if (memory && memory->labelLooks.size() != options.size()) {
    memory->labelLooks.assign(options.size(), nullptr);
  }
  for (int i = 0; i < n; ++i) {
    const bool on = i == active;
    // Both looks of a label in one place: a label whose option became or stopped being the
    // active one moves between them over 200 ms, carried across the toggle's rebuilds.
    Gtk::Widget* label = labelOf(i, on);
    if (memory) {
      auto& share = memory->labelLooks[i];
      if (!share) share = std::make_shared<ui::CarriedTween>(kSlidingToggleLabelMs, Curve::linear);
      label = ui::lookFade(labelOf(i, false), labelOf(i, true), on, {.share = share});
    }
    cells.push_back(ui::expanded(ui::tap(ui::center(label),
                                         [i, selected = selectedIndex, fn = onChanged] {
                                           if (i == selected) return;
                                           ui::Haptics::selectionClick();
                                           if (fn) fn(i);
                                         },
                                         {.name = "toggle:" + options[i].label})));
  }
  auto* row = ui::row(cells);
  if (auto* b = dynamic_cast<Gtk::Box*>(row)) b->set_homogeneous(true);
  auto* box =
      ui::box(ui::stack({track, row}), BoxStyle{.color = AppColors::card(),
                                                .radius = Corners(scaled(compact ? 12 : 14)),
                                                .padding = Insets::all(4),
                                                .border = Border{1, AppColors::border()}});
  box->set_size_request(-1, scaledPx(compact ? 38 : 46));
  return box;
}

Gtk::Widget* AppPillRail::build() const {
  const auto found = std::find(items.begin(), items.end(), selected);
  const bool known = found != items.end();
  const int k = known ? static_cast<int>(found - items.begin()) : -1;
  const int n = static_cast<int>(items.size());
  const Color accent = accentOf ? accentOf(selected) : Color::hex(0x009E72);
  // The highlight under the pills: at a share of the width in a full-width rail, at the chosen
  // pill's measured place in a scrolling one (none until measured).
  struct Highlight {
    bool shown = false;
    double at = 0;  // full width: the index; scrolling: the left edge in px
    double width = 0;
    ui::Tween move;
  };
  auto hl = std::make_shared<Highlight>();
  const bool equal = fullWidth, tint = tinted;
  const double radius = scaled(15);
  auto* highlight = Gtk::make_managed<PaintedUnder>(
      [hl, n, equal, tint, accent, radius](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                           double h) {
        if (!hl->shown) return;
        const double share = n > 0 ? w / n : w;
        const double left = equal ? hl->at * share : hl->at;
        const double width = equal ? share : hl->width;
        paint::roundedRect(cr, left, 0, width, h, radius);
        if (tint) {
          paint::setColor(cr, accent.withOpacityFactor(0.16));
          cr->fill_preserve();
          paint::setColor(cr, accent.withOpacityFactor(0.45));
          cr->set_line_width(1);
          cr->stroke();
        } else {
          paint::setColor(cr, accent);
          cr->fill();
        }
      });
  // Moves the highlight to (at, width) from where the memory last saw it.
  auto place = [hl, highlight, memory = memory](double at, double width) {
    const std::optional<double> lastAt = memory ? memory->shownAt : std::nullopt;
    const double lastWidth = memory && memory->shownWidth ? *memory->shownWidth : width;
    if (memory) {
      memory->shownAt = at;
      memory->shownWidth = width;
    }
    hl->shown = true;
    if (!lastAt || (*lastAt == at && lastWidth == width) || !ui::animationsEnabled()) {
      hl->at = at;
      hl->width = width;
      highlight->queue_draw();
      return;
    }
    const double fromAt = *lastAt;
    hl->at = fromAt;
    hl->width = lastWidth;
    auto go = [hl, highlight, fromAt, lastWidth, at, width] {
      hl->move.start(*highlight, kPillRailMoveMs, Curve::linear,
                     [hl, highlight, fromAt, lastWidth, at, width](double t) {
                       const double v = pillRailEase(t);
                       hl->at = fromAt + (at - fromAt) * v;
                       hl->width = lastWidth + (width - lastWidth) * v;
                       highlight->queue_draw();
                     });
    };
    if (highlight->get_mapped()) return go();
    auto once = std::make_shared<sigc::connection>();
    *once = highlight->signal_map().connect([once, go] {
      once->disconnect();
      go();
    });
  };
  // The pill chosen when this rail was last built: its label and the new one's change style.
  std::optional<std::string> wasChosen;
  if (memory) {
    if (ui::animationsEnabled()) wasChosen = memory->shownItem;
    memory->shownItem = known ? std::optional<std::string>(selected) : std::nullopt;
  }
  auto textOf = [&](const std::string& item, bool on) {
    const Color fg = !on ? AppColors::textSecondary() : tinted ? accent : Color::hex(0xFFFFFF);
    return ui::text(labelOf ? labelOf(item) : item,
                    AppTextStyle().size(12).weight(on ? 600 : 500).height(1.0).color(fg),
                    // A scrolling rail's pills keep their whole names: the rail scrolls instead.
                    {.maxLines = 1, .ellipsis = fullWidth, .align = ui::TextAlign::center});
  };
  ui::Children pills;
  Gtk::Widget* chosen = nullptr;
  for (const std::string& item : items) {
    const bool on = known && item == selected;
    const bool was = wasChosen && *wasChosen == item;
    // A pill that became or stopped being the chosen one changes style over 260 ms.
    Gtk::Widget* text = wasChosen && on != was
                            ? styleFade(textOf(item, true), textOf(item, false), on,
                                        kPillRailLabelMs, Curve::easeOutCubic)
                            : textOf(item, on);
    auto* pill = ui::box(ui::center(text),
                         BoxStyle{.radius = Corners(radius),
                                  .padding = Insets::symmetric(scaled(fullWidth ? 6 : 15), 0)});
    auto* target = ui::tap(pill,
                           [item, on, fn = onSelected] {
                             if (on) return;
                             ui::Haptics::lightImpact();
                             if (fn) fn(item);
                           },
                           {.name = "pill:" + item});
    // Pressing another pill clicks at once; its tap then taps lightly as it chooses.
    if (!on) target->signal_pressed().connect([] { ui::Haptics::selectionClick(); });
    if (on) chosen = target;
    pills.push_back(fullWidth ? ui::expanded(target) : target);
  }
  Gtk::Widget* row = ui::row(pills);
  if (fullWidth) {
    if (auto* b = dynamic_cast<Gtk::Box*>(row)) b->set_homogeneous(true);
  }
  highlight->add(*row);
  highlight->show();
  auto* track = ui::box(highlight, BoxStyle{.color = AppColors::card(),
                                            .radius = Corners(scaled(18)),
                                            .padding = Insets::all(scaled(3)),
                                            .border = Border{1, AppColors::border()}});
  track->set_size_request(-1, scaledPx(32));
  if (fullWidth) {
    if (known) place(k, 0);
    return ui::padding(track, Insets::symmetric(scaled(16), 0));
  }
  auto* scroller = ui::scroll(ui::padding(track, Insets::symmetric(scaled(16), 0)),
                              {.vertical = false, .horizontal = true});
  // Measures the chosen pill once laid out, puts the highlight there and brings it into view.
  if (chosen != nullptr) {
    auto measured = std::make_shared<bool>(false);
    // Bringing the chosen pill into view scrolls over 260 ms (ease-out cubic).
    struct Reveal {
      ui::Tween tween;
      std::optional<double> target;
    };
    auto reveal = std::make_shared<Reveal>();
    chosen->signal_size_allocate().connect([chosen, row, scroller, highlight, place, measured,
                                            reveal](Gtk::Allocation&) {
      int rx = 0, ry = 0;
      if (!*measured && chosen->translate_coordinates(*row, 0, 0, rx, ry)) {
        *measured = true;
        const double left = rx, width = chosen->get_allocated_width();
        // Dropped with the highlight: a rail rebuilt before the idle runs is gone by then.
        Glib::signal_idle().connect_once(
            sigc::track_obj([place, left, width] { place(left, width); }, *highlight));
      }
      auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(scroller);
      if (sw == nullptr) return;
      int x = 0, y = 0;
      if (!chosen->translate_coordinates(*sw->get_child(), 0, 0, x, y)) return;
      auto adj = sw->get_hadjustment();
      // `x` is where the pill stands in sight; its place in the row adds the scroll.
      const auto target = pillRailScrollTarget(x + adj->get_value(), chosen->get_allocated_width(),
                                               adj->get_value(), adj->get_page_size(),
                                               adj->get_upper() - adj->get_page_size());
      if (!target || (reveal->tween.running() && reveal->target == *target)) return;
      reveal->target = *target;
      Glib::signal_idle().connect_once(sigc::track_obj(
          [sw, adj, reveal, to = *target] {
            const double from = adj->get_value();
            reveal->tween.start(
                *sw, kPillRailRevealMs, Curve::easeOutCubic,
                [adj, from, to](double v) { adj->set_value(from + (to - from) * v); });
          },
          *sw));
    });
  }
  return scroller;
}

}  // namespace veltaro
