/*
 * Draws the RSI filter for phone and desktop and turns what the user does into calls on the
 * notifier behind rsiFilterProvider. State runs one way: a handler changes the query or starts a
 * scan, the notifier publishes a new state, and the regions watching it rebuild. Widgets are
 * remade on such a rebuild, so tweens, look memories and scroll places live in shared objects the
 * page holds. start, or else a build, must set container_ before refresh and applyFilter can act.
 * The phone lays everything in one scrolling list with sheets for the advanced settings and the
 * preview; the desktop hands separate regions to a scanner frame.
 */
#include "app/features/rsi_filter/pages/rsi_filter_page.h"

#include <cairomm/context.h>
#include <glibmm/main.h>
#include <gtkmm/scrolledwindow.h>
#include <pangomm/layout.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/cross_fade.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/core/widgets/range_slider.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/models/ohlc.h"
#include "app/features/desk_scanners/widgets/desk_scan_filter_sections.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/rsi_filter/models/rsi_views.h"
#include "app/features/rsi_filter/notifiers/rsi_filter_notifier.h"
#include "app/features/scanner_views/widgets/live_scanner_bar.h"
#include "app/features/scanner_views/widgets/results_scroll.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/scanner_views/widgets/scanner_live_mode.h"
#include "app/features/scanner_views/widgets/scanner_result_section.h"
#include "app/features/scanner_views/widgets/scanner_sheet_title.h"
#include "app/features/stock_detail/utils/detail_format.h"

namespace veltaro {

using namespace rsi_filter;

namespace {

// Shown by the info button in the phone's bar. The 30 and 70 named here are the same lines the
// gauge, the meter and the RSI path draw, so a change of thresholds has to reach this text too.
const char* const kAboutText =
    "RSI measures how fast and far price has moved, on a 0-100 scale.\n\n"
    "\u2022 Above 70 \u2014 overbought, watch for a pullback.\n"
    "\u2022 Below 30 \u2014 oversold, watch for a bounce.\n"
    "\u2022 30-70 is the normal range.\n\n"
    "Live updates through the trading session and settles at the 3:00 PM close. Daily, Weekly "
    "and Monthly use settled candles.\n\n"
    "Crossed today \u2014 stocks that moved across the 30 or 70 line today.\n\n"
    "Divergence \u2014 price and momentum disagree. Rare, so an empty list is normal.\n\n"
    "RSI is a hint, not a signal. Always confirm before acting.";

// Turns the tone that the RSI models speak in into a colour. The theme colours are asked for on
// each call, so a widget built after a theme change gets the new ones; a paint callback that
// captured the result keeps the old one until it is rebuilt.
Color appTone(RsiTone tone) {
  switch (tone) {
    case RsiTone::gain:
      return AppColors::gain();
    case RsiTone::loss:
      return AppColors::loss();
    case RsiTone::info:
      return AppColors::info();
    case RsiTone::amber:
      return kAmberTone;
    case RsiTone::brand:
      return kBrandGreen;
    case RsiTone::tertiary:
      return AppColors::textTertiary();
  }
  // Reached only by a value outside the cases above; the function has to return a colour on every
  // path.
  return kBrandGreen;
}

// The one-decimal form of an RSI or an RSI at close, shared by the score badge, the preview's
// stats, the table's meter and the inspector's facts so they read alike.
std::string oneDecimal(double v) {
  return plainFixed(v, 1);
}

// Upper-cases the first byte and leaves the rest as it is: "daily" becomes "Daily". An empty
// string comes back empty, as there is no first byte to touch.
std::string capitalized(std::string s) {
  // toupper is undefined for a negative argument other than EOF, and a plain char may be negative,
  // hence the cast to unsigned char first.
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// Opens the indicator chart for the row with the RSI period and the zone of the query passed in.
// The caller picks that query: the preview sheet reads the current one at the tap, the desktop
// table hands over the one its results were built with. The zone may be absent, as it is optional
// in the query.
void pushChart(const RsiStockResult& row, const RsiScanQuery& q) {
  IndicatorChartRoute{
      .symbol = row.symbol,
      .chartConfig = std::make_shared<const IndicatorChartConfig>(IndicatorChartConfig{
          IndicatorChartConfigRsi{.period = static_cast<int>(q.period), .zone = q.zoneKey}})}
      .push();
}

// Cairo takes channels from 0 to 1. Red, green and blue are 0 to 255 here and are divided; alpha
// is already a fraction and goes through unchanged.
void setSource(const Cairo::RefPtr<Cairo::Context>& cr, Color c) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
}

// A 34 design-unit rounded square tinted with the accent, holding the icon in it.
Gtk::Widget* rsiIconBox(const std::string& icon, Color accent) {
  return ui::named(ui::box(ui::center(ui::icon(icon, scaledPx(18), accent)),
                           BoxStyle{.color = accent.withOpacityFactor(0.13),
                                    .radius = Corners(scaled(10)),
                                    .border = Border{1, accent.withOpacityFactor(0.32)},
                                    .minWidth = scaled(34),
                                    .minHeight = scaled(34)}),
                   "rsi-icon-box");
}

// A 22 design-unit ring in the accent (faint when off), filled inside when on. With `share` kept
// by the caller, a change between on and off blends from one look to the other over 180 ms.
Gtk::Widget* rsiRadioDot(bool on, Color accent, std::shared_ptr<ui::CarriedTween> share = nullptr) {
  // Worked at a scale of 1: the box is 22 wide and the stroke 2, so the ring's radius is 11 - 1 =
  // 10 and its outer edge just touches the box instead of being cut. The filled dot takes 4 off
  // that, which gives a radius of 6 and leaves a gap inside the ring.
  const double stroke = scaled(2), inset = scaled(4);
  auto look = [&](bool lit) -> Gtk::Widget* {
    const Color ring = lit ? accent : AppColors::textTertiary().withOpacityFactor(0.5);
    // The callback draws after rsiRadioDot has returned, so it captures its numbers and colours by
    // value, while the enclosing lambda may use references.
    return ui::paint(
        [lit, ring, accent, stroke, inset](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                           double h) {
          const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - stroke / 2;
          cr->set_line_width(stroke);
          setSource(cr, ring);
          cr->arc(cx, cy, r, 0, 2 * M_PI);
          cr->stroke();
          if (lit) {
            setSource(cr, accent);
            cr->arc(cx, cy, r - inset, 0, 2 * M_PI);
            cr->fill();
          }
        },
        {.width = scaledPx(22), .height = scaledPx(22)});
  };
  // Without a carried tween there is nothing to blend from, so only the final look is built and a
  // change shows at once; the advanced sheet's dots work this way. With one, both looks are built
  // and the tween decides how much of each is seen.
  if (!share) return ui::named(look(on), "rsi-radio-dot");
  return ui::named(ui::lookFade(look(false), look(true), on,
                                {.durationMs = 180, .curve = Curve::easeOutCubic, .share = share}),
                   "rsi-radio-dot");
}

// The RSI history over the 30-70 band and the 30, 50 and 70 guides, the latest value marked in
// its colour. Values outside 0..100 sit on the edge; a missing value counts as 0.
Gtk::Widget* rsiPath(const RsiSeriesResponse& series, Color line, Color guide, int height) {
  // The callback gets its own clamped copy of the values, because the state that holds the history
  // may change between this build and a later redraw.
  std::vector<double> values;
  for (const auto& p : series.series) values.push_back(std::clamp(p.rsi, 0.0, 100.0));
  const Color band = kBrandGreen.withOpacityFactor(0.08);
  // The colour comes from the clamped last value. The empty case is tested first, since back() on
  // an empty vector is undefined.
  const Color lastColor = values.empty() ? line : appTone(rsiTone(values.back()));
  return ui::paint(
      [values, line, guide, band, lastColor](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                             double h) {
        // Turns an RSI into a y that grows downwards: 100 is the top and 0 the bottom. In an area
        // 120 high, 70 lands at 36 and 30 at 84, so the band below starts at 36 and is 48 high.
        auto y = [h](double v) { return h - v / 100.0 * h; };
        setSource(cr, band);
        cr->rectangle(0, y(70), w, y(30) - y(70));
        cr->fill();
        cr->set_line_width(1);
        setSource(cr, guide.withOpacityFactor(0.7));
        for (double level : {30.0, 50.0, 70.0}) {
          cr->move_to(0, y(level));
          cr->line_to(w, y(level));
          cr->stroke();
        }
        // The band and the guides are drawn even for a short history, but the path needs two
        // points: with one the step below would divide by zero, and with none there is no last
        // value to mark.
        if (values.size() < 2) return;
        setSource(cr, line);
        cr->set_line_width(2.2);
        cr->set_line_join(Cairo::LINE_JOIN_ROUND);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        for (std::size_t i = 0; i < values.size(); ++i) {
          // Points are spread evenly by their index, not by date. Five points over a width of 200
          // stand at 0, 50, 100, 150 and 200, so a gap between dates does not show as a gap in the
          // line.
          const double x = i * w / static_cast<double>(values.size() - 1);
          if (i == 0) {
            cr->move_to(x, y(values[i]));
          } else {
            cr->line_to(x, y(values[i]));
          }
        }
        cr->stroke();
        setSource(cr, lastColor);
        // The last point's x is exactly w, so the marker is centred on the right edge, on the end
        // of the line.
        cr->arc(w, y(values.back()), 4, 0, 2 * M_PI);
        cr->fill();
      },
      {.height = height});
}

// The history area: a spinner while loading, "History could not load." when this stock's
// history failed, the path from two points, else "Not enough history yet.".
Gtk::Widget* seriesArea(const RsiFilterState& s, const std::string& symbol, Color line, Color guide,
                        Color muted, int height) {
  // Looked up for the query's present period and timeframe, so after a change of either this is
  // null until that history is in. A fetched history comes first: the spinner and the failure text
  // are shown only when there is none.
  const RsiSeriesResponse* series = s.seriesFor(symbol);
  Gtk::Widget* body = nullptr;
  if (!series && s.isSeriesLoading(symbol)) {
    body = ui::center(ui::spinner(18, kBrandGreen));
  } else if (!series && s.seriesErrorFor(symbol)) {
    body =
        ui::center(ui::text("History could not load.", AppTextStyle::text12Regular().color(muted),
                            {.align = ui::TextAlign::center}));
  } else if (series && series->series.size() >= 2) {
    // The test for two points matches the one inside rsiPath; keep them in step, or a single point
    // would show the bare guides instead of the text.
    body = rsiPath(*series, line, guide, height);
  } else {
    body =
        ui::center(ui::text("Not enough history yet.", AppTextStyle::text12Regular().color(muted),
                            {.align = ui::TextAlign::center}));
  }
  // Each of the four bodies gets the same height, so the content below does not move when the
  // spinner gives way to the path or to a message.
  return ui::sized(body, -1, height);
}

}  // namespace

// What the phone's sort chips keep across rebuilds: one look memory for each entry of kRsiSorts,
// at the same index, and how far the row was scrolled sideways.
struct RsiFilterPage::SortLooks {
  std::array<std::shared_ptr<ScannerLookMemory>, std::size(kRsiSorts)> chips = [] {
    std::array<std::shared_ptr<ScannerLookMemory>, std::size(kRsiSorts)> out;
    // A separate object for each chip. Filling the array with one pointer would make all chips
    // share a look, and one chip's change would then animate the others.
    for (auto& c : out) c = std::make_shared<ScannerLookMemory>();
    return out;
  }();
  std::shared_ptr<ui::ScrollPlace> place =
      std::make_shared<ui::ScrollPlace>(ui::ScrollPlace{.sideways = true});
};

// Creates the objects that outlive single widgets: each rebuild makes new widgets and hands them
// these, so a blend, a typed number or a scroll place goes on from where it was. The result list's
// fade uses a tween of 180 ms.
RsiFilterPage::RsiFilterPage()
    : gaugeMotion_(std::make_shared<GaugeMotion>()),
      listFade_(std::make_shared<ui::CarriedTween>(180, Curve::easeInOut)),
      rangeFields_(std::make_shared<DeskScanNumberRowState>()),
      sectorPills_(std::make_shared<BIPillRowMemory>()),
      sortLooks_(std::make_shared<SortLooks>()) {}

RsiFilterPage::~RsiFilterPage() = default;

// Keeps the container for the page's own handlers and starts the live mode on the filter's
// provider. The callback captures the container instead of the page, so it does not reach into
// page members.
void RsiFilterPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* c = container_;
  liveMode_.start(*this, *c, rsiFilterProvider, [c](std::function<void()> done) {
    // A silent scan, unlike those the user starts. `done` is passed on as the scan's finished
    // callback, which tells the live mode when this round is over.
    c->notifier(rsiFilterProvider).scan(true, done);
  });
}

