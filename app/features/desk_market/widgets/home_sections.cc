#include "app/features/desk_market/widgets/home_sections.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <type_traits>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/remote_config_service.h"
#include "app/core/state/async.h"
#include "app/core/state/connection_state.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/pulse_ticker.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/custom_line_chart.h"
#include "app/core/widgets/overlay_access.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/charts/widgets/candle_volume_chart.h"
#include "app/features/desk_market/widgets/home_share_cards.h"
#include "app/features/market/models/chart_data.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/market/models/supply_demand.h"
#include "app/features/market/notifiers/chart_data_notifier.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/notifiers/selected_market_index.h"
#include "app/features/market/repositories/supply_demand_service.h"
#include "app/features/market/utils/home_share.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/market_views/widgets/home_list_tables.h"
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

Gtk::Widget* spinner(int height, std::optional<Color> color = std::nullopt) {
  auto* s = ui::spinner(22, color);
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

// The first ten of a list, or of stocks read in an order.
template <typename List>
auto firstTen(const List& list) {
  std::vector<std::decay_t<decltype(list[0])>> out;
  const std::size_t n = std::min<std::size_t>(10, list.size());
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(list[i]);
  return out;
}

}  // namespace

namespace {

// What the header's picker and timeframe show: the index names in the picker's menu, the one
// shown and the chosen timeframe. The menus' items and choice are its shape.
struct HeaderChoices {
  std::vector<std::string> names;  // empty without indices: the plain title
  std::string shownName;
  ChartTimeframe timeframe = ChartTimeframe::oneDay;
  bool operator==(const HeaderChoices&) const = default;
};

// The header's live figures: the value chips, the market status and "as of".
struct HeaderFigures {
  bool hasIndex = false;
  std::string value, change, percent;
  Color valueColour, changeColour, percentColour;
  std::string status;
  bool open = false;
  Color badgeColour;
  std::string asOf;
  bool operator==(const HeaderFigures&) const = default;
};

std::vector<MarketIndexModel> watchCombined(ui::BuildContext& c) {
  return combinedIndexList(listOf(c.watch(marketIndicesProvider)),
                           listOf(c.watch(sectorsProvider)));
}

Gtk::Widget* headerChoices(ProviderContainer* container, const HeaderChoices& v) {
  Gtk::Widget* picker;
  if (v.names.empty()) {
    picker = ui::text("NEPSE Index", AppTextStyle::text14Bold().textPrimary(), {.maxLines = 1});
  } else {
    auto* label = ui::text(v.shownName, AppTextStyle::text14Bold().textPrimary(),
                           {.maxLines = 1, .ellipsis = true});
    label->set_width_chars(1);
    label->set_max_width_chars(28);
    auto* button = ui::tap(
        ui::row({label, ui::gap(4), ui::icon("chevron-down", 16, AppColors::textSecondary())}), {},
        {.name = "Index picker"});
    button->set_halign(Gtk::ALIGN_START);
    const std::vector<std::string> names = v.names;
    button->signal_clicked().connect([button, names, container] {
      ui::OverlayLayer* layer = overlayLayerOf(button);
      if (layer == nullptr) return;
      std::vector<ui::MenuItem> items;
      for (const auto& n : names) items.push_back({.label = n});
      // Rows 40 high, the menu 160 to 260 wide (design sizes).
      layer->showMenu(button, items,
                      [names, container](std::optional<std::size_t> chosen) {
                        if (!chosen || *chosen >= names.size()) return;
                        // The list as it is when the choice is made: the figures move on every
                        // push.
                        const auto combined =
                            combinedIndexList(listOf(container->read(marketIndicesProvider)),
                                              listOf(container->read(sectorsProvider)));
                        if (auto key = indexKeyForMenuChoice(combined, names[*chosen])) {
                          container->notifier(chartDataNotifierProvider).selectIndex(*key);
                        }
                      },
                      {.itemHeight = scaledPx(40),
                       .minWidth = scaledPx(160),
                       .color = AppColors::surface(),
                       .radius = 8,
                       .textStyle = AppTextStyle::text13Medium().textPrimary(),
                       .maxWidth = scaledPx(260)});
    });
    picker = button;
  }
  std::vector<std::string> frames;
  std::optional<std::size_t> frameAt;
  for (std::size_t i = 0; i < kChartTimeframes.size(); ++i) {
    frames.emplace_back(label(kChartTimeframes[i]));
    if (kChartTimeframes[i] == v.timeframe) frameAt = i;
  }
  Gtk::Widget* timeframe =
      ui::sized(marketDropdown({.shown = label(v.timeframe),
                                .items = frames,
                                .selected = frameAt,
                                .onChosen =
                                    [container](std::size_t i) {
                                      container->notifier(chartDataNotifierProvider)
                                          .selectTimeframe(kChartTimeframes[i]);
                                    },
                                .name = "Timeframe"}),
                76, -1);
  return ui::row({ui::expanded(picker), ui::gap(8), timeframe});
}

Gtk::Widget* headerFigures(const HeaderFigures& v) {
  Gtk::Widget* chips = ui::row({chip(v.value, v.valueColour, "Index value"),
                                chip(v.change, v.changeColour), chip(v.percent, v.percentColour)},
                               {.spacing = 6});
  Gtk::Widget* chipsTap = ui::tap(chips,
                                  [] {
                                    ui::Haptics::lightImpact();
                                    MarketIndicesRoute{}.push();
                                  },
                                  {.name = "Index figures"});
  Gtk::Widget* badge =
      ui::tap(ui::pill(v.status, AppTextStyle::text12SemiBold().white(),
                       {.color = v.badgeColour, .padding = Insets::symmetric(8, 4)}),
              [] { LiveNepseRoute{}.push(); }, {.name = "Market status"});
  return ui::column({
      ui::row({chipsTap, ui::spacer(), badge}),
      ui::gap(8),
      ui::text(v.asOf, AppTextStyle::text12Regular().textTertiary(), {.maxLines = 1}),
  });
}

template <typename Item>
std::vector<std::string> symbolsOf(const std::vector<Item>& items) {
  std::vector<std::string> out;
  out.reserve(items.size());
  for (const auto& it : items) out.push_back(it.symbol);
  return out;
}

}  // namespace

Gtk::Widget* homeMarketHeader(const ui::BuildContext& ctx) {
  // The card, the chart style toggle and the share button are built once; the picker and the
  // timeframe change in place unless their menus change, and the figures always do, so a push
  // leaves every control (and a menu open on it) as it is.
  auto* container = &ctx.container();
  Gtk::Widget* choices = ui::patchRegion(
      ctx,
      [](ui::BuildContext& c) {
        const ChartDataState& chart = c.watch(chartDataNotifierProvider);
        const auto combined = watchCombined(c);
        HeaderChoices v;
        v.timeframe = chart.selectedTimeframe;
        const std::optional<MarketIndexModel> index = headerIndex(combined, chart.selectedIndexKey);
        v.shownName = index ? index->index : std::string("NEPSE Index");
        if (!combined.empty()) {
          for (const auto& entry : sortedIndices(combined)) v.names.push_back(entry.index);
        }
        return v;
      },
      [](const HeaderChoices& v) { return std::make_pair(v.names, v.timeframe); },
      [container](const HeaderChoices& v) { return headerChoices(container, v); });
  Gtk::Widget* figures = ui::patchRegion(
      ctx,
      [](ui::BuildContext& c) {
        const ChartDataState& chart = c.watch(chartDataNotifierProvider);
        const auto combined = watchCombined(c);
        const std::optional<MarketSummary>& summary = c.watch(marketSummaryStreamProvider);
        const std::optional<MarketIndexModel> index = headerIndex(combined, chart.selectedIndexKey);
        HeaderFigures v;
        v.hasIndex = index.has_value();
        if (index) {
          v.value = toFixed(index->currentValue, 2);
          v.change = MarketIndexUtils::formatChange(index->change);
          v.percent =
              std::string(index->perChange >= 0 ? "+" : "") + toFixed(index->perChange, 2) + "%";
          v.valueColour = v.changeColour = changeColour(index->change);
          v.percentColour = changeColour(index->perChange);
        } else {
          v.value = "--";
          v.change = "+0.00";
          v.percent = "+0.00%";
          v.valueColour = v.changeColour = v.percentColour = AppColors::info();
        }
        v.status =
            marketStatusBadgeText(summary, std::chrono::time_point_cast<std::chrono::microseconds>(
                                               std::chrono::system_clock::now()));
        v.open = isMarketOpen(summary);
        // The live green only while the data flows: an open market whose prices have stopped
        // shows the neutral colour, as the connection's cue does.
        v.badgeColour = !v.open                                     ? AppColors::loss()
                        : c.watch(connectionStateProvider).isLive() ? kBrandGreen
                                                                    : AppColors::muted();
        const auto asOf = marketAsOf(index, summary);
        v.asOf = asOf ? "As of " + *asOf : std::string();
        return v;
      },
      // Every handler of the figures is fixed: one shape.
      [](const HeaderFigures&) { return true; }, headerFigures);
  Gtk::Widget* share = brandedShareButton("Share", true);
  return ui::card(
      ui::column({
          ui::row({ui::expanded(choices), ui::gap(6), chartStyleToggle(ctx), ui::gap(4), share}),
          ui::gap(10),
          figures,
      }),
      {.radius = 14, .color = AppColors::container(), .padding = Insets::all(14)});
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
  if (candles.isLoading && !candles.hasData()) {
    return ui::named(spinner(scaledPx(220)), "candle-loading");
  }
  if (candles.error && !candles.hasData()) {
    return ui::named(
        ui::sized(
            ui::center(ui::column(
                {ui::icon("circle-alert", 26, AppColors::loss()), ui::gap(8),
                 ui::text("Failed to load chart", AppTextStyle::text14Medium().textSecondary())},
                {.cross = ui::CrossAxis::center})),
            -1, scaledPx(220)),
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

Gtk::Widget* countedIndexChart(const ui::BuildContext& ctx, Gtk::Widget* chart) {
  ProviderContainer* container = &ctx.container();
  const LifetimeToken page = ctx.lifetime();
  const int viewer = container->notifier(chartDataNotifierProvider).addViewer();
  ui::followSight(*chart, [container, page, viewer](bool seen) {
    if (page.alive()) container->notifier(chartDataNotifierProvider).viewerSeen(viewer, seen);
  });
  // Let go with the widget (unless the page, and maybe the container, went first).
  struct Counted {
    ProviderContainer* container;
    LifetimeToken page;
    int viewer;
  };
  g_object_set_data_full(
      G_OBJECT(chart->gobj()), "vx-index-chart-viewer", new Counted{container, page, viewer},
      [](gpointer data) {
        auto* counted = static_cast<Counted*>(data);
        if (counted->page.alive()) {
          counted->container->notifier(chartDataNotifierProvider).removeViewer(counted->viewer);
        }
        delete counted;
      });
  return chart;
}

Gtk::Widget* homeChartSection(const ui::BuildContext& ctx) {
  auto memory = std::make_shared<CandleChartMemory>();
  // The chart area outlives the region's rebuilds, so a new index, timeframe or style
  // cross-fades from the chart shown before.
  ChartCrossfade* fade = ChartCrossfade::create(scaledPx(226), 300);
  Gtk::Widget* chart =
      ui::consumer(ctx, [memory, fade](ui::BuildContext& c) -> Gtk::Widget* {
        const ChartDataState& chart = c.watch(chartDataNotifierProvider);
        const ChartStyle style = c.watch(chartStyleProvider);
        const std::optional<MarketIndexModel>& index = c.watch(selectedMarketIndexProvider);
        auto* container = &c.container();
        Gtk::Widget* body;
        if (style == ChartStyle::candle) {
          body = candleContent(c, chart.selectedIndexKey, chart.selectedTimeframe, memory,
                               scaledPx(226));
        } else if (chart.isLoading && chart.points.empty()) {
          body = ui::named(spinner(scaledPx(220)), "loading");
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
          body = ui::sized(body, -1, scaledPx(220));
        } else {
          std::vector<double> values;
          for (const auto& p : chart.points) values.push_back(p.y);
          std::optional<double> change;
          if (index) change = index->change;
          const Color colour = directionColour(chartTrend(values, change));
          const auto times = chart.times;
          const std::string code = ::veltaro::code(chart.selectedTimeframe);
          LineChartOptions o = indexLineChartOptions(chart, scaledPx(220), colour, 0.4);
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
  return countedIndexChart(ctx,
                           ui::column({ui::card(fade->widget(), {.radius = 14,
                                                                 .color = AppColors::container(),
                                                                 .padding = Insets::all(10)}),
                                       chart, liveCandleFeeder(ctx)}));
}

Gtk::Widget* homeGainersLosersSlider(const ui::BuildContext& ctx) {
  // The pager is built once; each card follows its own list, so a live update neither rebuilds
  // the pager nor sends the user back to the first card.
  auto moverCard = [&ctx](LeaderboardKind kind, const char* heading, Color colour,
                          const char* location) {
    // The card and its share button are built once; the rows change in place, and are built
    // again only when other stocks (other taps) are listed.
    Gtk::Widget* rows = ui::patchRegion(
        ctx,
        [kind](ui::BuildContext& c) {
          return TopStockUtils::toSymbolChangeItems(firstTen(
              c.watch(kind == LeaderboardKind::gainers ? topGainersProvider : topLosersProvider)));
        },
        symbolsOf<SymbolChangeItem>,
        [](const std::vector<SymbolChangeItem>& items) { return symbolChangeList(items); });
    return shareableLeaderboard(ctx, kind, leaderCard(heading, colour, location, rows));
  };
  return sliderWidget(
      {moverCard(LeaderboardKind::gainers, "Top Gainers", kBrandGreen, "/top-traders?tab=0"),
       moverCard(LeaderboardKind::losers, "Top Losers", kLosersCoral, "/top-traders?tab=1")});
}

Gtk::Widget* homeTurnoverVolumeSlider(const ui::BuildContext& ctx) {
  auto slide = [&ctx](LeaderboardKind kind, const char* heading, const char* location) {
    Gtk::Widget* rows = ui::patchRegion(
        ctx,
        [kind](ui::BuildContext& c) {
          const TopTurnoverVolumeState& s = c.watch(topTurnoverVolumeProvider);
          if (s.isLoading) return std::vector<TurnoverListItem>{};
          switch (kind) {
            case LeaderboardKind::turnover:
              return TurnoverVolumeUtils::toTurnoverItems(firstTen(s.topTurnover));
            case LeaderboardKind::volume:
              return TurnoverVolumeUtils::toVolumeItems(firstTen(s.topVolume));
            default:
              return TurnoverVolumeUtils::toTradedItems(firstTen(s.topTraded));
          }
        },
        symbolsOf<TurnoverListItem>,
        [kind](const std::vector<TurnoverListItem>& items) {
          switch (kind) {
            case LeaderboardKind::turnover:
              return turnoverList(items);
            case LeaderboardKind::volume:
              return volumeList(items);
            default:
              return tradedList(items);
          }
        });
    return shareableLeaderboard(ctx, kind, leaderCard(heading, AppColors::info(), location, rows));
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

namespace {

// What the supply and demand section is made of: hidden (market closed, or a failure the
// notifier keeps retrying), loading, or the cards it has.
struct SupplyDemandMake {
  enum class Kind { hidden, loading, cards } kind = Kind::hidden;
  bool demand = false;
  bool supply = false;
  bool operator==(const SupplyDemandMake&) const = default;
};

std::vector<SupplyDemandItem> firstFive(const std::vector<SupplyDemandItem>& l) {
  return {l.begin(), l.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(5, l.size()))};
}

// One card of the section; its rows change in place and are built again only for other stocks.
Gtk::Widget* supplyDemandCard(const ui::BuildContext& ctx, const std::string& title, Color colour,
                              bool isSupply) {
  Gtk::Widget* rows = ui::patchRegion(
      ctx,
      [isSupply](ui::BuildContext& c) {
        const auto& state = c.watch(supplyDemandProvider);
        const SupplyDemandResponse* data = state.data();
        if (data == nullptr) return std::vector<SupplyDemandItem>{};
        return firstFive(isSupply ? data->supplyList : data->demandList);
      },
      symbolsOf<SupplyDemandItem>,
      [isSupply](const std::vector<SupplyDemandItem>& items) {
        return supplyDemandList(items, isSupply);
      });
  return ui::card(
      ui::column({ui::align(ui::pill(title, AppTextStyle::text12Bold().white(),
                                     {.color = colour, .padding = Insets::symmetric(10, 4)}),
                            ui::Alignment::center),
                  ui::gap(14), rows}),
      {.radius = 14, .color = AppColors::card(), .padding = Insets::all(14)});
}

}  // namespace

Gtk::Widget* homeSupplyDemandSection(const ui::BuildContext& ctx) {
  // The pager is built again only when the section's make changes, so a push keeps the card
  // the user slid to; the rows follow the data in place.
  const ui::BuildContext parent = ctx;
  return ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        SupplyDemandMake make;
        if (!isMarketOpen(c.watch(marketSummaryStreamProvider))) return make;
        const auto& state = c.watch(supplyDemandProvider);
        if (state.isLoading() || state.isInitial()) {
          make.kind = SupplyDemandMake::Kind::loading;
          return make;
        }
        if (const ApiError* e = state.errorValue()) {
          // A debug line only: the notifier logs a failure once and keeps trying again.
          AppLogger::d("[SupplyDemand] Error: " + e->message);
          return make;
        }
        const SupplyDemandResponse& data = *state.data();
        make.demand = !data.demandList.empty();
        make.supply = !data.supplyList.empty();
        if (make.demand || make.supply) make.kind = SupplyDemandMake::Kind::cards;
        return make;
      },
      [parent](const SupplyDemandMake& make) -> Gtk::Widget* {
        switch (make.kind) {
          case SupplyDemandMake::Kind::hidden:
            return nullptr;
          case SupplyDemandMake::Kind::loading:
            return ui::padding(
                ui::card(spinner(60, kBrandGreen), {.radius = 14, .color = AppColors::card()}),
                Insets::only(18, 0, 0, 0));
          case SupplyDemandMake::Kind::cards:
            break;
        }
        ui::Children cards;
        if (make.demand)
          cards.push_back(supplyDemandCard(parent, "Top Demand", kBrandGreen, false));
        if (make.supply)
          cards.push_back(supplyDemandCard(parent, "Top Supply", AppColors::loss(), true));
        return ui::padding(sliderWidget(cards), Insets::only(18, 0, 0, 0));
      });
}

namespace {

// The day's totals as shown; none before the first summary, and then `failed` when the backend
// cannot be reached (the summary stream reports no error of its own: without a first summary and
// with the connection down, the load has failed until one comes).
struct SummaryTexts {
  std::optional<std::array<std::string, 4>> texts;
  bool failed = false;
  bool operator==(const SummaryTexts&) const = default;
};

}  // namespace

Gtk::Widget* homeMarketSummary(const ui::BuildContext& ctx) {
  // Texts only: a push changes the figures in the labels shown.
  return ui::patchRegion(
      ctx,
      [](ui::BuildContext& c) -> SummaryTexts {
        const std::optional<MarketSummary>& summary = c.watch(marketSummaryStreamProvider);
        if (!summary) {
          const ConnectionPhase phase = c.watch(connectionStateProvider).phase;
          return SummaryTexts{.failed = phase == ConnectionPhase::reconnecting ||
                                        phase == ConnectionPhase::offline};
        }
        return SummaryTexts{
            .texts = std::array<std::string, 4>{formatSummaryTurnover(summary->totalTurnover),
                                                formatSummaryNumber(summary->totalTradedShares),
                                                formatSummaryNumber(summary->totalTransactions),
                                                std::to_string(summary->totalScriptsTraded)}};
      },
      [](const SummaryTexts& v) { return v.texts.has_value(); },
      [](const SummaryTexts& shown) -> Gtk::Widget* {
        Gtk::Widget* body;
        const auto& v = shown.texts;
        if (shown.failed) {
          body = ui::sized(ui::center(ui::text("Failed to load market summary",
                                               AppTextStyle::text14Medium().textSecondary())),
                           -1, scaledPx(150));
        } else if (!v) {
          body = spinner(scaledPx(150));
        } else {
          auto row = [](const std::string& label, const std::string& value) {
            return ui::row(
                {ui::expanded(ui::text(label, AppTextStyle::text12Bold().textSecondary())),
                 ui::text(value, AppTextStyle::text12Bold().textSecondary())});
          };
          body = ui::column({
              ui::text("Market Summary", AppTextStyle::text16SemiBold().poppins().textPrimary()),
              ui::gap(12),
              row("Total Turnover", (*v)[0]),
              ui::gap(8),
              row("Total Traded Shares", (*v)[1]),
              ui::gap(8),
              row("Total Transactions", (*v)[2]),
              ui::gap(8),
              row("Total Scripts Traded", (*v)[3]),
          });
        }
        return ui::card(body,
                        {.radius = 14, .color = AppColors::card(), .padding = Insets::all(16)});
      });
}

}  // namespace veltaro
