/*
 * Builds the candlestick tool's phone and desktop screens from one shared provider state. Builders
 * watch that state and are run again when it changes, while taps call the notifier and never edit
 * the state directly. The phone page switches between a market scan and one stock's history inside
 * a single body; the desktop page hands filters, results and a detail pane to a scanner frame and
 * opens history in a dialog. Objects that must outlive a rebuild, such as slide positions and the
 * last result key, are held by the page or the dialog and passed in. Callbacks that may run after
 * the page has gone check its lifetime first.
 */
#include "app/features/candlestick_patterns/pages/candlestick_pattern_page.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/core/router/app_routes.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/utils/market_time.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/candlestick_patterns/models/candlestick_views.h"
#include "app/features/candlestick_patterns/notifiers/candlestick_pattern_notifier.h"
#include "app/features/candlestick_patterns/widgets/candlestick_widgets.h"
#include "app/features/candlestick_patterns/widgets/pattern_visuals.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/desk_stock/kit/desk_tech_reads.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/widgets/desk_stock_picker.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/scanner_views/utils/live_refresh_mixin.h"
#include "app/features/scanner_views/widgets/live_refresh_route.h"
#include "app/features/scanner_views/widgets/live_scanner_bar.h"
#include "app/features/scanner_views/widgets/motion_set.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/scanner_views/widgets/selection_controls.h"

