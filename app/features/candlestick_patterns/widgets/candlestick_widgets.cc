/*
 * Builds the cards, badges, charts and detail sheet that present candlestick hits.
 * showCandlestickDetailSheet opens a sheet with a header of its own and a body from detailBody,
 * which stacks the pattern's meaning, its evidence, a price chart, the stock's history and a link
 * to the stock. detailChart and historyList each watch their own provider, so one can show an
 * error while the other shows data. paintSchematic and candleChart do the drawing on a Cairo
 * canvas at paint time, from values copied when the widget was built. The small build() methods
 * wrap these drawings and the shared kit in one common look.
 */
#include "app/features/candlestick_patterns/widgets/candlestick_widgets.h"

#include <atk/atk.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/network_image.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/core/widgets/state_views.h"
#include "app/features/candlestick_patterns/repositories/candlestick_pattern_repository.h"
#include "app/features/candlestick_patterns/widgets/pattern_visuals.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"

namespace veltaro::candlestick {

namespace {

// Makes canvas text. An absolute Pango size is given in device units times PANGO_SCALE, so the
// text comes out `size` units high whatever the font resolution is set to.
Glib::RefPtr<Pango::Layout> label(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text,
                                  double size, Pango::Weight weight) {
  auto layout = Pango::Layout::create(cr);
  Pango::FontDescription font("Inter");
  font.set_absolute_size(size * PANGO_SCALE);
  font.set_weight(weight);
  layout->set_font_description(font);
  layout->set_text(text);
  return layout;
}

std::pair<double, double> extent(const Glib::RefPtr<Pango::Layout>& layout) {
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  return {static_cast<double>(w), static_cast<double>(h)};
}

Gtk::Widget* sectionTitle(const std::string& icon, const std::string& title) {
  return ui::row({ui::icon(icon, 14, AppColors::textSecondary()), ui::gap(6),
                  ui::text(title, AppTextStyle::text14SemiBold().textPrimary())});
}

Gtk::Widget* tag(const std::string& icon, const std::string& text, Color color) {
  return ui::pill(ui::row({ui::icon(icon, 12, color), ui::gap(4),
                           ui::text(text, AppTextStyle::text11SemiBold().color(color))}),
                  {.color = color.withOpacityFactor(0.12)});
}

Gtk::Widget* chartNote(const std::string& icon, const std::string& text) {
  return ui::center(
      ui::column({ui::center(ui::icon(icon, 20, AppColors::textTertiary())), ui::gap(6),
                  ui::text(text, AppTextStyle::text12Regular().textTertiary(),
                           {.align = ui::TextAlign::center})}));
}

// A shimmering block on the surface colour, for what is still loading.
Gtk::Widget* loadingBlock(int height, double radius) {
  const Color base = AppColors::surface();
  return appShimmer(
      -1, height,
      {.base = base, .highlight = base.mix(AppColors::textTertiary(), 0.18), .radius = radius});
}

// The chart frame is 176 design units high, its paddings (24) and border (2) included.
int chartFrameInnerHeight() {
  // The 26 comes off after scaling: at a factor of 1 this gives 176 - 26 = 150, at 0.5 it gives 88
  // - 26 = 62. The floor of 1 keeps the height positive on a very small scale.
  return std::max(1, scaledPx(176) - 26);
}

// The loading block, the notes and the candles all go through this frame at one height, so the
// frame keeps its size when the series arrives.
Gtk::Widget* chartFrame(Gtk::Widget* child) {
  Gtk::Widget* frame = ui::box(ui::sized(child, -1, chartFrameInnerHeight()),
                               BoxStyle{.color = AppColors::card(),
                                        .radius = Corners(14),
                                        .padding = Insets::only(16, 10, 8, 10),
                                        .border = Border{1, AppColors::border()}});
  frame->set_name("candle-chart-frame");
  return frame;
}

// The stock's daily candles around the hit, with its hint below.
Gtk::Widget* detailChart(ui::BuildContext& ctx, const CandlestickPatternHit& hit) {
  // The request is also the provider's key. Capturing it by value makes each rebuild of the
  // consumer watch the same series.
  const PriceChartRequest request{.symbol = hit.symbol, .timeframe = "1D", .range = "6M"};
  return ui::consumer(ctx, [request, hit](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& series = c.watch(priceChartProvider(request));
    // The error test comes before the value test, because a failed load without a value would
    // otherwise look like one still in progress.
    if (series.hasError()) {
      return chartFrame(chartNote("unplug", "Price chart unavailable right now."));
    }
    if (!series.value()) {
      Gtk::Widget* block = loadingBlock(-1, 10);
      block->set_name("candle-chart-loading");
      return chartFrame(block);
    }
    // The window is cut from the series by the hit's date and the number of candles its pattern
    // takes. Its markLast is set when there are candles to highlight, and the hint below depends
    // on that.
    const PatternChartWindow w =
        patternChartWindow(series.value()->points, hit.date, candleCountFor(hit.patternKey));
    if (w.bars.empty()) {
      return chartFrame(chartNote("chart-candlestick", "Not enough price history yet."));
    }
    std::string icon = "chart-candlestick";
    // There are three cases. This neutral sentence stays when the hit has no date; a marked window
    // names the highlighted pattern instead; a dated hit without a mark is described as older than
    // the six months requested above.
    std::string hint = "Recent daily candles for " + hit.symbol + ".";
    if (w.markLast) {
      icon = "map-pin";
      hint = "The highlighted candle is the " + hit.patternName + " pattern.";
    } else if (hit.date) {
      icon = "info";
      hint = "This pattern formed before this 6-month view. Showing the latest candles.";
    }
    return ui::column(
        {chartFrame(candleChart(
             w, hit.patternName,
             {AppColors::gain(), AppColors::loss(), AppColors::border(), AppColors::textTertiary()},
             chartFrameInnerHeight())),
         ui::gap(6),
         ui::row({ui::icon(icon, 12, AppColors::textTertiary()), ui::gap(6),
                  ui::expanded(ui::text(hint, AppTextStyle::text11Regular().textTertiary()))})});
  });
}

Gtk::Widget* historyList(ui::BuildContext& ctx, const CandlestickPatternHit& hit) {
  return ui::consumer(ctx, [hit](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& history = c.watch(candlestickSymbolHistoryProvider(hit.symbol));
    if (history.hasError()) {
      return CandlePanel{.child = ui::text("Could not load pattern history for this stock.",
                                           AppTextStyle::text12Regular().textSecondary(),
                                           {.align = ui::TextAlign::center})}
          .build();
    }
    if (!history.value()) {
      ui::Children rows;
      for (int i = 0; i < 4; ++i) rows.push_back(loadingBlock(scaledPx(46), 12));
      Gtk::Widget* placeholder = ui::column(rows, {.spacing = 8});
      placeholder->set_name("candle-history-loading");
      return placeholder;
    }
    // Refers into the watched state, so it is used only while this build runs; the widgets below
    // get their own text and colours from it.
    const auto& hits = *history.value();
    if (hits.empty()) {
      return CandleEmptyCard{
          .title = "No earlier patterns on record.", .message = "", .icon = "history"}
          .build();
    }
    const std::optional<std::size_t> marked = markedHistoryRow(hits, hit.patternKey);
    ui::Children rows;
    // At most twelve rows are built: 30 hits give 12 rows and the note "Showing latest 12 of 30",
    // while exactly 12 give no note. The number also stands in the test and the text of that note,
    // so change them together. "Latest" holds because the notifier sorts newest first.
    const std::size_t shown = std::min<std::size_t>(12, hits.size());
    for (std::size_t i = 0; i < shown; ++i) {
      const CandlestickPatternHit& h = hits[i];
      const Color tone = biasColor(h.bias);
      // An empty optional never equals an index, so without a marked row no row gets the tag or
      // the tint.
      const bool mine = marked == i;
      // Dividers go between rows, so the first row has none above it.
      if (i > 0) {
        rows.push_back(ui::divider(
            {.color = AppColors::border().withOpacityFactor(0.6), .indent = 14, .endIndent = 14}));
      }
      ui::Children name{
          ui::text(h.patternName, AppTextStyle::text13SemiBold().textPrimary(), {.maxLines = 1})};
      if (mine) {
        name.push_back(ui::gap(6));
        name.push_back(ui::pill(
            "This one", AppTextStyle::text10Bold().color(kBrandGreen),
            {.color = kBrandGreen.withOpacityFactor(0.14), .padding = Insets::symmetric(6, 2)}));
      }
      // The empty box with a radius of half its side is the round bias dot. A hit without a date
      // shows a dash in the date's place.
      rows.push_back(ui::box(
          ui::row({ui::box(nullptr,
                           BoxStyle{
                               .color = tone, .radius = Corners(4), .minWidth = 8, .minHeight = 8}),
                   ui::gap(10),
                   ui::expanded(ui::column(
                       {ui::row(name),
                        ui::text(biasLabel(h.bias), AppTextStyle::text11Medium().color(tone))})),
                   ui::text(h.date ? monthDayYear(h.date->day) : "\u2014",
                            AppTextStyle::text11Regular().textSecondary())}),
          BoxStyle{.color = mine ? kBrandGreen.withOpacityFactor(0.06) : Color::transparent(),
                   .padding = Insets::symmetric(14, 10)}));
    }
    if (hits.size() > 12) {
      rows.push_back(ui::padding(ui::text("Showing latest 12 of " + std::to_string(hits.size()),
                                          AppTextStyle::text11Regular().textTertiary()),
                                 Insets::symmetric(14, 8)));
    }
    return ui::box(ui::column(rows), BoxStyle{.color = AppColors::card(),
                                              .radius = Corners(16),
                                              .border = Border{1, AppColors::border()}});
  });
}

// Collects the sheet's sections in parts, from top to bottom. The evidence panel depends on what
// the hit carries; the other sections are added for every hit, and the chart and history fill
// themselves in once their data arrives.
Gtk::Widget* detailBody(ui::BuildContext& ctx, const CandlestickPatternHit& hit) {
  const Color tone = biasColor(hit.bias);
  // Null for a key that has no insight. The candle-count tag is then left out, and the subtitle
  // falls back to the bias label followed by " signal".
  const CandlestickPatternInsight* insight = insightFor(hit.patternKey);
  ui::Children tags{tag(biasIconName(hit.bias), biasLabel(hit.bias), tone)};
  if (insight) {
    tags.push_back(tag("layers", candleWord(insight->candles), AppColors::textSecondary()));
  }
  Gtk::Widget* showcase = ui::box(
      ui::row({CandleSchematic{
                   .patternKey = hit.patternKey, .bias = hit.bias, .width = 92, .height = 78}
                   .build(),
               ui::gap(14),
               ui::expanded(ui::column(
                   {ui::text(hit.patternName, AppTextStyle::text16Bold().textPrimary()), ui::gap(2),
                    ui::text(insight ? insight->title : biasLabel(hit.bias) + " signal",
                             AppTextStyle::text13SemiBold().color(tone)),
                    ui::gap(8), ui::wrap(tags, {.spacing = 6, .runSpacing = 6})}))}),
      BoxStyle{.color = AppColors::card(),
               .radius = Corners(16),
               .padding = Insets::all(14),
               .border = Border{1, tone.withOpacityFactor(0.28)}});
  Gtk::Widget* meaning =
      CandlePanel{
          .child = ui::column(
              {ui::row({ui::icon("lightbulb", 16, Color::hex(0xC98F0A)), ui::gap(6),
                        ui::text("What this means", AppTextStyle::text14SemiBold().textPrimary())}),
               ui::gap(8),
               ui::text(meaningText(hit), AppTextStyle::text13Regular().textSecondary())})}
          .build();
  ui::Children parts{showcase, ui::gap(12), meaning};
  // A strength or at least one factor opens the evidence panel. The range position is shown inside
  // it but does not open it by itself.
  if (hit.strength || !hit.factors.empty()) {
    ui::Children ev;
    if (auto d = hit.plainDescription()) {
      ev.push_back(ui::text(*d, AppTextStyle::text13Regular().textSecondary()));
    }
    if (auto f = hit.strengthFraction()) {
      // The description may be missing, so the gap is added only when something already stands
      // above the meter.
      if (!ev.empty()) ev.push_back(ui::gap(10));
      ev.push_back(
          PatternStrengthMeter{.value = *f, .label = qualityWord(hit.strength), .color = tone}
              .build());
    }
    if (hit.rangePosition) {
      ev.push_back(ui::gap(10));
      ev.push_back(ui::text("Where it formed", AppTextStyle::text12SemiBold().textSecondary()));
      ev.push_back(ui::gap(6));
      ev.push_back(RangePositionBar{
          .position = *hit.rangePosition, .color = tone, .nearExtreme = hit.atExtreme}
                       .build());
      // The same flag that marks the bar as near an extreme also adds the sentence explaining it,
      // so the two always appear together.
      if (hit.atExtreme) {
        ev.push_back(ui::gap(6));
        ev.push_back(
            ui::row({ui::icon("target", 12, tone), ui::gap(6),
                     ui::expanded(ui::text("Near a 60-day extreme, where reversals matter most.",
                                           AppTextStyle::text11Regular().textSecondary()))}));
      }
    }
    if (!hit.factors.empty()) {
      ev.push_back(ui::gap(10));
      ev.push_back(ui::text("What stood out", AppTextStyle::text12SemiBold().textSecondary()));
      for (const auto& f : hit.plainFactors()) {
        ev.push_back(ui::gap(4));
        ev.push_back(ui::row(
            {ui::box(nullptr,
                     BoxStyle{.color = tone, .radius = Corners(3), .minWidth = 6, .minHeight = 6}),
             ui::gap(8), ui::expanded(ui::text(f, AppTextStyle::text12Regular().textPrimary()))}));
      }
    }
    parts.push_back(ui::gap(12));
    parts.push_back(CandlePanel{.child = ui::column(ev)}.build());
  }
  parts.push_back(ui::gap(16));
  parts.push_back(sectionTitle("chart-candlestick", "Where it formed"));
  parts.push_back(ui::gap(8));
  parts.push_back(detailChart(ctx, hit));
  parts.push_back(ui::gap(16));
  parts.push_back(sectionTitle("history", "Pattern history"));
  parts.push_back(ui::gap(8));
  parts.push_back(historyList(ctx, hit));
  parts.push_back(ui::gap(16));
  // The tap comes after this function has returned, and hit is only a reference here, so the
  // handler keeps its own copy of the symbol.
  const std::string symbol = hit.symbol;
  parts.push_back(ui::tap(
      ui::box(ui::center(ui::row(
                  {ui::icon("arrow-up-right", 16, kBrandGreen), ui::gap(8),
                   ui::text("Open " + symbol, AppTextStyle::text14SemiBold().color(kBrandGreen))})),
              BoxStyle{.color = kBrandGreen.withOpacityFactor(0.14),
                       .radius = Corners(12),
                       .padding = Insets::symmetric(16, 12),
                       .border = Border{1, kBrandGreen.withOpacityFactor(0.3)}}),
      [symbol] { StockDetailRoute{.symbol = symbol}.push(); }, {.name = "candle-open-stock"}));
  return ui::padding(ui::column(parts), Insets::only(12, 16, 24, 16));
}

}  // namespace

// Draws a pattern's sketch from candles whose prices are fractions of the height, measured
// downwards: 0 is the top edge and 1 the bottom. A smaller number therefore means a higher price,
// the reverse of real price data.
void paintSchematic(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h,
                    const std::vector<SchematicCandle>& candles, Color biasTone, Color up,
                    Color down, Color wick) {
  const double base = 0.82 * h;
  paint::setColor(cr, biasTone, 0.12);
  cr->set_line_width(1);
  cr->move_to(0, base);
  cr->line_to(w, base);
  cr->stroke();
  // The base line is already drawn, so a pattern without candles still shows it. Leaving here also
  // keeps the slot width below from dividing by zero.
  if (candles.empty()) return;
  const double slot = w / static_cast<double>(candles.size());
  // On a canvas 80 wide, five candles have slots of 16 and bodies of 6.72; two candles have slots
  // of 40, where 16.8 is held to 9.
  const double bodyW = std::clamp(slot * 0.42, 5.0, 9.0);
  for (std::size_t i = 0; i < candles.size(); ++i) {
    const SchematicCandle& k = candles[i];
    const double x = (static_cast<double>(i) + 0.5) * slot;
    const double yo = k.open * h, yc = k.close * h;
    // Because the fractions run downwards, an open of 0.7 and a close of 0.3 is a rising candle. A
    // doji has no direction and takes the bias tone.
    const Color color = k.doji ? biasTone : (k.close < k.open ? up : down);
    paint::setColor(cr, wick, 0.75);
    cr->set_line_width(1.3);
    cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    cr->move_to(x, k.high * h);
    cr->line_to(x, k.low * h);
    cr->stroke();
    // A body needs at least 2 pixels between open and close. On a height of 68, 0.50 to 0.52 is
    // only 1.36 pixels, so that candle is drawn as a line with a dot, like a doji, but keeps its
    // rising or falling colour.
    if (!k.doji && std::fabs(yo - yc) >= 2) {
      const double top = std::min(yo, yc);
      // A difference between 2 and 3 pixels is drawn 3 high, growing downwards from the upper
      // edge.
      const double height = std::clamp(std::fabs(yo - yc), 3.0, h);
      paint::roundedRect(cr, x - bodyW / 2, top, bodyW, height, 1.8);
      paint::setColor(cr, color);
      // fill_preserve keeps the path, so the stroke follows the same outline and widens the body
      // by half the line width on each side.
      cr->fill_preserve();
      cr->set_line_width(1.1);
      cr->stroke();
    } else {
      paint::setColor(cr, color);
      cr->set_line_width(1.1);
      cr->move_to(x - bodyW / 2, yc);
      cr->line_to(x + bodyW / 2, yc);
      cr->stroke();
      // The stroke above cleared the path. Without that, arc would first draw a line from the
      // current point to the start of the circle.
      cr->arc(x, yc, 1.2, 0, 2 * M_PI);
      cr->fill();
    }
  }
}

Gtk::Widget* CandleSchematic::build() const {
  const auto candles = previewCandlesFor(patternKey);
  const Color tone = biasColor(bias);
  const Color up = AppColors::gain(), down = AppColors::loss(), wick = AppColors::textTertiary();
  // The candles and colours are captured by value, not through this: callers build from a
  // temporary struct that is gone before the first paint. The canvas is smaller than its box, at a
  // factor of 1 by 12 across and 10 down, so the detail sheet's 92 by 78 sketch is painted on 80
  // by 68.
  auto* area = ui::paint(
      [candles, tone, up, down, wick](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        paintSchematic(cr, w, h, candles, tone, up, down, wick);
      },
      {.width = scaledPx(width) - scaledPx(12), .height = scaledPx(height) - scaledPx(10)});
  // Sizes are design units, scaled to the screen as the rest of the kit.
  auto* box =
      ui::box(ui::center(area), BoxStyle{.color = AppColors::surface(),
                                         .radius = Corners(scaled(10)),
                                         .border = Border{1, AppColors::border()},
                                         .minWidth = static_cast<double>(scaledPx(width)),
                                         .minHeight = static_cast<double>(scaledPx(height))});
  // Named for assistive technology only: nothing of it shows.
  if (AtkObject* accessible = gtk_widget_get_accessible(box->gobj())) {
    // ATK copies the name, so the temporary string may end with this statement.
    atk_object_set_name(accessible, (formatPatternName(patternKey) + " candlestick shape").c_str());
  }
  return box;
}

Gtk::Widget* CandleStockAvatar::build() const {
  const std::string letters = monogramOf(symbol);
  const int px = scaledPx(size);
  // A factory rather than a widget, because a GTK widget can have only one parent and the image
  // may need a fresh monogram if loading fails. It holds the letters by value, as the avatar
  // struct may be gone by then.
  auto monogram = [letters]() -> Gtk::Widget* {
    return ui::center(
        ui::text(letters, AppTextStyle::text15Bold().letterSpacing(0.5).textPrimary()));
  };
  Gtk::Widget* inside = monogram();
  // Without a usable address the monogram stays; with one, the image takes its place and the
  // monogram becomes its fallback.
  if (auto address = avatarImageAddress(imageUrl)) {
    inside =
        ui::networkImage(*address, ui::gap(0),
                         {.width = px, .height = px, .radius = scaled(12), .failed = monogram});
  }
  return ui::box(inside, BoxStyle{.color = AppColors::surface(),
                                  .radius = Corners(scaled(12)),
                                  .border = Border{1, AppColors::border()},
                                  .minWidth = static_cast<double>(px),
                                  .minHeight = static_cast<double>(px)});
}

Gtk::Widget* CandleBiasBadge::build() const {
  const Color c = biasColor(bias);
  return ui::pill(
      ui::row({ui::box(nullptr,
                       BoxStyle{.color = c, .radius = Corners(3), .minWidth = 6, .minHeight = 6}),
               ui::gap(5), ui::text(biasLabel(bias), AppTextStyle::text10Bold().color(c))}),
      {.color = c.withOpacityFactor(0.13),
       .padding = Insets::symmetric(8, 3),
       .border = Border{1, c.withOpacityFactor(0.32)}});
}

// Insets that were not given become 14 design units scaled to the screen; given ones are used as
// they are, so a caller has to scale them itself where needed.
Gtk::Widget* CandlePanel::build() const {
  return ScannerPanel{.child = child, .insets = insets.value_or(Insets::all(scaled(14)))}.build();
}

Gtk::Widget* CandleLoadingCard::build() const {
  return CandlePanel{
      .child =
          ui::row({ui::spinner(scaledPx(20), kBrandGreen, 2.2), ui::gap(scaledPx(12)),
                   ui::expanded(ui::text(message, AppTextStyle::text13Medium().textSecondary()))},
                  {.cross = ui::CrossAxis::center})}
      .build();
}

Gtk::Widget* CandleEmptyCard::build() const {
  return CandlePanel{
      .child =
          ui::column({ui::center(ui::icon(icon, scaledPx(30), AppColors::textTertiary())),
                      ui::gap(scaledPx(12)),
                      ui::text(title, AppTextStyle::text14SemiBold().textPrimary(),
                               {.align = ui::TextAlign::center}),
                      ui::gap(scaledPx(6)),
                      ui::text(message, AppTextStyle::text12Regular().textSecondary().height(1.4),
                               {.align = ui::TextAlign::center})})}
      .build();
}

Gtk::Widget* CandleErrorCard::build() const {
  return ScannerErrorCard{.title = title,
                          .message = message,
                          .onRetry =
                              [fn = onRetry] {
                                ui::Haptics::selectionClick();
                                if (fn) fn();
                              },
                          .retryIcon = "refresh-cw",
                          .insets = Insets::all(scaled(14))}
      .build();
}

// Draws the window's bars with the price scale fitted to them, the marked bars highlighted and
// named by a pin, and the last close in a gutter on the right. The bars, marks, label, colours and
// screen factor are all copied, since painting happens after this call has returned. The four
// prices of each bar are read without a test, so the window must contain only bars that have them
// all.
Gtk::Widget* candleChart(const PatternChartWindow& window, const std::string& pinLabel,
                         CandleChartColors colors, int height) {
  const std::vector<OhlcPoint> bars = window.bars;
  const auto first = window.markFirst, last = window.markLast;
  return ui::paint(
      [bars, first, last, pinLabel, colors, s = ScreenScale::factor()](
          const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        if (bars.empty()) return;
        // Both ends of the mark are needed; with only one set the chart is drawn as unmarked.
        const bool marked = first && last;
        // The margins are design units: scaled on a phone, exactly 1 on the desktop.
        const double gutter = 42 * s, top = (marked ? 22 : 8) * s, bottom = 16 * s;
        const double pw = w - gutter, ph = h - top - bottom;
        // A canvas smaller than its margins stays blank, which keeps the sizes worked out below
        // positive.
        if (pw <= 0 || ph <= 0) return;
        double hi = *bars[0].high, lo = *bars[0].low;
        for (const auto& b : bars) {
          hi = std::max(hi, *b.high);
          lo = std::min(lo, *b.low);
        }
        // When all prices are equal the range is zero, and y() would divide by it. A flat 100
        // becomes 99 to 101; hi has to be set first, while lo still holds the old price.
        if (hi <= lo) {
          hi = lo + 1;
          lo = lo - 1;
        }
        // Leaves 8% of the range free above and below. Lows of 100 and highs of 150 give a scale
        // from 96 to 154, so with top 22 and a plot height of 112 the price 150 lands at about y
        // 29.7 instead of on the edge.
        const double margin = (hi - lo) * 0.08;
        const double upper = hi + margin, lower = lo - margin;
        auto y = [&](double p) { return top + (1 - (p - lower) / (upper - lower)) * ph; };
        const double slot = pw / static_cast<double>(bars.size());
        // Thirty bars on a plot 300 wide have slots of 10 and bodies of 5.8. The bounds keep
        // crowded bars visible and a few bars from turning into blocks.
        const double bodyW = std::clamp(slot * 0.58, 3.0, 12.0);
        paint::setColor(cr, colors.grid, 0.35);
        cr->set_line_width(1);
        cr->move_to(0, top + ph);
        cr->line_to(pw, top + ph);
        cr->stroke();
        if (marked) {
          // The band is filled before the candles so that it lies behind them. Both end bars are
          // included, hence the + 1, and 1.5 is taken off each side: bars 10 to 11 with a slot of
          // 10 give a band from x 101.5, 17 wide.
          paint::roundedRect(cr, static_cast<double>(*first) * slot + 1.5, top,
                             static_cast<double>(*last - *first + 1) * slot - 3, ph, 6 * s);
          paint::setColor(cr, kBrandGreen, 0.10);
          cr->fill();
        }
        // Becomes the marked bar with the highest high, where the pin points. The comparison in
        // the loop is strict, so the earliest bar wins a tie.
        std::size_t pin = first.value_or(0);
        for (std::size_t i = 0; i < bars.size(); ++i) {
          const OhlcPoint& b = bars[i];
          // marked has to be tested first, because reading first or last while they are empty is
          // undefined.
          const bool in = marked && i >= *first && i <= *last;
          if (in && *b.high > *bars[pin].high) pin = i;
          // A day that closes exactly where it opened counts as rising.
          const Color c = *b.open <= *b.close ? colors.rising : colors.falling;
          const double x = static_cast<double>(i) * slot + slot / 2;
          const double alpha = in ? 1.0 : 0.42;
          paint::setColor(cr, c, alpha);
          cr->set_line_width(in ? 1.6 : 1.2);
          cr->set_line_cap(Cairo::LINE_CAP_ROUND);
          cr->move_to(x, y(*b.high));
          cr->line_to(x, y(*b.low));
          cr->stroke();
          // y grows downwards, so the smaller of the two is the top of the body whichever way the
          // day went. The height is at least 2, which keeps a bar with equal open and close
          // visible.
          const double t = std::min(y(*b.open), y(*b.close));
          const double bh = std::max(std::fabs(y(*b.open) - y(*b.close)), 2.0);
          paint::roundedRect(cr, x - bodyW / 2, t, bodyW, bh, 1.5);
          paint::setColor(cr, c, alpha);
          if (in) {
            cr->fill_preserve();
            paint::setColor(cr, c);
            cr->set_line_width(1.4);
            cr->stroke();
          } else {
            cr->fill();
          }
        }
        if (marked) {
          const double px = static_cast<double>(pin) * slot + slot / 2;
          const double tip = y(*bars[pin].high) - 4 * s;
          auto layout = label(cr, pinLabel, 9, Pango::WEIGHT_BOLD);
          const auto [tw, th] = extent(layout);
          const double bw = tw + 12, bh = th + 6;
          // Keeps the label inside the plot: on a width of 200, a label 60 wide for a bar at x 190
          // is centred at 170, and its line slants over to the bar. A label wider than the plot
          // would give clamp bounds in the wrong order, so it is centred on the plot instead.
          const double cx = bw / 2 <= pw - bw / 2 ? std::clamp(px, bw / 2, pw - bw / 2) : pw / 2;
          // Places the label 3 units above the plot without leaving the canvas. At a factor of 1,
          // text 12 high makes a label of 18, and 22 - 18 - 3 puts it at y 1.
          const double by = std::max(0.0, top - bh - 3 * s);
          paint::roundedRect(cr, cx - bw / 2, by, bw, bh, 6);
          paint::setColor(cr, kBrandGreen);
          cr->fill();
          cr->set_source_rgb(1, 1, 1);
          cr->move_to(cx - tw / 2, by + 3);
          paint::showLayout(cr, layout);
          paint::setColor(cr, kBrandGreen, 0.7);
          cr->set_line_width(1.3);
          cr->move_to(cx, by + bh);
          // The line ends just above the bar's high. The max keeps it from running back up into
          // the label when that high is close to the top.
          cr->line_to(px, std::max(tip, by + bh));
          cr->stroke();
        }
        // The last close in the gutter.
        {
          auto layout = label(cr, shortPrice(*bars.back().close), 9, Pango::WEIGHT_BOLD);
          const auto [tw, th] = extent(layout);
          // Keeps the price at least 7 units inside the plot's edges: with top 22 and height 112
          // at a factor of 1, its centre stays between 29 and 127. A plot too low for both limits
          // gets the price at half its height.
          const double lo7 = top + 7 * s, hi7 = top + ph - 7 * s;
          const double cy = lo7 <= hi7 ? std::clamp(y(*bars.back().close), lo7, hi7) : top + ph / 2;
          const double x = pw + 4;
          paint::roundedRect(cr, x - 2, cy - th / 2 - 1.5, tw + 6, th + 3, 4);
          paint::setColor(cr, AppColors::textSecondary());
          cr->fill();
          cr->set_source_rgb(1, 1, 1);
          cr->move_to(x + 1, cy - th / 2);
          paint::showLayout(cr, layout);
        }
        paint::setColor(cr, colors.label);
        // From here on, first is the date's layout and hides the captured index of the first
        // marked bar.
        auto first = label(cr, monthDay(bars.front().date), 8, Pango::WEIGHT_MEDIUM);
        cr->move_to(0, top + ph + 3);
        paint::showLayout(cr, first);
        auto lastDay = label(cr, monthDay(bars.back().date), 8, Pango::WEIGHT_MEDIUM);
        // Right-aligned to the end of the plot, so the last date ends below the last bar's slot
        // and not below the price gutter.
        cr->move_to(pw - extent(lastDay).first, top + ph + 3);
        paint::showLayout(cr, lastDay);
      },
      {.height = height});
}

void showCandlestickDetailSheet(ui::BuildContext& ctx, const CandlestickPatternHit& hit) {
  // The sheet calls its builder after this function may have returned, so the builder owns copies
  // of the context and the hit. It is mutable because detailBody takes a context it may change.
  ui::BuildContext bc = ctx;
  // The line under the symbol is the company name, or the sector when there is no name. With
  // neither, the header shows the symbol alone.
  const std::optional<std::string> sub = hit.companyName ? hit.companyName : hit.sector;
  ctx.overlay().showSheet(
      [bc, hit](ui::ModalRef) mutable -> Gtk::Widget* { return detailBody(bc, hit); },
      {.color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .barrierColor = Color::argb(0x8C000000),
       .drag = SheetDrag{.initial = 0.74, .min = 0.5, .max = 0.94},
       .header = [hit, sub](ui::ModalRef) -> Gtk::Widget* {
         ui::Children names{
             ui::text(hit.symbol, AppTextStyle::text18Bold().textPrimary(), {.maxLines = 1})};
         if (sub) {
           names.push_back(
               ui::text(*sub, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1}));
         }
         return ui::column(
             {ui::padding(ui::row({CandleStockAvatar{
                                       .symbol = hit.symbol, .imageUrl = hit.imageUrl, .size = 46}
                                       .build(),
                                   ui::gap(12), ui::expanded(ui::column(names)),
                                   CandleBiasBadge{.bias = hit.bias}.build()}),
                          Insets::symmetric(16, 8)),
              ui::divider({.color = AppColors::border()})});
       }});
}

}  // namespace veltaro::candlestick
