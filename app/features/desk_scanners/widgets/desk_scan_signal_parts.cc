#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"

#include <glibmm/main.h>
#include <gtkmm/stack.h>
#include <gtkmm/widget.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>
#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"

namespace veltaro {

namespace {

Color brand(const DeskPalette& p) {
  return p.deepBrandGreen();
}

// Shows `narrow` below `breakpoint` px of width and `wide` from it.
Gtk::Widget* byWidth(Gtk::Widget* narrow, Gtk::Widget* wide, double breakpoint) {
  auto* stack = Gtk::make_managed<Gtk::Stack>();
  stack->set_hhomogeneous(false);
  stack->set_vhomogeneous(false);
  stack->add(*narrow, "narrow");
  stack->add(*wide, "wide");
  narrow->show();
  wide->show();
  stack->set_visible_child("wide");
  stack->signal_size_allocate().connect([stack, breakpoint](Gtk::Allocation& a) {
    if (a.get_width() <= 1) return;
    const char* want = a.get_width() < breakpoint ? "narrow" : "wide";
    if (stack->get_visible_child_name() == want) return;
    Glib::signal_idle().connect_once(
        sigc::track_obj([stack, want] { stack->set_visible_child(want); }, *stack));
  });
  stack->show();
  return stack;
}

}  // namespace

Gtk::Widget* deskScanCellText(const std::string& text, const AppTextStyle& style, bool end) {
  return ui::text(text, style,
                  {.maxLines = 1, .align = end ? ui::TextAlign::end : ui::TextAlign::start});
}

Gtk::Widget* deskWordCell(const std::string& text, const AppTextStyle& style,
                          const std::string& icon, Color iconColor, bool end) {
  Gtk::Widget* label = deskScanCellText(text, style, end);
  if (icon.empty()) return label;
  return ui::align(ui::row({ui::icon(icon, 12, iconColor), ui::gap(5), label}),
                   end ? ui::Alignment::centerRight : ui::Alignment::centerLeft);
}

Gtk::Widget* deskScanSignalPill(const std::string& text, Color color,
                                const std::optional<std::string>& icon) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children parts;
  if (icon && !icon->empty()) {
    parts.push_back(ui::icon(*icon, 11, color));
    parts.push_back(ui::gap(5));
  }
  parts.push_back(
      ui::text(text, DeskText::caption(p).size(11.5).weight(600).color(color), {.maxLines = 1}));
  return ui::align(
      ui::box(ui::row(parts), BoxStyle{.color = color.withOpacityFactor(p.isDark ? 0.16 : 0.11),
                                       .radius = Corners(6),
                                       .padding = Insets::symmetric(7, 3)}),
      ui::Alignment::centerLeft);
}

Color deskTone(const DeskPalette& palette, Color color) {
  if (color == AppColors::gain()) return palette.gain;
  if (color == AppColors::loss()) return palette.loss;
  if (color == AppColors::textSecondary()) return palette.textSecondary;
  if (color == AppColors::textTertiary()) return palette.textMuted;
  return palette.fromApp(color);
}

BoxStyle deskGroup(const DeskPalette& palette, double radius) {
  return Desk::surface(palette.neutralFill(), Desk::shape(radius));
}

BoxStyle deskBrokerSurface(const DeskPalette& palette) {
  return Desk::surface(palette.surface, Desk::shape(12, Border{1, palette.border}), {},
                       palette.isDark ? std::vector<Shadow>{} : Desk::shadow(palette, 0.6));
}

