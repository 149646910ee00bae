/*
 * Turns plain option structs into GTK widgets for the scanner pages. A page fills a struct and
 * calls `build()`; the widgets hold copies of the callbacks, so the struct itself need not outlive
 * the call. A new state means a new build, and the optional shared memories, written during the
 * build, tell a rebuilt thumb, chip or tile which state to move from. Chips and tiles share one
 * drawn surface that blends from the old look to the new once it is mapped, and the message cards
 * share one panel.
 */
#include "app/features/scanner_views/widgets/scanner_kit.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/grid.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/widget.h>

#include <algorithm>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/scanner_kit_text.h"
#include "app/core/widgets/date_picker_sheet.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/features/scanner_views/utils/scanner_motion.h"

namespace veltaro {

namespace {

// Gives whole pixels, which size requests, gaps and icons take; radii and insets go through
// `scaled` directly.
int px(double v) {
  return scaledPx(v);
}

// The segment bar's thumb: one segment wide on the surface colour with a soft shadow, sliding
// from where it was last drawn to its segment.
class SegmentThumb : public Gtk::DrawingArea {
 public:
  // `index` is where the thumb ends up. It starts elsewhere when the memory holds another index
  // and animations are on; in every other case it is drawn in place from the first frame.
  SegmentThumb(int count, int index, std::shared_ptr<ScannerSlideMemory> memory)
      : count_(std::max(1, count)), at_(index), memory_(std::move(memory)) {
    if (memory_ && memory_->shownAt && *memory_->shownAt != index && ui::animationsEnabled()) {
      const double from = *memory_->shownAt;
      at_ = from;
      signal_map().connect([this, from, index] {
        // The bar can be mapped again after being hidden; the slide belongs to the first showing.
        if (started_) return;
        started_ = true;
        tween_.start(*this, 220, Curve::easeOutCubic, [this, from, index](double t) {
          // `t` arrives already eased. The position is a fraction of segments: from 0 to 2, t =
          // 0.5 puts the thumb on 1.
          at_ = from + (index - from) * t;
          queue_draw();
        });
      });
    }
    // Written after the comparison above; written before it, the two would always match and the
    // thumb would never slide. It holds the target, so a rebuild during a slide starts from that
    // segment, not from the point reached.
    if (memory_) memory_->shownAt = index;
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // With a width of 300 and three segments a share is 100, so a thumb at 1.5 is drawn from x =
    // 150.
    const double share = get_allocated_width() / static_cast<double>(count_);
    const double h = get_allocated_height();
    const double r = scaled(10);
    // The shadow is the same shape one pixel lower, painted first so that the thumb covers all but
    // its lower edge.
    paint::setColor(cr, Color::hex(0x000000).withOpacityFactor(0.05));
    paint::roundedRect(cr, at_ * share, 1, share, h, r);
    cr->fill();
    paint::setColor(cr, AppColors::surface());
    paint::roundedRect(cr, at_ * share, 0, share, h, r);
    cr->fill();
    return true;
  }

 private:
  int count_;
  double at_;
  std::shared_ptr<ScannerSlideMemory> memory_;
  bool started_ = false;
  ui::Tween tween_;
};

// How a kit surface's change runs: the frame `elapsedMs` into the change from one to the other.
using KitFrameStep =
    std::function<ScannerTileFrame(const ScannerTileFrame&, const ScannerTileFrame&, double)>;

// The surface of a kit chip or tile: draws its look (fill and outline) under its content, the
// whole at its frame's scale about its centre, and changes it from the frame its memory last
// saw. `onLayer` (a chip's selected label) fades in as the look becomes selected, `offLayer` out.
class KitLookBox : public Gtk::EventBox {
 public:
  // For surfaces that change their look alone: wraps both looks as frames, leaves the scale at its
  // default and blends through `scannerKitLookFrame`.
  KitLookBox(Gtk::Widget* content, ScannerKitLook look, std::optional<ScannerKitLook> from,
             int durationMs, double radius, Gtk::Widget* offLayer, Gtk::Widget* onLayer,
             bool selected)
      : KitLookBox(
            content, ScannerTileFrame{look},
            from ? std::optional<ScannerTileFrame>(ScannerTileFrame{*from}) : std::nullopt,
            durationMs,
            [durationMs](const ScannerTileFrame& a, const ScannerTileFrame& b, double ms) {
              return ScannerTileFrame{scannerKitLookFrame(a.look, b.look, ms, durationMs)};
            },
            radius, offLayer, onLayer, selected) {}

  // Sets the surface at rest in `frame` first, then moves it back to `from` when there is a change
  // to play. Without `from`, with an equal one or with animations off, it simply stays at rest.
  // `step` does the easing, as the tween runs linearly.
  KitLookBox(Gtk::Widget* content, ScannerTileFrame frame, std::optional<ScannerTileFrame> from,
             int durationMs, KitFrameStep step, double radius, Gtk::Widget* offLayer,
             Gtk::Widget* onLayer, bool selected)
      : frame_(frame),
        maxScale_(std::max(frame.scale, from ? from->scale : 1.0)),
        radius_(radius),
        off_(offLayer),
        on_(onLayer),
        selected_(selected) {
    // Without a visible window of its own, the box paints on its parent's, so a grown surface is
    // not cut off at a window edge.
    set_visible_window(false);
    add(*content);
    setLayers(1);
    if (from && *from != frame && ui::animationsEnabled()) {
      // The old frame is set now, not on the map signal, so that the first draw does not show the
      // new look for a moment.
      frame_ = *from;
      setLayers(0);
      signal_map().connect([this, to = frame, from = *from, durationMs, step = std::move(step)] {
        // A later map, after the page was hidden, must not run the change again.
        if (started_) return;
        started_ = true;
        tween_.start(*this, durationMs, Curve::linear,
                     [this, to, from, durationMs, step](double t) {
                       // Frames are computed from the two fixed ends and not from the last frame,
                       // so dropped ticks do not add up to an error.
                       frame_ = step(from, to, t * durationMs);
                       setLayers(t);
                       queue_draw();
                     });
      });
    }
  }

  // The look as drawn now, which during a change lies between the two states.
  const ScannerKitLook& look() const { return frame_.look; }
  double scale() const { return frame_.scale; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override {
    // Comes first, because it sets the allocation and the clip that are widened below.
    Gtk::EventBox::on_size_allocate(allocation);
    if (maxScale_ <= 1) return;
    // A grown surface draws past its edges by its growth's half on each side.
    const int dx = static_cast<int>(std::ceil(allocation.get_width() * (maxScale_ - 1) / 2)) + 1;
    // Each side gets half the growth, rounded up, plus one pixel: a width of 110 at scale 1.05
    // grows by 5.5, so 2.75 becomes 3 and then 4.
    const int dy = static_cast<int>(std::ceil(allocation.get_height() * (maxScale_ - 1) / 2)) + 1;
    Gtk::Allocation clip(allocation.get_x() - dx, allocation.get_y() - dy,
                         allocation.get_width() + 2 * dx, allocation.get_height() + 2 * dy);
    // Joined with the clip GTK has set, so what the content paints outside the box stays visible
    // too.
    clip.join(get_clip());
    set_clip(clip);
  }

  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width(), h = get_allocated_height();
    const ScannerKitLook& look = frame_.look;
    cr->save();
    if (frame_.scale != 1) {
      // Moves the centre to the origin, scales and moves back; scaling alone would grow the
      // surface from its top left corner.
      cr->translate(w / 2, h / 2);
      cr->scale(frame_.scale, frame_.scale);
      cr->translate(-w / 2, -h / 2);
    }
    // A radius over half the shorter side would make the corners overlap: 24 on a surface 32 high
    // is drawn as 16.
    const double r = std::min(radius_, std::min(w, h) / 2);
    paint::setColor(cr, look.fill);
    paint::roundedRect(cr, 0, 0, w, h, r);
    cr->fill();
    const double lw = look.outlineWidth;
    paint::setColor(cr, look.outline);
    cr->set_line_width(lw);
    // A stroke lies half on each side of its path, so the path is moved in by half the width. An
    // outline of 2 runs 1 inside the edge, with a radius 1 smaller, and stays within the fill.
    paint::roundedRect(cr, lw / 2, lw / 2, w - lw, h - lw, std::max(0.0, r - lw / 2));
    cr->stroke();
    // Drawn before the restore, so the content scales with its surface.
    const bool handled = Gtk::EventBox::on_draw(cr);
    cr->restore();
    return handled;
  }

 private:
  // `t` of the way into the change: the label of the new state shows that much.
  void setLayers(double t) {
    // Tiles pass no layers; their content does not fade.
    if (on_ == nullptr || off_ == nullptr) return;
    // Becoming selected, t = 0.25 shows the selected label at 0.25 and the other at 0.75; becoming
    // unselected, it is the reverse. At t = 1 the label of the present state stands alone.
    const double on = selected_ ? t : 1 - t;
    on_->set_opacity(on);
    off_->set_opacity(1 - on);
  }

  ScannerTileFrame frame_;
  double maxScale_;
  double radius_;
  Gtk::Widget* off_;
  Gtk::Widget* on_;
  bool selected_;
  bool started_ = false;
  ui::Tween tween_;
};

// Read on each call rather than kept, so every build takes the colours `AppColors` gives at that
// time.
ScannerKitPalette kitPalette() {
  return {AppColors::card(), AppColors::border(), AppColors::textSecondary(),
          AppColors::background()};
}

// The look a rebuilt chip or tile starts from: the other state's, when its memory saw that.
std::optional<bool> lastShown(const std::shared_ptr<ScannerLookMemory>& memory, bool selected) {
  // Reads and overwrites in one go, so a build may call this once: a second call would get the
  // present state back and there would be no change to play. Without a memory nothing is animated.
  if (!memory) return std::nullopt;
  const std::optional<bool> was = memory->shownSelected;
  memory->shownSelected = selected;
  return was;
}

}  // namespace

namespace {

// Searches depth first in child order. A box is returned before its own children are looked at, so
// one nested inside another is not found. Null gives null.
KitLookBox* firstKitLookBox(Gtk::Widget* widget) {
  if (widget == nullptr) return nullptr;
  if (auto* box = dynamic_cast<KitLookBox*>(widget)) return box;
  if (auto* container = dynamic_cast<Gtk::Container*>(widget)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (KitLookBox* box = firstKitLookBox(child)) return box;
    }
  }
  return nullptr;
}

}  // namespace

// The scale at this moment, which during a change lies between the two states; 1 when there is no
// kit surface under `widget`.
double drawnKitScale(Gtk::Widget* widget) {
  KitLookBox* box = firstKitLookBox(widget);
  return box != nullptr ? box->scale() : 1;
}

// Walks the tree like `firstKitLookBox` and returns a copy of the look, so the result stays valid
// after the widget is gone.
std::optional<ScannerKitLook> drawnKitLook(Gtk::Widget* widget) {
  if (widget == nullptr) return std::nullopt;
  if (auto* box = dynamic_cast<KitLookBox*>(widget)) return box->look();
  if (auto* container = dynamic_cast<Gtk::Container*>(widget)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (auto look = drawnKitLook(child)) return look;
    }
  }
  return std::nullopt;
}

Gtk::Widget* ScannerSegmentBar::build() const {
  const int n = static_cast<int>(labels.size());
  // One index drives both the thumb and the stronger label, so the two cannot disagree.
  const int shown = scannerSegmentIndex(selectedIndex, n);
  auto* thumb = Gtk::make_managed<SegmentThumb>(n, shown, memory);
  thumb->show();
  ui::Children segments;
  for (int i = 0; i < n; ++i) {
    const bool on = i == shown;
    auto* label = ui::text(labels[i],
                           AppTextStyle()
                               .text13()
                               .weight(on ? 600 : 500)
                               .color(on ? AppColors::textPrimary() : AppColors::textSecondary()),
                           {.maxLines = 1, .align = ui::TextAlign::center});
    segments.push_back(ui::expanded(ui::tap(ui::center(label),
                                            [fn = onChanged, i] {
                                              // A tap on the segment already shown also clicks and
                                              // calls `onChanged`; a listener has to cope with an
                                              // unchanged index.
                                              ui::Haptics::selectionClick();
                                              if (fn) fn(i);
                                            },
                                            {.name = "segment:" + labels[i]})));
  }
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  // The thumb is the overlay's main child, so it lies under the labels. It asks for no size, and
  // the overlay measures by its main child, which is why the bar's height is requested below.
  overlay->add(*thumb);
  // Equal segments whatever their labels, so that each lies under its share of the thumb's track.
  auto* row = ui::row(std::move(segments));
  if (auto* box = dynamic_cast<Gtk::Box*>(row)) box->set_homogeneous(true);
  overlay->add_overlay(*row);
  // The labels' row must keep its pointer events; the thumb beneath it handles none.
  overlay->set_overlay_pass_through(*row, false);
  overlay->show_all();
  auto* bar = ui::box(overlay, BoxStyle{.color = AppColors::card(),
                                        .radius = Corners(scaled(12)),
                                        .padding = Insets::all(scaled(4)),
                                        .border = Border{1, AppColors::border()}});
  bar->set_size_request(-1, px(42));
  return ui::named(bar, "scanner-segment-bar");
}

Gtk::Widget* ScannerQuickChipRow::build() const {
  ui::Children row;
  for (Gtk::Widget* chip : chips) row.push_back(chip);
  auto* line = ui::row(std::move(row), {.spacing = px(8)});
  // The height is set on the line inside the scroller, so the row keeps it with few chips or none.
  line->set_size_request(-1, px(height));
  Gtk::Widget* scroller = ui::scroll(line, {.vertical = false, .horizontal = true});
  // The cast relies on `ui::scroll` returning a scrolled window. `place` belongs to the caller and
  // so outlasts the row.
  if (place) ui::keepScroll(*static_cast<Gtk::ScrolledWindow*>(scroller), place);
  return scroller;
}

Gtk::Widget* ScannerChoiceTile::build() const {
  const Color accent = color.value_or(kBrandGreen);
  // Gives the look for either state, so that the old and the new end of a change come from the
  // same rules.
  auto lookOf = [&](bool on) {
    switch (this->look) {
      case ScannerTileLook::option:
        return scannerOptionTileLook(on, accent, kitPalette());
      case ScannerTileLook::zone:
        return scannerZoneTileLook(on, accent, kitPalette());
      case ScannerTileLook::signal:
        return scannerSignalCardLook(on, accent, kitPalette());
      case ScannerTileLook::picked:
        return scannerPickedTileLook(on, accent, kitPalette());
      case ScannerTileLook::kit:
        // The kit look is also the fallback after the switch, so the lambda returns a look
        // whatever the value.
        break;
    }
    return scannerChoiceTileLook(on, accent, kitPalette());
  };
  // Taken once, ahead of the branches, because the call also records the present state.
  const std::optional<bool> was = lastShown(memory, selected);
  // A tile without a child still gets its insets around an empty gap.
  Gtk::Widget* content =
      ui::padding(child != nullptr ? child : ui::gap(0), insets.value_or(Insets::all(scaled(12))));
  KitLookBox* surface = nullptr;
  if (this->look == ScannerTileLook::zone) {
    // A zone tile also grows while selected; its look and size change on their own times.
    std::optional<ScannerTileFrame> from;
    if (was) from = scannerZoneTile(*was, accent, kitPalette());
    // Runs for the longer of the two times so that neither the look nor the size is cut short;
    // `scannerZoneTileFrame` gets the elapsed time and works out both.
    surface = Gtk::make_managed<KitLookBox>(
        content, scannerZoneTile(selected, accent, kitPalette()), from,
        std::max(kScannerZoneTileLookMs, kScannerZoneTileScaleMs), scannerZoneTileFrame, scaled(14),
        nullptr, nullptr, selected);
  } else {
    const int lookMs =
        this->look == ScannerTileLook::signal ? kScannerSignalCardLookMs : kScannerChoiceTileLookMs;
    std::optional<ScannerKitLook> from;
    // The old state is drawn with the present accent and palette. A rebuild with the same
    // selection therefore gives equal looks and no motion, even when the colour has changed.
    if (was) from = lookOf(*was);
    surface = Gtk::make_managed<KitLookBox>(content, lookOf(selected), from, lookMs, scaled(14),
                                            nullptr, nullptr, selected);
  }
  surface->show_all();
  return ui::tap(surface,
                 [fn = onTap] {
                   // The click comes first and does not depend on a callback being set.
                   ui::Haptics::selectionClick();
                   if (fn) fn();
                 },
                 {.name = "choice-tile"});
}

Gtk::Widget* ScannerIconTile::build() const {
  // The icon takes 42 % of the tile: a size of 40 asks for 16.8 design units before rounding to
  // pixels. A child replaces the icon and is not resized.
  Gtk::Widget* inner = child != nullptr ? child : ui::icon(icon, px(size * 0.42), color);
  return ui::sized(ui::box(ui::center(inner), BoxStyle{.color = color.withOpacityFactor(0.14),
                                                       .radius = Corners(scaled(radius))}),
                   px(size), px(size));
}

Gtk::Widget* ScannerMiniStat::build() const {
  const ui::TextAlign align = alignment == ScannerStatAlign::start    ? ui::TextAlign::start
                              : alignment == ScannerStatAlign::center ? ui::TextAlign::center
                                                                      : ui::TextAlign::end;
  auto* label =
      ui::text(this->label, AppTextStyle().size(10).medium().textTertiary(), {.align = align});
  auto* value = ui::text(
      this->value,
      AppTextStyle().text12().semiBold().color(valueColor.value_or(AppColors::textPrimary())),
      {.maxLines = 1, .align = align});
  // Needed besides the text alignment: that one places lines within each text, this one places the
  // two texts, which differ in width, against each other.
  const ui::CrossAxis cross = alignment == ScannerStatAlign::start    ? ui::CrossAxis::start
                              : alignment == ScannerStatAlign::center ? ui::CrossAxis::center
                                                                      : ui::CrossAxis::end;
  return ui::column({label, ui::gap(px(3)), value}, {.cross = cross});
}

Gtk::Widget* ScannerStatDivider::build() const {
  // The line stays one pixel wide at any screen scale; its height follows the scale.
  return ui::sized(ui::box(ui::gap(0), BoxStyle{.color = AppColors::border()}), 1, px(height));
}

Gtk::Widget* ScannerCardInfoButton::build() const {
  return ui::tap(ui::icon("graduation-cap", px(15), AppColors::textTertiary()),
                 [fn = onTap] {
                   ui::Haptics::selectionClick();
                   if (fn) fn();
                 },
                 {.name = "scanner-info"});
}

ScannerDatePill ScannerDatePill::fromDate(const std::optional<CalendarDay>& date) {
  // The optional goes on as it is, so the wording for a missing date is left to
  // `scannerDatePillLabel`.
  return ScannerDatePill{scannerDatePillLabel(date)};
}

Gtk::Widget* ScannerDatePill::build() const {
  return ui::box(ui::row({ui::icon("calendar", px(11), AppColors::textSecondary()), ui::gap(px(4)),
                          ui::text(label, AppTextStyle().text11().medium().textSecondary())}),
                 BoxStyle{.color = AppColors::card(),
                          .radius = Corners(scaled(10)),
                          .padding = Insets::symmetric(scaled(8), scaled(3)),
                          .border = Border{1, AppColors::border()}});
}

Gtk::Widget* ScannerResultShell::build() const {
  // The shell itself keeps nothing between builds; what has to outlive one travels in `memory`.
  return ui::animatedSwitch(resultKey, child,
                            {.durationMs = durationMs,
                             .inCurve = inCurve,
                             .outCurve = outCurve,
                             .slideFraction = slideFraction,
                             .memory = memory});
}

Gtk::Widget* ScannerBone::build() const {
  // `width` and `height` are used as given, without the screen scale. The colour is read when
  // painting, not when building.
  auto* bone = ui::paint(
      [r = radius](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        paint::setColor(cr, AppColors::border());
        paint::roundedRect(cr, 0, 0, w, h, r);
        cr->fill();
      },
      {.width = width.value_or(-1), .height = height});
  // Without a width the bone fills the line it is given. With one it is held to the start, as a
  // parent would otherwise stretch it past that width.
  if (!width) {
    bone->set_hexpand(true);
  } else {
    bone->set_halign(Gtk::ALIGN_START);
  }
  return bone;
}

Gtk::Widget* ScannerPanel::build() const {
  // The loading, error and empty cards are built on this panel, so a change to its fill, corners
  // or outline shows in all three.
  return ui::box(
      child, BoxStyle{.color = AppColors::card(),
                      .radius = Corners(scaled(16)),
                      .padding = insets.value_or(Insets::all(scaled(12))),
                      .border = Border{1, AppColors::border()},
                      .shadows = elevated ? std::vector<Shadow>{Shadow{
                                                Color::hex(0).withOpacityFactor(0.06), 0, 2, 8, 0}}
                                          : std::vector<Shadow>{}});
}

Gtk::Widget* ScannerHero::build() const {
  auto* tile = ui::sized(ui::box(ui::center(ui::icon(icon, px(22), kBrandGreen)),
                                 BoxStyle{.color = kBrandGreen.withOpacityFactor(0.18),
                                          .radius = Corners(scaled(12))}),
                         px(40), px(40));
  // The texts take the width left over, which lets the subtitle wrap and keeps the "Learn" pill at
  // the far end.
  ui::Children parts{
      tile, ui::gap(px(12)),
      ui::expanded(ui::column(
          {ui::text(title, AppTextStyle().text14().semiBold().textPrimary()), ui::gap(2),
           ui::text(subtitle, AppTextStyle().text11().regular().textSecondary().height(1.4))}))};
  // The pill exists only with a callback, which is why its tap can call `fn` without a test.
  if (onLearn) {
    auto* pill =
        ui::box(ui::row({ui::icon("graduation-cap", px(13), kBrandGreen), ui::gap(4),
                         ui::text("Learn", AppTextStyle().text11().semiBold().color(kBrandGreen))}),
                BoxStyle{.color = kBrandGreen.withOpacityFactor(0.14),
                         .radius = Corners(scaled(14)),
                         .padding = Insets::symmetric(scaled(10), scaled(5)),
                         .border = Border{1, kBrandGreen.withOpacityFactor(0.30)}});
    parts.push_back(ui::gap(px(8)));
    parts.push_back(ui::tap(pill,
                            [fn = onLearn] {
                              ui::Haptics::selectionClick();
                              fn();
                            },
                            {.name = "Learn"}));
  }
  return ui::box(ui::row(parts),
                 BoxStyle{.gradient = Gradient{.colors = {kBrandGreen.withOpacityFactor(0.16),
                                                          kBrandGreen.withOpacityFactor(0.04)},
                                               .angle = 135},
                          .radius = Corners(scaled(16)),
                          .padding = Insets::all(scaled(14)),
                          .border = Border{1, kBrandGreen.withOpacityFactor(0.25)}});
}

Gtk::Widget* ScannerBlockLabel::build() const {
  auto* caption = ui::text(
      text, AppTextStyle().text12().semiBold().letterSpacing(1.2).color(AppColors::textTertiary()));
  // Alone, the caption is returned without a row; with `trailing` it expands and pushes that
  // widget to the end of the line.
  if (trailing == nullptr) return caption;
  return ui::row({ui::expanded(caption), trailing});
}

Gtk::Widget* ScannerQuickChip::build() const {
  const Color accent = color.value_or(kBrandGreen);
  // Takes the state as a parameter because it is needed for the present look, the earlier look and
  // both label colours.
  auto lookOf = [&](bool on) {
    return tinted ? scannerTintedChipLook(on, accent, kitPalette())
                  : scannerChipLook(on, accent, kitPalette());
  };
  const ScannerKitLook look = lookOf(selected);
  std::optional<ScannerKitLook> from;
  // Recording the state happens here, once per build. An equal earlier state gives an equal look,
  // and the chip is drawn at rest.
  if (auto was = lastShown(memory, selected)) from = lookOf(*was);
  // The label in both states, one over the other, so a change of look can fade between them.
  auto foreground = [&](bool on) {
    const Color fg = lookOf(on).foreground;
    ui::Children parts;
    if (!icon.empty()) {
      parts.push_back(ui::icon(icon, px(14), fg));
      parts.push_back(ui::gap(px(6)));
    }
    // Whole: the row scrolls sideways, so a chip is never squeezed to fit.
    parts.push_back(ui::text(label, AppTextStyle().text13().semiBold().color(fg),
                             {.maxLines = 1, .ellipsis = false, .wrap = false}));
    return ui::row(parts, {.cross = ui::CrossAxis::center});
  };
  // Both labels are always built, also for a chip at rest. They differ in colour alone, so they
  // cover each other exactly and a fade between them does not shift the text.
  Gtk::Widget* off = foreground(false);
  Gtk::Widget* on = foreground(true);
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  // The unselected label is the main child and gives the overlay its size; the other is laid over
  // it at the same size.
  layers->add(*off);
  layers->add_overlay(*on);
  // The upper label covers the lower one even at opacity 0, so it has to let pointer events
  // through.
  layers->set_overlay_pass_through(*on, true);
  Gtk::Widget* content = ui::padding(ui::center(layers), Insets::symmetric(scaled(14), 0));
  // Half the height makes round ends: a height of 34 gives a radius of 17.
  auto* surface = Gtk::make_managed<KitLookBox>(content, look, from, lookMs, scaled(height / 2.0),
                                                off, on, selected);
  surface->set_size_request(-1, px(height));
  surface->show_all();
  return ui::tap(surface,
                 [fn = onTap] {
                   if (!fn) return;  // an inert chip gives no feedback either
                   ui::Haptics::selectionClick();
                   fn();
                 },
                 {.name = "chip:" + label});
}

Gtk::Widget* ScannerDateSelector::build() const {
  // One answer decides both the clear button and the stronger fill and outline, so the chip stands
  // out exactly when it can be cleared.
  const bool clears = scannerDateSelectorClears(date, isLatest);
  ui::Children parts{ui::icon("calendar", px(14), kBrandGreen), ui::gap(px(7)),
                     ui::text(scannerDateSelectorLabel(date),
                              AppTextStyle().text12().semiBold().color(kBrandGreen)),
                     ui::gap(px(4)),
                     ui::icon("chevron-down", px(14), kBrandGreen.withOpacityFactor(0.8))};
  auto* pick = ui::tap(ui::row(parts),
                       [fn = onPick] {
                         ui::Haptics::selectionClick();
                         if (fn) fn();
                       },
                       {.enabled = enabled, .name = "scanner-date"});
  // Picking and clearing are two targets side by side rather than one inside the other, so a tap
  // on the cross does not open the picker as well.
  ui::Children row{pick};
  if (clears) {
    row.push_back(ui::gap(px(2)));
    row.push_back(ui::tap(ui::padding(ui::icon("x", px(13), kBrandGreen.withOpacityFactor(0.75)),
                                      Insets::all(scaled(3))),
                          [fn = onClear] {
                            ui::Haptics::lightImpact();
                            if (fn) fn();
                          },
                          {.enabled = enabled, .tooltip = "Latest", .name = "scanner-date-clear"}));
  }
  auto* chip =
      ui::box(ui::row(row),
              BoxStyle{.color = kBrandGreen.withOpacityFactor(clears ? 0.18 : 0.13),
                       .radius = Corners(scaled(16)),
                       .padding = Insets::symmetric(scaled(12), scaled(7)),
                       .border = Border{1, kBrandGreen.withOpacityFactor(clears ? 0.75 : 0.55)}});
  // Both targets are already off through `enabled`; the fade shows that on the whole chip.
  if (!enabled) chip->set_opacity(0.5);
  return chip;
}

void ScannerDateSelector::pickDate(Gtk::Widget* context, std::optional<CalendarDay> current,
                                   std::function<void(std::optional<CalendarDay>)> done) {
  // Read once, so the range and the starting day agree even if midnight passes between the two
  // calls.
  const CalendarDay today = CalendarDay::today();
  const TradingDayRange range = TradingDayRange::endingOn(today);
  // The range gives the picker its first and last day, and the predicate rules out single days
  // between them. `range` is captured by value because the picker may ask after this function has
  // returned.
  showAppDatePicker(context, range.first, tradingDayPickerStart(current, today), range.last,
                    std::move(done), "Select trading day",
                    [range](const CalendarDay& day) { return range.selectable(day); });
}

Gtk::Widget* ScannerLoadingCard::build() const {
  // The message takes the width beside the spinner, so a long one wraps instead of widening the
  // card.
  return ScannerPanel{
      .child = ui::row(
          {ui::spinner(px(spinnerSize), kBrandGreen, spinnerStroke), ui::gap(px(14)),
           ui::expanded(ui::text(message, AppTextStyle().text13().medium().textSecondary()))})}
      .build();
}

Gtk::Widget* ScannerErrorCard::build() const {
  // Without `onRetry` an empty function stands in, so the button keeps its place and a tap does
  // nothing.
  auto* retry = ui::tap(
      ui::row({ui::icon(retryIcon, px(15), kBrandGreen), ui::gap(6),
               ui::text("Try again", AppTextStyle().text13().semiBold().color(kBrandGreen))}),
      onRetry ? onRetry : [] {}, {.name = "Try again"});
  // The column would stretch the retry button across the card; the alignment keeps the tap target
  // to its icon and text, at the left.
  return ScannerPanel{
      .child = ui::column({ui::text(title, AppTextStyle().text14().semiBold().textPrimary()),
                           ui::gap(px(6)),
                           ui::text(message, AppTextStyle().text12().regular().textSecondary()),
                           ui::gap(px(10)), ui::align(retry, ui::Alignment::centerLeft)}),
      .insets = insets}
      .build();
}

namespace {

// Without a disc colour the mark is a plain, larger icon in a quiet text colour. With one, that
// colour tints both the icon and a pale circle behind it.
Gtk::Widget* emptyMark(const std::string& icon, const std::optional<Color>& disc) {
  if (!disc) return ui::center(ui::icon(icon, px(30), AppColors::textTertiary()));
  const int side = px(52);
  Gtk::Widget* mark = ui::box(ui::center(ui::icon(icon, px(24), *disc)),
                              BoxStyle{.color = disc->withOpacityFactor(0.10),
                                       .radius = side / 2.0,
                                       .minWidth = side,
                                       .minHeight = side});
  // Stretched over the column, the box would turn from a circle into a long pill.
  mark->set_halign(Gtk::ALIGN_CENTER);
  return mark;
}

}  // namespace

Gtk::Widget* ScannerEmptyCard::build() const {
  // Both texts are centred line by line, to match the mark when a long message wraps.
  return ScannerPanel{
      .child = ui::column({emptyMark(icon, disc), ui::gap(px(12)),
                           ui::text(title, AppTextStyle().text14().semiBold().textPrimary(),
                                    {.align = ui::TextAlign::center}),
                           ui::gap(px(6)),
                           ui::text(message, AppTextStyle().text12().regular().textSecondary(),
                                    {.align = ui::TextAlign::center})}),
      .insets = Insets::symmetric(scaled(20), scaled(24))}
      .build();
}

Gtk::Widget* ScannerPrimaryButton::build() const {
  // One accent serves the icon and label at full strength, the fill at 14 % and the outline at 30
  // %, so another `color` changes the whole button.
  const Color accent = color.value_or(kBrandGreen);
  auto* body = ui::box(
      ui::center(ui::row({ui::icon(icon, px(17), accent), ui::gap(px(8)),
                          ui::text(label, AppTextStyle().text14().semiBold().color(accent))})),
      BoxStyle{.color = accent.withOpacityFactor(0.14),
               .radius = Corners(scaled(14)),
               .padding = Insets::symmetric(0, scaled(14)),
               .border = Border{1, accent.withOpacityFactor(0.30)}});
  return ui::tap(body,
                 [fn = onTap] {
                   ui::Haptics::lightImpact();
                   if (fn) fn();
                 },
                 {.name = label});
}

Gtk::Widget* ScannerSolidButton::build() const {
  // Loading turns taps off too, so a second tap cannot start the action again while it runs.
  const bool active = enabled && !loading;
  Gtk::Widget* content = nullptr;
  if (loading) {
    // The spinner takes the place of the icon and label; the tap target keeps `label` as its name,
    // so the button can still be found by it.
    content = ui::spinner(px(20), Color::hex(0xFFFFFF), 2.0);
  } else {
    ui::Children parts;
    if (!icon.empty()) {
      parts.push_back(ui::icon(icon, px(16), Color::hex(0xFFFFFF)));
      parts.push_back(ui::gap(px(8)));
    }
    parts.push_back(ui::text(label, AppTextStyle().text15().semiBold().white()));
    content = ui::row(parts);
  }
  auto* body =
      ui::box(ui::center(content), BoxStyle{.color = kBrandGreen, .radius = Corners(scaled(14))});
  // A fixed height keeps the page still when the label gives way to the spinner and comes back.
  body->set_size_request(-1, px(50));
  // A button that cannot be tapped (off, or loading) is drawn whole at half opacity.
  if (!active) body->set_opacity(0.5);
  return ui::tap(body,
                 [fn = onTap] {
                   ui::Haptics::mediumImpact();
                   if (fn) fn();
                 },
                 {.enabled = active, .name = label});
}

Gtk::Widget* ScannerSettingsSheet::build() const {
  Gtk::Widget* heading = ui::text(title, AppTextStyle::text16SemiBold().textPrimary());
  if (!icon.empty()) {
    heading = ui::row({ui::icon(icon, 18, AppColors::textPrimary()), ui::gap(8), heading});
  }
  // Makes a button's action close the sheet afterwards, for reset as well as apply. The action
  // runs first, while the sheet is still there, and closing happens even when no action is set.
  auto then = [close = onClose](std::function<void()> fn) {
    // Both functions are captured by value, since the buttons call them long after `build()` has
    // returned.
    return [fn, close] {
      if (fn) fn();
      if (close) close();
    };
  };
  // The content alone scrolls and takes the spare height, so the heading and the action bar stay
  // in view however long the settings are.
  return ui::column(
      {ui::padding(heading, Insets::symmetric(20, 12)), ui::divider(),
       ui::expanded(ui::scroll(ui::padding(content, Insets::all(16)))),
       ScannerSheetActionBar{.onReset = then(onReset), .onApply = then(onApply)}.build()});
}

Gtk::Widget* ScannerSheetActionBar::build() const {
  // Its minimum height of 50 design units matches the height `ScannerSolidButton` asks for, so the
  // two buttons stand level.
  auto* reset = ui::tap(
      ui::box(ui::center(ui::row(
                  {ui::icon(resetIcon, px(15), AppColors::textSecondary()), ui::gap(px(8)),
                   ui::text(resetLabel, AppTextStyle().text14().semiBold().textSecondary())})),
              BoxStyle{.color = AppColors::card(),
                       .radius = Corners(scaled(14)),
                       .border = Border{1, AppColors::border()},
                       .minHeight = scaled(50)}),
      [fn = onReset] {
        ui::Haptics::selectionClick();
        if (fn) fn();
      },
      {.name = resetLabel});
  // The solid button gives the feedback and the half-opacity look for `applyEnabled`; while that
  // is false, `onApply` is not called.
  auto* apply =
      ScannerSolidButton{
          .label = applyLabel, .onTap = onApply, .icon = applyIcon, .enabled = applyEnabled}
          .build();
  // The reset button takes one share of the width, the apply button two.
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  // Three equal columns: 324 pixels with a spacing of 12 leave 100 for each. Reset gets 100, and
  // apply gets 212, its two columns and the gap between them.
  grid->set_column_homogeneous(true);
  grid->set_column_spacing(px(12));
  grid->attach(*reset, 0, 0, 1, 1);
  grid->attach(*apply, 1, 0, 2, 1);
  // Expanding children make the grid take the full width of the sheet; without that it could
  // shrink to its buttons' natural size.
  reset->set_hexpand(true);
  apply->set_hexpand(true);
  grid->show();
  return ui::column({ui::divider({.thickness = 1, .color = AppColors::border()}),
                     ui::padding(grid, Insets::all(scaled(16)))});
}

}  // namespace veltaro