namespace veltaro {

using namespace candlestick;

namespace {

using Hit = CandlestickPatternHit;

const char* const kAboutText =
    "Candlestick patterns are shapes made by a stock's open, high, low and close. They hint at "
    "who is winning between buyers and sellers.\n\nPick a pattern to scan every NEPSE stock that "
    "printed it, or search a stock to see its own pattern history. Tap any result for a "
    "plain-language read, its recent price, and past patterns.\n\nTreat these as early hints, "
    "not signals on their own. Always confirm with the next session before acting.";

// Splits a day into plain numbers for the result header and passes a missing date on as none.
// Month and day convert explicitly to unsigned only, hence the two casts.
std::optional<CalendarDay> calendarDayOf(const std::optional<PatternDate>& d) {
  if (!d) return std::nullopt;
  const std::chrono::year_month_day ymd(d->day);
  return CalendarDay{static_cast<int>(ymd.year()),
                     static_cast<int>(static_cast<unsigned>(ymd.month())),
                     static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

int currentYear() {
  // The year comes from the market clock and not from the device's own date, so dates near New
  // Year are shortened by the market's calendar.
  return static_cast<int>(std::chrono::year_month_day(localDay(MarketTime::now())).year());
}

// The forming notice's lead: the session's progress, else a plain note.
std::string formingText(const CandlestickTodayResponse& r) {
  return r.sessionProgressLabel().value_or("The session is under way");
}

// --- Phone pieces

Gtk::Widget* patternInfoCard(const CandlestickPatternDefinition& d) {
  const Color tone = biasColor(d.bias);
  const CandlestickPatternInsight* insight = insightFor(d.key);
  // The definition's own candle count comes first and the insight's fills in for it. A count of 3
  // makes the chip "3C"; with neither count the chip shows the bias instead, so it is not left
  // empty.
  std::optional<std::int64_t> count = d.candles;
  if (!count && insight) count = insight->candles;
  const std::string chip = count ? std::to_string(*count) + "C" : biasLabel(d.bias);
  return ui::box(
      ui::row(
          {CandleSchematic{.patternKey = d.key, .bias = d.bias, .width = 52, .height = 48}.build(),
           ui::gap(12),
           ui::expanded(ui::column(
               {ui::row({ui::expanded(ui::text(insight ? insight->title : biasLabel(d.bias),
                                               AppTextStyle::text14SemiBold().textPrimary())),
                         ui::pill(chip, AppTextStyle::text10Bold().color(tone),
                                  {.color = tone.withOpacityFactor(0.13),
                                   .padding = Insets::symmetric(8, 2),
                                   .border = Border{1, tone.withOpacityFactor(0.32)}})}),
                ui::gap(4),
                ui::text(definitionDescription(d),
                         AppTextStyle::text12Regular().textSecondary())}))},
          {.cross = ui::CrossAxis::start}),
      BoxStyle{.color = AppColors::card(),
               .radius = Corners(16),
               .padding = Insets::all(14),
               .border = Border{1, tone.withOpacityFactor(0.3)}});
}

// The hit's own candle; null without a drawable one.
Gtk::Widget* candleOf(const Hit& h, Color color, double width, double height) {
  // hasCandle() guards the four dereferences below, so it must be asked before any price is read.
  // Callers handle the null: the phone card falls back to the stock's avatar and the desktop row
  // to a symbol badge.
  if (!h.hasCandle()) return nullptr;
  return CandleGlyph{.open = *h.open,
                     .high = *h.high,
                     .low = *h.low,
                     .close = *h.close,
                     .color = color,
                     .width = width,
                     .height = height}
      .build();
}

Gtk::Widget* hitCard(ui::BuildContext& ctx, const Hit& h) {
  const Color tone = biasColor(h.bias);
  Gtk::Widget* lead = candleOf(h, tone, 26, 46);
  if (lead == nullptr) {
    lead = CandleStockAvatar{.symbol = h.symbol, .imageUrl = h.imageUrl, .size = 46}.build();
  }
  // The second line takes the first that exists of company name, sector and pattern name, so it is
  // filled even for a hit with no company data.
  const std::string sub = h.companyName ? *h.companyName : h.sector ? *h.sector : h.patternName;
  ui::Children middle{
      ui::row({ui::text(h.symbol, AppTextStyle::text15Bold().textPrimary(), {.maxLines = 1}),
               ui::gap(8), CandleBiasBadge{.bias = h.bias}.build()}),
      ui::text(sub, AppTextStyle::text11Regular().textSecondary(), {.maxLines = 1})};
  // The meter is left out completely without a strength, so an unrated hit is not drawn as one
  // with zero quality. The bar uses the fraction, while the word is graded from the raw strength.
  if (auto f = h.strengthFraction()) {
    middle.push_back(ui::gap(6));
    middle.push_back(
        PatternStrengthMeter{.value = *f, .label = qualityWord(h.strength), .color = tone}.build());
  }
  ui::Children last{
      ui::icon("chart-candlestick", 12, tone), ui::gap(4),
      ui::text(h.patternName, AppTextStyle::text11SemiBold().color(tone), {.maxLines = 1})};
  // The date is a separate, dimmer text, and its separator is part of that text, so an undated hit
  // leaves no stray dot behind the pattern name.
  if (h.date) {
    last.push_back(ui::text("  \u00b7  " + monthDay(h.date->day),
                            AppTextStyle::text11Regular().textTertiary()));
  }
  middle.push_back(ui::gap(6));
  middle.push_back(ui::row(last));
  // The context is copied because the tap runs long after this call has returned and its reference
  // parameter has ended.
  ui::BuildContext bc = ctx;
  // Shrinks a little while held.
  return PressableScale{
      .child =
          CandlePanel{.child = ui::row(
                          {lead, ui::gap(12), ui::expanded(ui::column(middle)), ui::gap(8),
                           CandleSchematic{.patternKey = h.patternKey, .bias = h.bias}.build(),
                           ui::gap(4), ui::icon("chevron-right", 16, AppColors::textTertiary())})}
              .build(),
      .onTap = [bc, h]() mutable { showCandlestickDetailSheet(bc, h); },
      .scale = 0.97,
      .haptic = false,
      .name = "candle-hit-" + h.symbol + "-" + h.patternKey}
      .build();
}

// Draws one block of results for either phone view: a header row and, below it, exactly one of an
// error card, a loading card, an empty card or the list. The owner passes in `memory`, since this
// struct is rebuilt with each state change and cannot itself remember what it showed last.
struct ResultsSection {
  std::string title;
  bool scanning = false;
  std::optional<std::string> error;
  std::function<void()> onRetry;
  // The hits shown are those whose reload failed with `error`: they stay, under a notice.
  bool stale = false;
  std::optional<std::chrono::system_clock::time_point> asOf;
  std::string emptyTitle;
  std::string emptyMessage;
  std::vector<Hit> hits;
  bool showCount = false;
  std::shared_ptr<CandleResultsMemory> memory;
  Gtk::Widget* build(ui::BuildContext& ctx) const {
    Gtk::Widget* content = nullptr;
    std::string key;
    // The order of these cases decides what wins. An error replaces the list unless the hits are
    // stale ones that may stay, so five stale hits with an error reach the last branch and get a
    // notice above them. An error with no hits gives the card even when `stale` is set.
    if (error && (!stale || hits.empty())) {
      key = "candle-error";
      content =
          CandleErrorCard{
              .title = "Could not load this scan", .message = *error, .onRetry = onRetry}
              .build();
    } else if (scanning && hits.empty()) {
      // Loading takes over only an empty block. A scan repeated over existing hits keeps the list,
      // and the header's spinner shows the progress.
      key = "candle-loading";
      content = CandleLoadingCard{.message = "Scanning stocks…"}.build();
    } else if (hits.empty()) {
      key = "candle-empty";
      content =
          CandleEmptyCard{.title = emptyTitle, .message = emptyMessage, .icon = "chart-candlestick"}
              .build();
    } else {
      // A new list (another count or title) plays the cards' entrance, 40 ms apart up to the
      // ninth; the same list rebuilt stays as it stands.
      key = "list-" + std::to_string(hits.size()) + "-" + title;
      // The comparison needs the key of the previous build, so `lastKey` is overwritten further
      // down, after the cards are made. Without a memory nothing is animated. Passing through the
      // loading card changes the key too, so a list that follows it plays its entrance again.
      const bool enters = memory && memory->lastKey != key;
      ui::Children cards;
      for (std::size_t i = 0; i < hits.size(); ++i) {
        Gtk::Widget* card = hitCard(ctx, hits[i]);
        if (enters) {
          // The delay grows by 40 ms a card and stops at index 8: the third card waits 80 ms, and
          // the ninth and all later ones 320 ms, so a long list does not keep its end hidden.
          card = FadeSlideIn{.child = card,
                             .delayMs = 40 * static_cast<int>(std::min<std::size_t>(i, 8)),
                             .offset = 10,
                             .durationMs = 360}
                     .build();
        }
        cards.push_back(card);
      }
      content = ui::column(cards, {.spacing = 10});
      if (error) content = ui::column({staleNoticeWidget(asOf, onRetry), ui::gap(10), content});
    }
    if (memory) {
      // The same key serves the entrance test above and the switch shell here, so both agree on
      // what counts as a new result.
      memory->lastKey = key;
      content = ScannerResultShell{.resultKey = key,
                                   .child = content,
                                   .memory = memory->shell,
                                   .durationMs = 220,
                                   .slideFraction = 0.03,
                                   .inCurve = Curve::easeOutCubic,
                                   .outCurve = Curve::easeOutCubic}
                    .build();
      content->set_name("candle-results-switch");
    }
    ui::Children header;
    // With a count, the number leads and the title moves to the right in a quieter style;
    // otherwise the title takes the whole width. One hit reads "1 stock", any other number
    // "stocks".
    if (showCount) {
      const std::size_t n = hits.size();
      header.push_back(ui::text(std::to_string(n) + (n == 1 ? " stock" : " stocks"),
                                AppTextStyle::text14SemiBold().textPrimary()));
      header.push_back(ui::spacer());
      header.push_back(ui::text(title, AppTextStyle::text12Medium().textTertiary()));
    } else {
      header.push_back(ui::expanded(ui::text(title, AppTextStyle::text14SemiBold().textPrimary())));
    }
    // The spinner needs hits to stand beside, because an empty scan already shows its own loading
    // card.
    if (scanning && !hits.empty()) {
      header.push_back(ui::gap(8));
      header.push_back(ui::spinner(14, kBrandGreen));
    }
    return ui::column({ui::row(header), ui::gap(10), content});
  }
};

Gtk::Widget* searchButton(std::function<void()> onTap) {
  return PressableScale{
      .child =
          CandlePanel{.child = ui::row(
                          {ui::icon("search", 16, kBrandGreen), ui::gap(10),
                           ui::expanded(ui::text("Search a stock's pattern history",
                                                 AppTextStyle::text13SemiBold().textPrimary())),
                           ui::icon("arrow-right", 16, AppColors::textTertiary())})}
              .build(),
      .onTap = std::move(onTap),
      .scale = 0.97,
      .haptic = false,
      .name = "candle-search-stock"}
      .build();
}

// --- Desktop pieces

Color tone(CandlestickBias bias) {
  // Takes a bias colour through the current desktop palette. The palette is looked up on each
  // call, so cells drawn after a theme change get the new tone.
  return deskTone(DeskPalette::of(), biasColor(bias));
}

// Builds the desktop table's columns, pairing each with a number that goes to deskFitColumns along
// with the available width. The cells are functions of a hit, run when rows are drawn, and they
// fetch the palette themselves so as not to hold a reference from this call.
std::vector<DeskColumn<Hit>> deskColumns(double width) {
  const DeskPalette& p = DeskPalette::of();
  std::vector<std::pair<DeskColumn<Hit>, int>> cols;
  DeskColumn<Hit> stock{
      .label = "Stock",
      .flex = 3,
      .sortKey = [](const Hit& h) -> std::optional<DeskSortKey> { return h.symbol; },
      .cell = [](const Hit& h) -> Gtk::Widget* {
        const DeskPalette& pp = DeskPalette::of();
        Gtk::Widget* lead = candleOf(h, tone(h.bias), 14, 30);
        // A hit without a drawable candle gets the 26-wide badge. The candle is 14 wide and is
        // centred in a box of at least 26, so the names start at the same place in both kinds of
        // row.
        if (lead == nullptr) lead = DeskSymbolBadge{.symbol = h.symbol, .size = 26}.build();
        const std::string sub = h.companyName ? *h.companyName : h.sector.value_or("");
        Gtk::Widget* symbol = ui::text(h.symbol, DeskText::title(pp), {.maxLines = 1});
        deskSymbolText(*symbol);
        ui::Children names{symbol};
        // An empty second line is not added at all, so a stock without company name or sector
        // shows its symbol alone.
        if (!sub.empty()) {
          names.push_back(ui::text(sub, DeskText::caption(pp), {.maxLines = 1}));
        }
        return ui::row({ui::box(ui::center(lead), BoxStyle{.minWidth = 26}), ui::gap(10),
                        ui::expanded(ui::column(names))});
      },
      .symbol = true};
  cols.push_back({stock, 0});
  auto pattern =
      deskSignalColumn<Hit>([](const Hit& h) { return biasColor(h.bias); }, "Pattern",
                            [](const Hit& h) { return deskLabelSentence(h.patternName); }, 160);
  cols.push_back({pattern, 0});
  DeskColumn<Hit> shape{
      .label = "Shape", .width = 64, .cell = [](const Hit& h) -> Gtk::Widget* {
        const DeskPalette& pp = DeskPalette::of();
        // The shape is the pattern's schematic, the same for all hits of one key, and not the
        // prices of this hit; those are drawn by the candle in the first column.
        const auto candles = previewCandlesFor(h.patternKey);
        const Color t = tone(h.bias);
        const Color up = pp.gain, down = pp.loss, wick = pp.textMuted;
        return ui::box(
            ui::paint([candles, t, up, down, wick](
                          const Cairo::RefPtr<Cairo::Context>& cr, double w,
                          double hh) { paintSchematic(cr, w, hh, candles, t, up, down, wick); },
                      {.width = 40, .height = 24}),
            [&] {
              BoxStyle s = deskGroup(pp, 6);
              s.padding = Insets::symmetric(3, 2);
              return s;
            }());
      }};
  cols.push_back({shape, 4});
  cols.push_back({DeskScanCols<Hit>::ltp([](const Hit& h) { return h.close; }, "LTP", 84), 1});
  cols.push_back({DeskScanCols<Hit>::change([](const Hit& h) { return h.changePercent; }, 80), 1});
  DeskColumn<Hit> quality{
      .label = "Quality",
      .width = 128,
      .numeric = true,
      .sortKey = [](const Hit& h) -> std::optional<DeskSortKey> {
        // A hit without a strength gives no sort value, which keeps it distinct from a hit whose
        // strength is really 0. Rated hits sort by the raw number and not by the word, so 79 and
        // 61 are ordered although both read "Strong".
        if (!h.strength) return std::nullopt;
        return *h.strength;
      },
      .cell = [](const Hit& h) -> Gtk::Widget* {
        const DeskPalette& pp = DeskPalette::of();
        if (!h.strength)
          return ui::align(ui::text("-", DeskText::label(pp)), ui::Alignment::centerRight);
        const Color t = tone(h.bias);
        return ui::row(
            {ui::spacer(), DeskFillBar{.value = *h.strengthFraction(), .color = t}.build(),
             ui::gap(8),
             ui::sized(ui::text(qualityWord(h.strength), DeskText::label(pp).weight(600).color(t),
                                {.align = ui::TextAlign::end}),
                       62, -1)});
      },
      .tooltip = "How textbook the shape is, not the odds of it working"};
  cols.push_back({quality, 2});
  DeskColumn<Hit> date{
      .label = "Date",
      .width = 72,
      .numeric = true,
      .sortKey = [](const Hit& h) -> std::optional<DeskSortKey> {
        if (!h.date) return std::nullopt;
        // Sorting uses milliseconds since the epoch, because the text shown would not sort in time
        // order. A double holds present-day values, around 1.7 trillion, exactly.
        return static_cast<double>(
            std::chrono::duration_cast<std::chrono::milliseconds>(h.date->moment.time_since_epoch())
                .count());
      },
      .cell = [](const Hit& h) -> Gtk::Widget* {
        return deskScanCellText(h.date ? DeskFormat::date(h.date->moment) : "-",
                                DeskText::label(DeskPalette::of()), true);
      }};
  cols.push_back({date, 3});
  (void)p;
  return deskFitColumns(cols, width, 170);
}

// Draws the recent price chart in the detail pane. It has a consumer of its own, so the arrival of
// the price series redraws this box and not the facts around it. Request and hit are captured by
// value, since the consumer's builder runs again after this call has returned.
Gtk::Widget* deskChart(ui::BuildContext& ctx, const Hit& hit) {
  const PriceChartRequest request{.symbol = hit.symbol, .timeframe = "1D", .range = "6M"};
  return ui::consumer(ctx, [request, hit](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const auto& series = c.watch(priceChartProvider(request));
    Gtk::Widget* inside = nullptr;
    // The error is tested before the value, so a series that has both shows the plain icon. No
    // value and no error means the load is still running, and the skeleton has the chart's 154
    // height to keep the pane from jumping.
    if (series.hasError()) {
      inside = ui::center(ui::icon("chart-candlestick", 20, p.textMuted));
    } else if (!series.value()) {
      inside = DeskSkeleton{.height = 154, .radius = 6}.build();
    } else {
      // The window is cut around the hit's date, and the pattern's candle count sets how many bars
      // are marked. A three-candle pattern marks the hit's bar and the two before it, as far as
      // the window reaches.
      const PatternChartWindow w =
          patternChartWindow(series.value()->points, hit.date, candleCountFor(hit.patternKey));
      // A series with fewer than two complete bars gives an empty window, which is shown as the
      // icon and not handed to the chart.
      inside = w.bars.empty()
                   ? ui::center(ui::icon("chart-candlestick", 20, p.textMuted))
                   : candleChart(w, deskLabelSentence(hit.patternName),
                                 {p.gain, p.loss, Color::argb(p.isDark ? 0x14FFFFFF : 0x140F172A),
                                  p.textMuted},
                                 154);
    }
    BoxStyle s = deskGroup(p, 8);
    s.padding = Insets::all(8);
    // The 154 of the content and 8 of padding above and below make 170, so the box keeps its
    // height when only the small icon is inside.
    s.minHeight = 170;
    return ui::box(inside, s);
  });
}

// Lists a stock's latest patterns in the detail pane. It reads a provider keyed by the symbol and
// not the page's `symbolHits`, so looking at a row does not disturb the history opened through the
// picker.
Gtk::Widget* deskRecent(ui::BuildContext& ctx, const std::string& symbol) {
  return ui::consumer(ctx, [symbol](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const auto& history = c.watch(candlestickSymbolHistoryProvider(symbol));
    if (history.hasError()) return ui::text("-", DeskText::label(p));
    if (!history.value()) return DeskSkeleton::rows(3, 32);
    // An empty history is a real answer and says so in words, while the dash above stands for a
    // failed load.
    if (history.value()->empty()) return ui::text("No patterns", DeskText::label(p));
    std::vector<DeskScanFact> facts;
    const int year = currentYear();
    // At most six rows are taken from the front in the order the provider gives them; with four in
    // the history the loop stops at four.
    for (std::size_t i = 0; i < std::min<std::size_t>(6, history.value()->size()); ++i) {
      const Hit& h = (*history.value())[i];
      facts.push_back({shortDay(h.date, year), deskLabelSentence(h.patternName), tone(h.bias)});
    }
    return DeskScanFacts{.facts = facts}.build();
  });
}

// Puts together the detail pane for a table row: a callout, the facts known about the hit, the
// chart and the recent history. The last two load by themselves, so the pane appears at once and
// fills in.
Gtk::Widget* deskWhy(ui::BuildContext& ctx, const Hit& h) {
  const DeskPalette& p = DeskPalette::of();
  const Color t = tone(h.bias);
  const int candles = candleCountFor(h.patternKey);
  const std::string icon = biasIconName(h.bias);
  std::vector<DeskScanFact> facts;
  if (h.strength) {
    // The word comes from the unrounded strength and the number beside it is rounded, so 59.6
    // reads "Fair  60": the grade has not yet reached 60 although the figure shows it.
    facts.push_back({"Quality",
                     qualityWord(h.strength) + "  " +
                         std::to_string(static_cast<long long>(std::round(*h.strength))),
                     t});
  }
  if (auto range = rangeText(h)) {
    // Colour marks the notable cases: a range position at an extreme takes the bias tone and,
    // below, a confirmed volume takes the gain colour. Otherwise no colour is given and the fact
    // keeps its normal look.
    facts.push_back({"60-day range", *range, h.atExtreme ? std::optional<Color>(t) : std::nullopt});
  }
  if (h.volumeRatio) {
    facts.push_back({"Vol vs avg", plainFixed(*h.volumeRatio, 1) + "\u00d7",
                     h.volumeConfirmed ? std::optional<Color>(p.gain) : std::nullopt});
  }
  if (h.priorTrendPct) {
    const double v = *h.priorTrendPct;
    // The colour follows the sign of the earlier move and not the bias of the pattern, so a
    // bullish reversal after a fall shows a loss-coloured trend. Exactly 0 is neutral.
    facts.push_back({"Prior trend", deskPct1(v), v > 0 ? p.gain : v < 0 ? p.loss : p.neutral});
  }
  if (h.date) facts.push_back({"Date", DeskFormat::day(h.date->moment), std::nullopt});
  return DeskScanWhy{
      .children = {DeskScanCallout{.title = deskLabelSentence(h.patternName),
                                   .body = biasLabel(h.bias) + " \u00b7 " + candleWord(candles),
                                   .icon = icon,
                                   .color = biasColor(h.bias)}
                       .build(),
                   DeskScanFacts{.facts = facts}.build(), deskChart(ctx, h),
                   DeskSubhead{.text = "History"}.build(), deskRecent(ctx, h.symbol)}}
      .build();
}

// The table's sort and scroll are held by the dialog, so a table built again (new hits, a theme
// switch) keeps them.
Gtk::Widget* deskHistoryTable(ui::BuildContext& ctx, std::shared_ptr<DeskTableSortState> sort,
                              std::shared_ptr<ui::ScrollPlace> scroll) {
  return ui::consumer(ctx, [sort, scroll](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const CandlestickPatternState& s = c.watch(candlestickPatternProvider);
    // The skeleton is for a load with nothing to show yet. Error and empty are checked after it,
    // so a first load still under way is not reported as a stock without patterns.
    if (s.isLoadingSymbol && s.symbolHits.empty()) {
      return ui::sized(DeskSkeleton::rows(5, 40), -1, 240);
    }
    // symbolError() looks up the current query only, so a failure kept for a stock viewed earlier
    // does not appear here.
    if (s.symbolError()) {
      return ui::sized(ui::center(DeskError{.compact = true}.build()), -1, 240);
    }
    if (s.symbolHits.empty()) {
      return ui::sized(
          ui::center(DeskEmpty{.icon = "history", .title = "No patterns", .compact = true}.build()),
          -1, 200);
    }
    std::vector<DeskColumn<Hit>> cols{
        {.label = "Date",
         .width = 110,
         .sortKey = [](const Hit& h) -> std::optional<DeskSortKey> {
           if (!h.date) return std::nullopt;
           // As in the results table, the sort value is a time and the cell is text; an undated
           // row gives no value and shows a dash.
           return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          h.date->moment.time_since_epoch())
                                          .count());
         },
         .cell = [](const Hit& h) -> Gtk::Widget* {
           return deskScanCellText(h.date ? DeskFormat::date(h.date->moment) : "-",
                                   DeskText::label(DeskPalette::of()), false);
         }},
        {.label = "Pattern",
         .flex = 3,
         .sortKey = [](const Hit& h) -> std::optional<DeskSortKey> { return h.patternName; },
         .cell = [](const Hit& h) -> Gtk::Widget* {
           return deskScanCellText(deskLabelSentence(h.patternName),
                                   DeskText::body(DeskPalette::of()), false);
         }},
        {.label = "Bias",
         .width = 110,
         .numeric = true,
         .sortKey = [](const Hit& h) -> std::optional<DeskSortKey> { return biasLabel(h.bias); },
         .cell = [](const Hit& h) -> Gtk::Widget* {
           return deskScanCellText(
               biasLabel(h.bias),
               DeskText::label(DeskPalette::of()).weight(600).color(tone(h.bias)), true);
         }}};
    // The rows arrive newest first from the notifier. The row height of 40 must stay equal to the
    // one historyTableHeight counts with, or the box would be too tall or cut off rows: five rows
    // give 5 × 40 + 36 = 236.
    auto* table = DeskTable<Hit>{.columns = cols,
                                 .rows = s.symbolHits,
                                 .rowHeight = 40,
                                 .sortState = sort,
                                 .scrollPlace = scroll}
                      .build();
    return ui::sized(ui::box(table, BoxStyle{.radius = Corners(8), .border = Border{1, p.border}}),
                     -1, static_cast<int>(historyTableHeight(s.symbolHits.size())));
  });
}

}  // namespace

// The memories are made once with the page and then shared with each rebuilt widget, so pills
// slide on from where they stood and the result lists can tell a new list from the same one.
// Market and history have separate memories, so switching view does not mix their keys.
CandlestickPatternPage::CandlestickPatternPage()
    : biasPills_(std::make_shared<SlideMemory>()),
      patternPills_(std::make_shared<SlideMemory>()),
      marketResults_(std::make_shared<CandleResultsMemory>()),
      historyResults_(std::make_shared<CandleResultsMemory>()) {}

CandlestickPatternPage::~CandlestickPatternPage() = default;

// Ties the page to its provider container and starts the live refresh. The helper gets two
// functions: one reads whether the state is in live mode, the other reloads the day's hits
// silently and passes `done` on, so the helper learns when that load is over.
void CandlestickPatternPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* c = container_;
  // The lambdas capture the container pointer and not the context, which is a reference parameter
  // that ends with this call. The container must therefore outlive the refresh.
  liveMode_.start(
      *this, *c, candlestickPatternProvider,
      [](const CandlestickPatternState& s) { return s.isLive; },
      [c](std::function<void()> done) {
        c->notifier(candlestickPatternProvider).loadToday(true, done);
      });
}

