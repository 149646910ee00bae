/*
 * Builds the small pieces of a panel (tinted notices, grouped rows, label and figure rows, figure
 * cells, stats) and changes shown figures in place. An in-place change finds its text widgets by
 * walking the widget tree or through pointers kept from the build. It returns false, before
 * touching a widget, when the shape differs, and the caller then needs a new build. A separate
 * container swaps its whole content when its width moves into another band.
 */
#include "app/features/market_views/widgets/desk_pv3_kit.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <chrono>
#include <memory>

#include "app/core/ui/discard.h"
#include "app/core/ui/figure_label.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_cells.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_hover_tooltip.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/market_views/widgets/live_parts.h"

namespace veltaro {

namespace {

Color groupLine(const DeskPalette& p) {
  return p.isDark ? Color{0xFFFFFF, 0.08} : Color{0x0F172A, 0.08};
}

// Holds one child built for the current width. `band` maps a width to a number, and only a change
// of that number rebuilds: if the bands split at 600, going from 500 to 590 keeps the child and
// 610 replaces it.
class WidthBands : public Gtk::Box {
 public:
  WidthBands(std::function<int(int)> band, std::function<Gtk::Widget*(int)> build, int width)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
        band_(std::move(band)),
        build_(std::move(build)),
        current_(band_(width)) {
    pack_start(*build_(width), true, true);
    signal_size_allocate().connect([this](Gtk::Allocation& a) { onWidth(a.get_width()); });
    show();
  }
  // The idle callback below is not disconnected when the widget goes, so it checks this flag
  // before it uses `this`.
  ~WidthBands() override { *alive_ = false; }

 private:
  void onWidth(int width) {
    // A width of 1 or less is a placeholder rather than real room, so no content is built for it.
    if (width <= 1) return;
    const int b = band_(width);
    if (b == current_) return;
    current_ = b;
    std::weak_ptr<bool> alive = alive_;
    // Replacing children inside their own size allocation would disturb the layout pass under way,
    // so the swap waits for an idle call. Its priority puts it ahead of GTK's usual resize and
    // redraw work.
    Glib::signal_idle().connect_once(
        [this, alive, width] {
          auto a = alive.lock();
          // Drops a swap that a later width has overtaken. If the width goes from 500 to 700 and
          // back before the idle calls run, the one for 700 finds another band current and does
          // nothing, and the one for 500 rebuilds.
          if (!a || !*a || band_(width) != current_) return;
          ui::discardChildren(*this);
          pack_start(*build_(width), true, true);
        },
        G_PRIORITY_HIGH_IDLE);
  }

  // Has to stay declared before current_: members are initialised in declaration order, and
  // current_ is computed by calling band_.
  std::function<int(int)> band_;
  std::function<Gtk::Widget*(int)> build_;
  int current_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

// A missing message is replaced by an empty expanded gap, so the action still sits at the far end.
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

// Lines go between children only: three children get two lines, and one child gets none. There is
// no vertical padding, so the rows reach the top and bottom edges of the box.
Gtk::Widget* DeskGroup::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children col;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (i > 0) col.push_back(ui::divider({.color = groupLine(p)}));
    col.push_back(children[i]);
  }
  return ui::box(ui::column(std::move(col), {.cross = ui::CrossAxis::stretch}),
                 BoxStyle{.color = p.isDark ? Color{0xFFFFFF, 0.08} : Color{0x0F172A, 0.05},
                          .radius = 10,
                          .padding = Insets::symmetric(12, 0)});
}

// The figure takes its own width and the label gets what is left. Without a tooltip the bare row
// is returned, with no event box around it.
Gtk::Widget* DeskKeyValue::build() const {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* row = ui::sized(
      ui::row(
          {ui::expanded(ui::text(label, DeskText::body(p).color(p.textSecondary), {.maxLines = 1})),
           ui::gap(8), ui::text(value, DeskText::number(p, valueColor), {.maxLines = 1})},
          {.cross = ui::CrossAxis::center}),
      -1, 34);
  if (tooltip.empty()) return row;
  // The whole row names its figure after the pointer rests 400 ms.
  auto* box = Gtk::make_managed<Gtk::EventBox>();
  // The row has no window of its own to receive pointer events, hence the event box; an invisible
  // window lets it catch them without painting a background.
  box->set_visible_window(false);
  box->add(*row);
  box->show();
  deskHoverTooltip(box, tooltip, std::chrono::milliseconds(400));
  return box;
}

// Makes one text without `sub` and two with it, main figure first. update() relies on that number
// and order.
Gtk::Widget* DeskPv3Figures::build() const {
  if (!sub) return ui::text(text, style, {.maxLines = 1, .align = ui::TextAlign::end});
  // Two lines placed by the column's width, right-aligned in it: a figure that grows or shrinks
  // redraws its line, and the row, the table and the page are not laid out again.
  Gtk::Widget* lines = ui::column({ui::placedText(text, style, {.align = ui::TextAlign::end}),
                                   ui::placedText(*sub, subStyle, {.align = ui::TextAlign::end})},
                                  {.main = ui::MainAxis::center, .cross = ui::CrossAxis::stretch});
  deskFillsColumn(*lines);
  return lines;
}

// Joins each text with the key of its look, such as 1.25|look|+3%|look, so a change of style alone
// also changes the result.
std::string DeskPv3Figures::shows() const {
  std::string key = text + "|" + deskLookKey(style.style());
  if (sub) key += "|" + *sub + "|" + deskLookKey(subStyle.style());
  return key;
}

bool DeskPv3Figures::update(Gtk::Widget& shown) const {
  const std::vector<Gtk::Widget*> texts = deskPv3Texts(shown);
  // Going from one line to two, or back, needs other widgets, so the cell is left untouched and
  // the caller is told.
  if (texts.size() != (sub ? 2U : 1U)) return false;
  deskShowFigure(*texts[0], text, style);
  if (sub) deskShowFigure(*texts[1], *sub, subStyle);
  return true;
}

// `parts` is overwritten and then points into the returned widget without owning it, so its
// pointers are good only while that widget lives. The last text found is taken as the sub line,
// but only when there are at least two; otherwise parts.sub stays null and deskPv3ShowStat later
// refuses a stat with a sub.
Gtk::Widget* deskPv3Stat(const DeskStat& stat, DeskPv3StatParts& parts) {
  Gtk::Widget* built = stat.build();
  parts = DeskPv3StatParts{.shown = stat};
  if (auto fits = live::all<DeskFitText>(built); !fits.empty()) parts.value = fits.front();
  if (stat.sub) {
    if (auto texts = deskPv3Texts(*built); texts.size() >= 2) parts.sub = texts.back();
  }
  return built;
}

// Two stats without a sub are equal here, while a missing sub and an empty one differ.
bool deskPv3SameStat(const DeskStat& a, const DeskStat& b) {
  return a.label == b.label && a.value == b.value && a.sub == b.sub && a.subColor == b.subColor &&
         a.color == b.color && a.tooltip == b.tooltip && a.large == b.large && a.align == b.align;
}

// Label, size, alignment, tooltip and the presence of a sub are fixed at the build, so a change in
// one of them returns false. Value, sub and their colours are changed in place, and only where
// they differ from what parts.shown records.
bool deskPv3ShowStat(DeskPv3StatParts& parts, const DeskStat& stat) {
  auto* value = dynamic_cast<DeskFitText*>(parts.value);
  if (value == nullptr || stat.label != parts.shown.label || stat.large != parts.shown.large ||
      stat.align != parts.shown.align || stat.tooltip != parts.shown.tooltip ||
      stat.sub.has_value() != parts.shown.sub.has_value() || (stat.sub && parts.sub == nullptr)) {
    return false;
  }
  const DeskPalette& p = DeskPalette::of();
  if (stat.color != parts.shown.color) {
    // Another colour: the drawn value takes the look from a stand-in that is never placed.
    const AppTextStyle style =
        (stat.large ? DeskText::numberLarge(p) : DeskText::number(p).size(15))
            .color(stat.color.value_or(p.text));
    DeskFitText look(stat.value, style, stat.align == DeskStat::Align::end);
    value->takeFrom(look);
  } else if (stat.value != parts.shown.value) {
    value->setText(stat.value);
  }
  if (stat.sub && (stat.sub != parts.shown.sub || stat.subColor != parts.shown.subColor)) {
    deskShowFigure(*parts.sub, *stat.sub, DeskText::numberSmall(p, stat.subColor));
  }
  // Recorded last, so that the next call compares with what is now on screen.
  parts.shown = stat;
  return true;
}

namespace {
// Goes depth first and stops at a text widget, so texts come out in the order in which
// deskChildren lists the widgets.
void collectTexts(Gtk::Widget& w, std::vector<Gtk::Widget*>& out) {
  if (dynamic_cast<ui::FigureLabel*>(&w) != nullptr || dynamic_cast<Gtk::Label*>(&w) != nullptr) {
    out.push_back(&w);
    return;
  }
  for (Gtk::Widget* child : deskChildren(w)) collectTexts(*child, out);
}
}  // namespace

// The root itself counts, so a figure that is a single text widget gives a list of one.
std::vector<Gtk::Widget*> deskPv3Texts(Gtk::Widget& root) {
  std::vector<Gtk::Widget*> out;
  collectTexts(root, out);
  return out;
}

// Zero gives the neutral colour, and so does NaN, since both comparisons are false for it.
Color deskPv3Sign(const DeskPalette& p, double value) {
  if (value > 0) return p.gain;
  if (value < 0) return p.loss;
  return p.neutral;
}

// `initialWidth` chooses the first content before the widget has a size; the first real allocation
// corrects it if it falls in another band.
Gtk::Widget* deskPv3ByWidth(std::function<int(int)> band, std::function<Gtk::Widget*(int)> build,
                            int initialWidth) {
  return Gtk::make_managed<WidthBands>(std::move(band), std::move(build), initialWidth);
}

}  // namespace veltaro
