#include "app/desk_kit/widgets/desk_states.h"

#include <atkmm/object.h>
#include <gdkmm/frameclock.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <cmath>
#include <cstdio>

#include "app/core/ui/builders.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/pulse_ticker.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_cells.h"
#include "app/desk_kit/widgets/desk_fit_text.h"

namespace veltaro {

namespace {

void setSource(const Cairo::RefPtr<Cairo::Context>& cr, Color c) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
}

void roundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h,
                 double r) {
  r = std::max(0.0, std::min({r, w / 2, h / 2}));
  cr->begin_new_sub_path();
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
  Animated(double periodMs, bool reverse, Draw draw)
      : periodMs_(periodMs), reverse_(reverse), draw_(std::move(draw)) {
    ui::attachPulse(*this, [this](double ms) {
      const double cycles = ms / periodMs_;
      if (reverse_) {
        const double phase = std::fmod(cycles, 2.0);
        t_ = phase <= 1 ? phase : 2 - phase;
      } else {
        t_ = cycles - std::floor(cycles);
      }
    });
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
    m->set_max_width_chars(48);  // about 300 px of caption text
    m->set_halign(Gtk::ALIGN_CENTER);
    items.push_back(m);
  }
  if (actionLabel && onAction) {
    items.push_back(ui::gap(12));
    auto* b = DeskButton{.label = *actionLabel, .onPressed = onAction, .compact = true}.build();
    b->set_halign(Gtk::ALIGN_CENTER);
    items.push_back(b);
  }
  auto* col = ui::column(items, {.cross = ui::CrossAxis::center});
  return ui::center(ui::padding(col, Insets::all(compact ? 12 : 24)));
}

Gtk::Widget* DeskError::build() const {
  DeskEmpty e{.icon = desk_icons::kAlert, .title = "Couldn't load", .compact = compact};
  if (onRetry) {
    e.actionLabel = "Retry";
    e.onAction = onRetry;
  }
  return e.build();
}

Gtk::Widget* DeskSkeleton::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color from = p.surfaceAlt, to = p.border;
  const double r = radius;
  auto* a = Gtk::make_managed<Animated>(
      1100, true, [from, to, r](const auto& cr, double w, double h, double t) {
        setSource(cr, from.mix(to, t));
        roundedRect(cr, 0, 0, w, h, r);
        cr->fill();
      });
  a->set_size_request(width ? static_cast<int>(std::lround(*width)) : -1,
                      static_cast<int>(std::lround(height)));
  a->set_hexpand(!width);
  a->set_halign(width ? Gtk::ALIGN_START : Gtk::ALIGN_FILL);
  a->set_valign(Gtk::ALIGN_CENTER);
  return a;
}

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
    rowsOut.push_back(ui::sized(r, -1, static_cast<int>(std::lround(rowHeight))));
  }
  return ui::column(rowsOut);
}

Gtk::Widget* DeskLiveDot::build() const {
  const Color c = color;
  const double s = size;
  auto* a = Gtk::make_managed<Animated>(
      1400, false, [c, s](const auto& cr, double w, double h, double t) {
        const double cx = w / 2, cy = h / 2;
        setSource(cr, c.withOpacityFactor(c.alpha * 0.35 * (1 - t)));
        cr->arc(cx, cy, s * (1 + 1.2 * t) / 2, 0, 2 * M_PI);
        cr->fill();
        setSource(cr, c);
        cr->arc(cx, cy, s / 2, 0, 2 * M_PI);
        cr->fill();
      });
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

std::optional<std::string> pillArrow(const DeskChangePill& pill) {
  const double v = pill.value.value_or(0);
  if (!pill.showArrow || v == 0 || std::isnan(v)) return std::nullopt;
  return v > 0 ? desk_icons::kRising : desk_icons::kFalling;
}

PillLook pillLook(const DeskChangePill& pill) {
  const DeskPalette& p = DeskPalette::of();
  const Color c = p.change(pill.value);
  const std::optional<std::string> arrow = pillArrow(pill);
  return {
      .color = c,
      .text = DeskText::numberSmall(p, c).weight(600).size(pill.compact ? 11.5 : 12),
      .box = BoxStyle{.color = p.changeSoft(pill.value),
                      .radius = 6,
                      .padding = pill.compact ? Insets::symmetric(6, 2) : Insets::symmetric(8, 3)},
      .arrow = arrow};
}

// The pill's look as a key: the value's sign and the pill's make.
std::string pillLookKey(const DeskChangePill& pill) {
  const double v = pill.value.value_or(0);
  const char sign = !pill.value || std::isnan(v) ? 'n' : v > 0 ? '+' : v < 0 ? '-' : '0';
  return std::string(1, sign) + (pill.showArrow ? "a" : "") + (pill.compact ? "c" : "") +
         (DeskPalette::of().isDark ? "d" : "l");
}

}  // namespace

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
  return pill;
}

