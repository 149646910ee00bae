/*
 * Shows price bars and an indicator history that arrive from two independent loads. The bars come
 * from a watched provider, while the indicator series is fetched by the page itself and kept in
 * its fields. Changing the timeframe or range only sets state; the rebuild that follows watches
 * the new price request, sees that the indicator key no longer matches and posts the indicator
 * load. Each reply carries the key it was asked with, so a late one cannot overwrite newer data.
 * The body then aligns whatever has landed to the candles and derives crosses, divergences and the
 * explaining text from the aligned points.
 */
#include "app/features/charts/pages/indicator_chart_page.h"

#include "app/core/layout/screen_layout.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/charts/models/beginner_copy.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "app/features/charts/widgets/indicator_chart_panels.h"

namespace veltaro {

namespace {

// A null pointer skips the rethrow, which would be undefined behaviour, and ends at the general
// sentence, as does a thrown type outside std::exception.
std::string textOf(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "Something went wrong.";
}

}  // namespace

IndicatorChartPage::IndicatorChartPage(std::string symbol,
                                       std::shared_ptr<const IndicatorChartConfig> config)
    : symbol_(std::move(symbol)), config_(std::move(config)) {}

// Built from everything that decides the indicator reply, so comparing it with lastRequestKey_
// tells whether the series held still fits the selection.
std::string IndicatorChartPage::requestKey() const {
  return indicatorRequestKey(symbol_, timeframe_, range_, *config_);
}

void IndicatorChartPage::start(ui::BuildContext& ctx) {
  // Must be set before the posted load runs, since ensureIndicatorSeries returns at once without a
  // container.
  container_ = &ctx.container();
  overlay_ = &ctx.overlay();
  postToMainLoop(lifetime(), [this] { ensureIndicatorSeries(); });
}

void IndicatorChartPage::selectTimeframe(const std::string& timeframe) {
  // No load is started here: the rebuild finds requestKey() different from lastRequestKey_ and
  // posts it.
  setState([&] { timeframe_ = timeframe; });
}

void IndicatorChartPage::selectRange(const std::string& range) {
  setState([&] { range_ = range; });
}

// Shared end of the three indicator loads; slot is a pointer to member that picks the field to
// fill, such as rsiSeries_ for an RSI reply. An overtaken reply changes nothing, not even
// loadingIndicator_, because that flag now belongs to the newer request.
template <typename T>
void IndicatorChartPage::landed(const std::string& key, Outcome<T> result,
                                std::optional<T> IndicatorChartPage::*slot) {
  if (key != lastRequestKey_) return;  // overtaken by another timeframe or range
  setState([&] {
    if (result.ok()) {
      this->*slot = std::move(result).value();
    } else {
      indicatorError_ = textOf(result.error());
    }
    loadingIndicator_ = false;
  });
}

void IndicatorChartPage::ensureIndicatorSeries() {
  if (!container_) return;
  const std::string key = requestKey();
  // Several rebuilds can post this call before the first one runs; the later ones find the same
  // key with loadingIndicator_ set and stop here. A stored error also counts as an answer, so a
  // failed key is not asked again until the selection changes.
  if (key == lastRequestKey_ &&
      (loadingIndicator_ || emaSeries_ || macdSeries_ || rsiSeries_ || indicatorError_)) {
    return;
  }
  // The key is recorded before the request goes out, so the reply finds it in landed. The old
  // series are cleared at the same time, otherwise daily indicator values could be lined up with
  // weekly candles.
  setState([&] {
    lastRequestKey_ = key;
    loadingIndicator_ = true;
    indicatorError_.reset();
    emaSeries_.reset();
    macdSeries_.reset();
    rsiSeries_.reset();
  });
  const auto from = indicatorFrom(range_, container_->read(chartClockProvider)());
  // The config decides which single repository is asked. RSI and MACD take the timeframe through
  // scannerTimeframe, while the EMA request takes it as the page holds it.
  if (const auto* rsi = config_->rsi()) {
    container_->read(rsiFilterRepositoryProvider)
        ->fetchSeries(symbol_, rsi->period, scannerTimeframe(timeframe_), from, lifetime(),
                      [this, key](auto result) {
                        landed(key, std::move(result), &IndicatorChartPage::rsiSeries_);
                      });
  } else if (config_->macd()) {
    container_->read(macdSignalRepositoryProvider)
        ->fetchSeries(symbol_, scannerTimeframe(timeframe_), from, lifetime(),
                      [this, key](auto result) {
                        landed(key, std::move(result), &IndicatorChartPage::macdSeries_);
                      });
  } else if (const auto* ema = config_->ema()) {
    container_->read(emaScannerRepositoryProvider)
        ->fetchSeries(symbol_, ema->indicator, ema->fast, ema->slow, timeframe_, from, lifetime(),
                      [this, key](auto result) {
                        landed(key, std::move(result), &IndicatorChartPage::emaSeries_);
                      });
  }
}

void IndicatorChartPage::openGlossary() {
  if (!overlay_) return;
  ui::Haptics::selectionClick();
  // The sheet's builder holds its own shared pointer, so the config stays valid even if the page
  // is closed first.
  auto config = config_;
  overlay_->showSheet(
      [config](ui::ModalRef) {
        return ui::scroll(indicator_chart::glossarySheet(*config), {.maxHeight = 10000});
      },
      {.scrollControlled = true,
       .maxHeightFactor = 1.0,
       .handleColor = AppColors::border(),
       .color = AppColors::card(),
       .radius = Corners::top(scaled(20))});
}

Gtk::Widget* IndicatorChartPage::buildPhone(ui::BuildContext& ctx) {
  if (!overlay_) overlay_ = &ctx.overlay();
  auto* help =
      ui::tap(ui::icon("circle-help", 20, AppColors::textPrimary()), [this] { openGlossary(); },
              {.tooltip = "How to read this chart", .name = "How to read this chart"});
  auto* bar = customAppBar({.title = symbol_,
                            .subtitle = indicatorTitle(*config_),
                            .actions = {ui::padding(help, Insets::only(0, 12, 0, 0))},
                            .toolbarHeight = 56});
  const PriceChartRequest request{symbol_, timeframe_, range_};
  auto* content = ui::consumer(ctx, [this, request](ui::BuildContext& c) -> Gtk::Widget* {
    const AsyncValue<OhlcSeries>& state = c.watch(priceChartProvider(request));
    // Posted instead of called, because ensureIndicatorSeries calls setState and would ask for a
    // rebuild in the middle of this one.
    if (requestKey() != lastRequestKey_) {
      postToMainLoop(lifetime(), [this] { ensureIndicatorSeries(); });
    }
    // A failure stays on screen while "Try again" reloads, until the new result arrives.
    if (state.hasError()) priceError_ = {request, textOf(state.error())};
    // The remembered failure belongs to one request: after a failed 3M load, picking another range
    // drops it and shows the loading view instead of the old message. Data clears it as well, so
    // bars that are still held win over an error.
    if (state.hasData() || (priceError_ && !(priceError_->first == request))) priceError_.reset();
    if (priceError_) {
      return indicator_chart::errorView(priceError_->second, [this] {
        // Invalidates the whole family, so other live price charts reload too.
        if (container_) container_->invalidate(priceChartProvider);
      });
    }
    if (!state.hasData()) return indicator_chart::loadingView("Loading chart...");
    return body(c, state.value()->points);
  });
  return ui::box(ui::column({bar, ui::expanded(content)}), {.color = AppColors::background()});
}

// Recomputed on each rebuild from the candles and whichever indicator series is held. The steps
// depend on each other: align first, then detect on the aligned points, then choose the text from
// both.
Gtk::Widget* IndicatorChartPage::body(ui::BuildContext& ctx,
                                      const std::vector<OhlcPoint>& candles) {
  if (candles.empty()) return indicator_chart::emptyView();
  auto input = std::make_shared<CandleChartViewInput>();
  input->candles = candles;
  BeginnerCopy copy;
  if (const auto* ema = config_->ema()) {
    // The candles do not wait for the indicator history; until it lands, the aligner is given a
    // null series.
    input->emaPoints = alignEmaToCandles(candles, emaSeries_ ? &*emaSeries_ : nullptr);
    input->emaCrosses = detectEmaCrosses(*input->emaPoints);
    input->emaSignalType = ema->direction;
    // candles.back() relies on the empty check at the top of this method.
    copy = emaCopyFor(*ema, input->emaCrosses, candles.back().effectiveClose(), *input->emaPoints);
  } else if (const auto* macd = config_->macd()) {
    input->macdPoints = alignMacdToCandles(candles, macdSeries_ ? &*macdSeries_ : nullptr);
    input->macdCrosses = detectMacdCrosses(*input->macdPoints);
    input->macdSignalType = macd->signal;
    copy = macdCopyFor(input->macdCrosses, *input->macdPoints);
  } else if (const auto* rsi = config_->rsi()) {
    input->rsiPoints = alignRsiToCandles(candles, rsiSeries_ ? &*rsiSeries_ : nullptr);
    input->rsiDivergences = detectRsiDivergences(*input->rsiPoints);
    copy = rsiCopyFor(*rsi, *input->rsiPoints);
  }
  // The EMA chart is 320 high before scaling, the others 420.
  const int chartHeight = static_cast<int>(scaled(config_->ema() ? 320 : 420));
  ui::Children items{
      indicator_chart::statusBanner(copy.tone, copy.headline),
      indicator_chart::timeframeRangeBar(
          timeframe_, range_, [this](const std::string& t) { selectTimeframe(t); },
          [this](const std::string& r) { selectRange(r); }, shownTimeframe_, shownRange_),
      ui::named(CandleChartView::create(input, chartHeight, chartMemory_), "indicator-chart"),
      indicator_chart::whyMatchedCard(copy.whyTitle, copy.whyBody, [this] { openGlossary(); }),
  };
  if (loadingIndicator_)
    items.push_back(indicator_chart::inlineLoading("Loading indicator values..."));
  // An indicator failure is added below the chart and leaves the candles usable, unlike a price
  // failure, which replaces the whole body.
  if (indicatorError_) items.push_back(indicator_chart::inlineError(*indicatorError_));
  items.push_back(ui::gap(static_cast<int>(scaled(24))));
  const double side = ctx.isDesktop() ? 24 : 16;
  return ui::scroll(
      ui::padding(ui::column(std::move(items), {.spacing = 14}), Insets::only(14, side, 0, side)));
}

}  // namespace veltaro