Gtk::Widget* DeskShareBar::build() const {
  const DeskPalette& p = DeskPalette::of();
  std::vector<std::int64_t> counts;
  std::vector<Color> colors;
  for (const DeskSharePart& part : parts) {
    counts.push_back(part.count);
    colors.push_back(part.color);
  }
  const Color neutral = p.neutralFill();
  auto bar = [counts, colors, neutral]() -> Gtk::Widget* {
    return ui::named(
        ui::paint(
            [counts, colors, neutral](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
              paint::roundedRect(cr, 0, 0, w, h, 3);
              cr->clip();
              const auto widths = deskShareSegmentWidths(counts, w);
              bool any = false;
              double x = 0;
              for (std::size_t i = 0; i < widths.size(); ++i) {
                if (widths[i] <= 0) continue;
                if (any) x += 2;
                cr->rectangle(x, 0, widths[i], h);
                paint::setColor(cr, colors[i]);
                cr->fill();
                x += widths[i];
                any = true;
              }
              if (!any) {
                cr->rectangle(0, 0, w, h);
                paint::setColor(cr, neutral);
                cr->fill();
              }
            },
            {.height = 6}),
        "desk-share-bar");
  };
  auto legend = [this, &p](bool end) -> Gtk::Widget* {
    ui::Children chips;
    for (const DeskSharePart& part : parts) {
      chips.push_back(Gtk::make_managed<DeskHover>(
          ui::row(
              {ui::box(
                   nullptr,
                   BoxStyle{
                       .color = part.color, .radius = Corners(3.5), .minWidth = 7, .minHeight = 7}),
               ui::gap(6),
               ui::text(part.label, DeskText::label(p).size(12).weight(500).color(p.textSecondary)),
               ui::gap(5),
               ui::text(std::to_string(part.count),
                        DeskText::number(p).size(12).weight(600).color(p.text))}),
          DeskHoverOptions{.onTap = part.onTap,
                           .borderRadius = 6,
                           .padding = Insets::symmetric(6, 3),
                           .name = "desk-share-" + part.label}));
    }
    Gtk::Widget* w = ui::wrap(chips, {.spacing = 2, .runSpacing = 2});
    return end ? ui::align(w, ui::Alignment::centerRight) : w;
  };
  Gtk::Widget* narrow = ui::column(
      {ui::text(title, DeskText::title(p)), ui::gap(8), bar(), ui::gap(4), legend(false)});
  Gtk::Widget* wide = ui::column(
      {ui::row({ui::text(title, DeskText::title(p)), ui::gap(12), ui::expanded(legend(true))}),
       ui::gap(7), bar()});
  BoxStyle surface = deskBrokerSurface(p);
  surface.padding = Insets::all(14);
  return ui::box(byWidth(narrow, wide, kDeskShareBarWideWidth), surface);
}

DeskSortDirectionButton DeskSortDirectionButton::toggling(
    const std::string& direction, std::function<void(const std::string&)> set) {
  const bool desc = direction == "desc";
  return {.descending = desc,
          .onTap = [set = std::move(set), desc] { set(desc ? "asc" : "desc"); }};
}

Gtk::Widget* DeskSortDirectionButton::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto* b = Gtk::make_managed<DeskHover>(
      ui::center(ui::icon(descending ? "arrow-down-wide-narrow" : "arrow-up-narrow-wide", 14,
                          p.textSecondary)),
      DeskHoverOptions{.onTap = onTap,
                       .borderRadius = 7,
                       .color = p.neutralFill(),
                       .hoverColor = p.neutralHover(),
                       .tooltip = descending ? "Highest first" : "Lowest first",
                       .name = "desk-sort-direction"});
  b->set_size_request(30, 30);
  return ui::align(b, ui::Alignment::center);
}

Gtk::Widget* DeskTradingDayPicker::build() const {
  const DeskPalette& p = DeskPalette::of();
  std::string text = "Picked day";
  if (latest) {
    text = "Latest session";
  } else if (date) {
    text = DeskFormat::day(DeskFormat::localDate(date->year, date->month, date->day));
  }
  const Color accent = latest ? p.text : brand(p);
  auto* selector = Gtk::make_managed<DeskHover>(
      ui::row({ui::icon("calendar", 14, latest ? p.textMuted : brand(p)), ui::gap(8),
               ui::text(text, DeskText::label(p).weight(600).color(accent)), ui::gap(6),
               ui::icon("chevron-down", 13, p.textMuted)}),
      DeskHoverOptions{.onTap = enabled ? onPick : std::function<void()>(),
                       .borderRadius = 7,
                       .padding = Insets::symmetric(10, 0),
                       .color = latest ? p.neutralFill() : p.selected(),
                       .hoverColor = latest ? std::optional<Color>(p.neutralHover()) : std::nullopt,
                       .enabled = enabled,
                       .name = "desk-trading-day"});
  selector->set_size_request(-1, 32);
  Gtk::Widget* out = selector;
  if (!latest) {
    auto* clear = Gtk::make_managed<DeskHover>(
        ui::center(ui::icon("rotate-ccw", 14, p.textSecondary)),
        DeskHoverOptions{.onTap = enabled ? onClear : std::function<void()>(),
                         .borderRadius = 7,
                         .color = p.neutralFill(),
                         .tooltip = "Latest session",
                         .enabled = enabled,
                         .name = "desk-trading-day-clear"});
    clear->set_size_request(32, 32);
    out = ui::row({selector, ui::gap(6), clear});
  }
  if (!enabled) out->set_opacity(0.55);
  return ui::align(out, ui::Alignment::centerLeft);
}

Gtk::Widget* DeskScanNotice::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color c = color.value_or(p.warning);
  ui::Children parts{
      ui::icon(icon, 14, c), ui::gap(8),
      ui::expanded(ui::text(text, DeskText::label(p).weight(600).color(p.text), {.maxLines = 1}))};
  if (progress) {
    const double shown = std::clamp(*progress, 0.0, 1.0);
    const Color track = c.withOpacityFactor(0.18);
    parts.push_back(ui::gap(12));
    parts.push_back(ui::named(
        ui::paint(
            [shown, c, track](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
              const double y = (h - 4) / 2;
              paint::roundedRect(cr, 0, y, w, 4, 2);
              paint::setColor(cr, track);
              cr->fill();
              if (shown > 0) {
                paint::roundedRect(cr, 0, y, w * shown, 4, 2);
                paint::setColor(cr, c);
                cr->fill();
              }
            },
            {.width = 96, .height = 4}),
        "desk-notice-progress"));
    parts.push_back(ui::gap(10));
    parts.push_back(ui::text(deskNoticeProgressLabel(*progress, progressLabel),
                             DeskText::numberSmall(p, c).weight(600)));
  }
  return ui::box(ui::row(parts), BoxStyle{.color = c.withOpacityFactor(p.isDark ? 0.10 : 0.08),
                                          .radius = Corners(8),
                                          .padding = Insets::symmetric(12, 0),
                                          .minHeight = 36});
}

Gtk::Widget* DeskScanHeaderNote::build() const {
  const DeskPalette& p = DeskPalette::of();
  return ui::align(Gtk::make_managed<DeskHover>(ui::icon(icon, 15, p.textMuted),
                                                DeskHoverOptions{.borderRadius = 6,
                                                                 .padding = Insets::all(4),
                                                                 .tooltip = text,
                                                                 .name = "desk-header-note"}),
                   ui::Alignment::center);
}

Gtk::Widget* DeskSubhead::build() const {
  const DeskPalette& p = DeskPalette::of();
  return ui::padding(ui::text(text, DeskText::overline(p).weight(600).color(p.textSecondary)),
                     Insets::only(4, 0, 0, 0));
}

Gtk::Widget* DeskTabStrip::build() const {
  std::vector<std::size_t> values;
  for (std::size_t i = 0; i < labels.size(); ++i) values.push_back(i);
  auto names = labels;
  return ui::named(
      DeskSegmented<std::size_t>{
          .values = values,
          .selected = index,
          .labelOf = [names](const std::size_t& i) { return i < names.size() ? names[i] : ""; },
          .onChanged = onChanged,
          .dense = true,
          .fullWidth = true}
          .build(),
      "desk-tab-strip");
}

Gtk::Widget* DeskFillBar::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color track = p.isDark ? Color{0xFFFFFF, 0.12} : Color::argb(0x170F172A);
  const double fill = deskFillBarFill(value, width);
  const Color c = color;
  return ui::align(
      ui::paint(
          [track, fill, c](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
            paint::roundedRect(cr, 0, 0, w, h, h / 2);
            paint::setColor(cr, track);
            cr->fill();
            paint::roundedRect(cr, 0, 0, std::min(fill, w), h, h / 2);
            paint::setColor(cr, c);
            cr->fill();
          },
          {.width = static_cast<int>(width), .height = 5}),
      ui::Alignment::centerLeft);
}

Gtk::Widget* DeskWideButton::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto* b = Gtk::make_managed<DeskHover>(
      ui::center(ui::row({ui::icon(icon, 14, p.text), ui::gap(7),
                          ui::text(label, DeskText::label(p).size(13).weight(600).color(p.text))})),
      DeskHoverOptions{.onTap = onTap,
                       .borderRadius = 8,
                       .color = p.neutralFill(),
                       .hoverColor = p.neutralHover(),
                       .name = "desk-wide-" + label});
  b->set_size_request(-1, 34);
  return b;
}

}  // namespace veltaro