// Returns false only while no container is known, before start or a build has run. True means that
// a request was made, not that it has succeeded or ended.
bool RsiFilterPage::refresh() {
  if (container_ == nullptr) return false;
  auto& n = container_->notifier(rsiFilterProvider);
  // Without a discovery there are no zones, periods or timeframes to offer, so a refresh loads
  // that first; with one it scans again, and for a live query renews the summary as well.
  if (container_->read(rsiFilterProvider).discovery) {
    n.refreshScan();
  } else {
    n.loadDiscovery();
  }
  return true;
}

// A visible scan whose failure is also told in a snack bar.
// The list moves to the results while the scan runs and once more when it is in.
void RsiFilterPage::applyFilter() {
  if (container_ == nullptr) return;
  ui::Haptics::mediumImpact();
  // Fetched once for the callback, where it serves as the place the snack bar belongs to.
  Gtk::Widget* anchor = host();
  container_->notifier(rsiFilterProvider)
      .scan(false, [this, pc = container_, anchor, alive = lifetime()] {
        // The reply can land after the page is gone. The token is a copy of its own, so it can be
        // asked before `this` or the anchor is touched; this test has to stay the first statement.
        if (!alive.alive()) return;
        scrollToResults();
        // Read again here, not captured before the scan, because the error belongs to the state
        // the finished scan has left. With no error the snack bar is skipped, while the light tap
        // follows either way.
        const auto& s = pc->read(rsiFilterProvider);
        if (s.scanError && anchor != nullptr)
          SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor), *s.scanError);
        ui::Haptics::lightImpact();
      });
  scrollToResults();
}

// Moves the list once the new widgets have a size; positions taken before layout would be those of
// the old content. The section, scroller and scroll are read inside the callback, since a rebuild
// in between replaces the section pointer.
void RsiFilterPage::scrollToResults() {
  afterResultsLaidOut(host(), lifetime(), &results_.alive, [this] {
    alignResultsInView(results_.section, results_.scroller, results_.scroll);
  });
}

// --- Phone
// ----------------------------------------------------------------------------------------

