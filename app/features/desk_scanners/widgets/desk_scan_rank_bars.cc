#include "app/features/desk_scanners/widgets/desk_scan_rank_bars.h"

#include <gtkmm/widget.h>

#include <algorithm>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_hover.h"

namespace veltaro {

namespace {

Color faintSlate() {
  return Color::argb(0x170F172A);
}

}  // namespace

Gtk::Widget* deskScanTextCellC(const std::string& text) {
  return ui::text(text.empty() ? "-" : text, DeskText::label(DeskPalette::of()), {.maxLines = 1});
}

Color deskToneC(const DeskPalette& palette, Color color) {
  // The brand green first: it stays itself also where the theme's gain colour is that green.
  if (color == DeskPalette::brandGreen) return DeskPalette::brandGreen;
  if (color == AppColors::gain()) return palette.gain;
  if (color == AppColors::loss()) return palette.loss;
  if (color == AppColors::info()) return palette.info;
  if (color == AppColors::textSecondary()) return palette.textSecondary;
  if (color == AppColors::textTertiary()) return palette.textMuted;
  if (color == AppColors::textPrimary()) return palette.text;
  return palette.fromApp(color);
}

Gtk::Widget* DeskRankRowC::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children parts{
      ui::expanded(ui::text(title,
                            selected ? DeskText::label(p).weight(600).color(p.text)
                                     : DeskText::label(p).weight(500).color(p.textSecondary),
                            {.maxLines = 1}))};
  for (const DeskRankMarkerC& m : markers) {
    if (m.count <= 0) continue;
    const Color c = m.color.value_or(p.textSecondary);
    parts.push_back(ui::gap(8));
    parts.push_back(ui::box(nullptr, BoxStyle{.color = m.color.value_or(p.textSecondary),
                                              .radius = Corners(3),
                                              .minWidth = 6,
                                              .minHeight = 6}));
    parts.push_back(ui::gap(3));
    parts.push_back(ui::text(std::to_string(m.count), DeskText::number(p, c).size(11).weight(500)));
  }
  parts.push_back(ui::gap(10));
  parts.push_back(ui::sized(ui::text(trailing, DeskText::numberSmall(p, p.text).weight(600),
                                     {.maxLines = 1, .align = ui::TextAlign::end}),
                            30, -1));
  return ui::padding(
      Gtk::make_managed<DeskHover>(
          ui::row(parts),
          DeskHoverOptions{.onTap = onTap,
                           .borderRadius = 7,
                           .padding = Insets::symmetric(10, 7),
                           .selected = selected,
                           .selectedColor = p.isDark ? Color{0xFFFFFF, 0.12} : faintSlate(),
                           .name = "desk-rank-" + title}),
      Insets::only(0, 0, 2, 0));
}

Gtk::Widget* DeskRangePositionBar::build() const {
  const DeskPalette& p = DeskPalette::of();
  const double at = deskRangeMarkerPosition(position);
  const double tint = p.isDark ? 0.40 : 0.30;
  const Color low = p.loss.withOpacityFactor(tint);
  const Color mid = p.isDark ? Color{0xFFFFFF, 0.12} : faintSlate();
  const Color high = p.gain.withOpacityFactor(tint);
  const Color marker = color;
  const Color ring = p.surface;
  auto* track = ui::paint(
      [=](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const double y = (h - 6) / 2;
        auto gradient = Cairo::LinearGradient::create(0, 0, w, 0);
        auto stop = [&](double offset, Color c) {
          gradient->add_color_stop_rgba(offset, c.red() / 255.0, c.green() / 255.0,
                                        c.blue() / 255.0, c.alpha);
        };
        stop(0, low);
        stop(0.5, mid);
        stop(1, high);
        paint::roundedRect(cr, 0, y, w, 6, 3);
        cr->set_source(gradient);
        cr->fill();
        const double cx = (w - 10) * at + 5;
        cr->arc(cx, h / 2, 5, 0, 2 * M_PI);
        paint::setColor(cr, marker);
        cr->fill_preserve();
        cr->set_line_width(2);
        paint::setColor(cr, ring);
        cr->stroke();
      },
      {.width = showLabels ? -1 : static_cast<int>(width), .height = 12});
  ui::named(track, "desk-range-track");
  if (!showLabels) return ui::align(track, ui::Alignment::centerLeft);
  track->set_size_request(static_cast<int>(width), 12);
  return ui::column(
      {track, ui::gap(4),
       ui::row({ui::text(lowLabel.value_or(""), DeskText::caption(p).color(p.loss)), ui::spacer(),
                ui::text(highLabel.value_or(""), DeskText::caption(p).color(p.gain))})});
}

Gtk::Widget* DeskSplitBarC::build() const {
  const DeskPalette& p = DeskPalette::of();
  std::vector<std::int64_t> counts;
  std::vector<Color> colors;
  for (const auto& s : segments) {
    counts.push_back(s.count);
    colors.push_back(s.color);
  }
  const Color neutral = p.isDark ? Color{0xFFFFFF, 0.08} : Color::argb(0x0D0F172A);
  return ui::named(
      ui::paint(
          [counts, colors, neutral](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
            paint::roundedRect(cr, 0, 0, w, h, 3);
            cr->clip();
            std::int64_t total = 0;
            for (auto c : counts) total += c;
            if (total == 0) {
              cr->rectangle(0, 0, w, h);
              paint::setColor(cr, neutral);
              cr->fill();
              return;
            }
            // Each segment that counts, with 2 px after it, in proportion to its count.
            std::int64_t shown = 0;
            int n = 0;
            for (auto c : counts) {
              if (c > 0) {
                shown += c;
                ++n;
              }
            }
            const double room = std::max(0.0, w - 2.0 * n);
            double x = 0;
            for (std::size_t i = 0; i < counts.size(); ++i) {
              if (counts[i] <= 0) continue;
              const double sw = room * static_cast<double>(counts[i]) / static_cast<double>(shown);
              cr->rectangle(x, 0, sw, h);
              paint::setColor(cr, colors[i]);
              cr->fill();
              x += sw + 2;
            }
          },
          {.height = 6}),
      "desk-split-bar");
}

}  // namespace veltaro
