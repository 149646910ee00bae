/*
 * Builds the tab from one symbol's signals provider. A consumer watches that provider and picks
 * one of four views: an error with a retry, a grey skeleton while there is no value, an empty
 * message, or the full column of cards. The full column sits inside a share scope whose cache key
 * follows the state of the price series. A single heap flag for the unfolded votes is created
 * outside the consumer, so rebuilds share it. Retry and refresh go through the same provider
 * notifier, and the consumer then draws the result.
 */
#include "app/features/desk_stock/widgets/technicals_tab_view.h"

#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/core/widgets/state_views.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "app/features/desk_stock/widgets/detail_tab_views.h"
#include "app/features/desk_stock/widgets/edge_cards.h"
#include "app/features/signals/repositories/stock_signals_repository.h"
#include "app/features/signals/utils/technical_reads.h"

namespace veltaro {

namespace {

// Stands in for the cards until the first record arrives. It uses the same outer insets as
// content(), so the blocks sit where the cards will appear.
Gtk::Widget* skeleton() {
  const Color card = AppColors::card();
  // With surface and card in the same colour, the border colour becomes the highlight; otherwise
  // the card colour is mixed with the tertiary text colour at 0.18.
  const Color highlight = AppColors::surface() == AppColors::card()
                              ? AppColors::border()
                              : card.mix(AppColors::textTertiary(), 0.18);
  ui::Children blocks;
  // The gap goes in before each block except the first: four blocks and three gaps of 14 make 456
  // + 42 = 498 in height, without the padding.
  for (int h : {86, 120, 110, 140}) {
    if (!blocks.empty()) blocks.push_back(ui::gap(14));
    blocks.push_back(appShimmer(-1, h, {.base = card, .highlight = highlight, .radius = 16}));
  }
  return ui::named(ui::padding(ui::column(std::move(blocks)), Insets::only(14, 16, 24, 16)),
                   "technicals-skeleton");
}

// While `retrying`, a small spinner takes the refresh icon's place and a tap does nothing.
Gtk::Widget* errorState(const std::string& message, std::function<void()> retry, bool retrying) {
  // Both states of the action share this label, so only the lead widget and the text colour change
  // when a retry starts and the layout stays put.
  auto label = [retrying](Gtk::Widget* lead) {
    return ui::row({lead, ui::gap(6),
                    ui::text("Try again", AppTextStyle::text13SemiBold().color(
                                              retrying ? AppColors::textTertiary() : kBrandGreen))},
                   {.cross = ui::CrossAxis::center});
  };
  // The retrying form has no tap handler at all, so a second refresh cannot be started from here
  // while one is running. `retry` is moved only in the other branch and must hold a callable,
  // since the tap calls it unchecked.
  Gtk::Widget* action = retrying ? ui::named(label(ui::spinner(14, kBrandGreen)), "retrying")
                                 : ui::tap(label(ui::icon("refresh-cw", 14, kBrandGreen)),
                                           [retry = std::move(retry)] {
                                             ui::Haptics::selectionClick();
                                             retry();
                                           },
                                           {.name = "Try again"});
  return ui::named(
      ui::padding(ui::column({ui::icon("circle-alert", 30, AppColors::textTertiary()), ui::gap(14),
                              ui::text(message, AppTextStyle::text14Medium().textSecondary(),
                                       {.align = ui::TextAlign::center}),
                              ui::gap(14), action},
                             {.cross = ui::CrossAxis::center}),
                  Insets::symmetric(24, 60)),
      "technicals-error");
}

// Shown for a record that did load but has nothing to report, which is a normal result and so
// offers no retry.
Gtk::Widget* emptyState() {
  return ui::named(
      ui::padding(
          ui::column(
              {ui::box(ui::center(ui::icon("activity", 26, kBrandGreen)),
                       {.color = kBrandGreen.withOpacityFactor(0.1),
                        .radius = 28,
                        .minWidth = 56,
                        .minHeight = 56}),
               ui::gap(16),
               ui::text("No clear technical signals right now",
                        AppTextStyle::text15SemiBold().textPrimary(),
                        {.align = ui::TextAlign::center}),
               ui::gap(6),
               ui::text("This stock isn\u2019t triggering any breakout, level or volume signal "
                        "today.",
                        AppTextStyle::text12Regular().textSecondary(),
                        {.align = ui::TextAlign::center})},
              {.cross = ui::CrossAxis::center}),
          Insets::symmetric(24, 60)),
      "technicals-empty");
}

// The levels card needs a positive last price as well as at least one level from one of the three
// sources. The negated comparison also turns away a NaN price.
bool hasLevels(const StockSignals& s) {
  if (!(s.ltp > 0)) return false;
  return (s.sr && !s.sr->levels().empty()) || (s.fibonacci && !s.fibonacci->levels().empty()) ||
         (s.pivot && !s.pivot->levels().empty());
}

// Turns a loaded record into the card column and wraps it for sharing. The order of the add()
// calls is the order on screen. Cards whose data is optional are guarded before the optional is
// dereferenced, so keep each guard with its card.
Gtk::Widget* content(const ui::BuildContext& ctx, const StockSignals& s,
                     const std::function<void()>& openSeasonality,
                     const std::shared_ptr<bool>& votesOpen) {
  // The cards' builders, here alone: a using-directive at file scope would reach the files a
  // unity batch puts after this one.
  using namespace technicals;
  // The verdict's folded or unfolded votes last while the card stays on screen.
  if (!s.hasAnything() || !s.technicalSummary) *votesOpen = false;
  // This return has to come after the reset above; otherwise the votes would still be unfolded
  // when a later record brings the verdict back.
  if (!s.hasAnything()) return emptyState();
  ui::Children col{summaryHeader(s)};
  // A null widget is dropped together with its gap, so a builder can return null without leaving a
  // double space in the column.
  auto add = [&](Gtk::Widget* w, int gapBefore = 14) {
    if (!w) return;
    col.push_back(ui::gap(gapBefore));
    col.push_back(w);
  };
  if (s.technicalSummary) add(edgeVerdictCard(*s.technicalSummary, votesOpen));
  if (s.capitalization) add(capitalizationStrip(*s.capitalization), 10);
  // `live` is dereferenced on the word of isLiveNow(), which therefore must be true only while
  // `live` holds a value.
  if (s.isLiveNow()) add(edgeLiveCard(*s.live));
  add(proofChartCard(ctx, s));
  // One indicator is enough to show the section; the grid receives all four and has to cope with
  // the ones that are absent.
  if (s.rsi || s.macd || s.bollinger || s.ema) {
    add(edgeSection("gauge", "Indicators",
                    edgeIndicatorGrid(s.rsi, s.macd, s.bollinger, s.ema, s.live, s.series)));
  }
  if (s.lastCandle || !s.candlestick.empty()) {
    ui::Children candles;
    Gtk::Widget* diagram = s.lastCandle ? lastCandleDiagram(*s.lastCandle) : nullptr;
    Gtk::Widget* list = edgeCandlestickList(s.candlestick);
    if (diagram) candles.push_back(diagram);
    // The divider belongs between the two parts, so it appears only when both exist; a lone
    // diagram or list stands without it.
    if (diagram && list) {
      candles.push_back(ui::gap(12));
      candles.push_back(ui::divider({.color = AppColors::border()}));
      candles.push_back(ui::gap(8));
    }
    if (list) candles.push_back(list);
    add(edgeSection("chart-candlestick", "Candles", ui::column(std::move(candles))));
  }
  if (hasLevels(s)) add(edgeLevelsCard(s));
  add(edgeVolumeCard(s.pva, s.volume));
  // This list fixes the order of the sections: level, swing, trendline, range.
  for (DowKind kind : {DowKind::level, DowKind::swing, DowKind::trendline, DowKind::range}) {
    add(dowSection(kind, s.dowRows(kind)));
  }
  if (s.seasonality) add(edgeSeasonalityCard(*s.seasonality, s.symbol, openSeasonality));
  if (s.candlePredict) add(edgePredictCard(*s.candlePredict));

  Gtk::Widget* column = ui::padding(ui::column(std::move(col)), Insets::only(14, 16, 24, 16));
  const std::string site = productSiteUrl();
  // The share builder runs after this function has returned, when the reference `s` may no longer
  // be valid, so it captures a copy. The container is captured as a plain pointer and must outlive
  // the scope.
  const StockSignals record = s;
  ProviderContainer* container = &ctx.container();
  // The image shows the price series, so an image rendered ahead of time while the series was on
  // its way ("Loading chart…") is dropped once it lands: the series' state is part of the key.
  const std::string key = s.symbol + "|" + s.asOfDate + "|" + plainGeneral(s.ltp, 15);
  const PriceChartRequest series{s.symbol, "1D", "3M"};
  // An error is tested first, so it wins over a value that is still held. For one record the key
  // can thus end in "|failed", "|series" or "|loading", and each change of state gives a different
  // key.
  auto seriesKey = [key](const AsyncValue<OhlcSeries>& v) {
    return key + (v.hasError() ? "|failed" : v.value() ? "|series" : "|loading");
  };
  // The scope starts on the loading key, and the subscription below replaces it when the series
  // reports its state.
  BrandedShareScope* scope = BrandedShareScope::create(
      {.withFrame = true,
       .cacheKey = key + "|loading",
       .child = column,
       .prewarmEnabled = true,
       .shareChild = [container, record] { return shareCard(*container, record); },
       .brandName = "Veltaro",
       .title = "Technical Edge",
       .subtitle = s.symbol,
       .siteUrl = site,
       .shareText = buildShareSummary(s, site)});
  // The callback holds `scope` as a raw pointer, so the subscription must not outlive it.
  auto subscription = std::make_shared<ProviderSubscription>(container->listen(
      priceChartProvider(series),
      [scope, seriesKey](const AsyncValue<OhlcSeries>& v) { scope->setCacheKey(seriesKey(v)); },
      true));
  // The subscription goes with the scope's widget.
  g_object_set_data_full(G_OBJECT(scope->widget()->gobj()), "vx-share-series",
                         new std::shared_ptr<ProviderSubscription>(subscription), [](gpointer d) {
                           // GLib calls this when the widget is finalized or the data under this
                           // name is replaced. The local pointer is gone by then, so deleting the
                           // heap copy releases the last reference and ends the subscription.
                           delete static_cast<std::shared_ptr<ProviderSubscription>*>(d);
                         });
  return scope->widget();
}

}  // namespace

// Joins the consumer that draws the state with the frame that offers the refresh. The callbacks
// copy the symbol but keep only a pointer to the container, which must therefore outlive the tab.
Gtk::Widget* technicalsTabView(const ui::BuildContext& ctx, const std::string& symbol,
                               std::function<void()> openSeasonality) {
  auto* container = &ctx.container();
  // The medium haptic marks the start and the light one a finish without error. `done` is called
  // after a failure too, so the caller is told about the end in both cases.
  auto refresh = [container, symbol](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    container->notifier(stockSignalsProvider(symbol)).refresh([container, symbol, done] {
      if (!container->read(stockSignalsProvider(symbol)).hasError()) ui::Haptics::lightImpact();
      if (done) done();
    });
  };
  // Created once per tab, outside the builder: a flag made inside it would fold the votes again at
  // every rebuild.
  auto votesOpen = std::make_shared<bool>(false);
  auto* body =
      ui::consumer(ctx, [symbol, openSeasonality, votesOpen](ui::BuildContext& c) -> Gtk::Widget* {
        const auto& value = c.watch(stockSignalsProvider(symbol));
        auto* container = &c.container();
        // The error is tested before the value, so a failed load shows the error view even if an
        // earlier record is still held.
        if (value.hasError()) {
          *votesOpen = false;
          std::string message;
          // Rethrowing is how the stored exception's type is recovered. Only the text of a
          // StockSignalsException reaches the user; any other type leaves `message` empty and ends
          // in the general sentence below, as does an exception with an empty text.
          try {
            std::rethrow_exception(value.error());
          } catch (const StockSignalsException& e) {
            message = e.what();
          } catch (...) {
          }
          if (message.empty()) message = "Technicals could not load right now.";
          return errorState(
              message,
              [container, symbol] { container->notifier(stockSignalsProvider(symbol)).refresh(); },
              value.isRetrying());
        }
        if (!value.value()) {
          *votesOpen = false;
          return skeleton();
        }
        return content(c, *value.value(), openSeasonality, votesOpen);
      });
  return ui::named(detailRefreshFrame(body, refresh), "technical-edge-tab");
}

}  // namespace veltaro