std::string DeskChangePill::shows() const {
  return DeskFormat::percent(value) + "|" + pillLookKey(*this);
}

bool DeskChangePill::update(Gtk::Widget& shown) const {
  auto* pill = dynamic_cast<DeskScaleDown*>(&shown);
  if (pill == nullptr || pill->get_child() == nullptr) return false;
  Gtk::Widget* box = pill->get_child();
  const auto inBox = deskChildren(*box);
  if (inBox.size() != 1) return false;
  const auto parts = deskChildren(*inBox[0]);
  const bool arrowShown = pillArrow(*this).has_value();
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
  figure->setText(DeskFormat::percent(value));
  return true;
}

Gtk::Widget* DeskChangeText::build() const {
  const DeskPalette& p = DeskPalette::of();
  const std::string t = percent ? DeskFormat::percent(value) : DeskFormat::signedValue(value);
  const AppTextStyle s = style.value_or(DeskText::number(p)).color(p.change(value));
  return ui::text(t, s, {.maxLines = 1});
}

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
  if (!tooltip.empty()) col->set_tooltip_text(tooltip);
  return col;
}

Gtk::Widget* DeskCount::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto* t = ui::text(
      std::to_string(count),
      DeskText::numberSmall(p, emphasized ? p.textSecondary : p.textMuted).size(11.5).weight(500),
      {.maxLines = 1});
  t->set_margin_start(6);
  return t;
}

namespace {

AppTextStyle badgeText(const DeskSymbolBadge& b, Color c) {
  return DeskText::caption(DeskPalette::of()).color(c).weight(700).size(0.36 * b.size).height(1.0);
}

BoxStyle badgeBox(const DeskSymbolBadge& b, Color c) {
  return BoxStyle{.color = c.withOpacityFactor(DeskPalette::of().isDark ? 0.18 : 0.12),
                  .radius = 0.28 * b.size,
                  .minWidth = b.size,
                  .minHeight = b.size};
}

}  // namespace

Gtk::Widget* DeskSymbolBadge::build() const {
  const Color c = color.value_or(deskSymbolBadgeColor(symbol));
  auto* t = ui::text(deskSymbolBadgeText(symbol), badgeText(*this, c),
                     {.maxLines = 1, .ellipsis = false, .align = ui::TextAlign::center});
  const int side = static_cast<int>(std::lround(size));
  auto* box = ui::box(ui::center(t), badgeBox(*this, c));
  box->set_size_request(side, side);
  box->set_halign(Gtk::ALIGN_START);
  box->set_valign(Gtk::ALIGN_CENTER);
  return box;
}

bool DeskSymbolBadge::update(Gtk::Widget& shown) const {
  const auto inside = deskChildren(shown);
  // Its text is a label or a figure.
  Gtk::Widget* text =
      inside.size() == 1 && ui::shownText(inside[0]->gobj()) != nullptr ? inside[0] : nullptr;
  int w = 0, h = 0;
  shown.get_size_request(w, h);
  if (text == nullptr || w != static_cast<int>(std::lround(size))) return false;
  const Color c = color.value_or(deskSymbolBadgeColor(symbol));
  char look[48];
  std::snprintf(look, sizeof look, "%06x/%.3f/%d", c.rgb, c.alpha, DeskPalette::of().isDark);
  if (deskNewLook(shown, look)) {
    ui::setLook(shown, ui::StyleRegistry::instance().classFor(badgeBox(*this, c)));
  }
  return deskShowFigure(*text, deskSymbolBadgeText(symbol), badgeText(*this, c));
}

Gtk::Widget* DeskFreshness::build() const {
  const DeskPalette& p = DeskPalette::of();
  const std::string t = deskFreshnessText(live, label);
  if (t.empty()) {
    // Nothing to say: a widget that stays hidden and takes no space.
    auto* nothing = Gtk::make_managed<Gtk::Box>();
    nothing->set_no_show_all(true);
    nothing->hide();
    return nothing;
  }
  const Color fg = live ? p.gain : p.textSecondary;
  Gtk::Widget* lead =
      live ? DeskLiveDot{.color = p.gain, .size = 6}.build() : ui::icon(desk_icons::kAsOf, 12, fg);
  auto* row = ui::row(
      {lead, ui::gap(5),
       ui::figureText(t, DeskText::caption(p).size(11.5).weight(600).color(fg), {.maxLines = 1})});
  auto* box =
      ui::box(row, BoxStyle{.color = live ? p.gain.withOpacityFactor(0.12) : p.neutralFill(),
                            .radius = 999,
                            .padding = Insets::only(4, 10, 4, 8)});
  box->set_halign(Gtk::ALIGN_START);
  box->set_valign(Gtk::ALIGN_CENTER);
  return box;
}

}  // namespace veltaro