std::optional<bool> CandlestickPatternPage::watchMarketOpen(ui::BuildContext& c) {
  return liveMode_.watchMarketOpen(c);
}

bool CandlestickPatternPage::refresh() {
  // False tells the caller that the page has not been built or started yet, so there was nothing
  // to reload. True means a reload was begun, not that it has finished.
  if (container_ == nullptr) return false;
  container_->notifier(candlestickPatternProvider).loadInitial();
  return true;
}

void CandlestickPatternPage::setLive(bool live) {
  if (container_ == nullptr) return;
  // The notifier is changed first, so the mode function given in start already answers with the
  // new mode by the time sync runs. The reverse order would sync against the old one.
  container_->notifier(candlestickPatternProvider).setLive(live);
  liveMode_.sync();
}

// Opens the stock search and, on a choice, switches the phone page to that stock's history. The
// same path serves the app bar icon, the search button, the "Change" pill and the retry of a
// failed history.
void CandlestickPatternPage::pickStockForHistory(ui::BuildContext& ctx) {
  ProviderContainer* pc = &ctx.container();
  showStockSearchSheet(ctx, [this, pc, alive = lifetime()](std::optional<StockModel> picked) {
    // The sheet can answer after the page has been destroyed, so the lifetime is checked before
    // `this` is touched. Closing the sheet without a choice gives no stock and leaves the view as
    // it was.
    if (!alive.alive() || !picked) return;
    // The flag alone does not show the history: buildPhone also wants a non-empty query, which
    // loadSymbolHistory sets in the next call.
    symbolView_.set(true);
    pc->notifier(candlestickPatternProvider).loadSymbolHistory(picked->symbol);
  });
}