namespace {

// Puts a plus before zero and positive numbers; a negative one brings its own minus. With two
// decimals 1.5 reads "+1.50", and 0 with one decimal reads "+0.0".
std::string rsiSigned(double v, int decimals) {
  return (v >= 0 ? "+" : "") + plainFixed(v, decimals);
}

// The RSI with one decimal over "RSI", in the RSI's colour.
Gtk::Widget* rsiScoreBadge(double rsi) {
  // The badge uses the tone of the row's own RSI, not of the chosen zone, so under a custom range
  // the colour still tells where on the scale the stock stands.
  const Color tone = appTone(rsiTone(rsi));
  return ui::box(ui::column({ui::text(oneDecimal(rsi), AppTextStyle::text18Bold().color(tone)),
                             ui::text("RSI", AppTextStyle::text10Medium().color(tone))},
                            {.cross = ui::CrossAxis::center}),
                 BoxStyle{.color = tone.withOpacityFactor(0.13),
                          .radius = Corners(12),
                          .padding = Insets::symmetric(0, 8),
                          .border = Border{1, tone.withOpacityFactor(0.35)},
                          .minWidth = 66});
}

// The 0-100 bar in its four bands (30 : 20 : 20 : 30) with a marker where the RSI stands.
Gtk::Widget* rsiCompactMeter(double rsi) {
  // The bar's bands have fixed colours; only the marker takes the colour of the RSI. Changing a
  // band here does not change what rsiTone returns, so the two must be kept alike by hand.
  const Color marker = appTone(rsiTone(rsi));
  const Color bands[] = {AppColors::info(), AppColors::loss().withOpacityFactor(0.75),
                         AppColors::gain(), kAmberTone};
  const Color edge = AppColors::card();
  std::vector<Color> fills(std::begin(bands), std::end(bands));
  return ui::paint(
      [rsi, marker, fills, edge](const Cairo::RefPtr<Cairo::Context>& cr, double w, double) {
        // The widths of 0-30, 30-50, 50-70 and 70-100 as shares of the bar. They add up to 1, so
        // the last band ends at the right edge.
        const double shares[] = {0.3, 0.2, 0.2, 0.3};
        cr->save();
        // Half of the bar's height of 7, which makes both ends full half circles.
        const double r = 3.5;
        cr->begin_new_sub_path();
        // Two half circles, the left one through 180 degrees and the right one through 0, close
        // into a pill. It serves as a clip, so the four square-cornered bands below come out with
        // rounded outer ends.
        cr->arc(r, 6 + r, r, M_PI / 2, 3 * M_PI / 2);
        cr->arc(w - r, 6 + r, r, -M_PI / 2, M_PI / 2);
        cr->close_path();
        cr->clip();
        double x = 0;
        for (int i = 0; i < 4; ++i) {
          setSource(cr, fills[i]);
          cr->rectangle(x, 6, w * shares[i], 7);
          cr->fill();
          x += w * shares[i];
        }
        // The clip has to go before the marker is drawn: the marker runs from y = 2 to 17 and the
        // bar only from 6 to 13, so it would be cut at top and bottom.
        cr->restore();
        // The left edge of the marker follows the value and is held so that its 8 px stay on the
        // bar. At a width of 200 an RSI of 50 gives 100, and an RSI of 100 gives 200, which is cut
        // back to 192. The outer max keeps it at 0 on a bar narrower than the marker.
        const double left = std::max(0.0, std::min(w - 8, w * std::clamp(rsi, 0.0, 100.0) / 100));
        paint::roundedRect(cr, left, 2, 8, 15, 4);
        setSource(cr, marker);
        // fill_preserve keeps the path, so the outline in the card's colour goes round the same
        // shape and sets the marker off from the bands.
        cr->fill_preserve();
        cr->set_line_width(1.4);
        setSource(cr, edge);
        cr->stroke();
      },
      {.height = 18});
}

// One stat of the live row: a small label over its value.
Gtk::Widget* rsiLiveStat(const std::string& label, const std::string& value,
                         std::optional<Color> color) {
  // Each stat expands, so the ones present share the row's width, and a row may hold fewer than
  // four. No colour means the primary text colour.
  return ui::expanded(ui::column(
      {ui::text(label, AppTextStyle::text10Regular().textTertiary(), {.maxLines = 1}), ui::gap(2),
       ui::text(value,
                AppTextStyle::text13SemiBold().color(color.value_or(AppColors::textPrimary())),
                {.maxLines = 1})}));
}

// The evidence of a divergence: the signal's icon, the price and RSI moves and its strength;
// nothing for a result without one.
struct RsiEvidenceLine {
  // A reference, not a copy: the row must live until build returns. Both users make the line and
  // build it in one expression.
  const RsiStockResult& result;
  Gtk::Widget* build() const;
};

// Returns null when the result carries no evidence text, so callers test the pointer before they
// add the gap above it. The strength bars are a separate matter and are left out when no strength
// was sent.
Gtk::Widget* RsiEvidenceLine::build() const {
  const RsiStockResult& r = result;
  auto evidence = r.divergenceEvidence();
  if (!evidence) return nullptr;
  const bool bullish = r.isBullishDivergence();
  const Color c = bullish ? AppColors::gain() : AppColors::loss();
  ui::Children row{ui::icon(bullish ? "trending-up" : "trending-down", 13, c), ui::gap(6),
                   ui::expanded(ui::text(*evidence, AppTextStyle::text11Medium().textSecondary(),
                                         {.maxLines = 2}))};
  if (r.divStrength) {
    const double v = *r.divStrength;
    // Splits the strength at 30 and 60: 75 lights three bars, 45 two and 10 one. At least one bar
    // is lit, so a weak signal still differs from one without a strength.
    const int lit = v >= 60 ? 3 : v >= 30 ? 2 : 1;
    row.push_back(ui::gap(6));
    row.push_back(ui::paint(
        [lit, c](const Cairo::RefPtr<Cairo::Context>& cr, double, double h) {
          // Bars of rising height, each 4 wide and 6 apart, so they span 0 to 16, the width asked
          // for below. Each is centred on the line: in a height of 14 the tallest starts at 0.5.
          const double heights[] = {7, 10, 13};
          for (int i = 0; i < 3; ++i) {
            paint::roundedRect(cr, i * 6.0, (h - heights[i]) / 2, 4, heights[i], 2);
            setSource(cr, i < lit ? c : c.withOpacityFactor(0.22));
            cr->fill();
          }
        },
        {.width = 16, .height = 14}));
  }
  return ui::box(ui::padding(ui::row(row), Insets::symmetric(10, 6)),
                 BoxStyle{.color = c.withOpacityFactor(0.08), .radius = Corners(8)});
}

// A move of RSI in points: "flat" when it rounds to 0.0, else a triangle and its size, in the
// gain or loss colour.
struct RsiChangeBadge {
  double change = 0;
  Gtk::Widget* build() const {
    // The mark holds the rounded text, the flat case and the direction together, so the colour
    // cannot disagree with the number shown, as when a tiny move rounds to 0.0.
    const RsiChangeMark mark = rsiChangeMark(change);
    if (mark.flat) return ui::text(mark.text, AppTextStyle::text10Medium().textTertiary());
    const Color c = mark.up ? AppColors::gain() : AppColors::loss();
    return ui::row({ui::icon("triangle", 8, c), ui::gap(2),
                    ui::text(mark.text, AppTextStyle::text10Bold().color(c))});
  }
};

// The half-circle gauge of a settled scan: the four bands, the ticks at 0, 30, 50, 70 and 100,
// the needle at the zone's (or range's) middle and its number and name under it. A new target
// sweeps the needle and the number there; the number and the name cross-fade as they change.
Gtk::Widget* rsiGaugeCard(const RsiDiscovery& d, const RsiScanQuery& q,
                          const std::shared_ptr<RsiFilterPage::GaugeMotion>& motion) {
  // One reading gives the target, the tone and the name from the query, so the needle's place, its
  // colour and the label under it belong to the same choice.
  const RsiGaugeReading g = rsiGauge(&d, q);
  const Color needle = appTone(g.tone);
  const std::vector<Color> bands{AppColors::info(), AppColors::loss(), AppColors::gain(),
                                 kAmberTone};
  const Color tick = AppColors::textTertiary();
  // The sweep lives on in `motion` while the dial is made anew. Aiming it before the dial is built
  // lets the first drawing start at the sweep's present value and move on from there.
  motion->sweep->aim(g.value);
  std::shared_ptr<ui::CarriedTween> sweep = motion->sweep;
  // The band, the needle and the hub are phone design sizes.
  const double band = scaled(26), needleWidth = scaled(4), hub = scaled(5);
  Gtk::Widget* dial = ui::paint(
      [sweep, needle, bands, tick, band, needleWidth, hub](const Cairo::RefPtr<Cairo::Context>& cr,
                                                           double w, double h) {
        // Asked for at each drawing, not captured at build time; that is what makes the needle
        // move when the sweep queues a redraw.
        const double value = sweep->value();
        // The 112 px dial with room above it for the outer half of the band.
        const double top = 14;
        // The widget is 126 high; without the 14 on top the dial has 112. At a scale of 1 and a
        // width of 300, cy is 123.76 and r is the smaller of 126 and 103.04. The band's outer edge
        // is then at 123.76 - 103.04 - 13 = 7.72, inside the widget.
        h -= top;
        const double cx = w / 2, cy = top + 0.98 * h, r = std::min(0.42 * w, 0.92 * h), b = band;
        // Maps 0 to the left end, 50 to the top and 100 to the right end: pi, 1.5 pi and 2 pi.
        // Cairo's y grows downwards, so these angles run over the upper half.
        auto angle = [](double v) { return M_PI + v / 100 * M_PI; };
        const double stops[] = {0, 30, 50, 70, 100};
        // Butt caps end each band exactly at its stop. Caps that reach further would overlap the
        // neighbour, and as the bands are translucent the overlap would show darker.
        cr->set_line_cap(Cairo::LINE_CAP_BUTT);
        cr->set_line_width(b);
        for (int i = 0; i < 4; ++i) {
          setSource(cr, bands[static_cast<std::size_t>(i)].withOpacityFactor(0.28));
          cr->begin_new_sub_path();
          cr->arc(cx, cy, r, angle(stops[i]), angle(stops[i + 1]));
          cr->stroke();
        }
        cr->set_line_width(1);
        Pango::FontDescription font("Inter");
        // An absolute size is in device units times PANGO_SCALE, so the tick numbers are 10 px
        // high whatever the screen's font resolution.
        font.set_absolute_size(10 * PANGO_SCALE);
        font.set_weight(Pango::WEIGHT_MEDIUM);
        for (double v : stops) {
          const double a = angle(v);
          setSource(cr, tick.withOpacityFactor(0.75));
          // A tick starts 0.65 of the band's width inside the arc's middle line and ends 0.25
          // outside it. For a band of 26 that is 16.9 px inwards and 6.5 px outwards, so it
          // crosses the inner edge but not the outer one.
          cr->move_to(cx + (r - 0.65 * b) * std::cos(a), cy + (r - 0.65 * b) * std::sin(a));
          cr->line_to(cx + (r + 0.25 * b) * std::cos(a), cy + (r + 0.25 * b) * std::sin(a));
          cr->stroke();
          auto layout = Pango::Layout::create(cr);
          layout->set_font_description(font);
          layout->set_text(std::to_string(static_cast<int>(v)));
          int tw = 0, th = 0;
          layout->get_pixel_size(tw, th);
          setSource(cr, tick);
          // Text is drawn from its top left corner, so half of the measured size is taken off to
          // centre the number on its spoke, 35.1 px inside the arc for a band of 26. The size is
          // therefore measured first.
          cr->move_to(cx + (r - 1.35 * b) * std::cos(a) - tw / 2.0,
                      cy + (r - 1.35 * b) * std::sin(a) - th / 2.0);
          paint::showLayout(cr, layout);
        }
        // Holds the needle on the half circle for any value the sweep may pass through; below 0 or
        // above 100 it would point under the base line.
        const double a = angle(std::clamp(value, 0.0, 100.0));
        setSource(cr, needle);
        cr->set_line_width(needleWidth);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        cr->move_to(cx, cy);
        // The needle ends 0.8 of the band's width short of the arc, just before the ticks begin at
        // 0.65, so it does not run into them.
        cr->line_to(cx + (r - 0.8 * b) * std::cos(a), cy + (r - 0.8 * b) * std::sin(a));
        cr->stroke();
        cr->arc(cx, cy, hub, 0, 2 * M_PI);
        cr->fill();
      },
      {.height = 112 + 14});
  ui::named(dial, "rsi-gauge");
  auto numberText = [](double v) {
    return ui::text(std::to_string(static_cast<int>(std::lround(v))),
                    AppTextStyle::text28Bold().textPrimary(), {.align = ui::TextAlign::center});
  };
  auto labelText = [](const std::string& label) {
    return ui::text(label, AppTextStyle::text12Medium().textTertiary(),
                    {.maxLines = 1, .align = ui::TextAlign::center});
  };
  constexpr ui::CrossFade::Options kTextFade{.durationMs = 220, .curve = Curve::easeInOut};
  // Remembers the whole number on show, taken from the same sweep value as the first text. If the
  // two differed, the first step could skip a change or fade to the same number.
  motion->number = static_cast<int>(std::lround(sweep->value()));
  ui::CrossFade* number = ui::crossFade(numberText(sweep->value()), kTextFade);
  number->set_name("rsi-gauge-number");
  // Runs for the steps of the sweep. The dial is redrawn each time, but the number changes only
  // when its rounded value does: from 50.2 to 50.4 nothing happens, at 50.6 it fades from 50 to
  // 51. Without this test each step would start a fade of its own.
  sweep->drive(*dial, [dial, number, motion, numberText](double v) {
    dial->queue_draw();
    const int shown = static_cast<int>(std::lround(v));
    if (shown == motion->number) return;
    motion->number = shown;
    number->switchTo(numberText(v));
  });
  ui::CrossFade* label = nullptr;
  // The card was made anew, so the old label's widget is gone. To fade from it, the new widget
  // first holds the remembered text and switches once it is shown. On the first build there is
  // nothing to fade from and the label simply appears.
  if (motion->label && *motion->label != g.label) {
    label = ui::crossFade(labelText(*motion->label), kTextFade);
    label->switchToWhenShown(labelText(g.label));
  } else {
    label = ui::crossFade(labelText(g.label), kTextFade);
  }
  // Stored after the comparison above; stored earlier, the old and new label would be equal and no
  // fade would run.
  motion->label = g.label;
  return ScannerPanel{.child = ui::column({dial, ui::gap(4), number, label}),
                      .insets = Insets::symmetric(14, 12)}
      .build();
}

// One result on the phone: the RSI tile on the left, the symbol with its sector, zone and volume
// in the middle, and the price on the right. Where a field is missing its text is left out, and
// the company's name stands in for an empty sector.
Gtk::Widget* resultCard(const RsiStockResult& r, std::function<void()> onTap) {
  const Color tone = appTone(rsiTone(r.rsi));
  ui::Children meta{ui::text(r.sector.empty() ? r.companyName : r.sector,
                             AppTextStyle::text11Regular().textSecondary(), {.maxLines = 1}),
                    ui::text(" \u00b7 ", AppTextStyle::text11Regular().textTertiary()),
                    ui::text(rsiZoneWord(r.rsi), AppTextStyle::text11Medium().color(tone))};
  if (auto vol = r.volumeLabel()) {
    meta.push_back(
        ui::text(" \u00b7 " + *vol + " vol", AppTextStyle::text11Regular().textTertiary()));
  }
  ui::Children title{
      ui::text(r.symbol, AppTextStyle::text15SemiBold().textPrimary(), {.maxLines = 1})};
  // Marks a row flagged stale beside its symbol. Such rows can be in the list when the query
  // includes stocks without trades today.
  if (r.stale) {
    title.push_back(ui::gap(6));
    title.push_back(ui::box(ui::text("no trades", AppTextStyle::text10Medium().textTertiary()),
                            BoxStyle{.color = AppColors::textTertiary().withOpacityFactor(0.15),
                                     .radius = 5,
                                     .padding = Insets::symmetric(6, 2)}));
  }
  // Rounded for the tile, while the colour and the zone word use the exact value: 69.6 reads "70"
  // but is coloured and named as 69.6.
  ui::Children score{ui::text(std::to_string(static_cast<int>(std::lround(r.rsi))),
                              AppTextStyle::text18Bold().color(tone))};
  if (r.rsiChange) score.push_back(RsiChangeBadge{*r.rsiChange}.build());
  ui::Children right;
  // With a price the right side shows it, and its change if there is one. A change without a price
  // is not shown; the divergence icon takes the column instead.
  if (r.ltp) {
    right.push_back(
        ui::text(groupedUpToTwoDecimals(*r.ltp), AppTextStyle::text13SemiBold().textPrimary()));
    if (r.changePct) {
      right.push_back(ui::text(rsiSigned(*r.changePct, 2) + "%",
                               AppTextStyle::text11Medium().color(
                                   *r.changePct >= 0 ? AppColors::gain() : AppColors::loss())));
    }
  } else {
    const Color c = appTone(divergenceTone(r.divergence));
    right.push_back(ui::box(ui::center(ui::icon(divergenceIcon(r.divergence), 17, c)),
                            BoxStyle{.color = c.withOpacityFactor(0.12),
                                     .radius = Corners(17),
                                     .minWidth = 34,
                                     .minHeight = 34}));
  }
  // The score tile is a fixed 52 square, so the titles of all cards line up whether or not the
  // change badge is under the number.
  ui::Children body{ui::row(
      {ui::box(ui::sized(ui::center(ui::column(score, {.cross = ui::CrossAxis::center})), 52, 52),
               BoxStyle{.color = tone.withOpacityFactor(0.14), .radius = 14}),
       ui::gap(12), ui::expanded(ui::column({ui::row(title), ui::gap(4), ui::row(meta)})),
       ui::column(right, {.cross = ui::CrossAxis::end})})};
  // build returns null for a row without evidence, and then neither the line nor its gap is added.
  if (Gtk::Widget* line = RsiEvidenceLine{r}.build()) {
    body.push_back(ui::gap(10));
    body.push_back(line);
  }
  return ui::tap(ScannerPanel{.child = ui::column(body), .insets = Insets::all(14)}.build(),
                 std::move(onTap), {.name = "rsi-card-" + r.symbol});
}

// The custom range's "From" and "To" fields. Each change scans at once. A bound is a whole
// number, as the range is written everywhere ("RSI 30 to 70"), so none runs as another than it
// reads; it is refused outside 0..100 or past the other one (the line under it says so and
// nothing scans), never clamped, and never moves the other. A field the user has emptied stays
// empty while its bound stands where an empty field puts it (From at 0, To at 100), so digits typed
// next are not added to a number put back; `emptied` keeps which field that is across rebuilds.
Gtk::Widget* rsiRangeRow(ProviderContainer& pc, const RsiScanQuery& q,
                         std::shared_ptr<DeskScanNumberRowState> fields,
                         std::shared_ptr<std::array<bool, 2>> emptied, const std::string& name) {
  // The callbacks run long after this call, so they keep pointers to the container and the
  // notifier; `q` is a reference used only while the row is being built.
  ProviderContainer* c = &pc;
  RsiFilterNotifier* n = &pc.notifier(rsiFilterProvider);
  // setRange changes only the query, so the scan is asked for right after it. The order matters: a
  // scan started first would go out with the old bounds.
  auto set = [n](std::pair<double, double> range) {
    n->setRange(range.first, range.second);
    n->scan();
  };
  // Decides between an empty field and a number. If From was emptied, the flag is set and the
  // bound goes to 0; the next build finds both and leaves the field blank. If the bound has since
  // become 30, say by another control, the flag no longer fits, is cleared, and 30 is shown.
  auto shown = [&emptied](std::size_t i, double bound, double whenEmpty) -> std::optional<double> {
    if ((*emptied)[i] && bound == whenEmpty) return std::nullopt;
    (*emptied)[i] = false;
    return bound;
  };
  // Each field is limited by the other bound: for 30 to 70, From takes 0 to 70 and To takes 30 to
  // 100. Those limits are clamped to 0..100 in case the query holds more. The callbacks set their
  // flag before changing the range, because that change can rebuild the row, and they read the
  // other bound from the state, as `q` may be out of date by then.
  return DeskScanNumberRow{
      .fields = {{.label = "From",
                  .value = shown(0, q.min, 0),
                  .hint = "0",
                  .onChanged =
                      [c, set, emptied](std::optional<double> v) {
                        (*emptied)[0] = !v;
                        set(rsiRangeWithFrom(v, c->read(rsiFilterProvider).query.max));
                      },
                  .min = 0,
                  .max = std::clamp(q.max, 0.0, 100.0)},
                 {.label = "To",
                  .value = shown(1, q.max, 100),
                  .hint = "100",
                  .onChanged =
                      [c, set, emptied](std::optional<double> v) {
                        (*emptied)[1] = !v;
                        set(rsiRangeWithTo(c->read(rsiFilterProvider).query.min, v));
                      },
                  .min = std::clamp(q.min, 0.0, 100.0),
                  .max = 100}},
      .state = std::move(fields),
      .name = name}
      .build();
}

// The advanced settings: a custom range, the period, a divergence signal and, live, the
// liquidity floor. They change the query only; "Show results" and "Reset" scan.
// The custom range: the switch, and while it is on the two-thumb slider over 0..100 in whole
// steps. The slider is made once and follows the query in place, so a drag in progress keeps
// its thumb while each movement reaches the query.
Gtk::Widget* rsiCustomRangeTile(ui::BuildContext& bc) {
  RsiFilterNotifier* n = &bc.notifier(rsiFilterProvider);
  const RsiScanQuery& q0 = bc.read(rsiFilterProvider).query;
  // make_managed leaves ownership to the container the slider is put in, so the raw pointer in the
  // consumer below is valid as long as the tile is. The values given here are the starting ones.
  auto* slider = Gtk::make_managed<RangeSlider>(
      RangeSlider::Options{.active = kBrandGreen,
                           .onChanged = [n](double low, double high) { n->setRange(low, high); }},
      RangeSliderValues{q0.min, q0.max});
  slider->set_name("rsi-range-slider");
  Gtk::Widget* sliderRow = ui::padding(slider, Insets::only(6, 0, 0, 0));
  // Keeps the row out of a show_all made on a parent, which would otherwise reveal the slider
  // while the custom range is off. Its visibility is set by set_visible, here and in the consumer.
  sliderRow->set_no_show_all(true);
  sliderRow->show_all();
  sliderRow->set_visible(q0.useCustomRange);
  // Only the head is rebuilt when the state changes. The slider stands outside this consumer and
  // is merely updated from it; made inside, it would be replaced in the middle of a drag.
  Gtk::Widget* head = ui::consumer(bc, [n, slider, sliderRow](ui::BuildContext& c) -> Gtk::Widget* {
    const RsiScanQuery& q = c.watch(rsiFilterProvider).query;
    // Brings the thumbs in line with the query, so a change made elsewhere, such as Reset, also
    // shows on the slider.
    slider->setValues({q.min, q.max});
    sliderRow->set_visible(q.useCustomRange);
    Gtk::Widget* toggle = DeskSwitch{
        .value = q.useCustomRange, .onChanged = [n](bool on) {
          ui::Haptics::selectionClick();
          n->setCustomRangeEnabled(on);
        }}.build();
    toggle->set_name("rsi-custom-range");
    // While the range is on, the line under the title gives it in whole numbers, as "RSI 30-70";
    // while it is off, it reads "Optional".
    return ui::row({ui::expanded(ui::column(
                        {ui::text("Custom Range", AppTextStyle::text15SemiBold().textPrimary()),
                         ui::text(q.useCustomRange ? "RSI " + std::to_string(std::lround(q.min)) +
                                                         "-" + std::to_string(std::lround(q.max))
                                                   : std::string("Optional"),
                                  AppTextStyle::text11Regular().textSecondary())})),
                    toggle});
  });
  return ScannerPanel{.child = ui::column({head, sliderRow})}.build();
}

// The advanced settings: a custom range, the period, a divergence signal and, live, the
// liquidity floor. They change the query only; "Show results" and "Reset" scan.
void showAdvancedSheet(ui::BuildContext& ctx) {
  ui::Haptics::selectionClick();
  // A copy for the sheet's builder and its consumers, which run after this function has returned
  // and `ctx` may be gone.
  ui::BuildContext bc = ctx;
  ctx.overlay().showSheet(
      [bc](ui::ModalRef modal) mutable -> Gtk::Widget* {
        // The part under the range tile follows the state as a whole: a tap on a period or a
        // signal changes the query, and this rebuilds with the new choice marked.
        Gtk::Widget* rest = ui::consumer(bc, [](ui::BuildContext& c) -> Gtk::Widget* {
          const RsiFilterState& s = c.watch(rsiFilterProvider);
          RsiFilterNotifier* n = &c.notifier(rsiFilterProvider);
          // The sheet is built around what the discovery offers; nothing below may dereference it
          // before this test.
          if (!s.discovery) return ui::gap(0);
          const RsiDiscovery& d = *s.discovery;
          const RsiScanQuery& q = s.query;
          ui::Children parts;
          // Period.
          ui::Children periods{ScannerBlockLabel{.text = "RSI PERIOD"}.build(), ui::gap(8)};
          ui::Children row;
          for (std::int64_t period : d.periods) {
            const bool on = q.period == period;
            row.push_back(ui::expanded(ScannerChoiceTile{
                .selected = on,
                .look = ScannerTileLook::option,
                .onTap = [n, period] { n->setPeriod(period); },
                .child = ui::row({rsiRadioDot(on, kBrandGreen), ui::gap(10),
                                  ui::expanded(ui::column(
                                      {ui::text("RSI " + std::to_string(period),
                                                AppTextStyle::text14SemiBold().color(
                                                    on ? kBrandGreen : AppColors::textPrimary()),
                                                {.maxLines = 1}),
                                       ui::text(rsiPeriodSubtitle(period),
                                                AppTextStyle::text10Regular().textTertiary(),
                                                {.maxLines = 1})}))},
                                 {.cross = ui::CrossAxis::center})}
                                           .build()));
            // Two periods fill a line: the pair is moved into the list and `row` starts afresh.
            // Three periods make one full line and leave one tile for the step after the loop.
            if (row.size() == 2) {
              periods.push_back(ui::row(row, {.spacing = 10}));
              periods.push_back(ui::gap(10));
              row.clear();
            }
          }
          if (!row.empty()) {
            // An empty expanding cell beside a lone last tile, which would otherwise stretch over
            // the whole width.
            row.push_back(ui::expanded(ui::gap(0)));
            periods.push_back(ui::row(row, {.spacing = 10}));
          }
          parts.push_back(ScannerPanel{.child = ui::column(periods)}.build());
          parts.push_back(ui::gap(12));
          // Divergence.
          if (!d.divergences.empty()) {
            ui::Children divs{ScannerBlockLabel{.text = "DIVERGENCE SIGNAL"}.build(), ui::gap(8)};
            for (const RsiDivergence& dv : d.divergences) {
              // True when the key starts with "bullish": rfind with a start of 0 can match only at
              // the beginning. Any other key is drawn as bearish.
              const bool bullish = dv.key.rfind("bullish", 0) == 0;
              const Color tone = bullish ? AppColors::gain() : AppColors::loss();
              // divergenceKey is optional, and an empty optional equals no key, so without a
              // chosen signal no tile is marked.
              const bool selected = q.divergenceKey == dv.key;
              ui::Children title{ui::text(dv.label, AppTextStyle::text13SemiBold().textPrimary(),
                                          {.maxLines = 1})};
              // The summary counts by side, not by signal, so two bullish signals would show the
              // same number. Without a live query or a summary the pill is left out instead of
              // reading 0.
              if (q.isLive && s.summary) {
                title.push_back(ui::gap(6));
                title.push_back(ui::pill(
                    std::to_string(bullish ? s.summary->bullish : s.summary->bearish) + " now",
                    AppTextStyle::text10Bold().color(tone),
                    {.color = tone.withOpacityFactor(0.16)}));
              }
              // `dv` points into the discovery of the present state, which can be replaced before
              // the tap; the callback therefore owns a copy of the key. A tap on the chosen signal
              // passes nothing and so clears it.
              const std::string key = dv.key;
              divs.push_back(ScannerChoiceTile{
                  .selected = selected,
                  .look = ScannerTileLook::signal,
                  .onTap =
                      [n, key, selected] {
                        n->setDivergence(selected ? std::nullopt : std::optional<std::string>(key));
                      },
                  .child = ui::row(
                      {rsiIconBox(bullish ? "trending-up" : "trending-down", tone), ui::gap(10),
                       ui::expanded(
                           ui::column({ui::row(title),
                                       ui::text(dv.signal.empty() ? prettyKey(dv.key) : dv.signal,
                                                AppTextStyle::text11Regular().textSecondary())})),
                       ui::gap(10), rsiRadioDot(selected, tone)}),
                  .color = tone}
                                 .build());
              divs.push_back(ui::gap(8));
            }
            // The link is there only while a signal is chosen; it does the same as tapping the
            // chosen tile again.
            if (q.divergenceKey) {
              divs.push_back(
                  ui::align(ui::tap(ui::text("Clear divergence filter",
                                             AppTextStyle::text12SemiBold().color(kBrandGreen)),
                                    [n] {
                                      ui::Haptics::selectionClick();
                                      n->setDivergence(std::nullopt);
                                    },
                                    {.name = "rsi-clear-divergence"}),
                            ui::Alignment::centerLeft));
            }
            parts.push_back(ScannerPanel{.child = ui::column(divs)}.build());
            parts.push_back(ui::gap(12));
          }
          // Liquidity, live only.
          if (q.isLive) {
            ui::Children chips;
            // Four equal segments, 42 high.
            for (double v : {0.0, 1000.0, 10000.0, 50000.0}) {
              // 0 stands for "Any" in this list and is matched by an empty floor, not by a floor
              // of 0. On a tap it is turned back into an empty floor in the same way; 10000 is
              // kept as a number and labelled "10k+".
              const bool selected = v == 0 ? !q.minVolume : q.minVolume == v;
              const std::string label =
                  v == 0 ? std::string("Any") : std::to_string(static_cast<int>(v / 1000)) + "k+";
              chips.push_back(ui::expanded(ScannerChoiceTile{
                  .selected = selected,
                  .look = ScannerTileLook::option,
                  .onTap =
                      [n, v] { n->setMinVolume(v > 0 ? std::optional<double>(v) : std::nullopt); },
                  .child = ui::sized(
                      ui::center(ui::text(label,
                                          AppTextStyle::text13SemiBold().color(
                                              selected ? kBrandGreen : AppColors::textSecondary()),
                                          {.maxLines = 1})),
                      -1, 42),
                  .insets = Insets::symmetric(8, 0)}
                                               .build()));
            }
            parts.push_back(ScannerPanel{
                .child = ui::column(
                    {ScannerBlockLabel{.text = "MINIMUM VOLUME"}.build(), ui::gap(8),
                     ui::row(chips, {.spacing = 8}), ui::gap(10),
                     ui::row({ui::expanded(ui::text("Include stocks with no trades today",
                                                    AppTextStyle::text13Medium().textPrimary())),
                              DeskSwitch{.value = q.includeStale,
                                         .onChanged =
                                             [n](bool on) {
                                               ui::Haptics::selectionClick();
                                               n->setIncludeStale(on);
                                             }}
                                  .build()})})}
                                .build());
          }
          return ui::column(parts);
        });
        // Without a discovery the sheet shows nothing.
        Gtk::Widget* content = bc.read(rsiFilterProvider).discovery
                                   ? ui::column({rsiCustomRangeTile(bc), ui::gap(12), rest})
                                   : rest;
        // The sheet's buttons keep the container and ask for the notifier when they are pressed.
        ProviderContainer* pc = &bc.container();
        // The settings reach the query as they are changed, so "Show results" has nothing to
        // collect and only scans. Closing the sheet without it leaves the changed query in place,
        // with the old results still shown.
        return ScannerSettingsSheet{.title = "Advanced",
                                    .icon = "settings-2",
                                    .content = content,
                                    .onReset =
                                        [pc] {
                                          auto& n = pc->notifier(rsiFilterProvider);
                                          // Reset comes before the scan, so the request is built
                                          // from the cleared filters.
                                          n.resetFilters();
                                          n.scan();
                                        },
                                    .onApply = [pc] { pc->notifier(rsiFilterProvider).scan(); },
                                    .onClose = [modal]() mutable { modal.close(); }}
            .build();
      },
      // Opens at 88 % of the height, is dragged between 50 % and 95 % and settles on the
      // nearest of the three.
      {.color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .barrierColor = Color::hex(0x000000).withOpacityFactor(0.55),
       .drag =
           SheetDrag{.initial = 0.88, .min = 0.5, .max = 0.95, .snap = true, .snapSizes = {0.88}},
       .followTheme = true});
}

}  // namespace

// Opens the preview of one stock. The figures at the top are those of the tapped row; the history
// comes from the state and fills in by itself.
void RsiFilterPage::openPreview(ui::BuildContext& ctx, const RsiStockResult& row) {
  ui::Haptics::selectionClick();
  ProviderContainer* pc = &ctx.container();
  // The history is asked for as the sheet opens. The sheet watches the state, so the area shows
  // the spinner, the failure or the path as the state changes, without a callback from here.
  pc->notifier(rsiFilterProvider).loadSeries(row.symbol);
  ui::BuildContext bc = ctx;
  // The row is captured by value: a new scan can replace the results while the sheet is open, and
  // a reference into them would dangle.
  ctx.overlay().showSheet(
      [bc, row](ui::ModalRef modal) mutable -> Gtk::Widget* {
        Gtk::Widget* list = ui::consumer(bc, [row](ui::BuildContext& c) -> Gtk::Widget* {
          const RsiFilterState& s = c.watch(rsiFilterProvider);
          // The query of the moment, not the one the row was found with; the "RSI path" heading
          // and the history below both follow it, so they agree with each other.
          const RsiScanQuery& q = s.query;
          ui::Children head = scannerSheetTitle(row.symbol, row.sector, row.companyName);
          if (row.ltp) {
            ui::Children price{ui::text(groupedUpToTwoDecimals(*row.ltp),
                                        AppTextStyle::text16SemiBold().textPrimary())};
            if (row.changePct) {
              price.push_back(ui::gap(8));
              price.push_back(ui::text(
                  rsiSigned(*row.changePct, 2) + "%",
                  AppTextStyle::text12SemiBold().color(*row.changePct >= 0 ? AppColors::gain()
                                                                           : AppColors::loss())));
            }
            head.push_back(ui::gap(4));
            head.push_back(ui::row(price, {.cross = ui::CrossAxis::center}));
          }
          ui::Children parts{ui::row({ui::expanded(ui::column(head)), rsiScoreBadge(row.rsi)},
                                     {.cross = ui::CrossAxis::start}),
                             ui::gap(12), rsiCompactMeter(row.rsi)};
          // The panel needs an RSI at close or a price to appear. The RSI move and the price
          // change are added when present but do not bring it up by themselves.
          if (row.previousRsi || row.ltp) {
            ui::Children stats;
            if (row.previousRsi) {
              stats.push_back(
                  rsiLiveStat("RSI at close", oneDecimal(*row.previousRsi), std::nullopt));
            }
            // Above 0 takes the gain colour and below 0 the loss colour; exactly 0 passes none and
            // so gets the primary text colour.
            if (row.rsiChange) {
              const double v = *row.rsiChange;
              stats.push_back(rsiLiveStat("Move today", rsiSigned(v, 1),
                                          v > 0   ? std::optional(AppColors::gain())
                                          : v < 0 ? std::optional(AppColors::loss())
                                                  : std::nullopt));
            }
            if (row.ltp)
              stats.push_back(rsiLiveStat("Price", groupedUpToTwoDecimals(*row.ltp), {}));
            if (row.changePct) {
              stats.push_back(
                  rsiLiveStat("Change", rsiSigned(*row.changePct, 2) + "%",
                              *row.changePct >= 0 ? AppColors::gain() : AppColors::loss()));
            }
            parts.push_back(ui::gap(12));
            parts.push_back(ScannerPanel{.child = ui::row(stats, {.spacing = 8})}.build());
          }
          // The label and the explanation come from the discovery. If it is missing or does not
          // list this key, `option` is null, and the heading falls back to a readable form of the
          // key without an explanation.
          if (row.hasDivergence()) {
            const RsiDivergence* option =
                s.discovery ? s.discovery->divergenceByKey(row.divergence) : nullptr;
            const Color tone = appTone(divergenceTone(row.divergence));
            ui::Children panel{
                ui::row({ui::icon(divergenceIcon(row.divergence), 16, tone), ui::gap(8),
                         ui::expanded(ui::text(option ? option->label : prettyKey(row.divergence),
                                               AppTextStyle::text13SemiBold().textPrimary()))})};
            if (option && !option->signal.empty()) {
              panel.push_back(ui::gap(4));
              panel.push_back(
                  ui::text(option->signal, AppTextStyle::text11Regular().textSecondary()));
            }
            if (Gtk::Widget* line = RsiEvidenceLine{row}.build()) {
              panel.push_back(ui::gap(8));
              panel.push_back(line);
            }
            parts.push_back(ui::gap(12));
            parts.push_back(ScannerPanel{.child = ui::column(panel)}.build());
          }
          parts.push_back(ui::gap(16));
          parts.push_back(ui::row(
              {ui::expanded(ui::text("RSI path", AppTextStyle().text14().semiBold().textPrimary())),
               ui::text(std::to_string(q.period) + " RSI \u00b7 " + capitalized(q.timeframe),
                        AppTextStyle::text11Medium().textTertiary())}));
          parts.push_back(ui::gap(8));
          parts.push_back(ScannerPanel{
              .child = ui::column(
                  {seriesArea(s, row.symbol, kBrandGreen, AppColors::border(),
                              AppColors::textSecondary(), 120),
                   ui::gap(8),
                   ui::row({ui::expanded(ui::text("Last 120 days",
                                                  AppTextStyle::text10Regular().textTertiary())),
                            ui::text("Guides at 30 \u00b7 50 \u00b7 70",
                                     AppTextStyle::text10Regular().textTertiary())})})}
                              .build());
          return ui::padding(ui::column(parts), Insets::all(20));
        });
        ProviderContainer* pc = &bc.container();
        // The action bar is made for filter sheets, with a reset and an apply button. Here the
        // reset slot opens the stock's details and the apply slot its chart, hence the labels and
        // icons passed in.
        return ui::column(
            {ui::expanded(ui::scroll(list)),
             ScannerSheetActionBar{.onReset =
                                       [row, modal]() mutable {
                                         // The sheet is closed before the route is pushed, here
                                         // and for the chart, so that it is not left open over the
                                         // page when the user comes back.
                                         modal.close();
                                         StockDetailRoute{.symbol = row.symbol}.push();
                                       },
                                   .onApply =
                                       [row, pc, modal]() mutable {
                                         modal.close();
                                         // The query is read at the tap, so the chart gets the
                                         // period and the zone in force then, even if they changed
                                         // while the sheet was open.
                                         pushChart(row, pc->read(rsiFilterProvider).query);
                                       },
                                   .resetLabel = "Details",
                                   .applyLabel = "View chart",
                                   .resetIcon = "external-link",
                                   .applyIcon = "chart-candlestick"}
                 .build()});
      },
      {.handleWidth = 42,
       .color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .barrierColor = Color::hex(0x000000).withOpacityFactor(0.55),
       // Opens at 62 % of the height, is dragged between 40 % and 92 % and settles at 40, 62
       // or 92 %; the action bar stays under the scrolling list.
       .drag =
           SheetDrag{
               .initial = 0.62, .min = 0.4, .max = 0.92, .snap = true, .snapSizes = {0.62, 0.92}},
       .followTheme = true});
}

// Builds the bar and the scrolling body as two consumers inside a frame that stays. A state change
// replaces their contents but not the scroller around the body, so the list does not jump back to
// its top.
Gtk::Widget* RsiFilterPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* bar = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const bool live = c.watch(rsiFilterProvider).query.isLive;
    auto* about = ui::tap(ui::icon("info", 20, AppColors::textPrimary()),
                          [this] {
                            ui::Haptics::selectionClick();
                            showPremiumDisclaimerBottomSheet(host(), kAboutText, false);
                          },
                          {.tooltip = "About this scanner", .name = "rsi-about"});
    return customAppBar({.title = "RSI Filter",
                         .subtitle = live ? "Live intraday RSI" : "Scan by RSI zone",
                         .actions = {about, ui::gap(8)}});
  });
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    // Cleared first because the old section goes with the old body. The return for a missing
    // discovery below would otherwise leave a pointer to a widget that no longer exists.
    results_.section = nullptr;
    const RsiFilterState& s = c.watch(rsiFilterProvider);
    RsiFilterNotifier* n = &c.notifier(rsiFilterProvider);
    // Three answers: open, closed, or not known yet. The rail is given the optional as it is,
    // while the result header takes unknown as closed.
    const std::optional<bool> open = liveMode_.watchMarketOpen(c);
    ui::Children parts;
    // Everything below needs the discovery. Until it is in, the body shows a loading card, or the
    // failure with a retry, and ends there.
    if (!s.discovery) {
      if (s.isLoadingDiscovery) {
        parts.push_back(ScannerLoadingCard{.message = "Loading RSI filter..."}.build());
      } else if (s.discoveryError) {
        parts.push_back(ScannerErrorCard{.title = "RSI filter could not load",
                                         .message = *s.discoveryError,
                                         .onRetry = [n] { n->loadDiscovery(); },
                                         .retryIcon = "refresh-cw"}
                            .build());
      }
      return ui::column(parts);
    }
    const RsiDiscovery& d = *s.discovery;
    const RsiScanQuery& q = s.query;
    parts.push_back(
        LiveTimeframeRail{.timeframes = d.timeframes,
                          .live = q.isLive,
                          .timeframe = q.timeframe,
                          .marketOpen = open,
                          .onLive = [n] { n->setLive(); },
                          .onTimeframe = [n](const std::string& t) { n->setTimeframeExplicit(t); },
                          .labelOf = rsiTimeframeLabel}
            .build());
    parts.push_back(ui::gap(14));
    // The gauge belongs to a settled scan; a live query shows the crossing and sort rows instead.
    if (!q.isLive) {
      parts.push_back(rsiGaugeCard(d, q, gaugeMotion_));
      parts.push_back(ui::gap(14));
    } else {
      // Shown again later, the gauge starts at its target.
      gaugeMotion_->sweep->forget();
      // With the label forgotten too, the next gauge shows its name at once instead of fading from
      // the one before the live view.
      gaugeMotion_->label.reset();
    }
    // Zone tiles, two a row; each radio dot keeps its blend across rebuilds.
    auto zoneDot = [this](const std::string& k) {
      // A reference to the map's slot: a new key gives an empty pointer, which is filled once and
      // found again on later builds. Keyed by zone, so a dot keeps its tween even if the order of
      // zones changes.
      std::shared_ptr<ui::CarriedTween>& dot = zoneDots_[k];
      if (!dot) dot = std::make_shared<ui::CarriedTween>(180, Curve::easeOutCubic);
      return dot;
    };
    ui::Children tiles;
    for (const RsiZone& z : d.zones) {
      const Color tone = appTone(zoneTone(z.key));
      // While a custom range is on, no zone tile is marked, even if the query still holds a zone
      // key; the range and a zone are not shown as chosen together.
      const bool selected = !q.useCustomRange && q.zoneKey == z.key;
      ui::Children label{ui::row({rsiIconBox(zoneIcon(z.key), tone), ui::spacer(),
                                  rsiRadioDot(selected, tone, zoneDot(z.key))}),
                         ui::gap(10),
                         ui::text(rsiZoneHeadline(z), AppTextStyle::text15SemiBold().textPrimary(),
                                  {.maxLines = 1}),
                         ui::gap(2),
                         ui::text(z.friendlyName(), AppTextStyle::text12Regular().textSecondary(),
                                  {.maxLines = 1})};
      const std::string key = z.key;
      // Same pattern as for the dots: one look memory for each zone, made on first use and handed
      // to each new tile, so a change of selection animates across the rebuild.
      std::shared_ptr<ScannerLookMemory>& memory = zoneLooks_[key];
      if (!memory) memory = std::make_shared<ScannerLookMemory>();
      tiles.push_back(ui::expanded(ScannerChoiceTile{.selected = selected,
                                                     .look = ScannerTileLook::zone,
                                                     .onTap = [n, key] { n->setZone(key); },
                                                     .child = ui::column(label),
                                                     .color = tone,
                                                     .memory = memory}
                                       .build()));
    }
    // Lays the tiles out in pairs. With five tiles the steps start at 0, 2 and 4, and the last one
    // gets an empty expanding cell so that it stays half a row wide.
    for (std::size_t i = 0; i < tiles.size(); i += 2) {
      ui::Children pair{tiles[i]};
      pair.push_back(i + 1 < tiles.size() ? tiles[i + 1] : ui::expanded(ui::gap(0)));
      parts.push_back(ui::row(pair, {.spacing = 10}));
      parts.push_back(ui::gap(10));
    }
    if (!d.sectors.empty()) {
      std::vector<std::string> items{""};
      for (const auto& sec : d.sectors) items.push_back(sec.slug);
      // Shared, because the pill row's label callback keeps using the map after this build has
      // ended.
      auto names = std::make_shared<std::map<std::string, std::string>>();
      // Each slug reads the display name of its first sector.
      for (const auto& sec : d.sectors) names->emplace(sec.slug, sec.displayName);
      parts.push_back(BIAnimatedPillRow<std::string>{
          .options = items,
          .selected = q.sectorSlug.value_or(""),
          .label =
              [names](const std::string& v) {
                return v.empty() ? std::string("All sectors") : (*names)[v];
              },
          .onSelected =
              [n](const std::string& v) {
                // An empty choice is the "All sectors" pill and is passed on as no sector at all,
                // so the query does not carry an empty slug. setSector scans by itself once a scan
                // has run.
                n->setSector(v.empty() ? std::nullopt : std::optional<std::string>(v));
              },
          .memory = sectorPills_}
                          .build());
      parts.push_back(ui::gap(10));
    }
    if (q.isLive && !d.crossings.empty()) {
      ui::Children chips;
      for (const RsiCrossing& cr : d.crossings) {
        const std::string key = cr.key;
        // Empty means that no summary is in and the chip shows no number. With a summary a missing
        // key counts as 0, so "none today" and "not known" stay apart.
        std::optional<int> count;
        if (s.summary) {
          auto it = s.summary->crossings.find(key);
          count = it == s.summary->crossings.end() ? 0 : static_cast<int>(it->second);
        }
        const bool selected = q.crossingKey == key;
        // The two crossings that move up, out of oversold and into overbought, point upwards; any
        // other key points down. A tap on the chosen chip clears the crossing.
        chips.push_back(LiveCrossingChip{
            .label = cr.shortLabel(),
            .selected = selected,
            .up = key == "out_of_oversold" || key == "into_overbought",
            .onTap =
                [n, key, selected] {
                  n->setCrossing(selected ? std::nullopt : std::optional<std::string>(key));
                },
            .count = count}
                            .build());
      }
      parts.push_back(LiveCrossingRow{
          .chips = chips, .hasSelection = q.crossingKey.has_value(), .onClear = [n] {
            n->setCrossing(std::nullopt);
          }}.build());
      parts.push_back(ui::gap(10));
    }
    if (q.isLive) {
      parts.push_back(ui::row(
          {ui::icon("arrow-up-down", 12, AppColors::textTertiary()), ui::gap(6),
           ui::text("SORT BY", AppTextStyle::text10Bold().textTertiary().letterSpacing(0.5))}));
      parts.push_back(ui::gap(6));
      // Tinted chips, 34 high; a change of look runs 180 ms. The selected chip does nothing.
      ui::Children chips;
      // The index ties a sort to its look memory in sortLooks_, so both must run over kRsiSorts in
      // the same order.
      for (std::size_t i = 0; i < std::size(kRsiSorts); ++i) {
        const RsiSort sort = kRsiSorts[i];
        const bool selected = q.sort == sort;
        chips.push_back(ScannerQuickChip{
            .label = rsiSortLabel(sort),
            .selected = selected,
            .onTap = selected ? std::function<void()>() : [n, sort] { n->setSort(sort); },
            .memory = sortLooks_->chips[i],
            .tinted = true,
            .height = 34,
            .lookMs = 180}
                            .build());
      }
      parts.push_back(
          ScannerQuickChipRow{.chips = chips, .height = 34, .place = sortLooks_->place}.build());
      parts.push_back(ui::gap(14));
    }
    {
      const int advanced = q.advancedCount();
      ui::BuildContext bc = c;
      const Color lead = advanced > 0 ? kBrandGreen : AppColors::textSecondary();
      ui::Children title{ui::text("Advanced", AppTextStyle::text13SemiBold().textPrimary())};
      // Without a count an empty, unseen pill keeps the line as tall as with one, so the first
      // advanced setting moves nothing under the trigger.
      Gtk::Widget* count = ui::pill(advanced > 0 ? std::to_string(advanced) : std::string(),
                                    AppTextStyle::text10Bold().color(kBrandGreen),
                                    {.color = kBrandGreen.withOpacityFactor(0.15)});
      // Opacity keeps the pill's space, whereas a hidden GTK widget takes none and the line would
      // shrink. It is made insensitive as well, since it would otherwise still take part in input.
      if (advanced == 0) {
        count->set_opacity(0);
        count->set_sensitive(false);
      }
      title.push_back(ui::gap(6));
      title.push_back(count);
      // The border and the icon turn green with one or more advanced settings, and the summary
      // line names what is set, so active settings can be seen without opening the sheet.
      parts.push_back(ui::tap(
          ui::box(ui::row({ui::icon("settings-2", 18, lead), ui::gap(10),
                           ui::expanded(
                               ui::column({ui::row(title), ui::gap(2),
                                           ui::text(rsiAdvancedSummary(q),
                                                    AppTextStyle::text11Regular().textTertiary(),
                                                    {.maxLines = 1})})),
                           ui::icon("sliders-horizontal", 16, AppColors::textTertiary())},
                          {.cross = ui::CrossAxis::center}),
                  BoxStyle{.color = AppColors::card(),
                           .radius = Corners(16),
                           .padding = Insets::all(12),
                           .border = Border{1, advanced > 0 ? kBrandGreen.withOpacityFactor(0.5)
                                                            : AppColors::border()}}),
          [bc]() mutable { showAdvancedSheet(bc); }, {.name = "rsi-advanced"}));
      parts.push_back(ui::gap(14));
    }
    // Results.
    // Before the first scan the list ends with the advanced trigger: no prompt of its own.
    auto results = ScannerResultSection::of(s, s.hasApplied, [this] { applyFilter(); });
    results.retryIcon = "refresh-cw";
    // The header and the body capture this build's locals by reference. They may be used only by
    // results.build() further down and must not be stored beyond it. Both dereference the
    // response, so they are for the case in which one is shown.
    results.header = [&](ui::Children& parts) {
      parts.push_back(liveResultHeaderOf(*s.response, open.value_or(false), s.isScanning).build());
    };
    results.body = [&](ui::Children& parts) {
      const RsiScanResponse& r = *s.response;
      if (r.results.empty()) {
        // The text, its icon and the button's label are chosen from the current query. The button
        // calls relaxNarrowestFilter, so the label and the step the notifier takes have to follow
        // the same order of filters.
        const RsiEmptyCopy copy = rsiEmptyCopy(q, &d);
        Gtk::Widget* badge = ui::named(
            ui::sized(ui::box(ui::center(ui::icon(copy.icon, 21, kBrandGreen)),
                              BoxStyle{.color = kBrandGreen.withOpacityFactor(0.10), .radius = 23}),
                      46, 46),
            "rsi-empty-badge");
        ui::Children empty{
            ui::center(badge), ui::gap(8),
            ui::text(copy.title, AppTextStyle::text14SemiBold().textPrimary(),
                     {.align = ui::TextAlign::center}),
            ui::gap(4),
            ui::text(copy.message, AppTextStyle::text12Regular().textSecondary().height(1.35),
                     {.align = ui::TextAlign::center})};
        if (copy.hint) {
          empty.push_back(ui::gap(4));
          empty.push_back(ui::text(*copy.hint, AppTextStyle::text11Regular().textTertiary(),
                                   {.align = ui::TextAlign::center}));
        }
        empty.push_back(ui::gap(12));
        Gtk::Widget* relax = ScannerSolidButton{.label = copy.action,
                                                .onTap = [n] { n->relaxNarrowestFilter(); },
                                                .icon = "rotate-ccw"}
                                 .build();
        empty.push_back(relax);
        ui::BuildContext sheetCtx = c;
        empty.push_back(ui::gap(10));
        empty.push_back(ui::tap(
            ui::text("Change filters", AppTextStyle::text12SemiBold().color(kBrandGreen)),
            [sheetCtx]() mutable { showAdvancedSheet(sheetCtx); }, {.name = "rsi-change-filters"}));
        Gtk::Widget* emptyColumn = ui::column(empty, {.cross = ui::CrossAxis::center});
        relax->set_halign(Gtk::ALIGN_FILL);  // the one full-width line of the card
        parts.push_back(
            ScannerPanel{.child = emptyColumn, .insets = Insets::symmetric(18, 22)}.build());
      } else {
        ui::BuildContext bc = c;
        ui::Children cards;
        for (const RsiStockResult& row : r.results) {
          // The row is copied into the tap's closure, as the response it comes from is replaced by
          // the next scan.
          cards.push_back(resultCard(row, [this, bc, row]() mutable { openPreview(bc, row); }));
        }
        // The list stays in place, faded, while a new scan runs.
        Gtk::Widget* list = ui::column(cards, {.spacing = 10});
        list->set_name("rsi-result-list");
        // The list is a new widget on each build, but the tween belongs to the page, so the fade
        // goes on from the opacity reached instead of starting over.
        ui::fadeOpacity(*list, *listFade_, s.isScanning ? 0.45 : 1.0);
        parts.push_back(list);
        parts.push_back(ui::gap(10));
      }
    };
    // A change of case, of the count or of the reply's date cross-fades the area.
    std::string shellKey = "rsi-scan";
    if (results.shows == ScanResultsCase::loading) {
      shellKey = "rsi-loading";
    } else if (results.shows == ScanResultsCase::failed) {
      shellKey = "rsi-error";
    } else if (results.shows == ScanResultsCase::shown) {
      const RsiScanResponse& r = *s.response;
      // With a total of 57 and no date the key is "rsi-results-57-0"; without a total the number
      // of rows is used. Two replies with the same count and date give the same key, so a live
      // refresh that only changes figures swaps them in without a fade.
      shellKey = "rsi-results-" +
                 std::to_string(r.total.value_or(static_cast<std::int64_t>(r.results.size()))) +
                 "-" + std::to_string(r.date ? std::chrono::system_clock::to_time_t(*r.date) : 0);
    }
    // Built only now that the retry icon, the header and the body have been set; a callback set
    // after this would not be used.
    const ui::Children section = results.build();
    // Recorded for scrollToResults, which brings this widget into view. It wraps the shell, so the
    // target is the same while the shell fades between two contents.
    results_.section = ui::column({ScannerResultShell{.resultKey = shellKey,
                                                      .child = ui::column(section),
                                                      .memory = resultShell_,
                                                      .inCurve = Curve::easeOutCubic,
                                                      .outCurve = Curve::easeOutCubic}
                                       .build()});
    results_.section->set_name("rsi-results");
    parts.push_back(results_.section);
    return ui::column(parts);
  });
  ProviderContainer* pc = container_;
  // Handed the page's scroller and liveness records, which scrollToResults needs in order to move
  // this list and to tell whether it still exists.
  Gtk::Widget* scroller = resultsScroller(body, results_.scroller, results_.alive);
  // Pull to refresh. `done` is called from the notifier's finished callback, after the scan and,
  // for a live query, the summary, so the refresh is not reported as over while one of them is
  // still under way.
  auto* list = ui::refreshable(scroller, [pc](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    pc->notifier(rsiFilterProvider).refreshScan([done] {
      ui::Haptics::lightImpact();
      done();
    });
  });
  return ui::column({bar, ui::expanded(list)});
}

// --- Desktop
// --------------------------------------------------------------------------------------

ui::Children RsiFilterPage::deskFilters(const RsiDiscovery& d, std::optional<bool> open) {
  // Builds the desktop's filter pane from top to bottom in the order of the calls. The state is
  // read and not watched here: the region that calls this already watches it and runs this again
  // after each change.
  const DeskPalette& p = DeskPalette::of();
  ProviderContainer* pc = container_;
  RsiFilterNotifier* n = &pc->notifier(rsiFilterProvider);
  const RsiFilterState& s = pc->read(rsiFilterProvider);
  const RsiScanQuery& q = s.query;
  ui::Children out;
  // Adds one titled section to the pane, with an optional widget beside the title. Since it
  // appends to `out`, the order of the calls is the order on screen.
  auto section = [&](const std::string& title, Gtk::Widget* child,
                     Gtk::Widget* trailing = nullptr) {
    out.push_back(DeskPaneSection{.title = title, .child = child, .trailing = trailing}.build());
  };
  // Timeframe.
  section("Timeframe",
          DeskOptionList<std::string>{
              .options = deskScanTimeframes(d.timeframes, capitalized, open.value_or(false)),
              .selected = q.isLive ? kDeskScanLive : q.timeframe,
              .onSelect =
                  [this, n](const std::string& v) {
                    // Live is one entry in the same list as the timeframes but is not a timeframe
                    // to the notifier, so it has a setter of its own.
                    if (v == kDeskScanLive) {
                      n->setLive();
                    } else {
                      n->setTimeframeExplicit(v);
                    }
                    // Called after either switch, so that the live mode looks at the query as it
                    // now stands.
                    liveMode_.sync();
                  }}
              .build());
  // Zone.
  std::vector<DeskOption<std::string>> zones;
  for (const RsiZone& z : d.zones) {
    DeskOption<std::string> o{
        .value = z.key, .label = z.friendlyName(), .color = p.fromApp(appTone(zoneTone(z.key)))};
    // Numbers are given for a live query with a summary. A zone the summary does not name then
    // reads 0; in the other cases the count stays unset.
    if (q.isLive && s.summary) {
      auto it = s.summary->zones.find(z.key);
      o.count = static_cast<long long>(it == s.summary->zones.end() ? 0 : it->second);
    }
    zones.push_back(std::move(o));
  }
  // The list takes a plain value as its selection, so when a custom range is on or no zone is set
  // it gets "__custom__" in place of a zone's key.
  section("Zone",
          DeskOptionList<std::string>{
              .options = zones,
              .selected = q.useCustomRange || !q.zoneKey ? "__custom__" : *q.zoneKey,
              .onSelect = [n](const std::string& key) { n->setZone(key); }}
              .build());
  // Crossed today.
  if (q.isLive && !d.crossings.empty()) {
    std::vector<DeskOption<std::string>> crossings;
    for (const RsiCrossing& c : d.crossings) {
      // The same two upward keys as on the phone; a new upward crossing has to be added in both
      // places.
      const bool up = c.key == "out_of_oversold" || c.key == "into_overbought";
      DeskOption<std::string> o{.value = c.key,
                                .label = rsiCrossLabel(c),
                                .icon = up ? "arrow-up-right" : "arrow-down-right",
                                .color = up ? p.gain : p.loss};
      if (s.summary) {
        auto it = s.summary->crossings.find(c.key);
        o.count = static_cast<long long>(it == s.summary->crossings.end() ? 0 : it->second);
      }
      crossings.push_back(std::move(o));
    }
    // Here the list itself offers "no choice" and passes it as an empty optional. As with zone and
    // sector, setCrossing looks after the scan, so the handler does not ask for one.
    section("Crossed today",
            DeskScanAnyList{
                .options = crossings,
                .selected = q.crossingKey,
                .onPick = [n](std::optional<std::string> key) { n->setCrossing(std::move(key)); }}
                .build());
  }
  // Sector.
  if (!d.sectors.empty()) {
    std::vector<DeskScanSector> sectors;
    for (const auto& sec : d.sectors) sectors.push_back({sec.slug, sec.displayName});
    section("Sector",
            DeskScanSectorChips{
                .sectors = sectors,
                .selected = q.sectorSlug,
                .onPick = [n](std::optional<std::string> slug) { n->setSector(std::move(slug)); }}
                .build());
  }
  // Fine-tune.
  ui::Children fine;
  if (!d.periods.empty()) {
    std::vector<DeskOption<std::int64_t>> periods;
    for (auto period : d.periods)
      periods.push_back({.value = period, .label = std::to_string(period)});
    fine.push_back(DeskScanSubLabel{.text = "Period"}.build());
    // The chip wrap takes a set of chosen values; one period is in force at a time, so the set has
    // a single entry and a toggle replaces it.
    fine.push_back(DeskChipWrap<std::int64_t>{
        .options = periods, .selected = {q.period}, .onToggle = [n](const std::int64_t& period) {
          n->setPeriod(period);
          n->scan();
        }}.build());
  }
  fine.push_back(DeskScanSwitchRow{
      .label = "Custom range", .value = q.useCustomRange, .onChanged = [n](bool on) {
        n->setCustomRangeEnabled(on);
        n->scan();
      }}.build());
  if (q.useCustomRange) {
    // The typed text and the emptied flags belong to the page, so the fields survive the rebuild
    // that each accepted digit causes.
    fine.push_back(rsiRangeRow(*pc, q, rangeFields_, rangeEmptied_, "rsi-range"));
  }
  if (!d.divergences.empty()) {
    std::vector<DeskOption<std::string>> divs{{.value = "", .label = "Any"}};
    for (const RsiDivergence& dv : d.divergences) {
      const bool bullish = dv.key.rfind("bullish", 0) == 0;
      DeskOption<std::string> o{
          .value = dv.key, .label = dv.label, .color = bullish ? p.gain : p.loss};
      if (s.summary)
        o.count = static_cast<long long>(bullish ? s.summary->bullish : s.summary->bearish);
      divs.push_back(std::move(o));
    }
    fine.push_back(DeskScanSubLabel{.text = "Divergence"}.build());
    fine.push_back(DeskOptionList<std::string>{
        .options = divs,
        .selected = q.divergenceKey.value_or(""),
        .onSelect =
            [n](const std::string& key) {
              // The "Any" entry carries an empty key and is turned into no divergence, so an empty
              // string does not reach the query.
              n->setDivergence(key.empty() ? std::nullopt : std::optional<std::string>(key));
              n->scan();
            },
        .dense = true}
                       .build());
  }
  if (q.isLive) {
    // 0 is the value of "Any" and is what a query without a floor selects. When picked it becomes
    // an empty floor again, not a floor of 0.
    std::vector<DeskOption<double>> volumes{{.value = 0, .label = "Any"}};
    for (double v : {1000.0, 10000.0, 50000.0}) {
      volumes.push_back({.value = v, .label = std::to_string(static_cast<int>(v / 1000)) + "K+"});
    }
    fine.push_back(DeskScanSubLabel{.text = "Min volume"}.build());
    fine.push_back(DeskChipWrap<double>{
        .options = volumes,
        .selected = {q.minVolume.value_or(0)},
        .onToggle = [n](const double& v) {
          n->setMinVolume(v > 0 ? std::optional<double>(v) : std::nullopt);
          n->scan();
        }}.build());
    fine.push_back(DeskScanSwitchRow{
        .label = "Include untraded today", .value = q.includeStale, .onChanged = [n](bool on) {
          n->setIncludeStale(on);
          n->scan();
        }}.build());
  }
  // The count is there unseen at 0, so the section keeps its make as settings come and go.
  const int advanced = q.advancedCount();
  Gtk::Widget* count = DeskCount{.count = advanced, .emphasized = true}.build();
  // Stops a show_all on the pane from revealing a count of 0; set_visible on the next line decides
  // alone.
  count->set_no_show_all(true);
  count->set_visible(advanced >= 1);
  section("Fine-tune", ui::column(fine, {.spacing = 8}), count);
  return out;
}

namespace {

// Builds the result table's columns for a given width. rsiColumnSpecs picks the labels and
// priorities from what the rows hold, the chain below turns each label into a column, and
// deskFitColumns chooses from them for the width. A label without a branch here adds no column, so
// a new spec needs one.
std::vector<DeskColumn<RsiStockResult>> rsiColumns(const std::vector<RsiStockResult>& rows,
                                                   std::int64_t period, double width,
                                                   const DeskPalette& p) {
  using Cols = DeskScanCols<RsiStockResult>;
  using Row = RsiStockResult;
  std::vector<std::pair<DeskColumn<Row>, int>> cols;
  for (const RsiColumnSpec& spec : rsiColumnSpecs(rsiRowFacts(rows), period)) {
    const std::string& l = spec.label;
    if (l == "Stock") {
      cols.push_back({Cols::stock([](const Row& r) { return r.companyName; },
                                  [](const Row& r) { return r.symbol; },
                                  [p](const Row& r) -> Gtk::Widget* {
                                    // Returning null leaves the space beside the symbol empty;
                                    // only a stale row gets the clock and its tooltip.
                                    if (!r.stale) return nullptr;
                                    return ui::tooltip(ui::icon("clock-3", 13, p.textMuted),
                                                       "No trades today");
                                  }),
                      spec.priority});
    } else if (l == "Sector") {
      auto c = Cols::text(
          "Sector", [](const Row& r) { return deskSectorName(r.sector); }, 170);
      cols.push_back({c, spec.priority});
    } else if (l == "LTP") {
      cols.push_back({Cols::ltp([](const Row& r) { return r.ltp; }), spec.priority});
    } else if (l == "Change") {
      // Matches the column named after the period, such as "RSI 14". "RSI ch" starts the same way,
      // so it is excluded here and handled by the next branch.
      cols.push_back({Cols::change([](const Row& r) { return r.changePct; }), spec.priority});
    } else if (l.rfind("RSI ", 0) == 0 && l != "RSI ch") {
      DeskColumn<Row> c{.label = l,
                        .width = 112,
                        .numeric = true,
                        .sortKey = [](const Row& r) -> std::optional<DeskSortKey> { return r.rsi; },
                        .cell = [p](const Row& r) -> Gtk::Widget* {
                          return DeskScanMeter{.value = r.rsi,
                                               .label = oneDecimal(r.rsi),
                                               .color = p.fromApp(appTone(rsiTone(r.rsi))),
                                               .band = std::make_pair(30.0, 70.0)}
                              .build();
                        },
                        .shows =
                            [](const Row& r) {
                              // Sums up what the cell shows: the value and its colour. The colour
                              // is part of it because a change of theme alters the look while the
                              // RSI stays the same.
                              return std::to_string(r.rsi) + "|" +
                                     std::to_string(appTone(rsiTone(r.rsi)).rgb);
                            }};
      cols.push_back({c, spec.priority});
    } else if (l == "RSI ch") {
      cols.push_back({Cols::number([](double v) { return DeskFormat::signedValue(v, 1); }, "RSI ch",
                                   [](const Row& r) { return r.rsiChange; }, 76,
                                   [p](const Row& r) -> std::optional<Color> {
                                     // No change sent and a change of exactly 0 share the neutral
                                     // colour, and the dereference is reached only when there is a
                                     // value.
                                     if (!r.rsiChange || *r.rsiChange == 0) return p.neutral;
                                     return *r.rsiChange > 0 ? p.gain : p.loss;
                                   },
                                   false, "Since last close"),
                      spec.priority});
    } else if (l == "Zone") {
      // The tag shows a word but sorts by the RSI itself, so rows run along the scale and not by
      // the alphabet, and rows of one zone are ordered among themselves.
      cols.push_back(
          {Cols::tag([](const Row& r) { return appTone(rsiTone(r.rsi)); }, "Zone",
                     [](const Row& r) -> std::optional<std::string> { return rsiZoneWord(r.rsi); },
                     100, {}, [](const Row& r) -> std::optional<DeskSortKey> { return r.rsi; }),
           spec.priority});
    } else if (l == "Divergence") {
      cols.push_back({Cols::tag(
                          [](const Row& r) {
                            return r.isBullishDivergence() ? AppColors::gain() : AppColors::loss();
                          },
                          "Divergence",
                          [](const Row& r) -> std::optional<std::string> {
                            // A row without a divergence gives an empty text; only then is the
                            // side asked for, since a row that is not bullish would otherwise read
                            // "Bearish".
                            if (!r.hasDivergence()) return std::string();
                            return std::string(r.isBullishDivergence() ? "Bullish" : "Bearish");
                          },
                          108,
                          [](const Row& r) {
                            return std::string(r.isBullishDivergence() ? "trending-up"
                                                                       : "trending-down");
                          }),
                      spec.priority});
    } else if (l == "Vol") {
      cols.push_back({Cols::volume([](const Row& r) { return r.volume; }), spec.priority});
    } else if (l == "Turnover") {
      cols.push_back({Cols::turnover([](const Row& r) { return r.turnover; }), spec.priority});
    }
  }
  return deskFitColumns(cols, width);
}

// The inspector's reading of one row; it follows the filter's state so the RSI path fills in.
Gtk::Widget* rsiWhy(ui::BuildContext& ctx, const RsiStockResult& row) {
  // The row is copied so that the panel can rebuild itself when the history lands, whatever has
  // become of the table's rows by then.
  return ui::consumer(ctx, [row](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const RsiFilterState& s = c.watch(rsiFilterProvider);
    const RsiDiscovery* d = s.discovery ? &*s.discovery : nullptr;
    // Finds the zone by the row's RSI, not by the query, so a row found through a custom range
    // still gets its reading. It may be null, and the callout then uses the plain zone word.
    const RsiZone* zone = zoneHolding(d, row.rsi);
    const Color tone = p.fromApp(appTone(rsiTone(row.rsi)));
    ui::Children parts;
    parts.push_back(DeskScanCallout{.title = zone ? zone->friendlyName() : rsiZoneWord(row.rsi),
                                    .icon = zoneReadingIcon(zone),
                                    .color = tone}
                        .build());
    // The fact is labelled with the query's present period, as "RSI 14". The RSI at close and the
    // change are added only when the row has them, so their absence is not shown as 0.
    std::vector<DeskScanFact> facts{
        {"RSI " + std::to_string(s.query.period), oneDecimal(row.rsi), tone}};
    if (row.previousRsi)
      facts.push_back({"At last close", oneDecimal(*row.previousRsi), std::nullopt});
    if (row.rsiChange) {
      facts.push_back({"RSI ch", DeskFormat::signedValue(*row.rsiChange, 1),
                       *row.rsiChange > 0   ? p.gain
                       : *row.rsiChange < 0 ? p.loss
                                            : p.neutral});
    }
    parts.push_back(DeskScanFacts{.facts = facts}.build());
    if (row.hasDivergence()) {
      // The name comes from the discovery if it lists this divergence; otherwise a readable form
      // of the key is shown.
      const RsiDivergence* dv = d ? d->divergenceByKey(row.divergence) : nullptr;
      parts.push_back(DeskScanCallout{.title = dv ? dv->label : prettyKey(row.divergence),
                                      .icon = divergenceIcon(row.divergence),
                                      .color = row.isBullishDivergence() ? p.gain : p.loss}
                          .build());
    }
    parts.push_back(ui::box(
        ui::padding(ui::column({ui::row({ui::expanded(ui::text("RSI path", DeskText::overline(p))),
                                         ui::text("30 \u00b7 50 \u00b7 70", DeskText::caption(p))}),
                                ui::gap(8),
                                seriesArea(s, row.symbol, kBrandGreen, p.border, p.textMuted, 96)}),
                    Insets::all(10)),
        BoxStyle{.radius = 8, .border = Border{.width = 1, .color = p.border}}));
    return DeskScanWhy{.children = parts}.build();
  });
}

}  // namespace

// Fills in the parts of the desktop's scanner frame and hands them over. The callbacks take the
// container, the notifier or the page and read the state when they run, so nothing from this
// call's own stack is needed later.
Gtk::Widget* RsiFilterPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  // Each part of the frame follows the filter's state in a region of its own: a scan or a live
  // push rebuilds the results alone and the table shown takes the new rows.
  DeskScannerFrame<RsiStockResult>::LiveFields live;
  live.fixed.title = "RSI Filter";
  live.fixed.icon = "gauge";
  live.fixed.accent = kBrandGreen;
  live.fixed.onRefresh = [pc] {
    auto& n = pc->notifier(rsiFilterProvider);
    // The same choice as refresh() makes: scan again if there is a discovery, else try to load it.
    if (n.state().discovery) {
      n.refreshScan();
    } else {
      n.loadDiscovery();
    }
  };
  live.freshness = [this](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const RsiFilterState& s = c.watch(rsiFilterProvider);
    const std::optional<bool> open = liveMode_.watchMarketOpen(c);
    // Nothing has been fetched yet, so there is no time to give. Afterwards a live query shows
    // when the reply was fetched, together with the market's state, and a settled one the date the
    // scan is for.
    if (!s.response) return std::nullopt;
    return s.query.isLive
               ? DeskScanFreshness{.live = true, .marketOpen = open, .asOf = s.response->fetchedAt}
               : DeskScanFreshness{.live = false, .asOf = s.response->date};
  };
  live.filters = [this](ui::BuildContext& c) -> ui::Children {
    const RsiFilterState& s = c.watch(rsiFilterProvider);
    const std::optional<bool> open = liveMode_.watchMarketOpen(c);
    // The skeleton stands in only for the first load; a reload with a discovery at hand keeps the
    // filters on screen. If the load failed, the pane is empty and the results region gives the
    // error and the retry.
    if (s.isLoadingDiscovery && !s.discovery) return {deskScanFilterSkeleton()};
    if (!s.discovery) return {};
    return deskFilters(*s.discovery, open);
  };
  live.onReset = [](ui::BuildContext& c) -> std::function<void()> {
    // An empty function tells the frame that there is nothing to reset yet. The watch makes the
    // region rebuild once the discovery is in.
    if (!c.watch(rsiFilterProvider).discovery) return {};
    RsiFilterNotifier* n = &c.notifier(rsiFilterProvider);
    return [n] {
      n->resetFilters();
      n->scan();
    };
  };
  live.results = [](ui::BuildContext& c) {
    const RsiFilterState& s = c.watch(rsiFilterProvider);
    RsiFilterNotifier* n = &c.notifier(rsiFilterProvider);
    // The query, and the discovery below, are copied because the callbacks put into `r` outlive
    // this build and the state it read.
    const RsiScanQuery q = s.query;
    const bool discoveryFailed = s.discoveryError && !s.discovery;
    const std::optional<RsiDiscovery> d = s.discovery;

    DeskScanResults<RsiStockResult> r;
    // Rows are passed on only when a scan was applied and its response is there; otherwise they
    // stay unset, which is not the same as an empty list of matches.
    if (!discoveryFailed && s.hasApplied && s.response) r.rows = s.response->results;
    r.showProgressOf(s);
    // A discovery error counts only while there is no discovery, so a failed reload does not hide
    // working results. Each error has its own retry: one loads the discovery, the other scans.
    r.showFailure(
        s.discovery ? std::nullopt : s.discoveryError, [n] { n->loadDiscovery(); }, s.scanError,
        [n] { n->scan(); });
    r.asOf = s.lastUpdated;
    r.readyToScan(s, "gauge", [n] { n->scan(); });
    const RsiDiscovery* dp = d ? &*d : nullptr;
    // The rows on show answer this query (the current one once its scan lands).
    const RsiScanQuery shown = s.responseQuery.value_or(q);
    // The title speaks of the query that was answered, while the action's label and effect belong
    // to the current one, because that is what relaxNarrowestFilter changes.
    r.emptyAfter = DeskEmpty{.icon = "search-x",
                             .title = rsiResultTitle(0, shown, dp),
                             .actionLabel = rsiDeskEmptyAction(rsiEmptyCopy(q, dp).action),
                             .onAction = [n] { n->relaxNarrowestFilter(); }};
    const std::optional<std::int64_t> total = s.response ? s.response->total : std::nullopt;
    // Prefers the total sent with the reply over the number of rows at hand: for 100 rows out of
    // 240 the line speaks of 240, and the footnote says "First 100 of 240".
    r.countLabel = [shown, d, total](std::size_t count) {
      return rsiResultTitle(total.value_or(static_cast<std::int64_t>(count)), shown,
                            d ? &*d : nullptr);
    };
    if (q.isLive) {
      std::vector<DeskOption<RsiSort>> sorts;
      for (RsiSort sort : kRsiSorts) sorts.push_back({.value = sort, .label = rsiSortLabel(sort)});
      r.actions = {
          DeskDropdown<RsiSort>{.options = sorts,
                                .selected = q.sort,
                                .onChanged = [n](const RsiSort& sort) { n->setSort(sort); },
                                .icon = "arrow-up-down"}
              .build()};
    }
    // Only when more matched than were sent; a complete list, or a reply without a total, gets no
    // footnote.
    if (s.response && s.response->total &&
        *s.response->total > static_cast<std::int64_t>(s.response->results.size())) {
      r.footnote = "First " + std::to_string(s.response->results.size()) + " of " +
                   std::to_string(*s.response->total);
    }
    const std::vector<RsiStockResult> rows =
        s.response ? s.response->results : std::vector<RsiStockResult>{};
    const DeskPalette& p = DeskPalette::of();
    // Called later with the width the table has, so it owns the rows, the period and the palette
    // it needs. A change of width picks columns anew without another scan.
    r.columnsFor = [rows, period = q.period, p](double width) {
      return rsiColumns(rows, period, width, p);
    };
    r.symbolOf = [](const RsiStockResult& row) { return row.symbol; };
    // The key changes with the sort and with the live switch and with nothing else, so a new zone,
    // sector or period keeps the table's identity while its rows change.
    r.tableKey = "rsi-" + rsiSortWire(q.sort) + "-" + (q.isLive ? "true" : "false");
    r.detailTitle = "Signal";
    r.detail = [](ui::BuildContext& dc, const RsiStockResult& row) { return rsiWhy(dc, row); };
    r.chartLabel = "RSI chart";
    r.onChart = [q](const RsiStockResult& row) { pushChart(row, q); };
    // Selecting a row asks for its history; rsiWhy watches the state and shows the path when it
    // arrives.
    r.onSelected = [n](const RsiStockResult& row) { n->loadSeries(row.symbol); };
    r.rowHeight = 44;
    return r;
  };
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro
