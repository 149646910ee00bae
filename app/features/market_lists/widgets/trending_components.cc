/*
 * Draws the trending list's meters, badges, cards and loading placeholder from small value structs
 * whose `build()` returns a new widget tree. A stock's score is turned into a heat, which then
 * picks the colour, icon and label. The flames, the heat scale and the pulse card's split bar are
 * painted with Cairo, and growth animations call their builders with the value to draw. The pulse
 * card and the stock tile are put together from the smaller pieces. Cross-fades depend on memory
 * objects supplied by the caller, since the widgets themselves don't outlast a rebuild.
 */
#include "app/features/market_lists/widgets/trending_components.h"

#include <cairomm/context.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/assets.h"
#include "app/core/ui/builders.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/paint_text.h"
#include "app/features/scanner_views/widgets/scanner_effects.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/trending/models/trending_format.h"

namespace veltaro {

namespace {

constexpr Color kAmber = Color::hex(0xF59E0B);

Color argb(std::uint32_t v) {
  return Color::argb(v);
}

// Cairo takes channels from 0 to 1, so the colour bytes are divided by 255. The alpha is passed on
// as it is and must already be in that range.
void source(const Cairo::RefPtr<Cairo::Context>& cr, Color c) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
}

void roundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h,
                 double r) {
  // The radius is held to half the shorter side so that the corner arcs can't overlap. A box 4
  // wide and 10 high with a radius of 6 is drawn with 2, and a box without width gets 0.
  r = std::max(0.0, std::min({r, w / 2, h / 2}));
  // Without a new sub-path, Cairo would join the current point to the first arc with a line.
  cr->begin_new_sub_path();
  // With y pointing down, these angles run clockwise from the top right corner, and Cairo adds the
  // straight sides between the arcs.
  cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
  cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

Color moodColor(TrendingMoodTone tone) {
  switch (tone) {
    case TrendingMoodTone::muted:
      return AppColors::textTertiary();
    case TrendingMoodTone::gain:
      return AppColors::gain();
    case TrendingMoodTone::amber:
      return kAmber;
    case TrendingMoodTone::loss:
      // Loss leaves the switch and shares the final return, so the function has a result on every
      // path.
      break;
  }
  return AppColors::loss();
}

// The five flames at `fill` (0..1): each empty glyph, then its own share coloured from the left
// with a gradient from its stop at the bottom to a lighter top.
void paintFlames(const Cairo::RefPtr<Cairo::Context>& cr, double u, double fill,
                 const std::vector<std::uint32_t>& stops, Color empty, double gap) {
  // The icon is rendered at a whole pixel size of at least 1, while the positions below keep the
  // fractional size.
  const int px = std::max(1, static_cast<int>(std::lround(u)));
  // The glyph serves only as a mask, so its white is never seen; the colour comes from the source
  // set before each `mask` call.
  auto glyph = ui::iconSurface("flame", px, Color::hex(0xFFFFFF), 2);
  for (int i = 0; i < 5; ++i) {
    const double x = i * (u + gap);
    source(cr, empty);
    cr->mask(glyph, x, 0);
    const double f = trendingFlameFill(fill, i);
    // An unfilled flame keeps just the pale glyph drawn above.
    if (f <= 0) continue;
    // Dividing by 4 spreads the five flames over the whole range of stops, at 0, 0.25, 0.5, 0.75
    // and 1.
    const Color c = argb(trendingFlameSample(stops, i / 4.0));
    const Color top = argb(trendingBlend(trendingFlameSample(stops, i / 4.0), 0xFFFFE08A, 0.45));
    auto gradient = Cairo::LinearGradient::create(0, u, 0, 0);
    gradient->add_color_stop_rgba(0, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 1);
    gradient->add_color_stop_rgba(1, top.red() / 255.0, top.green() / 255.0, top.blue() / 255.0, 1);
    // Clips add up by intersection, so each one is undone before the next flame; otherwise the
    // later flames would be cut away.
    cr->save();
    // A share of 0.5 at size 19 uncovers the left 9.5 pixels of the glyph.
    cr->rectangle(x, 0, f * u, u);
    cr->clip();
    cr->set_source(gradient);
    cr->mask(glyph, x, 0);
    cr->restore();
  }
}

// `value` is the position being drawn and can change from frame to frame, while `heat` belongs to
// the final score. The marker's colour therefore follows `value`, and the bold label stays on one
// zone throughout.
void paintHeatScale(const Cairo::RefPtr<Cairo::Context>& cr, double w, double value,
                    TrendingHeat heat, Color labelColor, Color ring, Color rim) {
  const double m = trendingScalePos(value, w);
  for (const TrendingZone& z : trendingZones()) {
    const auto [l, r] = trendingZoneSegment(z, w);
    const Color c = argb(heatColor(z.heat));
    // The whole zone is laid down pale first, so the part not yet reached stays visible.
    source(cr, c.withOpacityFactor(0.18));
    roundedRect(cr, l, 4, r - l, 8, 4);
    cr->fill();
    // The reached part is the same rounded shape behind a clip, which keeps its corners unchanged
    // while it grows. For a zone from 100 to 200, a marker at 140 uncovers 40 pixels and one at
    // 230 uncovers all 100.
    if (value > z.start) {
      cr->save();
      cr->rectangle(l, 0, std::max(0.0, std::min(m, r) - l), 40);
      cr->clip();
      source(cr, c);
      roundedRect(cr, l, 4, r - l, 8, 4);
      cr->fill();
      cr->restore();
    }
    // The label style, 10 at weight 500; the zone of the final heat in its colour and bold.
    const bool bold = z.heat == heat;
    // The weight is chosen before measuring, because bold text is wider and the label's x depends
    // on its width.
    auto label = paint::interText(cr, heatLabel(z.heat), 10, bold ? 700 : 500);
    source(cr, bold ? c : labelColor);
    paint::showLayoutAt(cr, label, trendingZoneLabelX(z, w, paint::textExtent(label).width), 21);
  }
  const Color mc = argb(heatColor(heatForScore(value)));
  // The glow: a disc of radius 10 at 35 % blurred with a sigma of 4, its edge falling off as
  // the blur's error function does.
  auto glow = Cairo::RadialGradient::create(m, 8, 0, m, 8, 10 + 3 * 4);
  // The twelve stops reach radius 22, which is the disc's 10 plus three sigmas of 4. The alpha is
  // about 0.35 at the centre, 0.175 at radius 10, where `erfc(0)` is 1, and below 0.001 at the
  // end, so the outer edge doesn't show.
  for (double r = 0; r <= 22; r += 2) {
    const double a = 0.35 * 0.5 * std::erfc((r - 10) / (4 * std::sqrt(2.0)));
    glow->add_color_stop_rgba(r / 22, mc.red() / 255.0, mc.green() / 255.0, mc.blue() / 255.0, a);
  }
  cr->set_source(glow);
  cr->arc(m, 8, 22, 0, 2 * M_PI);
  cr->fill();
  // The discs are painted from largest to smallest, and each covers the middle of the last. That
  // leaves 2 pixels of rim, 2.5 of ring and a dot of radius 2.5. Their centre at y 8 is the middle
  // of the bar, which spans 4 to 12.
  source(cr, rim);
  cr->arc(m, 8, 7, 0, 2 * M_PI);
  cr->fill();
  source(cr, ring);
  cr->arc(m, 8, 5, 0, 2 * M_PI);
  cr->fill();
  source(cr, mc);
  cr->arc(m, 8, 2.5, 0, 2 * M_PI);
  cr->fill();
}

}  // namespace

std::string trendingHeatIcon(TrendingHeat heat) {
  switch (heat) {
    case TrendingHeat::onFire:
    case TrendingHeat::hot:
      return "flame";
    case TrendingHeat::warm:
      return "sun";
    // The lowest heat shares the return below, so a value outside the enum would get the same
    // icon.
    case TrendingHeat::active:
      break;
  }
  return "activity";
}

std::string trendingDriverIcon(TrendingDriver driver) {
  switch (driver) {
    case TrendingDriver::turnover:
      return "banknote";
    case TrendingDriver::volume:
      return "package";
    case TrendingDriver::transactions:
      return "users";
    // Movement uses the final return and has the same icon as the lowest heat.
    case TrendingDriver::movement:
      break;
  }
  return "activity";
}

Gtk::Widget* TrendingFlameMeter::build() const {
  const TrendingHeat heat = heatForScore(score);
  const double u = size;
  // The gap is negative, so neighbouring glyphs overlap by 4 % of their size.
  const double gap = -0.04 * u;
  // Five glyphs and four gaps: size 19 gives 95 - 3.04 = 91.96, rounded up to 92 so that the last
  // flame isn't cut.
  const int width = static_cast<int>(std::ceil(5 * u + 4 * gap));
  const std::vector<std::uint32_t> stops = trendingFlameStops(heat);
  const Color empty = AppColors::textTertiary().withOpacityFactor(0.2);
  // Only the fill is clamped; the heat above is taken from the score as given.
  const double target = std::clamp(score / 100, 0.0, 1.0);
  // Everything is captured by value, because painting happens after `build()` has returned and
  // this struct may be gone.
  auto flames = [u, gap, width, stops, empty](double fill) -> Gtk::Widget* {
    return ui::paint(
        [u, gap, stops, empty, fill](const Cairo::RefPtr<Cairo::Context>& cr, double, double) {
          paintFlames(cr, u, fill, stops, empty, gap);
        },
        {.width = width, .height = static_cast<int>(std::ceil(u))});
  };
  // Without a growth time the final fill is drawn at once, and `delayMs` has no effect.
  Gtk::Widget* meter = growMs <= 0 ? flames(target)
                                   : ScannerGrow{.value = target,
                                                 .builder = flames,
                                                 .durationMs = growMs,
                                                 .delayMs = delayMs}
                                         .build();
  // An empty `hover` falls back to a label made from the score.
  return ui::tooltip(meter, hover.empty() ? trendingFlameLabel(score) : hover);
}

Gtk::Widget* TrendingHeatScale::build() const {
  // Taken from the final score and passed to each frame, so the highlighted label doesn't jump
  // from zone to zone during the growth.
  const TrendingHeat heat = heatForScore(score);
  const Color label = AppColors::textTertiary();
  const Color ring = AppColors::textPrimary();
  const Color rim = AppColors::background();
  // The clamp keeps the marker's value within 0 to 100. Only the height is fixed at 40; the width
  // comes from the layout, so positions are worked out at paint time.
  return ScannerGrow{.value = std::clamp(score, 0.0, 100.0),
                     .builder = [heat, label, ring, rim](double value) -> Gtk::Widget* {
                       return ui::paint(
                           [value, heat, label, ring, rim](const Cairo::RefPtr<Cairo::Context>& cr,
                                                           double w, double) {
                             paintHeatScale(cr, w, value, heat, label, ring, rim);
                           },
                           {.height = 40});
                     },
                     .durationMs = 1000,
                     .delayMs = delayMs}
      .build();
}

Gtk::Widget* TrendingHeatLabel::build() const {
  // One colour serves the icon, the text and, at 14 %, the pill behind them.
  const Color c = argb(heatColor(heat));
  return ui::pill(ui::row({ui::icon(trendingHeatIcon(heat), 11, c),
                           ui::text(heatLabel(heat), AppTextStyle::text11SemiBold().color(c))},
                          {.spacing = 4}),
                  {.color = c.withOpacityFactor(0.14), .padding = Insets::symmetric(8, 3)});
}

Gtk::Widget* TrendingRankBadge::build() const {
  static const std::uint32_t kMedals[] = {0xFFF5B301, 0xFF94A3B8, 0xFFD08A4E};
  // Ranks count from 1. This test also guards the array access below: rank 1 reads entry 0 and
  // rank 3 reads entry 2.
  const bool medal = rank >= 1 && rank <= 3;
  const Color c = medal ? argb(kMedals[rank - 1]) : AppColors::textSecondary();
  ui::Children parts;
  // A badge of size 40 gets a crown of 10 pixels, from 10.4 rounded.
  if (medal) parts.push_back(ui::icon("crown", static_cast<int>(std::lround(0.26 * size)), c));
  parts.push_back(ui::text(std::to_string(rank), AppTextStyle::text14Bold().color(c).height(1.05),
                           {.align = ui::TextAlign::center}));
  // The radius grows with the badge: size 40 gives 12.
  BoxStyle style{.color = medal ? c.withOpacityFactor(0.16)
                                : AppColors::textTertiary().withOpacityFactor(0.10),
                 .radius = 0.3 * size,
                 .minWidth = size,
                 .minHeight = size};
  if (medal) style.border = Border{.width = 1, .color = c.withOpacityFactor(0.55)};
  // The casts drop any fraction of the size, while the minimum sizes in the style keep it.
  return ui::sized(ui::box(ui::center(ui::column(parts, {.cross = ui::CrossAxis::center})), style),
                   static_cast<int>(size), static_cast<int>(size));
}

Gtk::Widget* TrendingChangePill::build() const {
  const double v = changePct;
  // A NaN fails both comparisons, so it gets the neutral colour here and the minus icon below.
  const Color c = v > 0 ? AppColors::gain() : v < 0 ? AppColors::loss() : AppColors::textTertiary();
  const char* icon = v > 0 ? "arrow-up-right" : v < 0 ? "arrow-down-right" : "minus";
  // The arrow carries the sign, so the text shows the size alone: -2.5 is written as 2.50%. A NaN
  // is written as zero.
  const std::string buf = plainFixed(std::isnan(v) ? 0.0 : std::fabs(v), 2) + "%";
  return ui::pill(
      ui::row({ui::icon(icon, 11, c), ui::text(buf, AppTextStyle::text11Bold().color(c))},
              {.spacing = 2}),
      {.color = c.withOpacityFactor(0.13), .padding = Insets::symmetric(6, 2)});
}

Gtk::Widget* TrendingSectorBadge::build() const {
  return ui::pill(
      ui::text(shortSector(sector), AppTextStyle::text10Medium().textSecondary(), {.maxLines = 1}),
      {.color = AppColors::textTertiary().withOpacityFactor(0.12),
       .padding = Insets::symmetric(6, 1)});
}

Gtk::Widget* TrendingPulseCard::build() const {
  // The painter below needs the pulse after this method has returned, so it captures a copy.
  const TrendingPulse p = pulse;
  const Color mood = moodColor(p.moodTone());
  Gtk::Widget* chip =
      ui::pill(ui::row({ui::box(ui::sized(ui::gap(0), 6, 6), BoxStyle{.color = mood, .radius = 3}),
                        ui::text(p.mood(), AppTextStyle::text11SemiBold().color(mood))},
                       {.spacing = 5}),
               {.color = mood.withOpacityFactor(0.14), .padding = Insets::symmetric(8, 3)});
  // The mood's text is the key of the switch, so the chip fades when the word changes. Without a
  // memory the plain chip is used.
  if (moodMemory) {
    chip = ui::animatedSwitch(p.mood(), chip,
                              {.durationMs = 250, .slideFraction = 0, .memory = moodMemory});
  }
  const Color track = AppColors::border().withOpacityFactor(0.5);
  const Color gain = AppColors::gain(), loss = AppColors::loss(), flat = AppColors::textTertiary();
  Gtk::Widget* split =
      ScannerGrow{.value = 1,
                  .builder = [p, track, gain, loss, flat](double t) -> Gtk::Widget* {
                    return ui::paint(
                        [p, t, track, gain, loss, flat](const Cairo::RefPtr<Cairo::Context>& cr,
                                                        double w, double h) {
                          const double n = p.total() == 0 ? 1 : p.total();
                          const double u = p.up / n, f = p.flat / n;
                          source(cr, track);
                          roundedRect(cr, 0, 0, w, h, 6);
                          cr->fill();
                          // Each segment gives up 3 pixels for the gaps. With a width of 300 and
                          // 60 up, 10 flat and 30 down, the finished segments cover 0 to 177,
                          // 181.5 to 208.5 and 213 to 300. The clamp stops a very small share from
                          // getting a negative width.
                          const double gw = t * std::clamp(w * u - 3, 0.0, w);
                          if (gw > 0) {
                            source(cr, gain);
                            roundedRect(cr, 0, 0, gw, h, 6);
                            cr->fill();
                          }
                          if (f > 0) {
                            const double fw = t * std::clamp(w * f - 3, 0.0, w);
                            source(cr, flat);
                            roundedRect(cr, w * u + 1.5, 0, fw, h, 6);
                            cr->fill();
                          }
                          // The falling share is whatever the other two leave. It is anchored at
                          // the right edge, so it grows leftwards while the rising share grows
                          // from the left.
                          const double lw = t * std::clamp(w * (1 - u - f) - 3, 0.0, w);
                          if (lw > 0) {
                            source(cr, loss);
                            roundedRect(cr, w - lw, 0, lw, h, 6);
                            cr->fill();
                          }
                        },
                        {.height = 10});
                  },
                  .durationMs = 800}
          .build();
  ui::Children counts{ui::icon("trending-up", 14, gain),
                      ui::text(std::to_string(p.up), AppTextStyle::text13Bold().color(gain)),
                      ui::text("rising", AppTextStyle::text11Regular().textSecondary())};
  // The flexible gaps push the rising count to the left and the falling count to the right. The
  // flat count sits between two of them and is left out when it is zero.
  counts.push_back(ui::expanded(ui::gap(0)));
  if (p.flat > 0) {
    counts.push_back(
        ui::text(std::to_string(p.flat) + " flat", AppTextStyle::text11Medium().textTertiary()));
    counts.push_back(ui::expanded(ui::gap(0)));
  }
  counts.push_back(ui::text(std::to_string(p.down), AppTextStyle::text13Bold().color(loss)));
  counts.push_back(ui::text("falling", AppTextStyle::text11Regular().textSecondary()));
  counts.push_back(ui::icon("trending-down", 14, loss));
  // Both small cards come from this helper, so they share their looks. The value is passed as a
  // widget because one is plain text and the other counts up.
  auto stat = [](const std::string& icon, const std::string& title, Gtk::Widget* value,
                 std::optional<std::string> caption) {
    ui::Children parts{ui::row({ui::icon(icon, 13, AppColors::textTertiary()),
                                ui::text(title, AppTextStyle::text11Medium().textTertiary())},
                               {.spacing = 5}),
                       ui::gap(6), value};
    if (caption) {
      parts.push_back(ui::gap(2));
      parts.push_back(ui::text(*caption, AppTextStyle::text11Regular().textSecondary()));
    }
    return ui::box(
        ui::column(parts),
        BoxStyle{.color = AppColors::surface(), .radius = 12, .padding = Insets::all(12)});
  };
  std::optional<std::string> caption;
  // Without a top sector there is no caption, and the card's value is a dash.
  if (p.topSector) {
    caption = std::to_string(p.topSectorCount) + " of " + std::to_string(p.total()) + " stocks";
  }
  Gtk::Widget* sector = stat("chart-pie", "Busiest sector",
                             ui::text(p.topSector ? shortSector(*p.topSector) : "-",
                                      AppTextStyle::text15Bold().textPrimary(), {.maxLines = 1}),
                             caption);
  Gtk::Widget* money =
      stat("banknote", "Money traded",
           ScannerCountUp{.value = p.turnover,
                          .format = [](double v) { return TrendingFormat::compactRs(v); },
                          .style = AppTextStyle::text15Bold().textPrimary()}
               .build(),
           std::nullopt);
  // The two cards are stretched to one height, since only the sector card can have a caption line.
  return ScannerPanel{
      .child =
          ui::column({ScannerBlockLabel{.text = "CROWD PULSE", .trailing = chip}.build(),
                      ui::gap(12), split, ui::gap(10), ui::row(counts, {.spacing = 4}), ui::gap(12),
                      ui::row({ui::expanded(sector), ui::expanded(money)},
                              {.spacing = 10, .cross = ui::CrossAxis::stretch})})}
      .build();
}

Gtk::Widget* TrendingStockTile::build() const {
  const TrendingStock& s = stock;
  ui::Children name{
      ui::text(s.symbol, AppTextStyle::text15SemiBold().poppins().textPrimary(), {.maxLines = 1})};
  // An empty sector would leave an empty pill, so the badge is left out.
  if (!s.sector.empty()) name.push_back(TrendingSectorBadge{.sector = s.sector}.build());
  // The badge shows the tile's place in the list as shown, counted from 1. The "busier than" label
  // further down uses the stock's own `rank`, so the two can differ when the list is sorted
  // another way.
  Gtk::Widget* identity = ui::row(
      {TrendingRankBadge{.rank = index + 1, .size = 40}.build(),
       ui::expanded(
           ui::column({ui::row(name, {.spacing = 6}),
                       ui::text(trendingTileSubtitle(s),
                                AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1})})),
       ui::column(
           {ui::text("Rs " + TrendingFormat::price(s.ltp),
                     AppTextStyle::text14SemiBold().textPrimary(), {.align = ui::TextAlign::end}),
            ui::align(TrendingChangePill{.changePct = s.changePct}.build(),
                      ui::Alignment::centerRight)},
           {.spacing = 3, .cross = ui::CrossAxis::end})},
      {.spacing = 10});
  const TrendingHeat heat = heatForScore(s.score);
  // Each row's flames start 45 ms after those of the row above: 120 ms for index 0 and 255 for
  // index 3. From index 8 on the delay stays at 480, so rows far down the list don't wait longer
  // and longer.
  ui::Children heatRow{
      TrendingFlameMeter{
          .score = s.score, .size = 19, .delayMs = 120 + 45 * std::clamp(index, 0, 8)}
          .build(),
      ui::text(heatLabel(heat), AppTextStyle::text12SemiBold().color(argb(heatColor(heat))))};
  heatRow.push_back(ui::expanded(ui::gap(0)));
  // The label is optional; without one the row ends in empty space.
  if (auto busier = busierThanLabel(s.rank, matched)) {
    heatRow.push_back(ui::text(*busier, AppTextStyle::text11Medium().textSecondary()));
  }
  // One driver decides the icon, headline and colour of the bottom line.
  const TrendingDriver driver = mainDriver(s.components);
  const Color dc = argb(driverColor(driver));
  Gtk::Widget* sortFact = ui::text("  \u00b7  " + trendingSortFact(s, sort),
                                   AppTextStyle::text12Regular().textTertiary(), {.maxLines = 1});
  // The key is the label of the sort, not the fact's text, so the fade marks a change of sort
  // rather than a changed figure.
  if (factMemory) {
    sortFact = ui::animatedSwitch(sortLabel(sort), sortFact,
                                  {.durationMs = 200, .slideFraction = 0, .memory = factMemory});
  }
  // The sort fact takes the width that is left, which keeps the chevron at the right edge and lets
  // a long fact be shortened instead of the headline.
  Gtk::Widget* reason =
      ui::row({ui::icon(trendingDriverIcon(driver), 13, dc),
               ui::text(driverHeadline(driver), AppTextStyle::text12SemiBold().color(dc)),
               ui::expanded(sortFact), ui::icon("chevron-right", 16, AppColors::textTertiary())},
              {.spacing = 5});
  Gtk::Widget* card = ui::box(
      ui::column({identity, ui::gap(10), ui::row(heatRow, {.spacing = 8}), ui::gap(8), reason}),
      BoxStyle{.color = AppColors::card(),
               .radius = 16,
               .padding = Insets::all(14),
               .border = Border{.width = 1, .color = AppColors::border()}});
  // The symbol in the name tells the rows apart.
  return ScannerPressable{.child = card, .onTap = onTap, .name = "trending-row-" + s.symbol}
      .build();
}

Gtk::Widget* TrendingSkeleton::build() const {
  // The minimum height gives a panel its size even where its bones are shorter.
  auto panel = [](Gtk::Widget* child, int minHeight) {
    return ui::box(child, BoxStyle{.color = AppColors::card(),
                                   .radius = 16,
                                   .padding = Insets::all(14),
                                   .minHeight = static_cast<double>(minHeight)});
  };
  // The first panel follows the shape of the pulse card: a title, the bar of height 10 and two
  // small cards side by side.
  ui::Children parts{
      panel(ui::column({ScannerBone{.width = 90}.build(), ui::gap(14),
                        ScannerBone{.height = 10}.build(), ui::gap(14),
                        ui::row({ui::expanded(ScannerBone{.height = 60, .radius = 12}.build()),
                                 ui::expanded(ScannerBone{.height = 60, .radius = 12}.build())},
                                {.spacing = 10})}),
            150)};
  // A count of zero or less leaves just the first panel. The square bone of size 40 and radius 12
  // has the same measurements as the tile's rank badge.
  for (int i = 0; i < count; ++i) {
    parts.push_back(ui::gap(10));
    parts.push_back(
        panel(ui::column({ui::row({ScannerBone{.width = 40, .height = 40, .radius = 12}.build(),
                                   ui::column({ScannerBone{.width = 70}.build(),
                                               ScannerBone{.width = 140, .height = 10}.build()},
                                              {.spacing = 6}),
                                   ui::expanded(ui::gap(0)),
                                   ui::column({ScannerBone{.width = 60}.build(),
                                               ScannerBone{.width = 44, .height = 10}.build()},
                                              {.spacing = 6, .cross = ui::CrossAxis::end})},
                                  {.spacing = 10}),
                          ui::gap(12), ScannerBone{.width = 150}.build(), ui::gap(8),
                          ScannerBone{.width = 160, .height = 10}.build()}),
              112));
  }
  // One shimmer wraps the whole column, so the panels share a single effect instead of running one
  // each.
  return ScannerShimmer{.child = ui::column(parts)}.build();
}

}  // namespace veltaro