// Lays out the app bar and, below it, a refreshable scroll area whose body is one consumer.
// Changes of state rebuild that body, while the bar and the scroller around it are built once per
// call.
Gtk::Widget* CandlestickPatternPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ui::BuildContext pageCtx = ctx;
  Gtk::Widget* anchor = nullptr;
  auto* about = ui::tap(ui::icon("info", 20, AppColors::textPrimary()),
                        [this] {
                          ui::Haptics::selectionClick();
                          showPremiumDisclaimerBottomSheet(host(), kAboutText, false);
                        },
                        {.tooltip = "About this scanner", .name = "candle-about"});
  auto* search = ui::tap(ui::icon("search", 20, AppColors::textPrimary()),
                         [this, pageCtx]() mutable { pickStockForHistory(pageCtx); },
                         {.tooltip = "Search a stock", .name = "candle-search"});
  (void)anchor;
  Gtk::Widget* bar = customAppBar({.title = "Candlestick Pattern",
                                   .subtitle = "Scan NEPSE stocks by price-action setup",
                                   .actions = {search, ui::gap(12), about, ui::gap(8)}});
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const CandlestickPatternState& s = c.watch(candlestickPatternProvider);
    CandlestickPatternNotifier* n = &c.notifier(candlestickPatternProvider);
    // This flag belongs to the page and not to the shared notifier state. It is watched here like
    // the state, so setting it is enough to redraw the body.
    const bool symbolView = c.watch(symbolView_);
    ui::BuildContext bc = c;
    // Changing between the market scan and a stock's history fades the new view in while it
    // rises from 2 % below.
    auto view = [this](const char* key, Gtk::Widget* child) -> Gtk::Widget* {
      // Both views go through the same shell and the same memory under different keys, "symbol"
      // and "market". A rebuild within one view keeps its key, so only a real change of view is
      // animated.
      Gtk::Widget* shell = ScannerResultShell{.resultKey = key,
                                              .child = child,
                                              .memory = viewSwitch_,
                                              .durationMs = 260,
                                              .slideFraction = 0.02,
                                              .inCurve = Curve::easeOutCubic,
                                              .outCurve = Curve::easeOutCubic}
                               .build();
      shell->set_name("candle-view-switch");
      return shell;
    };
    if (symbolView && !s.symbolQuery.empty()) {
      // The symbol is copied because the reference to the state is not something callbacks or
      // later builds can rely on.
      const std::string sym = s.symbolQuery;
      Gtk::Widget* header = ui::column(
          {ui::align(ui::tap(ui::row({ui::icon("chevron-left", 14, kBrandGreen), ui::gap(4),
                                      ui::text("Market scan",
                                               AppTextStyle::text12SemiBold().color(kBrandGreen))}),
                             [this] { symbolView_.set(false); }, {.name = "candle-back"}),
                     ui::Alignment::centerLeft),
           ui::gap(10),
           ui::row(
               {CandleStockAvatar{.symbol = sym, .size = 44}.build(), ui::gap(12),
                ui::expanded(ui::column(
                    {ui::text(sym, AppTextStyle::text20Bold().textPrimary()),
                     ui::text("Pattern history", AppTextStyle::text11Regular().textSecondary())})),
                s.isLoadingSymbol
                    ? ui::spinner(16, kBrandGreen)
                    : ui::tap(
                          ui::pill(
                              ui::row({ui::icon("search", 12, AppColors::textPrimary()), ui::gap(4),
                                       ui::text("Change",
                                                AppTextStyle::text12SemiBold().textPrimary())}),
                              {.color = AppColors::surface(),
                               .border = Border{1, AppColors::border()}}),
                          [this, bc]() mutable { pickStockForHistory(bc); },
                          {.name = "candle-change"})})});
      return view(
          "symbol",
          ui::column({header, ui::gap(16),
                      ResultsSection{
                          .title = sym + " history",
                          .scanning = s.isLoadingSymbol,
                          .error = s.symbolError(),
                          .onRetry = [this, bc]() mutable { pickStockForHistory(bc); },
                          .emptyTitle = "No patterns on record",
                          .emptyMessage =
                              "No candlestick patterns were found in this stock's recent history.",
                          .hits = s.symbolHits,
                          .showCount = true,
                          .memory = historyResults_}
                          .build(c)}));
    }
    // The market's open state is watched only past this point, so the history view does not depend
    // on it. It can be unknown: the rail receives that as it is, while the result header treats
    // unknown as closed.
    const std::optional<bool> open = watchMarketOpen(c);
    ui::Children parts{
        LiveModeRail{
            .live = s.isLive, .marketOpen = open, .onChanged = [this](bool live) { setLive(live); }}
            .build(),
        ui::gap(12)};
    if (s.todayResponse && s.todayResponse->showsFormingNotice()) {
      parts.push_back(FormingBanner{.lead = formingText(*s.todayResponse),
                                    .progress = s.todayResponse->sessionProgress}
                          .build());
      parts.push_back(ui::gap(12));
    }
    // An empty string stands for no bias, both here and as the first pill, so the "All" pill is
    // the selected one when no bias is set. The callback turns it back into an empty optional.
    const std::string biasKey = s.selectedBias ? biasWire(*s.selectedBias) : "";
    parts.push_back(
        AppPillRail{.items = {"", "bullish", "bearish", "indecision"},
                    .selected = biasKey,
                    .labelOf =
                        [](const std::string& k) {
                          return k.empty() ? std::string("All") : biasLabel(biasFromWire(k));
                        },
                    .onSelected =
                        [n](const std::string& k) {
                          n->setBias(k.empty() ? std::nullopt : std::optional(biasFromWire(k)));
                        },
                    .accentOf =
                        [](const std::string& k) {
                          return k.empty() ? kBrandGreen : biasColor(biasFromWire(k));
                        },
                    .fullWidth = true,
                    .memory = biasPills_}
            .build());
    parts.push_back(ui::gap(12));
    // One of three things fills this place: a loading card, an error card with its own retry, or
    // the pattern pills. An empty catalogue that loaded without error adds nothing, not even a
    // gap.
    if (s.isLoadingPatterns) {
      parts.push_back(CandleLoadingCard{.message = "Loading patterns…"}.build());
      parts.push_back(ui::gap(12));
    } else if (s.patternsError) {
      parts.push_back(CandleErrorCard{
          .title = "Could not load", .message = *s.patternsError, .onRetry = [n] {
            n->loadPatterns();
          }}.build());
      parts.push_back(ui::gap(12));
    } else if (!s.patterns.empty()) {
      // The rail works with strings, so a marker key stands for "All patterns". It must not equal
      // a key in the catalogue, because the callbacks compare against it before looking up a
      // definition.
      std::vector<std::string> items{"__all__"};
      // The catalogue is copied once into shared storage, since the pill callbacks outlive this
      // build and the state it read. The label and colour functions then share that one copy.
      auto defs = std::make_shared<std::vector<CandlestickPatternDefinition>>(s.patterns);
      for (const auto& d : s.patterns) items.push_back(d.key);
      auto defFor = [defs](const std::string& key) {
        for (const auto& d : *defs) {
          if (d.key == key) return d;
        }
        // A key that is not in the catalogue still gets a readable name made from the key itself,
        // so the rail has something to print.
        return CandlestickPatternDefinition{.key = key, .name = formatPatternName(key)};
      };
      // A scrolling row whose pills keep their whole names (the catalogue is long), each
      // pattern's pill in its bias colour.
      parts.push_back(
          AppPillRail{.items = items,
                      .selected = s.selectedPatternKey.value_or("__all__"),
                      .labelOf =
                          [defFor](const std::string& k) {
                            return k == "__all__" ? std::string("All patterns") : defFor(k).name;
                          },
                      .onSelected =
                          [n](const std::string& k) {
                            if (k == "__all__") {
                              // "All patterns" must go to clearPattern and not to selectPattern:
                              // the marker would otherwise become the selected key and be sent to
                              // the repository as a pattern to scan.
                              n->clearPattern();
                            } else {
                              n->selectPattern(k);
                            }
                          },
                      .accentOf =
                          [defFor](const std::string& k) {
                            return k == "__all__" ? kBrandGreen : biasColor(defFor(k).bias);
                          },
                      .memory = patternPills_}
              .build());
      parts.push_back(ui::gap(12));
    }
    parts.push_back(searchButton([this, bc]() mutable { pickStockForHistory(bc); }));
    parts.push_back(ui::gap(12));
    // selectedPattern() is null both without a choice and when the chosen key is not in the
    // catalogue, so the info card appears only with a definition to describe.
    if (const CandlestickPatternDefinition* d = s.selectedPattern()) {
      parts.push_back(patternInfoCard(*d));
      parts.push_back(ui::gap(12));
    }
    // A filtered copy, used for the header's count and for the list below, so the number and the
    // cards agree.
    const std::vector<Hit> hits = s.visibleMarketHits();
    std::optional<std::time_t> asOf;
    if (s.todayResponse && s.todayResponse->fetchedAt) {
      asOf = std::chrono::system_clock::to_time_t(*s.todayResponse->fetchedAt);
    }
    // The header shows progress for either load, the day's or the scan's. For its date the
    // response's own comes first, and only without one does the date derived from the hits or the
    // last known market date fill in.
    parts.push_back(LiveResultHeader{
        .count = static_cast<int>(hits.size()),
        .noun = "signal",
        .live = s.isLive,
        .marketOpen = open.value_or(false),
        .scanning = s.isLoadingToday || s.isScanning,
        .asOf = asOf,
        .settledDate = calendarDayOf(
            s.todayResponse && s.todayResponse->date ? s.todayResponse->date : s.displayDate())}
                        .build());
    parts.push_back(ui::gap(10));
    // A failed load of today's hits is told as such, and a load still under way shows the
    // loading card: neither is a session without patterns.
    const bool patternSelected = s.selectedPatternKey.has_value();
    const std::optional<std::string> error = s.marketError();
    std::function<void()> retry = [n] { n->scanSelectedPattern(); };
    // Retry must repeat the request that failed. marketError can return today's failure only
    // without a scan error and without a chosen pattern, and exactly then the day's hits are
    // loaded again; in the other cases the scan is repeated.
    if (!s.scanError && !patternSelected) retry = [n] { n->loadToday(); };
    const CandlestickPatternDefinition* d = s.selectedPattern();
    parts.push_back(ResultsSection{
        .title = patternSelected
                     ? (d ? d->name : formatPatternName(*s.selectedPatternKey)) + " scan"
                     : "Latest signals",
        .scanning = s.isScanning || (!patternSelected && s.isLoadingToday),
        .error = error,
        .onRetry = retry,
        .stale = s.marketStale(),
        .asOf = s.marketErrorAsOf(),
        .emptyTitle = "No matches found",
        .emptyMessage =
            "Try another pattern or bias. Some sessions have no clean candlestick signals.",
        .hits = hits,
        .memory = marketResults_}
                        .build(c));
    return view("market", ui::column(parts));
  });
  ProviderContainer* pc = container_;
  Gtk::Widget* scroller = ui::scroll(ui::padding(body, Insets::symmetric(16, 12)));
  auto* list = ui::refreshable(scroller, [pc](std::function<void()> done) {
    ui::Haptics::lightImpact();
    // `done` ends the pull-to-refresh display and runs only when the catalogue and the day's hits
    // have both come to an end, successfully or not. A selected pattern's scan is not repeated by
    // this gesture.
    pc->notifier(candlestickPatternProvider).loadInitial([done] {
      PremiumHaptics::success();
      if (done) done();
    });
  });
  return ui::column({bar, ui::expanded(list)});
}

// --- Desktop

ui::Children CandlestickPatternPage::deskFilters(ui::BuildContext& c) {
  const DeskPalette& p = DeskPalette::of();
  const CandlestickPatternState& s = c.watch(candlestickPatternProvider);
  CandlestickPatternNotifier* n = &c.notifier(candlestickPatternProvider);
  ui::Children out;
  auto section = [&](const std::string& title, Gtk::Widget* child) {
    out.push_back(DeskPaneSection{.title = title, .child = child}.build());
  };
  section("Values",
          DeskSegmented<bool>{
              .values = {true, false},
              .selected = s.isLive,
              .labelOf = [](const bool& v) { return std::string(v ? "Live" : "Last session"); },
              .onChanged = [this](const bool& v) { setLive(v); },
              .dense = true,
              .fullWidth = true}
              .build());
  std::vector<DeskOption<std::string>> biases{{.value = "", .label = "All"}};
  // The numbers beside the biases come from today's hits, whatever pattern is being scanned.
  // Without hits no number is set, so an unfinished load does not read as zero; with hits, a bias
  // that has none shows 0.
  if (!s.todayHits.empty()) biases[0].count = static_cast<long long>(s.todayHits.size());
  for (CandlestickBias b :
       {CandlestickBias::bullish, CandlestickBias::bearish, CandlestickBias::indecision}) {
    DeskOption<std::string> o{.value = biasWire(b), .label = biasLabel(b), .color = tone(b)};
    if (auto count = s.countForBias(b)) o.count = static_cast<long long>(*count);
    biases.push_back(std::move(o));
  }
  section("Bias",
          DeskOptionList<std::string>{.options = biases,
                                      .selected = s.selectedBias ? biasWire(*s.selectedBias) : "",
                                      .onSelect =
                                          [n](const std::string& k) {
                                            n->setBias(k.empty() ? std::nullopt
                                                                 : std::optional(biasFromWire(k)));
                                          },
                                      .dense = true}
              .build());
  Gtk::Widget* patterns = nullptr;
  // Skeleton and error appear only while there is no catalogue at all. When a reload runs or fails
  // over an existing one, the list stays usable.
  if (s.isLoadingPatterns && s.patterns.empty()) {
    ui::Children bars;
    for (int i = 0; i < 6; ++i) {
      // The widths vary so that the bars look like names of different length: 110, 141, 172, 133,
      // 164 and 125.
      bars.push_back(
          ui::align(DeskSkeleton{.width = 110.0 + (31 * i) % 70, .height = 12, .radius = 6}.build(),
                    ui::Alignment::centerLeft));
    }
    patterns = ui::column(bars, {.spacing = 12});
  } else if (s.patternsError && s.patterns.empty()) {
    patterns = DeskError{.onRetry = [n] { n->loadPatterns(); }, .compact = true}.build();
  } else {
    std::vector<DeskOption<std::string>> options{{.value = "", .label = "All patterns"}};
    for (const auto& d : s.patterns) {
      options.push_back(
          {.value = d.key, .label = deskLabelSentence(d.name), .color = tone(d.bias)});
    }
    patterns = DeskOptionList<std::string>{.options = options,
                                           .selected = s.selectedPatternKey.value_or(""),
                                           .onSelect =
                                               [n](const std::string& k) {
                                                 // The empty value is the "All patterns" entry. It
                                                 // goes to clearPattern because scanSelectedPattern
                                                 // ignores an empty key, so selecting it as a pattern
                                                 // would leave an empty choice behind.
                                                 if (k.empty()) {
                                                   n->clearPattern();
                                                 } else {
                                                   n->selectPattern(k);
                                                 }
                                               },
                                           .dense = true}
                   .build();
  }
  section("Pattern", patterns);
  (void)p;
  return out;
}

