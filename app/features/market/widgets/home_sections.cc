#include "app/features/market/widgets/home_sections.h"

#include <algorithm>
#include <chrono>

#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/remote_config_service.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/custom_line_chart.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/charts/widgets/candle_volume_chart.h"
#include "app/features/market/models/chart_data.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/market/models/supply_demand.h"
#include "app/features/market/notifiers/chart_data_notifier.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/notifiers/selected_market_index.h"
#include "app/features/market/repositories/supply_demand_service.h"
#include "app/features/market/utils/home_share.h"
#include "app/features/market/widgets/home_list_tables.h"
#include "app/features/market/widgets/home_share_cards.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_list_providers.h"
#include "app/features/stock/notifiers/top_turnover_volume_notifier.h"
#include "app/features/stock/utils/market_index_utils.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

constexpr Color kLosersCoral = Color::hex(0xFF6F61);

const std::vector<MarketIndexModel>& listOf(const AppState<IndexListPtr>& state) {
  static const std::vector<MarketIndexModel> kEmpty;
  const IndexListPtr* data = state.data();
  return data && *data ? **data : kEmpty;
}

Gtk::Widget* spinner(int height) {
  auto* s = ui::spinner(22);
  return ui::sized(ui::center(s), -1, height);
}

Color changeColour(double value) {
  return directionColour(changeDirection(value));
}

Gtk::Widget* chip(const std::string& text, Color background, const std::string& name = {}) {
  Gtk::Widget* label = ui::text(text, AppTextStyle::text12SemiBold().white(), {.maxLines = 1});
  if (!name.empty()) ui::named(label, name);
  return ui::pill(label, {.color = background, .padding = Insets::symmetric(8, 4)});
}

void push(const std::string& location) {
  router().push(location);
}

// A card title on a coloured chip, centred, with the tap of the chip.
Gtk::Widget* centredHeader(const std::string& title, Color colour,
                           const std::function<void()>& onTap) {
  Gtk::Widget* titleChip = ui::tap(
      ui::text(title, AppTextStyle::text12Bold().white(), {.maxLines = 1}), onTap,
      {.style =
           InteractiveStyle{
               .box = BoxStyle{.color = colour, .radius = 6, .padding = Insets::symmetric(10, 4)},
               .hoverOverlay = Color::hex(0xFFFFFF).withOpacityFactor(0.1)},
       .name = title});
  // The share pill of the enclosing leaderboard at the right end.
  return ui::stack({ui::align(titleChip, ui::Alignment::center),
                    ui::align(brandedShareButton("Share"), ui::Alignment::centerRight)});
}

Gtk::Widget* viewMore(Color colour, const std::string& location) {
  return ui::align(
      ui::tap(ui::text("View More >", AppTextStyle::text12SemiBold().color(colour)),
              [location] { push(location); },
              {.style = InteractiveStyle{.box = BoxStyle{.padding = Insets::symmetric(4, 4)}},
               .name = "View More " + location}),
      ui::Alignment::centerRight);
}

Gtk::Widget* leaderCard(const std::string& title, Color colour, const std::string& location,
                        Gtk::Widget* list) {
  return ui::card(ui::column({centredHeader(title, colour, [location] { push(location); }),
                              ui::gap(14), list, ui::gap(10), viewMore(colour, location)}),
                  {.radius = 14, .color = AppColors::card(), .padding = Insets::all(14)});
}

template <typename T>
std::vector<T> firstTen(const std::vector<T>& list) {
  return {list.begin(),
          list.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(10, list.size()))};
}

}  // namespace

Gtk::Widget* homeMarketHeader(const ui::BuildContext& ctx) {
  return ui::consumer(ctx, [](ui::BuildContext& c) {
    const ChartDataState& chart = c.watch(chartDataNotifierProvider);
    const auto combined =
        combinedIndexList(listOf(c.watch(marketIndicesProvider)), listOf(c.watch(sectorsProvider)));
    const std::optional<MarketSummary>& summary = c.watch(marketSummaryStreamProvider);
    const std::optional<MarketIndexModel> index = headerIndex(combined, chart.selectedIndexKey);
    auto* container = &c.container();

    // The index picker.
    Gtk::Widget* picker;
    const std::string shownName = index ? index->index : std::string("NEPSE Index");
    if (combined.empty()) {
      picker = ui::text("NEPSE Index", AppTextStyle::text14Bold().textPrimary(), {.maxLines = 1});
    } else {
      std::vector<std::string> names;
      for (const auto& entry : sortedIndices(combined)) names.push_back(entry.index);
      auto* label = ui::text(shownName, AppTextStyle::text14Bold().textPrimary(),
                             {.maxLines = 1, .ellipsis = true});
      label->set_width_chars(1);
      label->set_max_width_chars(28);
      auto* button = ui::tap(
          ui::row({label, ui::gap(4), ui::icon("chevron-down", 16, AppColors::textSecondary())}),
          {}, {.name = "Index picker"});
      button->set_halign(Gtk::ALIGN_START);
      button->signal_clicked().connect([button, names, combined, container] {
        CustomDropdown::show(button, names, std::nullopt, AppColors::surface(), 8,
                             AppTextStyle::text13Medium().textPrimary(),
                             [names, combined, container](std::optional<std::size_t> chosen) {
                               if (!chosen || *chosen >= names.size()) return;
                               if (auto key = indexKeyForMenuChoice(combined, names[*chosen])) {
                                 container->notifier(chartDataNotifierProvider).selectIndex(*key);
                               }
                             });
      });
      picker = button;
    }
    // The timeframe.
    std::vector<std::string> frames;
    std::optional<std::size_t> frameAt;
    for (std::size_t i = 0; i < kChartTimeframes.size(); ++i) {
      frames.emplace_back(label(kChartTimeframes[i]));
      if (kChartTimeframes[i] == chart.selectedTimeframe) frameAt = i;
    }
    Gtk::Widget* timeframe =
        ui::sized(marketDropdown({.shown = label(chart.selectedTimeframe),
                                  .items = frames,
                                  .selected = frameAt,
                                  .onChosen =
                                      [container](std::size_t i) {
                                        container->notifier(chartDataNotifierProvider)
                                            .selectTimeframe(kChartTimeframes[i]);
                                      },
                                  .name = "Timeframe"}),
                  76, -1);

    // The value chips and the status badge.
    Gtk::Widget* chips;
    if (index) {
      chips = ui::row(
          {chip(toFixed(index->currentValue, 2), changeColour(index->change), "Index value"),
           chip(MarketIndexUtils::formatChange(index->change), changeColour(index->change)),
           chip(std::string(index->perChange >= 0 ? "+" : "") + toFixed(index->perChange, 2) + "%",
                changeColour(index->perChange))},
          {.spacing = 6});
    } else {
      chips = ui::row({chip("--", AppColors::info(), "Index value"),
                       chip("+0.00", AppColors::info()), chip("+0.00%", AppColors::info())},
                      {.spacing = 6});
    }
    Gtk::Widget* chipsTap = ui::tap(chips,
                                    [] {
                                      ui::Haptics::lightImpact();
                                      MarketIndicesRoute{}.push();
                                    },
                                    {.name = "Index figures"});
    const std::string status = marketStatusBadgeText(
        summary,
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()));
    Gtk::Widget* badge =
        ui::tap(ui::pill(status, AppTextStyle::text12SemiBold().white(),
                         {.color = isMarketOpen(summary) ? kBrandGreen : AppColors::loss(),
                          .padding = Insets::symmetric(8, 4)}),
                [] { LiveNepseRoute{}.push(); }, {.name = "Market status"});
    const auto asOf = marketAsOf(index, summary);

    Gtk::Widget* share = brandedShareButton("Share", true);
    return ui::card(ui::column({
                        ui::row({ui::expanded(picker), ui::gap(8), timeframe, ui::gap(6),
                                 chartStyleToggle(c), ui::gap(4), share}),
                        ui::gap(10),
                        ui::row({chipsTap, ui::spacer(), badge}),
                        ui::gap(8),
                        ui::text(asOf ? "As of " + *asOf : std::string(),
                                 AppTextStyle::text12Regular().textTertiary(), {.maxLines = 1}),
                    }),
                    {.radius = 14, .color = AppColors::container(), .padding = Insets::all(14)});
  });
}

// The candle chart of the selected index, following the chosen timeframe.
const CandleChartState& watchIndexCandles(ui::BuildContext& c, const std::string& indexKey,
                                          ChartTimeframe selected) {
  const CandleChartState& candles = c.watch(candleChartProvider(indexKey));
  const CandleTimeframe wanted = kCandleTimeframes[static_cast<std::size_t>(selected)];
  if (candles.timeframe != wanted && !candles.isLoading) {
    auto* container = &c.container();
    postToMainLoop(c.lifetime(), [container, indexKey, wanted] {
      container->notifier(candleChartProvider(indexKey)).selectTimeframe(wanted);
    });
  }
  return candles;
}

Gtk::Widget* candleContent(ui::BuildContext& c, const std::string& indexKey,
                           ChartTimeframe selected,
                           const std::shared_ptr<CandleChartMemory>& memory, int height) {
  const CandleChartState& candles = watchIndexCandles(c, indexKey, selected);
  if (candles.isLoading && !candles.hasData()) return ui::named(spinner(220), "candle-loading");
  if (candles.error && !candles.hasData()) {
    return ui::named(
        ui::sized(
            ui::center(ui::column(
                {ui::icon("circle-alert", 26, AppColors::loss()), ui::gap(8),
                 ui::text("Failed to load chart", AppTextStyle::text14Medium().textSecondary())},
                {.cross = ui::CrossAxis::center})),
            -1, 220),
        "candle-error");
  }
  const std::string key = "candle_" + indexKey + "_" + label(candles.timeframe);
  return ui::named(CandleVolumeChart::create({.series = candles.series,
                                              .intraday = isIntraday(candles.timeframe),
                                              .height = height,
                                              .initialBars = 90,
                                              .key = key,
                                              .memory = memory})
                       ->widget(),
                   key);
}

// Feeds the selected index's live value into its candles while the market is open and the
// candle style is shown. A region of no size: it rebuilds on every new index list.
Gtk::Widget* liveCandleFeeder(const ui::BuildContext& ctx) {
  // Shows nothing: each new index list after the first feeds the live candle, and the empty
  // widget stays.
  auto first = std::make_shared<bool>(true);
  return ui::viewRegion(
      ctx,
      [first](ui::BuildContext& c) {
        c.watch(marketIndicesProvider);
        if (*first) {
          *first = false;
          return true;
        }
        if (c.read(chartStyleProvider) != ChartStyle::candle) return true;
        if (!isMarketOpen(c.read(marketSummaryStreamProvider))) return true;
        const std::optional<MarketIndexModel>& index = c.read(selectedMarketIndexProvider);
        if (!index || !(index->currentValue > 0)) return true;
        const std::string key = c.read(chartDataNotifierProvider).selectedIndexKey;
        const LiveTick tick{index->currentValue,
                            std::chrono::time_point_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now())};
        c.container().notifier(candleChartProvider(key)).onLiveTick(tick);
        return true;
      },
      [](bool) { return ui::gap(0); });
}

Color directionColour(ChangeDirection direction) {
  switch (direction) {
    case ChangeDirection::up:
      return kBrandGreen;
    case ChangeDirection::down:
      return AppColors::loss();
    case ChangeDirection::flat:
      return AppColors::info();
  }
  return AppColors::info();
}

LineChartOptions indexLineChartOptions(const ChartDataState& chart, int height, Color colour,
                                       double fillOpacity) {
  const auto times = chart.times;
  const std::string code = ::veltaro::code(chart.selectedTimeframe);
  const auto labelAt = ChartUtils::getChartLabelIntervals(static_cast<int>(times.size()));
  LineChartOptions o;
  o.points = chart.points;
  o.height = height;
  o.bottomInterval = 4;
  o.fallbackInterval = 5;
  o.lineColor = colour;
  o.fillColor = colour.withOpacityFactor(fillOpacity);
  o.bottomLabel = [times, code, labelAt](double x) -> std::string {
    const int at = static_cast<int>(x);
    if (times.empty() || at < 0 || at >= static_cast<int>(times.size())) return {};
    if (std::find(labelAt.begin(), labelAt.end(), at) == labelAt.end()) return {};
    return ChartUtils::formatTimestamp(times[static_cast<std::size_t>(at)], code);
  };
  return o;
}

Gtk::Widget* homeChartSection(const ui::BuildContext& ctx) {
  auto memory = std::make_shared<CandleChartMemory>();
  // The chart area outlives the region's rebuilds, so a new index, timeframe or style
  // cross-fades from the chart shown before.
  ChartCrossfade* fade = ChartCrossfade::create(226, 300);
  Gtk::Widget* chart =
      ui::consumer(ctx, [memory, fade](ui::BuildContext& c) -> Gtk::Widget* {
        const ChartDataState& chart = c.watch(chartDataNotifierProvider);
        const ChartStyle style = c.watch(chartStyleProvider);
        const std::optional<MarketIndexModel>& index = c.watch(selectedMarketIndexProvider);
        auto* container = &c.container();
        Gtk::Widget* body;
        if (style == ChartStyle::candle) {
          body = candleContent(c, chart.selectedIndexKey, chart.selectedTimeframe, memory, 226);
        } else if (chart.isLoading && chart.points.empty()) {
          body = ui::named(spinner(220), "loading");
        } else if (chart.error && chart.points.empty()) {
          body = ui::named(
              ui::card(ui::center(ui::column(
                           {ui::icon("circle-alert", 28, AppColors::loss()), ui::gap(8),
                            ui::text("Failed to load chart data",
                                     AppTextStyle::text14Medium().textSecondary()),
                            ui::gap(10),
                            ui::tap(ui::text("Retry", AppTextStyle::text13SemiBold().white()),
                                    [container] {
                                      container->notifier(chartDataNotifierProvider).refreshData();
                                    },
                                    {.style =
                                         InteractiveStyle{
                                             .box = BoxStyle{.color = kBrandGreen,
                                                             .radius = 8,
                                                             .padding = Insets::symmetric(18, 8)},
                                             .hoverOverlay =
                                                 Color::hex(0xFFFFFF).withOpacityFactor(0.1)},
                                     .name = "Retry"})},
                           {.cross = ui::CrossAxis::center})),
                       {.radius = 12, .color = AppColors::loss().withOpacityFactor(0.10)}),
              "error");
          body = ui::sized(body, -1, 220);
        } else {
          std::vector<double> values;
          for (const auto& p : chart.points) values.push_back(p.y);
          std::optional<double> change;
          if (index) change = index->change;
          const Color colour = directionColour(chartTrend(values, change));
          const auto times = chart.times;
          const std::string code = ::veltaro::code(chart.selectedTimeframe);
          LineChartOptions o = indexLineChartOptions(chart, 220, colour, 0.4);
          // The festive kite over a rising day.
          const AppState<bool>& season = c.watch(dashainSeasonProvider);
          o.showKite = season.data() != nullptr && *season.data() &&
                       chart.selectedTimeframe == ChartTimeframe::oneDay && change && *change > 0;
          o.tooltipText = [times, code](std::size_t i, double y) {
            const std::string value = toFixed(y, 2);
            if (i < times.size()) return ChartUtils::formatTimestamp(times[i], code) + "\n" + value;
            return value;
          };
          body = ui::named(CustomLineChart::create(std::move(o))->widget(),
                           chart.selectedIndexKey + "_" + code);
        }
        fade->setChild(body, body->get_name());
        return ui::gap(0);
      });
  return ui::column(
      {ui::card(fade->widget(),
                {.radius = 14, .color = AppColors::container(), .padding = Insets::all(10)}),
       chart, liveCandleFeeder(ctx)});
}

Gtk::Widget* homeGainersLosersSlider(const ui::BuildContext& ctx) {
  // The pager is built once; each card follows its own list, so a live update neither rebuilds
  // the pager nor sends the user back to the first card.
  auto moverCard = [&ctx](LeaderboardKind kind, const char* heading, Color colour,
                          const char* location) {
    return shareableLeaderboard(
        ctx, kind, ui::consumer(ctx, [kind, heading, colour, location](ui::BuildContext& c) {
          const auto rows = firstTen(
              c.watch(kind == LeaderboardKind::gainers ? topGainersProvider : topLosersProvider));
          return leaderCard(heading, colour, location,
                            symbolChangeList(TopStockUtils::toSymbolChangeItems(rows)));
        }));
  };
  return sliderWidget(
      {moverCard(LeaderboardKind::gainers, "Top Gainers", kBrandGreen, "/top-traders?tab=0"),
       moverCard(LeaderboardKind::losers, "Top Losers", kLosersCoral, "/top-traders?tab=1")});
}

Gtk::Widget* homeTurnoverVolumeSlider(const ui::BuildContext& ctx) {
  auto slide = [&ctx](LeaderboardKind kind, const char* heading, const char* location) {
    return shareableLeaderboard(
        ctx, kind, ui::consumer(ctx, [kind, heading, location](ui::BuildContext& c) {
          const TopTurnoverVolumeState& s = c.watch(topTurnoverVolumeProvider);
          const bool loading = s.isLoading;
          Gtk::Widget* list;
          switch (kind) {
            case LeaderboardKind::turnover:
              list = turnoverList(
                  loading ? std::vector<TurnoverItem>{}
                          : TurnoverVolumeUtils::toTurnoverItems(firstTen(*s.topTurnover)));
              break;
            case LeaderboardKind::volume:
              list =
                  volumeList(loading ? std::vector<VolumeItem>{}
                                     : TurnoverVolumeUtils::toVolumeItems(firstTen(*s.topVolume)));
              break;
            default:
              list =
                  tradedList(loading ? std::vector<TradedItem>{}
                                     : TurnoverVolumeUtils::toTradedItems(firstTen(*s.topTraded)));
              break;
          }
          return leaderCard(heading, AppColors::info(), location, list);
        }));
  };
  return sliderWidget({
      slide(LeaderboardKind::turnover, "Turnover Leaders", "/top-traders?tab=2"),
      slide(LeaderboardKind::volume, "Volume Leaders", "/top-traders?tab=3"),
      slide(LeaderboardKind::traded, "Top Traded", "/top-traders?tab=4"),
  });
}

Gtk::Widget* supplyDemandList(const std::vector<SupplyDemandItem>& items, bool isSupply) {
  std::vector<std::vector<ListCell>> rows;
  for (const auto& it : items) {
    rows.push_back({{it.symbol, AppColors::textPrimary()},
                    {formatSupplyDemandQuantity(it.totalQuantity),
                     isSupply ? AppColors::loss() : AppColors::gain()},
                    {formatSupplyDemandQuantity(it.totalOrder), AppColors::textPrimary()}});
  }
  return homeListTable({"Symbol", "Quantity", "Orders"}, {3, 3, 2}, rows);
}

Gtk::Widget* homeSupplyDemandSection(const ui::BuildContext& ctx) {
  return ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    if (!isMarketOpen(c.watch(marketSummaryStreamProvider))) return nullptr;
    const auto& state = c.watch(supplyDemandProvider);
    if (state.isLoading() || state.isInitial()) {
      return ui::padding(ui::card(spinner(60), {.radius = 14, .color = AppColors::card()}),
                         Insets::only(18, 0, 0, 0));
    }
    if (const ApiError* e = state.errorValue()) {
      // A debug line only: the notifier logs a failure once and keeps trying again.
      AppLogger::d("[SupplyDemand] Error: " + e->message);
      return nullptr;
    }
    const SupplyDemandResponse& data = *state.data();
    ui::Children cards;
    auto card = [](const std::string& title, Color colour, Gtk::Widget* list) {
      return ui::card(
          ui::column({ui::align(ui::pill(title, AppTextStyle::text12Bold().white(),
                                         {.color = colour, .padding = Insets::symmetric(10, 4)}),
                                ui::Alignment::center),
                      ui::gap(14), list}),
          {.radius = 14, .color = AppColors::card(), .padding = Insets::all(14)});
    };
    auto firstFive = [](const std::vector<SupplyDemandItem>& l) {
      return std::vector<SupplyDemandItem>(
          l.begin(), l.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(5, l.size())));
    };
    if (!data.demandList.empty()) {
      cards.push_back(
          card("Top Demand", kBrandGreen, supplyDemandList(firstFive(data.demandList), false)));
    }
    if (!data.supplyList.empty()) {
      cards.push_back(card("Top Supply", AppColors::loss(),
                           supplyDemandList(firstFive(data.supplyList), true)));
    }
    if (cards.empty()) return nullptr;
    return ui::padding(sliderWidget(cards), Insets::only(18, 0, 0, 0));
  });
}

Gtk::Widget* homeMarketSummary(const ui::BuildContext& ctx) {
  return ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    const std::optional<MarketSummary>& summary = c.watch(marketSummaryStreamProvider);
    Gtk::Widget* body;
    if (!summary) {
      body = spinner(150);
    } else {
      auto row = [](const std::string& label, const std::string& value) {
        return ui::row({ui::expanded(ui::text(label, AppTextStyle::text12Bold().textSecondary())),
                        ui::text(value, AppTextStyle::text12Bold().textSecondary())});
      };
      body = ui::column({
          ui::text("Market Summary", AppTextStyle::text16SemiBold().poppins().textPrimary()),
          ui::gap(12),
          row("Total Turnover", formatSummaryTurnover(summary->totalTurnover)),
          ui::gap(8),
          row("Total Traded Shares", formatSummaryNumber(summary->totalTradedShares)),
          ui::gap(8),
          row("Total Transactions", formatSummaryNumber(summary->totalTransactions)),
          ui::gap(8),
          row("Total Scripts Traded", std::to_string(summary->totalScriptsTraded)),
      });
    }
    return ui::card(body, {.radius = 14, .color = AppColors::card(), .padding = Insets::all(16)});
  });
}

}  // namespace veltaro
