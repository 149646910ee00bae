/*
 * Puts together small styled widgets from the palette that is current at build time. Most are
 * finished once built; the width holder goes on working. It sorts each size allocation into a
 * band, and a change of band queues an idle call that discards the child and builds another for
 * the new width.
 */
#include "app/features/desk_portfolio/widgets/desk_pv3_kit.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>

#include <memory>

#include "app/core/ui/discard.h"
#include "app/desk_kit/theme/desk_text.h"

namespace veltaro {

namespace {

Color groupLine(const DeskPalette& p) {
  return p.isDark ? Color{0xFFFFFF, 0.08} : Color{0x0F172A, 0.08};
}

class WidthBands : public Gtk::Box {
 public:
  // band_ has to be declared ahead of current_, whose initializer calls it. The first child is
  // built right here, so the builder must return a widget at once.
  WidthBands(std::function<int(int)> band, std::function<Gtk::Widget*(int)> build, int width)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
        band_(std::move(band)),
        build_(std::move(build)),
        current_(band_(width)) {
    pack_start(*build_(width), true, true);
    signal_size_allocate().connect([this](Gtk::Allocation& a) { onWidth(a.get_width()); });
    show();
  }
  ~WidthBands() override { *alive_ = false; }

 private:
  void onWidth(int width) {
    if (width <= 1) return;
    const int b = band_(width);
    if (b == current_) return;
    // Set before the idle call runs, so further allocations in the same band queue nothing more.
    current_ = b;
    std::weak_ptr<bool> alive = alive_;
    // The child isn't swapped inside the allocation that reports the width. The idle call stops if
    // the holder is gone or if its width no longer matches the current band: going from band 0 to
    // 1 to 2 within one turn, the first call compares 1 with 2 and leaves the build to the second.
    Glib::signal_idle().connect_once(
        [this, alive, width] {
          auto a = alive.lock();
          if (!a || !*a || band_(width) != current_) return;
          ui::discardChildren(*this);
          pack_start(*build_(width), true, true);
        },
        G_PRIORITY_HIGH_IDLE);
  }

  std::function<int(int)> band_;
  std::function<Gtk::Widget*(int)> build_;
  int current_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

Gtk::Widget* DeskNotice::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children row = {ui::icon(icon, 15, color), ui::gap(8),
                      ui::expanded(message ? message : ui::gap(0))};
  if (action != nullptr) {
    row.push_back(ui::gap(8));
    row.push_back(action);
  }
  return ui::box(ui::row(std::move(row), {.cross = ui::CrossAxis::center}),
                 BoxStyle{.color = color.withOpacityFactor(p.isDark ? 0.12 : 0.09),
                          .radius = 8,
                          .padding = Insets::symmetric(12, 8)});
}

Gtk::Widget* DeskGroup::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children col;
  for (std::size_t i = 0; i < children.size(); ++i) {
    // The line goes before every child but the first, so three children get two.
    if (i > 0) col.push_back(ui::divider({.color = groupLine(p)}));
    col.push_back(children[i]);
  }
  return ui::box(ui::column(std::move(col), {.cross = ui::CrossAxis::stretch}),
                 BoxStyle{.color = p.isDark ? Color{0xFFFFFF, 0.08} : Color{0x0F172A, 0.05},
                          .radius = 10,
                          .padding = Insets::symmetric(12, 0)});
}

Gtk::Widget* DeskKeyValue::build() const {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* row = ui::sized(
      ui::row(
          {ui::expanded(ui::text(label, DeskText::body(p).color(p.textSecondary), {.maxLines = 1})),
           ui::gap(8), ui::text(value, DeskText::number(p, valueColor), {.maxLines = 1})},
          {.cross = ui::CrossAxis::center}),
      -1, 34);
  return tooltip.empty() ? row : ui::tooltip(row, tooltip);
}

// NaN fails both comparisons and so comes out neutral.
Color deskPv3Sign(const DeskPalette& p, double value) {
  if (value > 0) return p.gain;
  if (value < 0) return p.loss;
  return p.neutral;
}

Gtk::Widget* deskPv3ByWidth(std::function<int(int)> band, std::function<Gtk::Widget*(int)> build,
                            int initialWidth) {
  return Gtk::make_managed<WidthBands>(std::move(band), std::move(build), initialWidth);
}

}  // namespace veltaro