// Runs the desktop history as picker, load, then dialog. The load starts as soon as a stock is
// chosen, before the dialog exists, and the dialog's table watches the same state, so it shows
// either the skeleton or the finished rows.
void CandlestickPatternPage::deskHistory(ui::BuildContext& ctx) {
  ui::BuildContext bc = ctx;
  ProviderContainer* pc = &ctx.container();
  showDeskStockPicker(ctx, "Stock history",
                      [this, bc, pc, alive = lifetime()](std::optional<StockModel> stock) mutable {
                        // The page may have gone while the picker was open, and a picker closed
                        // without a choice gives no stock; both end here before anything of the
                        // page is used.
                        if (!alive.alive() || !stock) return;
                        pc->notifier(candlestickPatternProvider).loadSymbolHistory(stock->symbol);
                        // Trimming and upper-casing repeat what the notifier does to its query, so
                        // the dialog's title and the stock route use the same spelling as the
                        // loaded history.
                        std::string upper = trimmed(stock->symbol);
                        for (char& ch : upper)
                          ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                        DeskDialogOptions o;
                        o.maxWidth = 620;
                        if (!trimmed(stock->companyName).empty()) o.subtitle = stock->companyName;
                        o.actions = [this, bc, upper](ui::ModalRef modal) mutable -> ui::Children {
                          return {DeskButton{.label = "Another stock",
                                             .onPressed =
                                                 [this, bc, modal]() mutable {
                                                   // The open dialog is closed before the picker is
                                                   // shown again, so the dialogs follow one another and
                                                   // do not pile up. The captured context is a copy,
                                                   // since this button can be pressed long after
                                                   // deskHistory has returned.
                                                   modal.close();
                                                   deskHistory(bc);
                                                 },
                                             .icon = "search"}
                                      .build(),
                                  DeskButton{.label = "Open stock",
                                             .onPressed =
                                                 [modal, upper]() mutable {
                                                   modal.close();
                                                   StockDetailRoute{.symbol = upper}.push();
                                                 },
                                             .icon = "arrow-up-right",
                                             .primary = true}
                                      .build()};
                        };
                        o.followTheme = true;
                        // Opened once the picker has gone: one dialog at a time.
                        postToMainLoop(lifetime(), [this, bc, upper, o]() mutable {
                          // Made once per dialog, outside the builder that follows it, so a
                          // rebuilt table finds the order the user chose. Another stock opens a
                          // new dialog and starts with a fresh sort.
                          auto sort = std::make_shared<DeskTableSortState>();
                          showDeskDialog(
                              host(),
                              [bc, sort](ui::ModalRef modal) mutable -> Gtk::Widget* {
                                return deskHistoryTable(bc, sort, modal.scrollPlace());
                              },
                              upper, o);
                        });
                      });
}

// Fills in the fields of the scanner frame and lets the frame build the page. Freshness, filters
// and results are functions that watch the state for themselves, so they can be rebuilt apart from
// the fixed title and buttons.
Gtk::Widget* CandlestickPatternPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ui::BuildContext bc = ctx;
  ProviderContainer* pc = container_;
  DeskScannerFrame<Hit>::LiveFields live;
  live.fixed.title = "Candlestick Pattern";
  live.fixed.icon = "chart-candlestick";
  live.fixed.onRefresh = [pc] { pc->notifier(candlestickPatternProvider).loadInitial(); };
  live.fixed.actions = {DeskButton{.label = "Stock history",
                                   .onPressed = [this, bc]() mutable { deskHistory(bc); },
                                   .icon = "history",
                                   .compact = true}
                            .build()};
  live.freshness = [this](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const CandlestickPatternState& s = c.watch(candlestickPatternProvider);
    // Live data is dated by when it was fetched, while a settled session is dated by its own day.
    // A settled response without a date falls back to displayDate(), and if that is empty too no
    // time is given.
    if (s.isLive) {
      return DeskScanFreshness{.live = true,
                               .marketOpen = watchMarketOpen(c).value_or(false),
                               .asOf = s.todayResponse ? s.todayResponse->fetchedAt : std::nullopt};
    }
    std::optional<PatternDate> day =
        s.todayResponse && s.todayResponse->date ? s.todayResponse->date : s.displayDate();
    return DeskScanFreshness{.live = false,
                             .asOf = day ? std::optional(day->moment) : std::nullopt};
  };
  live.filters = [this](ui::BuildContext& c) { return deskFilters(c); };
  // Translates the state into what the results area expects. It captures nothing and reads the
  // notifier through the context it is given, so each run works on the current state.
  live.results = [](ui::BuildContext& c) {
    const CandlestickPatternState& s = c.watch(candlestickPatternProvider);
    CandlestickPatternNotifier* n = &c.notifier(candlestickPatternProvider);
    const std::vector<Hit> hits = s.visibleMarketHits();
    const bool busy = s.isLoadingToday || s.isScanning;
    const bool patternSelected = s.selectedPatternKey.has_value();
    const std::optional<std::string> error = s.marketError();
    DeskScanResults<Hit> r;
    const bool stale = error && s.marketStale();
    // Rows are set for hits that may be shown, and also for an empty list once nothing is running
    // and nothing failed. With no hits during a load, rows stay unset and `loading` is true; with
    // no hits afterwards, an empty list is set and the empty message applies. An error that is not
    // stale sets no rows, even if there are hits.
    if ((!hits.empty() && (!error || stale)) || (!error && !busy)) r.rows = hits;
    r.loading = busy && hits.empty() && !error;
    // Refreshing and loading exclude each other: the first needs hits on screen, the second needs
    // none.
    r.refreshing = busy && !hits.empty();
    if (error) {
      r.error = *error;
      // With a pattern selected, marketError can only be the scan's failure, so that scan is
      // repeated; without one the day's hits are loaded again.
      r.onRetry = patternSelected ? std::function<void()>([n] { n->scanSelectedPattern(); })
                                  : std::function<void()>([n] { n->loadToday(); });
      r.asOf = s.marketErrorAsOf();
    }
    std::optional<std::string> name;
    if (patternSelected) {
      const CandlestickPatternDefinition* d = s.selectedPattern();
      name = deskLabelSentence(d ? d->name : formatPatternName(*s.selectedPatternKey));
    }
    // The name is captured, so the label suits whatever count the results area passes: 12 gives
    // "12 patterns", or "12 stocks with hammer" while that pattern is selected. The empty message
    // uses the same wording with 0.
    r.countLabel = [name](std::size_t count) { return deskCountLabel(count, name); };
    r.emptyAfter = DeskEmpty{.icon = "search-x", .title = deskCountLabel(0, name)};
    if (s.todayResponse && s.todayResponse->showsFormingNotice()) {
      r.banner = DeskScanNotice{.icon = "hourglass",
                                .text = "Candles still forming",
                                .progress = s.todayResponse->sessionProgress,
                                .progressLabel = s.todayResponse->sessionProgressLabel()}
                     .build();
    }
    r.columnsFor = [](double width) { return deskColumns(width); };
    r.symbolOf = [](const Hit& h) { return h.symbol; };
    // Mode, pattern, bias and theme are joined into the key, for example
    // "candle-true-hammer-bullish-dark". A change in one of them makes another table; new hits
    // under the same choices keep the key. Missing parts leave their place empty but keep the
    // dashes.
    r.tableKey = std::string("candle-") + (s.isLive ? "true" : "false") + "-" +
                 s.selectedPatternKey.value_or("") + "-" +
                 (s.selectedBias ? biasWire(*s.selectedBias) : "") +
                 // The table shown is kept across builds: its cells are drawn for one theme.
                 (DeskPalette::of().isDark ? "-dark" : "");
    r.detailTitle = "Pattern";
    // The detail gets its own context, so the chart and history in it watch their providers there
    // and not through the results area.
    r.detail = [](ui::BuildContext& dc, const Hit& h) { return deskWhy(dc, h); };
    r.rowHeight = 44;
    return r;
  };
  // The fields are moved because the frame takes them over; `live` must not be read after this
  // call.
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro
