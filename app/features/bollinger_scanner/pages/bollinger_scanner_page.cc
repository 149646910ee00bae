/*
 * Draws the Bollinger scanner for phone and desktop from the single state behind
 * bollingerScannerProvider. A control on the page calls a setter, which changes only the query,
 * and then applyFilter, which sends the scan; the phone's option sheet calls setters alone and
 * scans when applied or reset. Results come back through the watched state and rebuild the regions
 * that read it. Picking a stock asks the notifier for its reading and history, and the detail
 * views fall back on the scan row's own numbers until these arrive. container_ must be set before
 * refresh or applyFilter can act.
 */
#include "app/features/bollinger_scanner/pages/bollinger_scanner_page.h"

#include <cairomm/context.h>
#include <glibmm/main.h>
#include <gtkmm/grid.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/bollinger_scanner/models/bollinger_views.h"
#include "app/features/bollinger_scanner/notifiers/bollinger_scanner_notifier.h"
#include "app/features/charts/widgets/feature_chart_card.h"
#include "app/features/desk_scanners/widgets/desk_scan_filter_sections.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/scanner_views/widgets/live_scanner_bar.h"
#include "app/features/scanner_views/widgets/results_scroll.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/scanner_views/widgets/scanner_learn_sheet.h"
#include "app/features/scanner_views/widgets/scanner_live_mode.h"
#include "app/features/scanner_views/widgets/scanner_result_section.h"
#include "app/features/scanner_views/widgets/scanner_sheet_title.h"

namespace veltaro {

using namespace bollinger;

namespace {

// Brand and amber are fixed values with no palette entry of their own; deskBandTone passes them
// through DeskPalette::fromApp before the desktop uses them as tones.
constexpr Color kBandBrand = Color::hex(0x009E72);
constexpr Color kBandAmber = Color::hex(0xC98F0A);
// The phone offers these six as quick scans in this order; the desktop pane uses them only when
// the choices list no signal. Each key is passed on unchanged to setSignal and to the title, icon
// and tone lookups.
constexpr const char* kSignalKeys[] = {"breakout", "bullish", "squeeze",
                                       "cross",    "bearish", "oversold"};

// The brand case breaks to the shared return after the switch, so there is a result for every
// path. With no default label, the compiler can still warn when a new tone is added and not
// handled.
Color appBandTone(BollTone tone) {
  switch (tone) {
    case BollTone::gain:
      return AppColors::gain();
    case BollTone::loss:
      return AppColors::loss();
    case BollTone::info:
      return AppColors::info();
    case BollTone::amber:
      return kBandAmber;
    case BollTone::brand:
      break;
  }
  return kBandBrand;
}

// Gain, loss and info have their own palette entries. Amber and brand do not, so they take the app
// colour and let the palette convert it.
Color deskBandTone(const DeskPalette& p, BollTone tone) {
  switch (tone) {
    case BollTone::gain:
      return p.gain;
    case BollTone::loss:
      return p.loss;
    case BollTone::info:
      return p.info;
    case BollTone::amber:
    case BollTone::brand:
      break;
  }
  return p.fromApp(appBandTone(tone));
}

// The one format for %B and width, so the table, the detail pane, the cards and the sheet show the
// same number of digits for the same value.
std::string twoDecimals(double v) {
  return plainFixed(v, 2);
}

// Cairo takes channels from 0 to 1 while Color holds them from 0 to 255, hence the division: a
// green of 158 becomes about 0.62. Alpha is already a fraction and goes through as it is.
void bandSource(const Cairo::RefPtr<Cairo::Context>& cr, Color c) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
}

// The colours of one drawing, settled by the caller from the theme, so the painter needs no
// palette when it runs.
struct BandColors {
  Color fill, edge, middle, price, marker, ring;
};

// The band path: the band filled between its edges, the dashed middle, the price and a marker
// on the last close. Only points with both bands and a close are drawn, the last 90 at most.
Gtk::Widget* bandPainter(std::vector<BollingerSeriesPoint> points, BandColors colors) {
  // The draw callback holds its own copies of the points and colours, because it runs when the
  // widget is painted, after this function has returned.
  return ui::paint(
      [points, colors](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const std::size_t n = points.size();
        // One point makes no line, and x divides by n - 1, which would then be 0.
        if (n < 2) return;
        // The optionals are read without a test because bandPath has already dropped every point
        // lacking a band or a close. The middle is not part of that filter, so it is tested where
        // it is drawn.
        double lo = *points[0].lower, hi = *points[0].upper;
        for (const auto& p : points) {
          // The close enters both bounds along with the bands, so a price outside the bands still
          // fits in the drawing.
          lo = std::min({lo, *p.lower, *p.upper, *p.close});
          hi = std::max({hi, *p.lower, *p.upper, *p.close});
        }
        // A flat range would make y divide by zero. With lo and hi both 50 the range becomes 50 to
        // 51, and 49.94 to 51.06 once the padding is added.
        if (hi <= lo) hi = lo + 1;
        const double pad = (hi - lo) * 0.06;
        lo -= pad;
        hi += pad;
        // Cairo's y grows downward, so the value's share of the range is taken off the height:
        // with lo 100, hi 200 and h 110, the value 150 lands at 55 and 200 at 0.
        auto y = [&](double v) { return h - (v - lo) / (hi - lo) * h; };
        // Four units stay free on each side, which leaves room for the marker on the last point.
        // With w 308 and 4 points the positions are 4, 104, 204 and 304.
        auto x = [&](std::size_t i) { return static_cast<double>(i) * (w - 8) / (n - 1) + 4; };
        // The band is one closed path: along the upper edge from left to right, then back along
        // the lower edge from right to left. Walking both edges in the same direction would make
        // the outline cross itself.
        cr->move_to(x(0), y(*points[0].upper));
        for (std::size_t i = 1; i < n; ++i) cr->line_to(x(i), y(*points[i].upper));
        // Counting down on an unsigned index: the test reads i before it is lowered, so with n = 3
        // the body sees 2, 1 and 0, and the loop ends without needing a negative value.
        for (std::size_t i = n; i-- > 0;) cr->line_to(x(i), y(*points[i].lower));
        cr->close_path();
        bandSource(cr, colors.fill);
        cr->fill();
        cr->set_line_width(1);
        bandSource(cr, colors.edge);
        // Each edge is traced and stroked by itself through a member pointer. Stroking the closed
        // fill outline instead would also draw upright lines at both ends of the band.
        for (auto edge : {&BollingerSeriesPoint::upper, &BollingerSeriesPoint::lower}) {
          cr->move_to(x(0), y(*(points[0].*edge)));
          for (std::size_t i = 1; i < n; ++i) cr->line_to(x(i), y(*(points[i].*edge)));
          cr->stroke();
        }
        bandSource(cr, colors.middle);
        // The dashes come from drawing every second segment: with 6 points, 0-1, 2-3 and 4-5 are
        // drawn while 1-2 and 3-4 stay open.
        for (std::size_t i = 0; i + 1 < n; i += 2) {
          // A middle value missing at either end drops that one dash; the rest of the drawing does
          // not depend on it.
          if (!points[i].basis || !points[i + 1].basis) continue;
          cr->move_to(x(i), y(*points[i].basis));
          cr->line_to(x(i + 1), y(*points[i + 1].basis));
          cr->stroke();
        }
        bandSource(cr, colors.price);
        // The width, cap and join are changed only now, after the edges and the middle have been
        // stroked with the thinner line.
        cr->set_line_width(1.6);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        cr->set_line_join(Cairo::LINE_JOIN_ROUND);
        cr->move_to(x(0), y(*points[0].close));
        for (std::size_t i = 1; i < n; ++i) cr->line_to(x(i), y(*points[i].close));
        cr->stroke();
        const double mx = x(n - 1), my = y(*points[n - 1].close);
        // The ring goes first because it is the larger disc: the marker of radius 3.2 painted over
        // its 4.5 leaves a rim of 1.3 that sets the dot off from the price line.
        bandSource(cr, colors.ring);
        cr->arc(mx, my, 4.5, 0, 2 * M_PI);
        cr->fill();
        bandSource(cr, colors.marker);
        cr->arc(mx, my, 3.2, 0, 2 * M_PI);
        cr->fill();
      },
      {.height = 110});
}

// With line set the swatch is a thin 12 by 2 bar, for things drawn as strokes; without it a 9 by 7
// block, for the filled band.
Gtk::Widget* legend(const DeskPalette& p, Color c, const std::string& label, bool line) {
  return ui::row({ui::box(ui::sized(ui::gap(0), line ? 12 : 9, line ? 2 : 7),
                          BoxStyle{.color = c, .radius = line ? 1.0 : 2.0}),
                  ui::gap(5), ui::text(label, DeskText::caption(p))});
}

// The history card of the detail pane. series may be null. A held series wins over both the
// loading flag and the error, so an earlier history stays on show while its replacement loads or
// after that load failed.
Gtk::Widget* bandPath(const BollingerSeriesResponse* series, bool loading,
                      const std::optional<std::string>& error, Color accent) {
  const DeskPalette& p = DeskPalette::of();
  std::vector<BollingerSeriesPoint> points;
  if (series) {
    for (const auto& pt : series->series) {
      // Incomplete points are dropped before the cut to 90, so they do not use up places that
      // complete ones could fill.
      if (pt.upper && pt.lower && pt.close) points.push_back(pt);
    }
    // Erasing from the front keeps the end of the series: of 120 complete points the first 30 go.
    if (points.size() > 90) points.erase(points.begin(), points.end() - 90);
  }
  Gtk::Widget* body = nullptr;
  // Having neither a series nor an error counts as loading too. bollWhy sends the request only
  // after the frame, so the first build finds no series, no loading flag and no error.
  if (!series && (loading || !error)) {
    body = ui::center(ui::spinner(18, kBandBrand, 2));
  } else if (!series) {
    // The error only selects this case; its own wording is not shown in the card.
    body = ui::center(ui::text("Couldn't load", DeskText::caption(p)));
  } else if (points.size() >= 2) {
    // The marker takes the accent, which bollWhy derives from the %B it shows, so the dot agrees
    // in colour with the position named at the top of the pane.
    body = bandPainter(points, {.fill = kBandBrand.withOpacityFactor(p.isDark ? 0.12 : 0.14),
                                .edge = p.textMuted.withOpacityFactor(0.75),
                                .middle = p.textMuted.withOpacityFactor(0.45),
                                .price = p.text,
                                .marker = accent,
                                .ring = p.surface});
  } else {
    body = ui::center(ui::text("No history", DeskText::caption(p)));
  }
  // Counts the points that are drawn, so it is never above 90 and can be lower than the number of
  // candles received.
  const std::string count = points.size() >= 2 ? std::to_string(points.size()) + " candles" : "";
  return ui::box(
      ui::padding(
          ui::column({ui::row({ui::expanded(ui::text("Band path", DeskText::overline(p))),
                               ui::text(count, DeskText::caption(p))}),
                      ui::gap(8), ui::sized(body, -1, 110), ui::gap(8),
                      ui::row({legend(p, p.text, "Price", true), ui::gap(14),
                               legend(p, kBandBrand.withOpacityFactor(0.35), "Bands", false),
                               ui::gap(14), legend(p, p.textMuted, "Middle", true)})}),
          Insets::all(10)),
      BoxStyle{.radius = 8, .border = Border{.width = 1, .color = p.border}});
}

// The reading of the selected stock. A scan marks the notifier's readings outdated while the row
// stays selected: the one shown stays until its new one arrives, asked for after the frame.
Gtk::Widget* bollWhy(ui::BuildContext& ctx, const BollingerStockResult& row) {
  // The row is captured by value because the consumer calls this again on later state changes,
  // when the caller's reference may no longer be valid.
  return ui::consumer(ctx, [row](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const BollingerScannerState& s = c.watch(bollingerScannerProvider);
    // Null until a reading that fits the query's band settings is held. The pointer leads into the
    // watched state, so it is used within this build only and is not handed to the idle callback.
    const BollingerSymbolSnapshot* snap = s.snapshotFor(row.symbol);
    // Asked for once per scan: a reading of this scan, or a failure, ends it.
    const bool needSnapshot = s.needsSnapshot(row.symbol);
    const bool needSeries = s.needsSeries(row.symbol);
    if (needSnapshot || needSeries) {
      ProviderContainer* pc = &c.container();
      const std::string symbol = row.symbol;
      // The loads wait for the idle loop because they can change the very state this build is
      // watching. The callback takes a copy of the symbol and checks the lifetime token first,
      // since the pane may be gone by then.
      Glib::signal_idle().connect_once([pc, symbol, alive = c.lifetime()] {
        if (!alive.alive()) return;
        auto& n = pc->notifier(bollingerScannerProvider);
        n.loadSnapshot(symbol);
        n.loadSeries(symbol);
      });
    }
    // Each figure is chosen singly: a reading that lacks one value gives way to the row for that
    // value alone, and without any reading all of them come from the row.
    auto pick = [&](std::optional<double> fromSnap, double fromRow) {
      return snap && fromSnap ? *fromSnap : fromRow;
    };
    // Either field marks the row as coming from a live scan. The flag decides whether the live
    // quote is watched and whether the price is labelled LTP or Close.
    const bool live = row.previousPercentB || row.changePct;
    // The header above follows the live stock; a live row's price is that same quote.
    std::optional<double> liveLtp;
    // The quote is watched only for a live row, so the pane of a settled row is not rebuilt by
    // price ticks.
    if (live) {
      if (const auto& stock = c.watch(deskLiveStockProvider(row.symbol))) liveLtp = stock->ltp;
    }
    // The price has its own rule instead of going through pick, because a third source, the live
    // quote, can take part besides the reading and the row.
    const double price =
        bollPanelPrice(live, liveLtp, snap ? snap->close : std::nullopt, row.close);
    const double upper = pick(snap ? snap->upper : std::nullopt, row.upper);
    const double lower = pick(snap ? snap->lower : std::nullopt, row.lower);
    const double middle = pick(snap ? snap->basis : std::nullopt, row.basis);
    const double pb = pick(snap ? snap->percentB : std::nullopt, row.percentB);
    const double width = pick(snap ? snap->width : std::nullopt, row.width);
    // One colour made from %B serves the callout, the %B fact and the marker in the band path, so
    // the three cannot disagree.
    const Color pbColor = deskBandTone(p, percentBTone(pb));
    std::vector<std::string> active = row.activeSignals;
    // The row's own signals stand in until a reading is held. From then on the reading replaces
    // the list completely, even when none of its signals is on, so no signal of the older row
    // lingers.
    if (snap) {
      active.clear();
      for (const auto& [key, on] : snap->signals) {
        if (on) active.push_back(key);
      }
    }
    // The title speaks of the stock's own position in the band, while the icon follows the signal
    // in the query.
    ui::Children parts{DeskScanCallout{
        .title = bandPosition(pb), .icon = signalIcon(s.query.signalKey), .color = pbColor}
                           .build()};
    // The title, icon and colour all test the breakout flag first, so they stay consistent with
    // each other. When the row has no %B journey to tell, the callout goes without a body.
    if (row.crossedIntoBreakout || row.crossedIntoOversold) {
      const auto journey = row.percentBJourney();
      parts.push_back(DeskScanCallout{
          .title = row.crossedIntoBreakout ? "Broke above upper band today"
                                           : "Fell below lower band today",
          .body = journey ? std::optional<std::string>("%B " + *journey) : std::nullopt,
          .icon = row.crossedIntoBreakout ? "arrow-up-right" : "arrow-down-right",
          .color = row.crossedIntoBreakout ? p.gain : p.loss}
                          .build());
    }
    // A 0 means that no value is known and reads as a dash, not as a price of zero.
    auto price0 = [](double v) { return v == 0 ? std::string("-") : DeskFormat::price(v); };
    std::vector<DeskScanFact> facts{{live ? "LTP" : "Close", price0(price), std::nullopt},
                                    {"Upper", price0(upper), std::nullopt},
                                    {"Middle", price0(middle), std::nullopt},
                                    {"Lower", price0(lower), std::nullopt},
                                    {"%B", twoDecimals(pb), pbColor}};
    if (row.previousPercentB) {
      facts.push_back({"%B at last close", twoDecimals(*row.previousPercentB), std::nullopt});
    }
    // The width is held as a fraction of the price and multiplied for display: 0.0834 gives 8.34%.
    facts.push_back({"Width", twoDecimals(width * 100) + "%", std::nullopt});
    if (row.heldBars) {
      // A count of 1 or less is a streak that has just begun and reads New. From 2 on its length
      // is shown, with the start date added only when the row carries one.
      if (*row.heldBars > 1) {
        std::string held = bollCandleUnit(s.query, *row.heldBars);
        if (row.since) held += ", since " + DeskFormat::date(*row.since);
        facts.push_back({"Held", held, p.gain});
      } else {
        facts.push_back({"Held", "New", std::nullopt});
      }
    }
    parts.push_back(DeskScanFacts{.facts = facts}.build());
    // The placeholder appears only when there is nothing better: a load under way, no reading and
    // no signals from the row. A row that brings signals shows them at once.
    if (s.isSnapshotLoading(row.symbol) && !snap && active.empty()) {
      parts.push_back(
          ui::align(DeskSkeleton{.width = 150, .height = 20}.build(), ui::Alignment::centerLeft));
    } else if (!active.empty()) {
      ui::Children tags;
      for (const auto& key : active) {
        tags.push_back(DeskScanTag{.text = signalTitle(key),
                                   .color = appBandTone(deskSignalTone(key)),
                                   .icon = signalIcon(key)}
                           .build());
      }
      parts.push_back(ui::column({ui::text("Active signals", DeskText::overline(p)), ui::gap(8),
                                  ui::wrap(tags, {.spacing = 6, .runSpacing = 6})}));
    }
    // The history has its own loading flag and error, so a failure there is shown in this card and
    // leaves the facts above it untouched.
    parts.push_back(bandPath(s.seriesFor(row.symbol), s.isSeriesLoading(row.symbol),
                             s.seriesErrorFor(row.symbol), pbColor));
    return DeskScanWhy{.children = parts}.build();
  });
}

// Chooses the columns for one set of rows and one table width. Each column is paired with a rank,
// and deskFitColumns receives the pairs together with the width to settle which of them are shown.
std::vector<DeskColumn<BollingerStockResult>> bollColumns(
    const std::optional<BollingerScanResponse>& response, const BollingerScanQuery& q, double width,
    const DeskPalette& p) {
  using Cols = DeskScanCols<BollingerStockResult>;
  using Row = BollingerStockResult;
  // Without a response there are no rows, so every flag below stays false and the table takes the
  // columns of a settled scan.
  const std::vector<Row> rows = response ? response->results : std::vector<Row>{};
  bool live = false, pbChange = false, held = false, crossed = false;
  // A single row with a value is enough to add an optional column, so the cells of that column
  // must cope with rows that have none.
  for (const Row& r : rows) {
    live = live || r.previousPercentB || r.changePct;
    pbChange = pbChange || r.percentBChange;
    held = held || r.heldBars;
    crossed = crossed || r.crossedIntoBreakout || r.crossedIntoOversold;
  }
  // The signal named by the response goes before the one in the query, which is used when there is
  // no response or when it names no signal.
  const std::string signal = response && !response->signal.empty() ? response->signal : q.signalKey;
  std::vector<std::pair<DeskColumn<Row>, int>> cols;
  cols.push_back(
      {Cols::stock([](const Row& r) { return r.companyName.empty() ? r.sector : r.companyName; },
                   [](const Row& r) { return r.symbol; },
                   [p](const Row& r) -> Gtk::Widget* {
                     // Null means no mark beside the symbol; only a stale row gets the clock.
                     if (!r.stale) return nullptr;
                     return ui::tooltip(ui::icon("clock-3", 13, p.textMuted), "No trades today");
                   }),
       0});
  // Only settled scans list the sector as a column; live ones add change, volume and turnover
  // instead.
  if (!live) {
    cols.push_back({Cols::text(
                        "Sector", [](const Row& r) { return deskSectorName(r.sector); }, 170),
                    5});
  }
  cols.push_back({Cols::ltp(
                      [](const Row& r) -> std::optional<double> {
                        // A close of 0 is passed on as no value rather than as a price of zero.
                        if (r.close == 0) return std::nullopt;
                        return r.close;
                      },
                      live ? "LTP" : "Close"),
                  1});
  if (live) cols.push_back({Cols::change([](const Row& r) { return r.changePct; }), 1});
  // The meter reaches past the band on both sides, from -0.25 to 1.25 with 0 to 1 marked, so a
  // close outside the bands still has a place: 1.1 lies at 1.35 of 1.5, or 90 % of the way.
  DeskColumn<Row> pbCol{
      .label = "%B",
      .width = 112,
      .numeric = true,
      .sortKey = [](const Row& r) -> std::optional<DeskSortKey> { return r.percentB; },
      .cell = [p](const Row& r) -> Gtk::Widget* {
        return DeskScanMeter{.value = r.percentB,
                             .min = -0.25,
                             .max = 1.25,
                             .label = twoDecimals(r.percentB),
                             .color = deskBandTone(p, percentBTone(r.percentB)),
                             .band = std::make_pair(0.0, 1.0)}
            .build();
      },
      .tooltip = "0 = lower band, 1 = upper band"};
  cols.push_back({pbCol, 0});
  if (pbChange) {
    cols.push_back({Cols::number([](double v) { return DeskFormat::signedValue(v, 2); }, "%B ch",
                                 [](const Row& r) { return r.percentBChange; }, 84,
                                 [p](const Row& r) -> std::optional<Color> {
                                   // The sign is asked for with the same 2 decimals as the text,
                                   // so the colour goes with the number as shown and not with
                                   // digits the reader cannot see.
                                   const int sign = bollShownSign(r.percentBChange, 2);
                                   if (sign == 0) return p.neutral;
                                   return sign > 0 ? p.gain : p.loss;
                                 },
                                 false, "Since last close"),
                    2});
  }
  // The value is turned into percent before it reaches the formatter, so 0.05 arrives there as 5.
  // In a squeeze scan the column's rank changes from 3 to 0, level with the stock and %B, because
  // the width is what such a scan is about.
  cols.push_back(
      {Cols::number([](double v) { return v == 0 ? std::string("-") : twoDecimals(v) + "%"; },
                    "Width", [](const Row& r) -> std::optional<double> { return r.width * 100; },
                    84, {}, false, "Band width, % of price"),
       signal == "squeeze" ? 0 : 3});
  if (held) {
    cols.push_back(
        {Cols::tag(
             [](const Row& r) {
               // The same limit as in the text below: above 1 the streak is established and takes
               // the gain colour, otherwise it is New and takes the info colour.
               return r.heldBars && *r.heldBars > 1 ? AppColors::gain() : AppColors::info();
             },
             "Held",
             [q](const Row& r) -> std::optional<std::string> {
               // The column exists as soon as one row has a count, so a row without one gives an
               // empty text.
               if (!r.heldBars) return std::string();
               return *r.heldBars > 1 ? bollCandleUnit(q, *r.heldBars) : std::string("New");
             },
             88, {},
             [](const Row& r) -> std::optional<DeskSortKey> {
               // Rows without a count sort as -1, which keeps them apart from New rows, whose
               // count is 0 or 1.
               return static_cast<double>(r.heldBars.value_or(-1));
             }),
         2});
  }
  if (crossed) {
    // The text decides whether a row has crossed at all; the colour and the icon only tell an
    // upward crossing from the other kind.
    cols.push_back({Cols::tag(
                        [](const Row& r) {
                          return r.crossedIntoBreakout ? AppColors::gain() : AppColors::loss();
                        },
                        "Today",
                        [](const Row& r) -> std::optional<std::string> {
                          if (r.crossedIntoBreakout) return std::string("Broke above");
                          if (r.crossedIntoOversold) return std::string("Fell below");
                          return std::string();
                        },
                        112,
                        [](const Row& r) {
                          return std::string(r.crossedIntoBreakout ? "arrow-up-right"
                                                                   : "arrow-down-right");
                        }),
                    3});
  }
  // As in the detail pane, a band value of 0 reads as a dash.
  auto small = [](double v) { return v == 0 ? std::string("-") : DeskFormat::price(v); };
  cols.push_back({Cols::number(
                      small, "Upper", [](const Row& r) -> std::optional<double> { return r.upper; },
                      92, {}, true),
                  4});
  cols.push_back({Cols::number(
                      small, "Lower", [](const Row& r) -> std::optional<double> { return r.lower; },
                      92, {}, true),
                  4});
  // Volume and turnover carry the two highest ranks, 6 and 7, and exist for live scans only.
  if (live) {
    cols.push_back({Cols::volume([](const Row& r) { return r.volume; }), 6});
    cols.push_back({Cols::turnover([](const Row& r) { return r.turnover; }), 7});
  }
  return deskFitColumns(cols, width);
}

}  // namespace

// Both memories are created once with the page and shared with widgets that are made anew on every
// rebuild, so what they remember outlasts the widgets themselves.
BollingerScannerPage::BollingerScannerPage()
    : bandFields_(std::make_shared<DeskScanNumberRowState>()),
      sectorPills_(std::make_shared<BIPillRowMemory>()) {}

BollingerScannerPage::~BollingerScannerPage() = default;

// Connects the page to its live mode and then checks for a new day. The scan callback is silent
// and holds the container instead of the page; done is passed through so that the live mode learns
// when the scan has ended.
void BollingerScannerPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* c = container_;
  liveMode_.start(*this, *c, bollingerScannerProvider, [c](std::function<void()> done) {
    c->notifier(bollingerScannerProvider).scan(true, done);
  });
  // After the first frame: results from an earlier day give way to a fresh scan.
  Glib::signal_idle().connect_once([c, alive = lifetime()] {
    // The page may have closed before the idle loop runs, so its token is tested before the
    // notifier is touched.
    if (alive.alive()) c->notifier(bollingerScannerProvider).maybeRefreshForNewDay();
  });
}

// False means the page has not been given a container yet. True means only that a request was
// sent, not that it succeeded. Without loaded choices it asks for those first, and that load ends
// with a scan of its own.
bool BollingerScannerPage::refresh() {
  if (container_ == nullptr) return false;
  auto& n = container_->notifier(bollingerScannerProvider);
  if (container_->read(bollingerScannerProvider).discovery) {
    applyFilter();
  } else {
    n.loadDiscovery();
  }
  return true;
}

// The first scan brings the results section in: once with its loading card, once filled.
void BollingerScannerPage::applyFilter() {
  if (container_ == nullptr) return;
  // Taken now as the place for a later error message; the callback uses it only after the lifetime
  // test has passed.
  Gtk::Widget* anchor = host();
  // Read before the scan is started, because scanning can set the flag and would then hide that
  // this was the first one.
  const bool applied = container_->read(bollingerScannerProvider).hasApplied;
  container_->notifier(bollingerScannerProvider)
      .scan(false, [this, pc = container_, anchor, applied, alive = lifetime()] {
        // The reply can arrive after the page has closed. This test has to come first, because
        // everything below uses the page or its host widget.
        if (!alive.alive()) return;
        if (!applied) scrollToResultsIfHidden();
        const auto& s = pc->read(bollingerScannerProvider);
        // The callback brings no result, so the outcome is read from the state. A failed refresh
        // keeps the earlier results on the page and is reported by this message.
        if (s.scanError && anchor != nullptr)
          SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor), *s.scanError);
      });
  if (!applied) scrollToResultsIfHidden();
}

// The scroll waits until layout is done, as a section just built has no position yet. results_ is
// read inside the callback, so it aims at the section of the latest build and not at the one
// present when this was called.
void BollingerScannerPage::scrollToResultsIfHidden() {
  afterResultsLaidOut(host(), lifetime(), &results_.alive, [this] {
    scrollResultsIntoViewIfHidden(results_.section, results_.scroller, results_.scroll);
  });
}

// --- Phone
// ----------------------------------------------------------------------------------------

namespace {

// signal is the one the response answers, not the one in the query, so the cards keep their icon
// and tone while a new scan for another signal is under way.
Gtk::Widget* bandCard(const BollingerStockResult& r, const std::string& signal,
                      std::function<void()> onTap) {
  const Color tone = appBandTone(signalTone(signal));
  ui::Children top{
      ScannerIconTile{.icon = signalIcon(signal), .color = tone, .size = 44}.build(), ui::gap(12),
      ui::expanded(
          ui::column({ui::text(r.symbol, AppTextStyle::text15SemiBold().textPrimary()),
                      ui::text(r.sector.empty() ? r.companyName : r.sector,
                               AppTextStyle::text11Regular().textSecondary(), {.maxLines = 1})}))};
  if (r.heldBars) {
    // A count of 1 or less reads New in the brand colour; a count of 4 reads "4d held" in the gain
    // colour.
    const bool fresh = *r.heldBars <= 1;
    const Color c = fresh ? kBandBrand : AppColors::gain();
    top.push_back(ui::pill(fresh ? "New" : std::to_string(*r.heldBars) + "d held",
                           AppTextStyle::text10Bold().color(c),
                           {.color = c.withOpacityFactor(0.12),
                            .border = Border{.width = 1, .color = c.withOpacityFactor(0.35)}}));
    top.push_back(ui::gap(6));
  }
  // The colour turns at the lower band: a %B of 0.05 is still brand green, while 0 and anything
  // below take the loss colour.
  const Color pbColor = r.percentB > 0 ? kBandBrand : AppColors::loss();
  top.push_back(ui::pill("%B " + twoDecimals(r.percentB),
                         AppTextStyle::text11SemiBold().color(pbColor),
                         {.color = pbColor.withOpacityFactor(0.12),
                          .border = Border{.width = 1, .color = pbColor.withOpacityFactor(0.35)}}));
  auto stat = [](const char* label, double v, std::optional<Color> c) {
    return ui::expanded(
        ScannerMiniStat{.label = label, .value = bandNumber(v), .valueColor = c}.build());
  };
  ui::Children stats{
      stat("Close", r.close, std::nullopt),     ScannerStatDivider{.height = 22}.build(),
      stat("Upper", r.upper, kBandBrand),       ScannerStatDivider{.height = 22}.build(),
      stat("Basis", r.basis, std::nullopt),     ScannerStatDivider{.height = 22}.build(),
      stat("Lower", r.lower, AppColors::loss())};
  // The symbol is part of the name, so each card in the list can be told apart.
  return ui::tap(
      ScannerPanel{.child = ui::column({ui::row(top), ui::gap(12), ui::row(stats, {.spacing = 8})})}
          .build(),
      std::move(onTap), {.name = "boll-card-" + r.symbol});
}

// A band choice: the optional icon and the title over the value, brand green when chosen.
Gtk::Widget* bollBandTile(const std::string& title, const std::string& value, bool selected,
                          const std::string& icon) {
  const Color c = selected ? kBandBrand : AppColors::textPrimary();
  ui::Children head;
  // Without an icon its gap is left out too, so the title starts at the edge of the tile.
  if (!icon.empty()) {
    head.push_back(ui::icon(icon, 14, selected ? kBandBrand : AppColors::textSecondary()));
    head.push_back(ui::gap(6));
  }
  head.push_back(ui::text(title, AppTextStyle::text13SemiBold().color(c)));
  return ui::column({ui::row(head), ui::gap(4),
                     ui::text(value, AppTextStyle::text14Bold().color(c), {.maxLines = 1})});
}

// A number field of the custom band sheet with the allowed range under it. What is typed stays
// as typed; while `read` refuses it, the rule's line stands under the field.
Gtk::Widget* bollBandField(const std::string& text, const std::string& hint, bool decimal,
                           std::function<DeskNumberRead(const std::string&)> read,
                           std::function<void(const std::string&)> onChanged,
                           const std::string& name) {
  // A managed widget belongs to the container it is added to, so nothing here deletes it.
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  // The starting text goes in before the change handler is connected, so filling the field neither
  // shows a refusal nor calls onChanged.
  entry->set_text(text);
  entry->set_name(name);
  entry->show();
  // The input purpose is only a hint for on-screen keyboards and does not limit what can be typed,
  // so read still has to check the text.
  entry->set_input_purpose(decimal ? Gtk::INPUT_PURPOSE_NUMBER : Gtk::INPUT_PURPOSE_DIGITS);
  deskPlainEntry(entry, AppTextStyle::text16SemiBold().textPrimary());
  auto* line = dynamic_cast<Gtk::Label*>(
      ui::text(" ", AppTextStyle::text11Medium().color(AppColors::loss()), {.wrap = true}));
  // Keeps a later show_all on a parent from revealing the line while it has no message.
  line->set_no_show_all(true);
  // onChanged is called for a refused text as well: the sheet has to know of it to switch its
  // Apply button off.
  entry->signal_changed().connect([entry, line, read, onChanged] {
    const DeskNumberRead r = read(entry->get_text());
    line->set_text(r.message);
    line->set_visible(!r.message.empty());
    onChanged(entry->get_text());
  });
  Gtk::Widget* out =
      ui::column({ui::box(entry, BoxStyle{.color = AppColors::background().withOpacityFactor(0.7),
                                          .radius = Corners(12),
                                          .padding = Insets::symmetric(12, 8),
                                          .border = Border{1, AppColors::border()}}),
                  ui::gap(4), line, ui::text(hint, AppTextStyle::text11Medium().textTertiary())});
  // Hidden once the column around it is complete; the first refused text brings it out.
  line->set_visible(false);
  return out;
}

// The custom band: a period and a multiplier typed in, applied only within the allowed bounds.
void showBollCustomBandSheet(ui::BuildContext& ctx, const BollingerBandSettings& band,
                             std::int64_t period, double multiplier) {
  // Shared by both fields and the Apply button, whose handlers run long after the builder has
  // returned. It keeps the raw texts, so a half-typed number is not lost or altered. apply stays
  // null until the button has been made.
  struct Typed {
    std::string period;
    std::string multiplier;
    Gtk::Widget* apply = nullptr;
  };
  auto typed = std::make_shared<Typed>(Typed{std::to_string(period), trimDecimal(multiplier)});
  ProviderContainer* pc = &ctx.container();
  ctx.overlay().showSheet(
      [pc, band, typed](ui::ModalRef modal) mutable -> Gtk::Widget* {
        Gtk::Widget* anchor = nullptr;
        // Apply waits while either field holds a text its rule refuses.
        auto follow = [typed, band] {
          // The fields are built before the button, so a change that comes early finds nothing to
          // switch.
          if (typed->apply == nullptr) return;
          const bool taken = bollPeriodRead(typed->period, band).valid &&
                             bollMultiplierRead(typed->multiplier, band).valid;
          typed->apply->set_sensitive(taken);
          typed->apply->set_opacity(taken ? 1.0 : 0.5);
        };
        Gtk::Widget* periodField = bollBandField(
            typed->period,
            "Allowed: " + std::to_string(band.minPeriod) + "\u2013" +
                std::to_string(band.maxPeriod),
            false, [band](const std::string& t) { return bollPeriodRead(t, band); },
            [typed, follow](const std::string& t) {
              // The text is stored before the check, because follow reads it from typed. The other
              // way round, Apply would reflect the text before the latest keystroke.
              typed->period = t;
              follow();
            },
            "boll-custom-period");
        Gtk::Widget* multiplierField = bollBandField(
            typed->multiplier,
            "Allowed: " + trimDecimal(band.minMultiplier) + "\u2013" +
                trimDecimal(band.maxMultiplier),
            true, [band](const std::string& t) { return bollMultiplierRead(t, band); },
            [typed, follow](const std::string& t) {
              typed->multiplier = t;
              follow();
            },
            "boll-custom-multiplier");
        Gtk::Widget* body = ui::column(
            {ui::text("Custom band settings", AppTextStyle::text16SemiBold().textPrimary()),
             ui::gap(4),
             ui::text("SMA period and standard-deviation multiplier.",
                      AppTextStyle::text12Regular().textSecondary()),
             ui::gap(16), ScannerBlockLabel{.text = "SMA PERIOD"}.build(), ui::gap(8), periodField,
             ui::gap(14), ScannerBlockLabel{.text = "STD DEVIATION (\u03c3)"}.build(), ui::gap(8),
             multiplierField, ui::gap(18)});
        // Must be set before the Apply handler is created, since that lambda captures anchor by
        // value and would otherwise keep a null pointer.
        anchor = body;
        // "Cancel" outlined with its label in the secondary text colour, "Apply" filled green; both
        // 46 high.
        Gtk::Widget* cancel = ui::tap(
            ui::box(
                ui::center(ui::text("Cancel", AppTextStyle::text14SemiBold().textSecondary())),
                BoxStyle{.radius = Corners(scaled(12)), .border = Border{1, AppColors::border()}}),
            [modal]() mutable { modal.close(); }, {.name = "Cancel"});
        cancel->set_size_request(-1, scaledPx(46));
        Gtk::Widget* applyButton =
            ui::tap(ui::box(ui::center(ui::text("Apply", AppTextStyle::text14SemiBold().white())),
                            BoxStyle{.color = kBandBrand, .radius = Corners(scaled(12))}),
                    [pc, band, typed, modal, anchor]() mutable {
                      // The texts are read again with the same functions that drive the lines
                      // under the fields, so Apply cannot accept something that a field refuses.
                      const DeskNumberRead p = bollPeriodRead(typed->period, band);
                      const DeskNumberRead m = bollMultiplierRead(typed->multiplier, band);
                      if (!p.value || !m.value) return;  // Apply waits: the lines say why
                      // The read gives a double for either field, while a period is a whole number
                      // of candles.
                      const auto period = static_cast<std::int64_t>(*p.value);
                      // A last check of the period and multiplier together. A refusal is told in a
                      // message and the sheet stays open, so the entry can be corrected.
                      if (auto refusal = bollCustomBandRefusal(period, *m.value, band)) {
                        SnackBarExtension::showSnackBar(MessageAnchor(anchor), *refusal);
                        return;
                      }
                      // Changes the query without scanning. The fine-tune sheet underneath watches
                      // the state and shows the new band, and its own button sends the scan.
                      modal.close();
                      pc->notifier(bollingerScannerProvider).setCustomBand(period, *m.value);
                    },
                    {.name = "Apply"});
        applyButton->set_size_request(-1, scaledPx(46));
        // From here on follow can reach the button. Calling it once sets the right first look, as
        // no keystroke has triggered it yet.
        typed->apply = applyButton;
        follow();
        // "Cancel" takes one share of the width, "Apply" two.
        auto* buttons = Gtk::make_managed<Gtk::Grid>();
        buttons->set_column_homogeneous(true);
        buttons->set_column_spacing(10);
        buttons->attach(*cancel, 0, 0, 1, 1);
        buttons->attach(*applyButton, 1, 0, 2, 1);
        cancel->set_hexpand(true);
        applyButton->set_hexpand(true);
        buttons->set_name("boll-custom-buttons");
        buttons->show();
        return ui::padding(ui::column({body, buttons}), Insets::all(20));
      },
      {.scrollControlled = true, .maxHeightFactor = 0.7, .color = AppColors::card()});
}

// The fine-tune settings: the signal, the hold length of a settled streak, the standard or a
// custom band and how near a band counts. They change the query only; "Show results" and
// "Reset" scan.
void showFineTuneSheet(ui::BuildContext& ctx, std::shared_ptr<DeskScanNumberRowState> fields,
                       std::function<void()> apply) {
  // The context is copied because the sheet's builder and the handlers inside it run later, when
  // the caller's reference may have ended.
  ui::BuildContext bc = ctx;
  ctx.overlay().showSheet(
      [bc, fields, apply](ui::ModalRef modal) mutable -> Gtk::Widget* {
        // The content is a consumer of its own, so picking an option redraws the list of settings
        // while the sheet around it stays open.
        Gtk::Widget* content = ui::consumer(bc, [fields](ui::BuildContext& c) -> Gtk::Widget* {
          const BollingerScannerState& s = c.watch(bollingerScannerProvider);
          BollingerScannerNotifier* n = &c.notifier(bollingerScannerProvider);
          ProviderContainer* pc = &c.container();
          const BollingerDiscovery& d = s.choices();
          const BollingerScanQuery& q = s.query;
          ui::Children parts{ScannerBlockLabel{.text = "SIGNAL"}.build(), ui::gap(8)};
          for (const auto& option : d.signals) {
            // Copied for the tap handler, which may run after the choices that option belongs to
            // have been replaced.
            const std::string key = option.key;
            const Color tone = appBandTone(signalTone(key));
            const bool selected = q.signalKey == key;
            parts.push_back(ScannerChoiceTile{
                .selected = selected,
                .onTap = [n, key] { n->setSignal(key); },
                .child = ui::row(
                    {ScannerIconTile{.icon = signalIcon(key), .color = tone, .size = 38}.build(),
                     ui::gap(10),
                     ui::expanded(
                         ui::column({ui::text(signalTitle(key),
                                              AppTextStyle::text14SemiBold().color(
                                                  selected ? tone : AppColors::textPrimary())),
                                     ui::text(signalSubtitle(key),
                                              AppTextStyle::text11Regular().textTertiary(),
                                              {.maxLines = 1})})),
                     selected ? ui::icon("check", 18, tone) : nullptr}),
                .color = tone}
                                .build());
            parts.push_back(ui::gap(8));
          }
          // Shown in both modes: a live scan does not filter by it, the last-session one does.
          if (q.supportsStreak()) {
            // The hold length and the segment index are different scales: 0 is the first segment,
            // 2 the second and otherwise the third. The handler maps back, index 1 to 2 days,
            // index 2 to 3 days and index 0 to no limit.
            const int held = bollHeldChip(q);
            parts.push_back(ui::gap(6));
            parts.push_back(ScannerBlockLabel{.text = "HOW LONG IT HAS HELD"}.build());
            parts.push_back(ui::gap(8));
            parts.push_back(ScannerSegmentBar{
                .labels = {"Any", "2+ days", "3+ days"},
                .selectedIndex = held == 0   ? 0
                                 : held == 2 ? 1
                                             : 2,
                .onChanged = [n](int i) {
                  n->setMinHoldDays(i == 0 ? std::nullopt
                                           : std::optional<std::int64_t>(i == 1 ? 2 : 3));
                }}.build());
          }
          const BollingerBandSettings band = d.bandSettings;
          // One flag drives both tiles, so exactly one of Standard and Custom is marked.
          const bool standard = band.isStandard(q.period, q.multiplier);
          parts.push_back(ui::gap(14));
          parts.push_back(ScannerBlockLabel{.text = "BAND SETTINGS"}.build());
          parts.push_back(ui::gap(8));
          // The tap opens a second sheet later on, so the handler keeps its own copy of the
          // context.
          ui::BuildContext sheetCtx = c;
          parts.push_back(ui::row(
              {ui::expanded(ScannerChoiceTile{
                   .selected = standard,
                   .onTap = [n] { n->setStandardBand(); },
                   .child = bollBandTile("Standard", band.standardLabel(), standard, "")}
                                .build()),
               ui::expanded(ScannerChoiceTile{
                   .selected = !standard,
                   .onTap =
                       [sheetCtx, pc]() mutable {
                         // The state is read at the moment of the tap, so the sheet starts from
                         // the band in force then and not from the one present when the tile was
                         // drawn.
                         const auto& now = pc->read(bollingerScannerProvider);
                         showBollCustomBandSheet(sheetCtx, now.choices().bandSettings,
                                                 now.query.period, now.query.multiplier);
                       },
                   .child = bollBandTile("Custom",
                                         standard ? std::string("Tap to set")
                                                  : std::to_string(q.period) + " \u00b7 " +
                                                        trimDecimal(q.multiplier) + "\u03c3",
                                         !standard, "sliders-vertical")}
                                .build())},
              {.spacing = 10}));
          // With no allowed distances the whole block is left out.
          if (!d.proximity.allowed.empty()) {
            std::vector<std::string> labels;
            int selected = 0;
            for (std::size_t i = 0; i < d.proximity.allowed.size(); ++i) {
              labels.push_back(trimDecimal(d.proximity.allowed[i]) + "%");
              // The values are compared exactly, which works because setProximity is given an
              // entry of this same list.
              if (d.proximity.allowed[i] == q.proximity) selected = static_cast<int>(i);
            }
            // The handler keeps the list its labels were made from, so the index still points at
            // the right distance if new choices arrive in the meantime.
            const std::vector<double> allowed = d.proximity.allowed;
            parts.push_back(ui::gap(14));
            parts.push_back(ScannerBlockLabel{.text = "PROXIMITY"}.build());
            parts.push_back(ui::gap(4));
            parts.push_back(ui::text("How close to a band counts as near",
                                     AppTextStyle::text11Regular().textTertiary()));
            parts.push_back(ui::gap(8));
            parts.push_back(ScannerSegmentBar{
                .labels = labels, .selectedIndex = selected, .onChanged = [n, allowed](int i) {
                  n->setProximity(allowed[static_cast<std::size_t>(i)]);
                }}.build());
          }
          return ui::column(parts);
        });
        ProviderContainer* pc = &bc.container();
        return ScannerSettingsSheet{.title = "More options",
                                    .icon = "settings-2",
                                    .content = content,
                                    .onReset =
                                        [pc, apply] {
                                          // The reset has to come first: apply scans with whatever
                                          // the query holds at that time.
                                          pc->notifier(bollingerScannerProvider).resetFilters();
                                          apply();
                                        },
                                    .onApply = apply,
                                    .onClose = [modal]() mutable { modal.close(); }}
            .build();
      },
      // Opens at 86 % of the height and is dragged between 50 % and 95 %.
      {.color = AppColors::card(),
       .outline = true,
       .drag = SheetDrag{.initial = 0.86, .min = 0.5, .max = 0.95},
       .followTheme = true});
}

}  // namespace

namespace {

// A small spaced label over a one-line value in the colour.
Gtk::Widget* bollSheetStat(const std::string& label, const std::string& value, Color color,
                           bool big) {
  return ui::expanded(ui::column(
      {ui::text(label, AppTextStyle::text10Medium().textTertiary().letterSpacing(1.1)), ui::gap(4),
       ui::text(value,
                (big ? AppTextStyle::text14Bold() : AppTextStyle::text13SemiBold()).color(color),
                {.maxLines = 1})}));
}

Gtk::Widget* bollStatRow(const ui::Children& stats) {
  ui::Children row;
  for (Gtk::Widget* w : stats) {
    // A divider goes in before every stat but the first, which is recognised by the row still
    // being empty: four stats get three dividers.
    if (!row.empty()) row.push_back(ScannerStatDivider{.height = 28}.build());
    row.push_back(w);
  }
  return ScannerPanel{.child = ui::row(row, {.spacing = 10})}.build();
}

// The signal's icon and title in its colour on a tinted pill.
Gtk::Widget* bollSignalPill(const std::string& key, Color c, bool badge) {
  // With badge set the pill is slightly larger and stronger, for the header of the sheet; without
  // it, it is one of the chips for active signals.
  return ui::pill(ui::row({ui::icon(signalIcon(key), badge ? 14 : 13, c), ui::gap(4),
                           ui::text(signalTitle(key), (badge ? AppTextStyle::text12SemiBold()
                                                             : AppTextStyle::text11SemiBold())
                                                          .color(c))}),
                  {.color = c.withOpacityFactor(badge ? 0.14 : 0.12),
                   .border = Border{1, c.withOpacityFactor(badge ? 0.4 : 0.35)}});
}

}  // namespace

namespace {

// Fixed texts for the learn sheet. The scale they explain, 0 for the lower line and 1 for the
// upper, is the one the %B figures and the table's meter use, so a change to either has to be made
// in both.
ScannerEducation bollingerEducation() {
  return {
      .title = "Bollinger Scanner",
      .subtitle = "See when a stock is stretched, quiet, or breaking out.",
      .icon = "chart-candlestick",
      .whatItIs =
          "Bollinger bands draw an upper line and a lower line around a stock's average price. "
          "Most of the time the price stays between the two lines. When it pushes to the edge, or "
          "when the lines squeeze close together, something is changing. This tool finds those "
          "stocks.",
      .howToRead =
          "Pick the setup you want. A squeeze is when the two lines get very close, which often "
          "comes before a big move. A breakout is when the price pushes past the upper line. Each "
          "stock shows %B, which tells you where the price sits. Near 0 is the lower line, near 1 "
          "is the upper line.",
      .beginnerNote =
          "Touching a line is not a buy or sell signal by itself. In a strong trend, a price can "
          "ride along the line and keep going. Use these setups to find stocks worth a closer "
          "look, then check the chart.",
      .traderNote =
          "Use \"Fine-tune\" to move the band settings and set how close to a line counts as "
          "near. %B shows where the price sits inside the bands, and width shows how wide the "
          "bands are. A small width is a squeeze.",
      .glossary = {
          {"Middle line", "The average price over the days you chose. The bands sit around it."},
          {"Upper / lower line", "The normal high and low range around the average price."},
          {"%B",
           "Where the price sits in the band. 0 is the lower line, 0.5 is the middle, 1 is "
           "the upper line."},
          {"Squeeze",
           "When the two lines get close. The stock is calm, and a bigger move often follows."},
          {"Breakout", "When the price pushes past a line with force, often on high volume."}}};
}

}  // namespace

// The loads are asked for before the sheet opens, and the sheet watches the state, so each part
// fills in when its reply lands. The row is copied into the builders because a new scan may
// replace the result list while the sheet is open.
void BollingerScannerPage::openPreview(ui::BuildContext& ctx, const BollingerStockResult& row) {
  ProviderContainer* pc = &ctx.container();
  pc->notifier(bollingerScannerProvider).loadSnapshot(row.symbol);
  pc->notifier(bollingerScannerProvider).loadSeries(row.symbol);
  ui::BuildContext bc = ctx;
  ctx.overlay().showSheet(
      [bc, row](ui::ModalRef modal) mutable -> Gtk::Widget* {
        return ui::consumer(bc, [row, modal](ui::BuildContext& c) -> Gtk::Widget* {
          const BollingerScannerState& s = c.watch(bollingerScannerProvider);
          const BollingerScanQuery& q = s.query;
          const BollingerSymbolSnapshot* snap = s.snapshotFor(row.symbol);
          // The field is passed as a member pointer, so the two tests, a reading held and the
          // value present in it, are written once. If either fails, the row's value is shown.
          auto shown = [snap](std::optional<double> BollingerSymbolSnapshot::*field,
                              double fromRow) {
            return snap && (snap->*field) ? *(snap->*field) : fromRow;
          };
          // Used for the figure, for its colour and for the sentence that explains the reading, so
          // all three speak of the same number.
          const double pb = shown(&BollingerSymbolSnapshot::percentB, row.percentB);
          const double width = shown(&BollingerSymbolSnapshot::width, row.width);
          ui::BuildContext chartCtx = c;
          ui::Children parts{
              FeatureChartCard{
                  .kind = FeatureChartKind::bollinger, .symbol = row.symbol, .height = 232}
                  .build(chartCtx),
              ui::gap(12),
              bollStatRow(
                  {bollSheetStat("CLOSE",
                                 bandNumber(shown(&BollingerSymbolSnapshot::close, row.close)),
                                 AppColors::textPrimary(), true),
                   bollSheetStat("UPPER",
                                 bandNumber(shown(&BollingerSymbolSnapshot::upper, row.upper)),
                                 kBandBrand, true),
                   bollSheetStat("BASIS",
                                 bandNumber(shown(&BollingerSymbolSnapshot::basis, row.basis)),
                                 kBandBrand, true),
                   bollSheetStat("LOWER",
                                 bandNumber(shown(&BollingerSymbolSnapshot::lower, row.lower)),
                                 AppColors::loss(), true)}),
              ui::gap(10),
              bollStatRow({bollSheetStat("%B", twoDecimals(pb),
                                         pb > 0 ? kBandBrand : AppColors::loss(), false),
                           bollSheetStat("WIDTH", twoDecimals(width * 100) + "%",
                                         AppColors::textPrimary(), false),
                           bollSheetStat("BAND",
                                         std::to_string(q.period) + " \u00b7 " +
                                             trimDecimal(q.multiplier) + "\u03c3",
                                         AppColors::textPrimary(), false)}),
              ui::gap(10),
              ui::box(ui::row({ui::icon("lightbulb", 16, kBandBrand), ui::gap(10),
                               ui::expanded(ui::text(
                                   bollReading(q.signalKey, pb),
                                   AppTextStyle::text12Medium().textSecondary().height(1.5)))},
                              {.cross = ui::CrossAxis::start}),
                      BoxStyle{.color = kBandBrand.withOpacityFactor(0.07),
                               .radius = Corners(12),
                               .padding = Insets::all(12),
                               .border = Border{1, kBandBrand.withOpacityFactor(0.22)}})};
          // Filled from the reading alone. Without one the list stays empty, and the cases below
          // choose between a spinner, an error and nothing.
          std::vector<std::string> active;
          if (snap) {
            for (const auto& [key, on] : snap->signals) {
              if (on) active.push_back(key);
            }
          }
          // The order of the cases matters: signals already held go before an error, so a failed
          // refresh does not push them off the sheet.
          if (!snap && s.snapshotLoadingSymbol == row.symbol) {
            parts.push_back(ui::gap(12));
            parts.push_back(ScannerPanel{
                .child = ui::row({ui::spinner(14, kBandBrand), ui::gap(10),
                                  ui::text("Loading active signals...",
                                           AppTextStyle::text12Medium().textSecondary())})}
                                .build());
          } else if (!active.empty()) {
            ui::Children chips;
            for (const auto& key : active) {
              chips.push_back(bollSignalPill(key, appBandTone(signalTone(key)), false));
            }
            parts.push_back(ui::gap(14));
            parts.push_back(ui::text(
                "ACTIVE SIGNALS", AppTextStyle::text11Medium().textTertiary().letterSpacing(1.1)));
            parts.push_back(ui::gap(8));
            parts.push_back(ui::wrap(chips, {.spacing = 6, .runSpacing = 6}));
          } else if (auto error = s.snapshotErrorFor(row.symbol)) {
            parts.push_back(ui::gap(12));
            parts.push_back(ScannerPanel{
                .child = ui::text(*error, AppTextStyle::text12Regular().color(AppColors::loss()))}
                                .build());
          }
          parts.push_back(ui::gap(18));
          parts.push_back(ScannerPrimaryButton{.label = "Open " + row.symbol + " details",
                                               .onTap =
                                                   [row, modal] {
                                                     // The sheet closes before the details open, so it
                                                     // does not remain lying over the new page.
                                                     modal.close();
                                                     StockDetailRoute{.symbol = row.symbol}.push();
                                                   },
                                               .icon = "arrow-up-right"}
                              .build());
          return ui::padding(ui::column(parts), Insets::all(20));
        });
      },
      {.color = AppColors::background(),
       .outline = true,
       .barrierColor = Color::hex(0x000000).withOpacityFactor(0.55),
       .drag = SheetDrag{.initial = 0.88, .min = 0.5, .max = 0.95},
       // The symbol and the signal stay in view over the scrolling reading.
       .header = [bc, row](ui::ModalRef) mutable -> Gtk::Widget* {
         // The header is built apart from the scrolling content, so it needs a consumer of its own
         // to follow the signal.
         return ui::consumer(bc, [row](ui::BuildContext& c) -> Gtk::Widget* {
           const std::string& key = c.watch(bollingerScannerProvider).query.signalKey;
           Gtk::Widget* header = ui::row({ui::expanded(ui::column(scannerSheetTitle(
                                              row.symbol, row.sector, row.companyName))),
                                          bollSignalPill(key, appBandTone(signalTone(key)), true)});
           return ui::column({ui::padding(header, Insets::only(8, 20, 12, 20)), ui::divider()});
         });
       },
       .followTheme = true});
}

// The app bar and the scroller are built once per call, while the content sits in a consumer that
// is rebuilt with the state. A new scan therefore does not replace the scroller.
Gtk::Widget* BollingerScannerPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ui::BuildContext learnCtx = ctx;
  auto learn = [learnCtx]() mutable { showScannerLearnSheet(learnCtx, bollingerEducation()); };
  Gtk::Widget* bar = customAppBar(
      {.title = "Bollinger Scanner",
       .subtitle = "Squeezes, breakouts & band setups",
       .actions = {ui::tap(ui::icon("circle-help", 20, AppColors::textPrimary()), learn,
                           {.tooltip = "About this scanner", .name = "boll-about"}),
                   ui::gap(8)}});
  Gtk::Widget* body = ui::consumer(ctx, [this, learn](ui::BuildContext& c) -> Gtk::Widget* {
    // The section of the previous build belongs to a widget tree that is being replaced. Clearing
    // the pointer first means that the early return below, or a build without results, leaves
    // nothing stale to scroll to.
    results_.section = nullptr;
    const BollingerScannerState& s = c.watch(bollingerScannerProvider);
    BollingerScannerNotifier* n = &c.notifier(bollingerScannerProvider);
    // May be empty while it is not known whether the market is open. The timeframe rail receives
    // it as it is; the result header treats unknown as closed.
    const std::optional<bool> open = liveMode_.watchMarketOpen(c);
    const BollingerScanQuery& q = s.query;
    ui::Children parts{
        ScannerHero{.icon = "chart-candlestick",
                    .title = "Find stretched & squeezed stocks",
                    .subtitle = "Spot breakouts, squeezes and band setups at a glance.",
                    .onLearn = learn}
            .build(),
        ui::gap(14)};
    // Only a load with no choices held yet takes over the page. A later reload leaves everything
    // up, and when loading ends without choices the built-in set from choices() is used.
    if (s.isLoadingDiscovery && !s.discovery) {
      parts.push_back(ScannerLoadingCard{.message = "Loading scanner..."}.build());
      return ui::column(parts);
    }
    const BollingerDiscovery& d = s.choices();
    if (!d.sectors.empty()) {
      // The empty string stands for all sectors: it is the first option, the selected value when
      // the query has no sector, and it is turned back into nullopt when picked.
      std::vector<std::string> items{""};
      // Shared with the label callback, which needs the names after this build's locals are gone.
      auto names = std::make_shared<std::map<std::string, std::string>>();
      for (const auto& sec : d.sectors) {
        items.push_back(sec.matchValue());
        (*names)[sec.matchValue()] = deskSectorName(sec.displayName, true);
      }
      parts.push_back(BIAnimatedPillRow<std::string>{
          .options = items,
          .selected = q.sector.value_or(""),
          .label =
              [names](const std::string& v) {
                return v.empty() ? std::string("All sectors") : (*names)[v];
              },
          .onSelected =
              [this, n](const std::string& v) {
                n->setSector(v.empty() ? std::nullopt : std::optional<std::string>(v));
                applyFilter();
              },
          .memory = sectorPills_}
                          .build());
      parts.push_back(ui::gap(14));
    }
    parts.push_back(LiveTimeframeRail{
        .timeframes = d.timeframes,
        .live = q.isLive,
        .timeframe = q.timeframe,
        .marketOpen = open,
        .onLive =
            [this, n] {
              n->setLive();
              applyFilter();
            },
        .onTimeframe =
            [this, n](const std::string& t) {
              n->setTimeframeSettled(t);
              applyFilter();
            }}.build());
    parts.push_back(ui::gap(14));
    parts.push_back(ScannerBlockLabel{.text = "QUICK SCANS"}.build());
    parts.push_back(ui::gap(8));
    ui::Children chips;
    // Taken from the fixed list whatever the choices hold; the full list of offered signals is in
    // the options sheet.
    for (const char* key : kSignalKeys) {
      const std::string k = key;
      chips.push_back(ScannerQuickChip{.label = signalTitle(k),
                                       .selected = q.signalKey == k,
                                       .onTap =
                                           [this, n, k] {
                                             n->setSignal(k);
                                             applyFilter();
                                           },
                                       .icon = signalIcon(k),
                                       .color = appBandTone(signalTone(k))}
                          .build());
    }
    parts.push_back(ScannerQuickChipRow{.chips = chips}.build());
    parts.push_back(ui::gap(12));
    if (q.isLive && !d.crossings.empty()) {
      ui::Children crossChips;
      for (const BollingerCrossing& cr : d.crossings) {
        const std::string key = cr.key;
        const bool selected = q.crossingKey == key;
        // Empty until a summary has arrived. A 0 in its place would claim that no stock has
        // crossed.
        std::optional<int> count;
        if (s.summary) count = static_cast<int>(s.summary->crossingCount(key));
        // The two known crossings have fixed wording. Any other shows the label it came with, or
        // its key when that label is empty.
        crossChips.push_back(LiveCrossingChip{
            .label = key == "into_breakout"   ? "Broke above upper"
                     : key == "into_oversold" ? "Fell below lower"
                                              : (cr.label.empty() ? key : cr.label),
            .selected = selected,
            .up = key == "into_breakout",
            .onTap =
                [this, n, key, selected] {
                  // Tapping the chosen chip again lifts the filter, so one tap handler serves for
                  // both setting and clearing.
                  n->setCrossing(selected ? std::nullopt : std::optional<std::string>(key));
                  applyFilter();
                },
            .count = count}
                                 .build());
      }
      parts.push_back(LiveCrossingRow{
          .chips = crossChips, .hasSelection = q.crossingKey.has_value(), .onClear = [this, n] {
            n->setCrossing(std::nullopt);
            applyFilter();
          }}.build());
      parts.push_back(ui::gap(10));
    }
    {
      const bool custom = !d.bandSettings.isStandard(q.period, q.multiplier);
      ui::BuildContext bc = c;
      auto fields = bandFields_;
      ui::Children title{ui::text("More options", AppTextStyle::text13SemiBold().textPrimary())};
      // The mark shows that the band differs from the standard one without the sheet being opened.
      if (custom) {
        title.push_back(ui::gap(6));
        title.push_back(ui::pill("CUSTOM",
                                 AppTextStyle().text9().bold().color(kBandBrand).letterSpacing(0.4),
                                 {.color = kBandBrand.withOpacityFactor(0.16)}));
      }
      parts.push_back(ui::tap(
          ScannerPanel{
              .child = ui::row(
                  {ui::icon("settings-2", 18, AppColors::textSecondary()), ui::gap(10),
                   ui::expanded(ui::column(
                       {ui::row(title), ui::gap(2),
                        ui::text(bollFineTuneSummary(q),
                                 AppTextStyle::text11Regular().textTertiary(), {.maxLines = 1})})),
                   ui::icon("sliders-horizontal", 16, AppColors::textTertiary())},
                  {.cross = ui::CrossAxis::center})}
              .build(),
          [this, bc, fields]() mutable {
            // The sheet may still call this after the page has gone, so the page's token is
            // checked before applyFilter uses the page.
            showFineTuneSheet(bc, fields, [this, alive = lifetime()] {
              if (alive.alive()) applyFilter();
            });
          },
          {.name = "boll-fine-tune"}));
      parts.push_back(ui::gap(14));
    }
    auto results = ScannerResultSection::of(s, true, [this] { applyFilter(); });
    // The header and body callbacks capture this build's locals by reference, which holds because
    // results does not leave this scope. Both read s.response without a test, so they may run only
    // when a response is held.
    results.header = [&](ui::Children& parts) {
      parts.push_back(liveResultHeaderOf(*s.response, open.value_or(false), s.isScanning).build());
    };
    results.body = [&](ui::Children& parts) {
      const BollingerScanResponse& r = *s.response;
      if (r.results.empty()) {
        parts.push_back(ScannerEmptyCard{.title = "No stocks matched",
                                         .message = "Try a different signal, timeframe, or open "
                                                    "More options to widen the band settings.",
                                         .icon = "search-x"}
                            .build());
      } else {
        // The context and the row are copied into each card's tap handler, which runs after this
        // build has ended.
        ui::BuildContext bc = c;
        ui::Children cards;
        for (const BollingerStockResult& row : r.results) {
          cards.push_back(
              bandCard(row, r.signal, [this, bc, row]() mutable { openPreview(bc, row); }));
        }
        // The cards stay in place, faded and tappable, while a new scan runs.
        Gtk::Widget* list = ui::column(cards, {.spacing = 10});
        list->set_name("boll-result-list");
        // The list is a new widget on each build while listFade_ is kept by the page, so the fade
        // has a memory that spans the rebuilds.
        ui::fadeOpacity(*list, *listFade_, s.isScanning ? 0.45 : 1.0);
        parts.push_back(list);
        parts.push_back(ui::gap(10));
      }
    };
    // An empty section is not added, and results_.section then stays null.
    if (const ui::Children section = results.build(); !section.empty()) {
      results_.section = ui::column(section);
      results_.section->set_name("boll-results");
      parts.push_back(results_.section);
    }
    return ui::column(parts);
  });
  ProviderContainer* pc = container_;
  // The scroller and its liveness flag are stored in results_, which is where
  // scrollToResultsIfHidden looks for them.
  Gtk::Widget* scroller = resultsScroller(body, results_.scroller, results_.alive);
  // The catalogue reload ends with its own scan; an applied scan runs once more after it.
  auto* list = ui::refreshable(scroller, [pc](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    pc->notifier(bollingerScannerProvider).loadDiscovery([pc, done] {
      // Handed to whichever step comes last, so the pull indicator is released once: after the
      // extra scan if there is one, otherwise right after the reload.
      auto finish = [done] {
        ui::Haptics::lightImpact();
        if (done) done();
      };
      // Read after the reload has ended, so a first scan that has been applied by then counts as
      // well.
      if (pc->read(bollingerScannerProvider).hasApplied) {
        pc->notifier(bollingerScannerProvider).scan(false, finish);
      } else {
        finish();
      }
    });
  });
  return ui::column({bar, ui::expanded(list)});
}

// --- Desktop
// --------------------------------------------------------------------------------------

ui::Children BollingerScannerPage::deskFilters(bool marketOpen) {
  const DeskPalette& p = DeskPalette::of();
  ProviderContainer* pc = container_;
  BollingerScannerNotifier* n = &pc->notifier(bollingerScannerProvider);
  // Read without watching: the filters callback that calls this method already watches the
  // provider and rebuilds the pane on a change.
  const BollingerScannerState& s = pc->read(bollingerScannerProvider);
  const BollingerScanQuery& q = s.query;
  const BollingerDiscovery& d = s.choices();
  ui::Children out;
  // The helper appends at once, so the order of the calls below is the order of the sections in
  // the pane.
  auto section = [&](const std::string& title, Gtk::Widget* child,
                     Gtk::Widget* trailing = nullptr) {
    out.push_back(DeskPaneSection{.title = title, .child = child, .trailing = trailing}.build());
  };
  // Used when the choices list no timeframes, so that the section is not left without any.
  const std::vector<std::string> timeframes =
      d.timeframes.empty() ? std::vector<std::string>{"1D", "1W", "1M"} : d.timeframes;
  // Live shares one list with the timeframes under a special value, so the selection and the
  // handler both have to translate between that value and the query's live flag.
  section("Timeframe",
          DeskOptionList<std::string>{
              .options = deskScanTimeframes(timeframes, bollTimeframeLabel, marketOpen),
              .selected = q.isLive ? kDeskScanLive : q.timeframe,
              .onSelect =
                  [this, pc, n](const std::string& v) {
                    // The pick is compared with the query at the time of the click, not with the
                    // one this pane was built from. Picking the entry already in force sends no
                    // scan.
                    const BollingerScanQuery& now = pc->read(bollingerScannerProvider).query;
                    if (v == kDeskScanLive) {
                      if (now.isLive) return;
                      n->setLive();
                    } else {
                      // The live flag has to be part of the test: in live mode, picking the
                      // timeframe the query already names is still a change, as it leaves live
                      // mode.
                      if (!now.isLive && now.timeframe == v) return;
                      n->setTimeframeSettled(v);
                    }
                    // Called after the setter, so that the live mode takes its cue from the new
                    // query, and before the scan goes out.
                    liveMode_.sync();
                    applyFilter();
                  }}
              .build());
  std::vector<DeskOption<std::string>> signals;
  std::vector<std::string> keys;
  for (const auto& o : d.signals) keys.push_back(o.key);
  if (keys.empty()) keys.assign(std::begin(kSignalKeys), std::end(kSignalKeys));
  for (const auto& key : keys) {
    DeskOption<std::string> o{.value = key,
                              .label = signalTitle(key),
                              .icon = signalIcon(key),
                              .color = p.fromApp(appBandTone(deskSignalTone(key)))};
    // The counts come from the live summary, so a settled scan shows none. A signal that the
    // summary does not mention is left without a count instead of with a 0.
    if (q.isLive && s.summary) {
      for (const auto& [k, count] : s.summary->signalCounts) {
        if (k == key) o.count = static_cast<long long>(count);
      }
    }
    signals.push_back(std::move(o));
  }
  section("Signal",
          DeskOptionList<std::string>{
              .options = signals,
              .selected = q.signalKey,
              .onSelect =
                  [this, pc, n](const std::string& key) {
                    if (pc->read(bollingerScannerProvider).query.signalKey == key) {
                      return;
                    }
                    n->setSignal(key);
                    applyFilter();
                  }}
              .build());
  if (q.isLive && !d.crossings.empty()) {
    std::vector<DeskOption<std::string>> crossings;
    for (const auto& cr : d.crossings) {
      const bool up = cr.key == "into_breakout";
      // Only into_breakout counts as upward; any other key takes the down arrow and the loss
      // colour.
      DeskOption<std::string> o{.value = cr.key,
                                .label = up ? "Broke above upper"
                                         : cr.key == "into_oversold"
                                             ? "Fell below lower"
                                             : (cr.label.empty() ? cr.key : cr.label),
                                .icon = up ? "arrow-up-right" : "arrow-down-right",
                                .color = up ? p.gain : p.loss};
      if (s.summary) o.count = static_cast<long long>(s.summary->crossingCount(cr.key));
      crossings.push_back(std::move(o));
    }
    // The pick arrives as an optional, with nullopt for no crossing filter, and goes to the setter
    // unchanged.
    section("Crossed today", DeskScanAnyList{.options = crossings,
                                             .selected = q.crossingKey,
                                             .onPick =
                                                 [this, n](std::optional<std::string> key) {
                                                   n->setCrossing(std::move(key));
                                                   applyFilter();
                                                 }}
                                 .build());
  }
  if (!d.sectors.empty()) {
    std::vector<DeskScanSector> sectors;
    // The query receives matchValue(), while displayName is only what the chip shows.
    for (const auto& sec : d.sectors) sectors.push_back({sec.matchValue(), sec.displayName});
    section("Sector", DeskScanSectorChips{.sectors = sectors,
                                          .selected = q.sector,
                                          .onPick =
                                              [this, n](std::optional<std::string> v) {
                                                n->setSector(std::move(v));
                                                applyFilter();
                                              }}
                          .build());
  }
  ui::Children fine;
  // The hold length does not filter a live scan, so the pane leaves it out in live mode, whereas
  // the phone's sheet shows it in both.
  if (!q.isLive && q.supportsStreak()) {
    fine.push_back(DeskScanSubLabel{.text = "Held for"}.build());
    fine.push_back(DeskChipWrap<int>{
        .options = {{.value = 0, .label = "Any"},
                    {.value = 2, .label = "2+ days"},
                    {.value = 3, .label = "3+ days"}},
        .selected = {bollHeldChip(q)},
        .onToggle = [this, n](const int& v) {
          // The 0 of the Any chip is not a length and becomes nullopt, which is the query's form
          // for no limit.
          n->setMinHoldDays(v == 0 ? std::nullopt : std::optional<std::int64_t>(v));
          applyFilter();
        }}.build());
  }
  const BollingerBandSettings band = d.bandSettings;
  const bool standard = band.isStandard(q.period, q.multiplier);
  // The caption and the link are one control in two looks, so a change of band takes its new
  // values in place and the pane (with a field being typed in) stays where it is.
  Gtk::Widget* resetIcon = ui::icon("rotate-ccw", 14, p.deepBrandGreen());
  // The icon stays in the row even when hidden, so the row has the same parts in both looks; this
  // call keeps a parent's show_all from revealing it while the band is standard.
  resetIcon->set_no_show_all(true);
  resetIcon->set_visible(!standard);
  // With the standard band in force the control is disabled and has no tap handler, so it cannot
  // send a scan that would change nothing.
  Gtk::Widget* bandsTrailing = deskPatchableHover(
      ui::row({ui::text("Standard",
                        standard ? DeskText::caption(p)
                                 : DeskText::label(p).weight(600).color(p.deepBrandGreen()),
                        {.maxLines = 1}),
               ui::gap(2), resetIcon}),
      {.onTap = standard ? std::function<void()>() : std::function<void()>([this, n] {
         n->setStandardBand();
         applyFilter();
       }),
       .borderRadius = 6,
       .padding = Insets::symmetric(8, 5),
       .enabled = !standard,
       .name = "boll-standard-band"});
  bandsTrailing->set_valign(Gtk::ALIGN_CENTER);
  fine.push_back(DeskScanSubLabel{.text = "Bands", .trailing = bandsTrailing}.build());
  fine.push_back(DeskScanNumberRow{
      .fields = {{.label = "Period",
                  .value = static_cast<double>(q.period),
                  .hint = std::to_string(band.minPeriod) + " to " + std::to_string(band.maxPeriod),
                  .onChanged =
                      [this, pc, n, band](std::optional<double> v) {
                        // Each field changes one half of the band and takes the other half from
                        // the query as it is now, so an edit of the period does not undo a
                        // multiplier typed just before.
                        const auto& now = pc->read(bollingerScannerProvider).query;
                        // When bollPeriodFrom yields nothing, the query stays as it is and no scan
                        // is sent.
                        if (auto p2 = bollPeriodFrom(v, now.period, band)) {
                          n->setCustomBand(*p2, now.multiplier);
                          applyFilter();
                        }
                      },
                  .min = static_cast<double>(band.minPeriod),
                  .max = static_cast<double>(band.maxPeriod),
                  .clamp = true},
                 {.label = "Std dev",
                  .value = q.multiplier,
                  .hint =
                      trimDecimal(band.minMultiplier) + " to " + trimDecimal(band.maxMultiplier),
                  .suffix = "\u03c3",
                  .decimal = true,
                  .onChanged =
                      [this, pc, n, band](std::optional<double> v) {
                        const auto& now = pc->read(bollingerScannerProvider).query;
                        if (auto m = bollMultiplierFrom(v, now.multiplier, band)) {
                          n->setCustomBand(now.period, *m);
                          applyFilter();
                        }
                      },
                  .min = band.minMultiplier,
                  .max = band.maxMultiplier,
                  .clamp = true}},
      .state = bandFields_,
      .name = "boll-band"}
                     .build());
  // The desktop offers the distance for these two signals only, while the phone's sheet offers it
  // whatever the signal is.
  if ((q.signalKey == "bullish" || q.signalKey == "bearish") && !d.proximity.allowed.empty()) {
    std::vector<DeskOption<double>> near;
    for (double v : d.proximity.allowed)
      near.push_back({.value = v, .label = trimDecimal(v) + "%"});
    fine.push_back(DeskScanSubLabel{.text = "Near band"}.build());
    fine.push_back(DeskChipWrap<double>{
        .options = near, .selected = {q.proximity}, .onToggle = [this, n](const double& v) {
          n->setProximity(v);
          applyFilter();
        }}.build());
  }
  // The count is there unseen at 0, so the section keeps its make as settings come and go.
  const int tuned = bollFineTuneCount(q, d);
  Gtk::Widget* count = DeskCount{.count = tuned, .emphasized = true}.build();
  count->set_no_show_all(true);
  count->set_visible(tuned >= 1);
  section("Fine-tune", ui::column(fine, {.spacing = 8}), count);
  return out;
}

// The frame is a member of the page, which is why the callbacks gathered here may hold the page
// itself.
Gtk::Widget* BollingerScannerPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  // Each part of the frame follows the scanner's state in a region of its own: a scan or a live
  // push rebuilds the results alone and the table shown takes the new rows.
  DeskScannerFrame<BollingerStockResult>::LiveFields live;
  live.fixed.title = "Bollinger Scanner";
  live.fixed.icon = "chart-candlestick";
  live.fixed.accent = kBandBrand;
  // The same choice as in refresh(): scan when choices are loaded, otherwise load them first.
  live.fixed.onRefresh = [this, pc] {
    if (pc->read(bollingerScannerProvider).discovery) {
      applyFilter();
    } else {
      pc->notifier(bollingerScannerProvider).loadDiscovery();
    }
  };
  live.freshness = [this](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const BollingerScannerState& s = c.watch(bollingerScannerProvider);
    // Watched before the early return below, so this region follows the market's state even while
    // there is no response to date.
    const bool open = liveMode_.watchMarketOpen(c).value_or(false);
    if (!s.response) return std::nullopt;
    // Live results are dated by the moment they were fetched, settled ones by the session they
    // belong to.
    return s.response->live
               ? DeskScanFreshness{.live = true, .marketOpen = open, .asOf = s.response->fetchedAt}
               : DeskScanFreshness{.live = false, .asOf = s.response->date};
  };
  live.filters = [this](ui::BuildContext& c) -> ui::Children {
    const BollingerScannerState& s = c.watch(bollingerScannerProvider);
    const bool open = liveMode_.watchMarketOpen(c).value_or(false);
    if (s.isLoadingDiscovery && !s.discovery) return {deskScanFilterSkeleton()};
    // Without loaded choices the pane stays empty; the built-in set is not offered here as it is
    // on the phone.
    if (!s.discovery) return {};
    return deskFilters(open);
  };
  live.onReset = [this](ui::BuildContext& c) -> std::function<void()> {
    // An empty function is returned until choices have loaded, so there is no reset action before
    // then.
    if (!c.watch(bollingerScannerProvider).discovery) return {};
    BollingerScannerNotifier* n = &c.notifier(bollingerScannerProvider);
    return [this, n] {
      // The reset can change the mode, so the live mode is synced after it, and the scan comes
      // last to pick up the cleared query.
      n->resetFilters();
      liveMode_.sync();
      applyFilter();
    };
  };
  live.results = [this](ui::BuildContext& c) {
    const BollingerScannerState& s = c.watch(bollingerScannerProvider);
    BollingerScannerNotifier* n = &c.notifier(bollingerScannerProvider);
    const bool open = liveMode_.watchMarketOpen(c).value_or(false);
    const BollingerScanQuery q = s.query;
    const std::size_t rowCount = s.response ? s.response->results.size() : 0;
    const std::optional<std::int64_t> total = s.response ? s.response->total : std::nullopt;

    DeskScanResults<BollingerStockResult> r;
    if (s.hasApplied && s.response) r.rows = s.response->results;
    r.showProgressOf(s);
    r.showFailureOf(s, [this] { applyFilter(); });
    r.readyToScan(s, "chart-candlestick", [this] { applyFilter(); });
    // Worked out from the current query, because the button edits that one. The wording of the
    // title speaks of the query the rows answer instead.
    const BollEmptyAction action = bollEmptyAction(q);
    // The rows on show answer this query (the current one once its scan lands).
    const BollingerScanQuery shown = s.responseQuery.value_or(q);
    DeskEmpty empty{.icon = "search-x", .title = bollResultTitle(0, shown)};
    if (action != BollEmptyAction::none) {
      empty.actionLabel = bollEmptyActionLabel(action);
      // At most one filter is lifted per click, the one the button's label names, and the scan
      // then runs with the wider query.
      empty.onAction = [this, n, action] {
        if (action == BollEmptyAction::allStocks) n->setCrossing(std::nullopt);
        if (action == BollEmptyAction::allSectors) n->setSector(std::nullopt);
        if (action == BollEmptyAction::anyHold) n->setMinHoldDays(std::nullopt);
        applyFilter();
      };
    }
    r.emptyAfter = empty;
    // The total from the response is preferred to the number of rows held, which may be only the
    // first part of it. Without a total the count passed in is used.
    r.countLabel = [shown, total](std::size_t count) {
      return bollResultTitle(total.value_or(static_cast<std::int64_t>(count)), shown);
    };
    if (s.discovery) r.subtitle = bollResultDetail(shown);
    // All of these must hold: after the close, in a settled scan or with no rows there is nothing
    // left that would still settle.
    if (s.response && s.response->live && s.response->provisional && rowCount > 0 && open) {
      r.actions = {ui::tooltip(
          DeskScanTag{.text = "Provisional", .color = AppColors::info(), .icon = "clock-3"}.build(),
          "Settles at the 3:00 PM close")};
    }
    // Stands only when the list is cut short: 50 rows of a total of 120 read "First 50 of 120",
    // while 120 of 120 add no note. The cast keeps the comparison between signed numbers.
    if (total && rowCount >= 1 && static_cast<std::int64_t>(rowCount) < *total) {
      r.footnote = "First " + std::to_string(rowCount) + " of " + std::to_string(*total);
    }
    // Copied into columnsFor, because the table calls it with its width later, when the state may
    // already hold another response.
    const std::optional<BollingerScanResponse> response = s.response;
    const DeskPalette& p = DeskPalette::of();
    r.columnsFor = [response, shown, p](double width) {
      return bollColumns(response, shown, width, p);
    };
    r.symbolOf = [](const BollingerStockResult& row) { return row.symbol; };
    // Made of the signal, the mode and the timeframe, for example "boll-squeeze-false-1D". A
    // change of sector, band or hold length leaves the key as it is.
    r.tableKey = "boll-" + q.signalKey + "-" + (q.isLive ? "true" : "false") + "-" + q.timeframe;
    r.detailTitle = "Signal";
    r.detail = [](ui::BuildContext& dc, const BollingerStockResult& row) {
      return bollWhy(dc, row);
    };
    // Asks for the reading and history as soon as a row is picked. When a later scan marks them
    // outdated with the row still selected, bollWhy asks again by itself.
    r.onSelected = [n](const BollingerStockResult& row) {
      n->loadSnapshot(row.symbol);
      n->loadSeries(row.symbol);
    };
    return r;
  };
  // The callbacks are moved into the frame, so live must not be used after this call.
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro
