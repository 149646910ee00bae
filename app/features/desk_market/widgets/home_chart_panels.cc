// The home grid's index chart and heatmap panels.

#include <gtkmm/eventbox.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_columns_box.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/charts/widgets/candle_volume_chart.h"
#include "app/features/desk_market/widgets/home_grid.h"
#include "app/features/desk_market/widgets/home_panels.h"
#include "app/features/desk_market/widgets/home_sections.h"
#include "app/features/desk_stock/kit/home_rules.h"
#include "app/features/market/notifiers/chart_data_notifier.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/notifiers/selected_market_index.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/market_views/widgets/heatmap_paint.h"
#include "app/features/market_views/widgets/home_index_line_chart.h"
#include "app/features/market_views/widgets/live_parts.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/stock_list_figures.h"

namespace veltaro {

namespace {

// Copies the list out of the state. A state without data and a null list pointer both come back as
// an empty list, so callers need not tell them apart.
std::vector<MarketIndexModel> listOf(const AppState<IndexListPtr>& state) {
  const IndexListPtr* list = state.data();
  return list != nullptr && *list ? **list : std::vector<MarketIndexModel>{};
}

// The index's own day change decides when there is an index, even if the drawn points moved the
// other way. Without one the last point is compared with the first: 100 to 104 is a move of 4 and
// takes the gain colour. Fewer than two points give the neutral colour.
Color lineColour(const DeskPalette& p, const std::optional<MarketIndexModel>& index,
                 const ChartDataState& state) {
  if (index) {
    if (index->change > 0) return p.gain;
    if (index->change < 0) return p.loss;
    return p.info;
  }
  if (state.points.size() < 2) return p.info;
  const double move = state.points.back().y - state.points.front().y;
  return move > 0 ? p.gain : (move < 0 ? p.loss : p.info);
}

// The line is 1 wide with 14 on either side, 29 in all, which is the fixed width statsStrip gives
// a divider's column. Change the two together.
Gtk::Widget* vline(const DeskPalette& p) {
  return ui::padding(ui::sized(ui::box(ui::gap(0), BoxStyle{.color = p.border}), 1, 28),
                     Insets::symmetric(14, 0));
}

// The figures above the chart: the selected index's value and its change.
struct HomeIndexValueView {
  double value = 0;
  double change = 0;
  double perChange = 0;
  bool operator==(const HomeIndexValueView&) const = default;
};

// Shows a skeleton while there is no index. Otherwise the value, the change and the percent are
// built in that order, and homeIndexChartPanel later addresses their labels by that order when it
// updates them in place.
Gtk::Widget* indexValue(const std::optional<HomeIndexValueView>& v) {
  const DeskPalette& p = DeskPalette::of();
  if (!v) {
    auto* bar = DeskSkeleton{.width = 180, .height = 32}.build();
    bar->set_halign(Gtk::ALIGN_START);
    return ui::padding(bar, Insets::only(14, 16, 0, 16));
  }
  auto* hero = deskHover(
      ui::named(ui::figureText(DeskFormat::price(v->value), DeskText::numberHero(p)),
                "Index value"),
      {.onTap = [] { MarketIndicesRoute{}.push(); }, .borderRadius = 6, .tooltip = "All indices"});
  auto* change =
      ui::row({ui::figureText(DeskFormat::signedValue(v->change),
                              DeskText::number(p, p.change(v->change)).size(15)),
               ui::gap(8),
               DeskChangePill{.value = v->perChange, .showArrow = true, .compact = false}.build()});
  change->set_valign(Gtk::ALIGN_END);
  change->set_margin_bottom(4);
  return ui::padding(ui::row({hero, ui::gap(14), change}, {.cross = ui::CrossAxis::end}),
                     Insets::only(14, 16, 0, 16));
}

// What the stats strip shows: the selected index and its day's turnover.
struct HomeStripView {
  std::optional<MarketIndexModel> index;
  std::optional<double> turnover;
  bool operator==(const HomeStripView&) const = default;
};

// The index's own turnover wins when it is above zero. The market summary's total stands in only
// when the selected index equals the one nepseIndexIn finds, because a whole market's total would
// be wrong for a sector. In other cases the turnover stays unset and its stat is left out.
HomeStripView stripView(ui::BuildContext& c) {
  HomeStripView v{.index = c.watch(selectedMarketIndexProvider)};
  const std::optional<MarketIndexModel>& index = v.index;
  if (index) {
    if (index->turnover > 0) {
      v.turnover = index->turnover;
    } else if (auto nepse = nepseIndexIn(listOf(c.watch(marketIndicesProvider)));
               nepse && *nepse == *index) {
      const std::optional<MarketSummary>& summary = c.watch(marketSummaryStreamProvider);
      if (summary && summary->totalTurnover > 0) v.turnover = summary->totalTurnover;
    }
  }
  return v;
}

// The strip's stats, label and value, in order.
std::vector<std::pair<std::string, std::string>> stripStats(const HomeStripView& view) {
  const std::optional<MarketIndexModel>& index = view.index;
  // A price of zero or below counts as missing and shows as a dash.
  auto price = [](double v) { return v > 0 ? DeskFormat::price(v) : std::string("-"); };
  std::vector<std::pair<std::string, std::string>> out;
  // Without an index the stat stays as a dash, to hold its place; with an index whose open is
  // missing it is left out. So no index gives five stats, and an index with neither open nor
  // turnover gives three: High, Low and Prev close.
  if (!index || index->open > 0) out.emplace_back("Open", index ? price(index->open) : "-");
  out.emplace_back("High", index ? price(index->high) : "-");
  out.emplace_back("Low", index ? price(index->low) : "-");
  out.emplace_back("Prev close", index ? price(index->previousClose) : "-");
  const std::optional<double>& turnover = view.turnover;
  if (!index || turnover) {
    out.emplace_back("Turnover", turnover ? DeskFormat::rupees(*turnover) : "-");
  }
  return out;
}

// The 52 week range bar of the strip, when the index has one.
std::optional<DeskRangeBar> stripRange(const HomeStripView& view) {
  const std::optional<MarketIndexModel>& index = view.index;
  // Both ends must be known and the high must exceed the low, so the bar has a span above zero to
  // place the value in.
  if (index && index->fiftyTwoWeekLow > 0 && index->fiftyTwoWeekHigh > 0 &&
      index->fiftyTwoWeekHigh > index->fiftyTwoWeekLow) {
    return DeskRangeBar{.label = "52W range",
                        .low = index->fiftyTwoWeekLow,
                        .high = index->fiftyTwoWeekHigh,
                        .value = index->currentValue};
  }
  return std::nullopt;
}

// The strip's widgets that a push changes: each stat's value and the range bar.
struct StripParts {
  // Borrowed pointers into the strip last built, in the order of stripStats. Each build overwrites
  // them, and they must not be used once that strip is gone.
  std::vector<DeskFitText*> values;
  // Null while the strip shows the dash in place of the bar; showStrip reads that to tell which of
  // the two is on screen.
  Gtk::Widget* range = nullptr;
};

// Builds the strip and fills `parts` with the widgets that showStrip changes later. With five
// stats the dividers take 145 pixels and the rest is split into seven shares, one for each stat
// and two for the range.
Gtk::Widget* statsStrip(const HomeStripView& view, StripParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  // The stats share the width, the range bar taking two shares; a divider after each stat.
  ui::Children cells;
  std::vector<DeskColumnWidth> widths;
  for (const auto& [label, value] : stripStats(view)) {
    cells.push_back(DeskStat{.label = label, .value = value}.build());
    // Each cell pushed needs its width pushed too, in the same order, since cells and widths are
    // paired by index when the row is filled.
    widths.push_back({.flex = 1});
    cells.push_back(vline(p));
    widths.push_back({.width = 29});
  }
  const std::optional<DeskRangeBar> bar = stripRange(view);
  Gtk::Widget* range = bar ? bar->build() : DeskStat{.label = "52W range", .value = "-"}.build();
  cells.push_back(range);
  widths.push_back({.flex = 2});
  auto* row = Gtk::make_managed<DeskColumnsBox>(widths);
  for (std::size_t i = 0; i < cells.size(); ++i) row->setCell(i, cells[i]);
  row->show();
  Gtk::Widget* strip = ui::column({ui::divider({.thickness = 1, .color = p.border}),
                                   ui::padding(row, Insets::only(12, 16, 14, 16))});
  // The search runs over the finished strip, so the values come from the widgets in it and not
  // from a list kept while building.
  parts.values = live::all<DeskFitText>(strip);
  parts.range = bar ? range : nullptr;
  return strip;
}

// A push's figures in the strip shown; false when its stats are others.
bool showStrip(StripParts& parts, const HomeStripView& view) {
  const auto stats = stripStats(view);
  const std::optional<DeskRangeBar> bar = stripRange(view);
  if (parts.values.size() != stats.size() + (bar ? 0 : 1) ||
      bar.has_value() != (parts.range != nullptr)) {
    return false;
  }
  for (std::size_t i = 0; i < stats.size(); ++i) parts.values[i]->setText(stats[i].second);
  return !bar || bar->showIn(*parts.range);
}

// What the line chart shows: its figures, or why there are none.
struct HomeLineView {
  // Only `line` comes with figures and a name; the other kinds leave the remaining fields at their
  // defaults.
  enum class Kind { loading, error, empty, line } kind = Kind::loading;
  HomeLineChartInput input;
  bool dim = false;  // new figures on their way
  std::string name;  // the index and timeframe shown
  bool operator==(const HomeLineView&) const = default;
};

HomeLineView lineView(ui::BuildContext& c) {
  using Kind = HomeLineView::Kind;
  const DeskPalette& p = DeskPalette::of();
  const ChartDataState& state = c.watch(chartDataNotifierProvider);
  const std::optional<MarketIndexModel>& index = c.watch(selectedMarketIndexProvider);
  // Placeholders are for a chart without points, with loading ahead of error and error ahead of
  // empty. Once there are points the line stays: a reload only dims it, and a failed one does not
  // replace it with the error.
  if (state.points.empty()) {
    return {.kind = state.isLoading ? Kind::loading : state.error ? Kind::error : Kind::empty};
  }
  // The name joins the index key and the timeframe. It becomes the chart widget's name, by which a
  // later push decides whether the chart on screen may be updated or has to be built again.
  HomeLineView v{.kind = Kind::line,
                 .dim = state.isLoading,
                 .name = state.selectedIndexKey + "_" + ::veltaro::code(state.selectedTimeframe)};
  v.input.values.reserve(state.points.size());
  for (const auto& point : state.points) v.input.values.push_back(point.y);
  v.input.timesMs = state.times;
  v.input.timeframe = state.selectedTimeframe;
  // Left unset without a selected index, so a missing close is not taken for a close of zero.
  v.input.previousClose = index ? std::optional<double>(index->previousClose) : std::nullopt;
  v.input.color = lineColour(p, index, state);
  return v;
}

// The line chart for the size it is given: live figures move or append its last point; it is
// built again for another index or timeframe, or when its figures go or come.
Gtk::Widget* lineRegion(const ui::BuildContext& ctx, HomeBodySize size) {
  using Kind = HomeLineView::Kind;
  auto* container = &ctx.container();
  return ui::viewRegion(
      ctx, lineView,
      [container, size](const HomeLineView& v) -> Gtk::Widget* {
        switch (v.kind) {
          case Kind::loading:
            // The placeholder is 20 shorter than the area, and the lower bound keeps its height
            // from going negative in a very short panel.
            return ui::padding(
                DeskSkeleton{.height = std::max(0.0, size.height - 20), .radius = 8}.build(),
                Insets::only(0, 8, 20, 0));
          case Kind::error:
            return DeskError{
                .onRetry =
                    [container] { container->notifier(chartDataNotifierProvider).refreshData(); },
                .compact = true}
                .build();
          case Kind::empty:
            return DeskEmpty{.icon = "chart-line", .title = "No chart data", .compact = true}
                .build();
          case Kind::line:
            break;
        }
        auto* chart = Gtk::make_managed<HomeIndexLineChart>(v.input);
        // At least 80 high, even when the area is less: a height of 60 still asks for 80.
        chart->set_size_request(-1, static_cast<int>(std::max(80.0, size.height)));
        chart->set_opacity(v.dim ? 0.35 : 1.0);
        // The update step below compares this name with the new view's, so it has to be set on
        // every chart built here.
        ui::named(chart, v.name);
        chart->show();
        // While the figures load again: the chart dimmed, a running bar along its top (short of
        // the price axis).
        auto* bar = DeskRefreshBar{.rightInset = 64}.build();
        bar->set_valign(Gtk::ALIGN_START);
        bar->set_visible(v.dim);
        // Keeps a show_all on some parent from revealing the bar while nothing is loading;
        // set_visible alone decides.
        bar->set_no_show_all(true);
        return ui::stack({chart, bar});
      },
      [](Gtk::Widget& shown, const HomeLineView& v) {
        HomeIndexLineChart* chart = nullptr;
        Gtk::Widget* bar = nullptr;
        // The widgets are found again at each push instead of being kept: the chart by its type,
        // the bar by its widget name, so renaming the bar would make every push rebuild the chart.
        for (Gtk::Widget* w : live::all<Gtk::Widget>(&shown)) {
          if (chart == nullptr) chart = dynamic_cast<HomeIndexLineChart*>(w);
          if (w->get_name() == "desk-refresh-bar") bar = w;
        }
        // Returning false asks for a new build. That covers a placeholder on screen, which has no
        // chart, figures that have gone, and a chart that belongs to another index or timeframe.
        if (chart == nullptr || bar == nullptr || v.kind != Kind::line ||
            chart->get_name() != v.name) {
          return false;
        }
        // The bar's visibility doubles as the record of the dimmed state, so a fade starts only
        // when that state turns and not at every push. It starts from the present opacity, so
        // turning back midway does not jump.
        if (bar->get_visible() != v.dim) {
          deskFadeOpacity(*chart, chart->get_opacity(), v.dim ? 0.35 : 1.0);
          bar->set_visible(v.dim);
        }
        chart->showLive(v.input);
        return true;
      });
}

// The candle chart of the selected index for `height` pixels, its zoom controls under it; a
// placeholder while the first bars load, and a retry when they failed.
Gtk::Widget* candleArea(ui::BuildContext& c, const ChartDataState& state,
                        const std::shared_ptr<CandleChartMemory>& memory, double height) {
  // A copy, because the retry callback keeps the key after this call has returned.
  const std::string key = state.selectedIndexKey;
  const CandleChartState& candles = watchIndexCandles(c, key, state.selectedTimeframe);
  // Bars already held stay on screen during a reload or after a failure. The skeleton and the
  // retry are only for a chart with no data at all.
  if (candles.isLoading && !candles.hasData()) {
    return ui::padding(DeskSkeleton{.height = std::max(0.0, height - 20), .radius = 8}.build(),
                       Insets::only(0, 0, 20, 0));
  }
  if (candles.error && !candles.hasData()) {
    auto* container = &c.container();
    return DeskError{
        .onRetry = [container, key] { container->notifier(candleChartProvider(key)).refresh(); },
        .compact = true}
        .build();
  }
  // The timeframe here is the candle state's own, not the selected one, so the name describes the
  // bars being drawn. It serves both as the chart's key and as the widget's name.
  const std::string name = "desk_candle_" + key + "_" + label(candles.timeframe);
  // The chart gets the height less 38, held between 80 and 2000: an area of 300 gives 262, and one
  // of 100 gives 80 instead of 62.
  return ui::named(
      CandleVolumeChart::create({.series = candles.series,
                                 .intraday = isIntraday(candles.timeframe),
                                 .height = static_cast<int>(std::clamp(height - 38, 80.0, 2000.0)),
                                 .showControls = true,
                                 .initialBars = 90,
                                 .key = name,
                                 .memory = memory})
          ->widget(),
      name);
}

// What the chart's controls show: the indices to pick from (key and label), the one picked,
// the timeframe and the style.
struct HomeChartControlsView {
  std::vector<std::pair<std::string, std::string>> options;
  std::optional<std::string> selected;
  ChartTimeframe timeframe{};
  ChartStyle style{};
  bool operator==(const HomeChartControlsView&) const = default;
};

// The controls keep no selection of their own. Each choice goes to a notifier, and the panel's
// region, which watches those providers, brings it back in a new view.
Gtk::Widget* chartControls(const HomeChartControlsView& v, ProviderContainer* container) {
  Gtk::Widget* picker;
  // No selection means no list to pick from yet, so a skeleton holds the dropdown's place while
  // the two switches can already be used.
  if (v.selected) {
    std::vector<DeskOption<std::string>> options;
    for (const auto& [key, label] : v.options) options.push_back({.value = key, .label = label});
    picker = DeskDropdown<std::string>{
        .options = options,
        .selected = *v.selected,
        .onChanged = [container](const std::string& key) {
          container->notifier(chartDataNotifierProvider).selectIndex(key);
        }}.build();
  } else {
    picker = DeskSkeleton{.width = 150, .height = 30, .radius = 8}.build();
  }
  picker->set_halign(Gtk::ALIGN_START);
  std::vector<ChartTimeframe> frames(kChartTimeframes.begin(), kChartTimeframes.end());
  auto* timeframes = DeskSegmented<ChartTimeframe>{
      .values = frames,
      .selected = v.timeframe,
      .labelOf = [](const ChartTimeframe& t) { return std::string(label(t)); },
      .onChanged =
          [container](const ChartTimeframe& t) {
            container->notifier(chartDataNotifierProvider).selectTimeframe(t);
          }}.build();
  auto* styles = DeskSegmented<ChartStyle>{
      .values = {ChartStyle::line, ChartStyle::candle},
      .selected = v.style,
      .labelOf =
          [](const ChartStyle& s) {
            return std::string(s == ChartStyle::line ? "Line" : "Candles");
          },
      .onChanged =
          [container](const ChartStyle& s) {
            container->notifier(chartStyleProvider).set(s);
          }}.build();
  return ui::padding(ui::row({ui::expanded(picker), ui::gap(12), timeframes, ui::gap(8), styles}),
                     Insets::only(14, 14, 0, 16));
}

}  // namespace

// Stacks the controls, the value, the chart and the stats strip. Each watches its own providers,
// so a push to one leaves the others alone, and the value and the strip keep their widgets as long
// as their shape holds. Only the chart is expanded, so it takes the height the rest leave.
Gtk::Widget* homeIndexChartPanel(const ui::BuildContext& ctx) {
  // Made outside the builders so that one memory is handed to each candle chart built for this
  // panel, across resizes and changes of style.
  auto memory = std::make_shared<CandleChartMemory>();
  // The index picker and the two switches: live values move every push, the choices only when
  // the list of indices or a selection changes.
  auto* container = &ctx.container();
  Gtk::Widget* controls = ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        const ChartDataState& state = c.watch(chartDataNotifierProvider);
        HomeChartControlsView v{.timeframe = state.selectedTimeframe,
                                .style = c.watch(chartStyleProvider)};
        const std::optional<MarketIndexModel>& selected = c.watch(selectedMarketIndexProvider);
        std::vector<MarketIndexModel> merged = listOf(c.watch(marketIndicesProvider));
        const std::vector<MarketIndexModel> sectors = listOf(c.watch(sectorsProvider));
        merged.insert(merged.end(), sectors.begin(), sectors.end());
        merged = HomeIndexChartPanel::sortedIndices(std::move(merged));
        // Both a list and a selection are needed. Otherwise `selected` stays unset and
        // chartControls shows its skeleton.
        if (!merged.empty() && selected) {
          v.selected = HomeIndexChartPanel::keyFor(*selected);
          for (const auto& i : merged) {
            // Lowercased in a copy, so that the comparison below accepts the type in any case and
            // the model stays unchanged.
            std::string type = i.type;
            std::transform(type.begin(), type.end(), type.begin(), ::tolower);
            // The key is what selectIndex receives on a pick, and the label is only for display. A
            // sector's label goes through deskSectorName while its key stays as it was.
            v.options.emplace_back(HomeIndexChartPanel::keyFor(i),
                                   type == "sector" ? deskSectorName(i.index) : i.index);
          }
        }
        return v;
      },
      [container](const HomeChartControlsView& v) { return chartControls(v, container); });
  // The index's value and change: figures that change in place; built again when the index comes
  // or goes, or its change turns to another sign (the arrow).
  auto sign = [](const std::optional<HomeIndexValueView>& v) {
    // No value gives 2, which cannot equal the -1, 0 or 1 of a real change, so an index coming or
    // going counts as a change of sign.
    return v ? (v->perChange > 0 ? 1 : v->perChange < 0 ? -1 : 0) : 2;
  };
  struct ValueParts {
    int sign = 2;
    std::vector<ui::FigureLabel*> figures;  // the value, the change and the percent
  };
  // Shared by the build and update callbacks. The label pointers belong to the widget last built,
  // and each build replaces them together with its sign.
  auto valueParts = std::make_shared<ValueParts>();
  Gtk::Widget* value = ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        const std::optional<MarketIndexModel>& index = c.watch(selectedMarketIndexProvider);
        return index ? std::optional<HomeIndexValueView>(
                           HomeIndexValueView{index->currentValue, index->change, index->perChange})
                     : std::nullopt;
      },
      [valueParts, sign](const std::optional<HomeIndexValueView>& v) {
        // The labels can be collected only after the widget exists, so the build comes first.
        Gtk::Widget* built = indexValue(v);
        *valueParts = ValueParts{sign(v), live::all<ui::FigureLabel>(built)};
        return built;
      },
      [valueParts, sign](Gtk::Widget&, const std::optional<HomeIndexValueView>& v) {
        // A percent going from 0.4 to -0.1 turns the sign from 1 to -1 and forces a build, since
        // the colours are chosen there and the lines below change only text. The count guards the
        // three fixed indexes; a skeleton, for one, has fewer figures.
        if (!v || sign(v) != valueParts->sign || valueParts->figures.size() != 3) return false;
        live::setText(valueParts->figures[0], DeskFormat::price(v->value));
        live::setText(valueParts->figures[1], DeskFormat::signedValue(v->change));
        live::setText(valueParts->figures[2], DeskFormat::percent(v->perChange));
        return true;
      });
  Gtk::Widget* chart =
      homeFitted(ctx, [memory](ui::BuildContext& c, HomeBodySize size) -> Gtk::Widget* {
        // With no height left, an empty widget stands in, so neither chart is built for a size it
        // cannot use.
        if (size.height <= 0) return ui::gap(0);
        // Watching the style here makes a switch between line and candles rebuild this area. The
        // candle state is watched only in its own branch.
        if (c.watch(chartStyleProvider) == ChartStyle::candle) {
          const ChartDataState& state = c.watch(chartDataNotifierProvider);
          // The 16 taken from the height is the padding above and below, 10 and 6.
          return ui::padding(candleArea(c, state, memory, size.height - 16),
                             Insets::only(10, 16, 6, 16));
        }
        // The amounts taken off match the padding: 8 and 16 at the sides, 10 and 4 above and
        // below. An area of 400 by 300 leaves the line chart 376 by 286.
        return ui::padding(lineRegion(c, {size.width - 24, size.height - 14}),
                           Insets::only(10, 8, 4, 16));
      });
  // The figures change in place; the strip is built again only when its cells come or go.
  auto stripShape = [](const HomeStripView& v) {
    // These four flags are the conditions by which stripStats and stripRange add or drop a cell. A
    // new optional cell needs its condition here as well, or a push could write figures under the
    // wrong labels.
    return std::tuple(v.index.has_value(), v.index && v.index->open > 0, v.turnover.has_value(),
                      stripRange(v).has_value());
  };
  struct StripState {
    // Unset until the first build, and so unequal to any real shape.
    std::optional<decltype(stripShape(HomeStripView{}))> shape;
    StripParts parts;
  };
  auto stripState = std::make_shared<StripState>();
  Gtk::Widget* strip = ui::viewRegion(
      ctx, stripView,
      [stripState, stripShape](const HomeStripView& v) {
        // Stored in the same step as the parts, so that the shape always describes the widgets
        // they point to.
        stripState->shape = stripShape(v);
        return statsStrip(v, stripState->parts);
      },
      [stripState, stripShape](Gtk::Widget&, const HomeStripView& v) {
        // The order matters: showStrip writes by position and checks only counts, so it may run
        // only once the shapes are known to be equal.
        return stripState->shape == stripShape(v) && showStrip(stripState->parts, v);
      });
  return DeskPanel{
      // The strip's figures are drawn to fit: their new widths lay out the strip alone.
      .child =
          countedIndexChart(ctx, ui::column({controls, value, ui::expanded(chart),
                                             ui::widthFromParent(strip), liveCandleFeeder(ctx)})),
      .padding = Insets::all(0),
      .expand = true}
      .build();
}

// ----- Heatmap -----

namespace {

// Paints the label strips, then the tiles, then the hover outline. The outline comes last because
// it reaches past its tile and the neighbours would otherwise cover part of it.
void paintHomeHeatmap(const Cairo::RefPtr<Cairo::Context>& cr, const HeatmapLayout& layout,
                      std::optional<std::size_t> hovered) {
  const DeskPalette& p = DeskPalette::of();
  for (const auto& g : layout.groups) {
    if (g.label.isEmpty()) continue;
    const HeatRect strip = g.label.deflate(2);
    // Rounded before both the text and the colour are chosen, so the two agree: a change that
    // rounds to zero is drawn muted and not in gain or loss.
    const double pct = roundPercent2(g.percent);
    auto percent = heatmapText(cr, DeskFormat::percent(pct), 10, 600);
    auto name = heatmapText(cr, g.name, 10.5, 600);
    int pw = 0, ph = 0, nw = 0, nh = 0;
    percent->get_pixel_size(pw, ph);
    name->get_pixel_size(nw, nh);
    const double middle = (strip.top + strip.bottom) / 2;
    const paint::Room caption{g.label.left, g.label.top, g.label.width(), g.label.height()};
    double nameWidth = strip.width();
    // The percent is drawn only if the whole name fits beside it with a gap of 8. A name of 60 and
    // a percent of 40 need 108: a strip of 120 shows both and leaves the name 72, while a strip of
    // 100 drops the percent and gives the name all of it.
    if (nw + 8 + pw <= strip.width()) {
      paint::setColor(cr, pct > 0 ? p.gain : (pct < 0 ? p.loss : p.textMuted));
      cr->move_to(strip.right - pw, middle - ph / 2.0);
      paint::showLayout(cr, percent, &caption);
      nameWidth = strip.width() - pw - 8;
    }
    // Pango takes the width in its own units, hence the scale. The lower bound matters because a
    // negative width means no limit to Pango, and the name would then run out of a very narrow
    // strip.
    name->set_width(static_cast<int>(std::max(0.0, nameWidth) * PANGO_SCALE));
    name->set_ellipsize(Pango::ELLIPSIZE_END);
    // Measured again because the layout has changed, and the height is used below to centre the
    // name.
    name->get_pixel_size(nw, nh);
    paint::setColor(cr, p.textMuted);
    cr->move_to(strip.left, middle - nh / 2.0);
    paint::showLayout(cr, name, &caption);
  }
  // Measures with the weights used for drawing further down, 700 for the symbol and 500 for the
  // change. If they differed, text judged to fit could turn out wider when drawn.
  const HeatmapTextMeasure measure = [&cr](const std::string& text, double size, bool bold) {
    int w = 0, h = 0;
    heatmapText(cr, text, size, bold ? 700 : 500)->get_pixel_size(w, h);
    return HeatmapTextSize{static_cast<double>(w), static_cast<double>(h)};
  };
  // Made once, at the first draw, and reused by later ones.
  static const HeatmapTextRule textRule = homeHeatmapTextRule();
  for (const auto& t : layout.tiles) {
    const double w = t.rect.width(), h = t.rect.height();
    // A tile under a pixel in either direction gets neither colour nor text.
    if (w < 1 || h < 1) continue;
    heatmapRoundedRect(cr, t.rect, 3);
    paint::setColor(cr, Color::argb(HeatmapColors::forPercent(t.tile.percent)));
    cr->fill();
    const HeatmapTileText fit = heatmapTileText(t.tile, w, h, measure, textRule);
    // The colour is already down, so a tile too small for its symbol still shows its change as
    // plain colour.
    if (!fit.showSymbol) continue;
    auto symbol = heatmapText(cr, t.tile.symbol, fit.symbolSize, 700);
    int sw = 0, sh = 0;
    symbol->get_pixel_size(sw, sh);
    const double cx = (t.rect.left + t.rect.right) / 2;
    const double cy = (t.rect.top + t.rect.bottom) / 2;
    const paint::Room tile{t.rect.left, t.rect.top, w, h};
    cr->set_source_rgb(1, 1, 1);
    if (!fit.showChange) {
      cr->move_to(cx - sw / 2.0, cy - sh / 2.0);
      paint::showLayout(cr, symbol, &tile);
      continue;
    }
    auto change = heatmapText(cr, DeskFormat::percent(t.tile.percent), fit.changeSize, 500);
    int cw = 0, ch = 0;
    change->get_pixel_size(cw, ch);
    // Symbol and change are centred as one block: heights of 16 and 12 around a middle of 50 put
    // the symbol at 36 and the change at 52.
    const double top = cy - (sh + ch) / 2.0;
    cr->move_to(cx - sw / 2.0, top);
    paint::showLayout(cr, symbol, &tile);
    cr->set_source_rgba(1, 1, 1, 0.9);
    cr->move_to(cx - cw / 2.0, top + sh);
    paint::showLayout(cr, change, &tile);
  }
  // The index is checked against this layout before use. The negative deflate grows the rectangle
  // by 1 on each side, so the 2 pixel line runs around the tile instead of over its edge.
  if (hovered && *hovered < layout.tiles.size()) {
    const HeatRect r = layout.tiles[*hovered].rect.deflate(-1);
    heatmapRoundedRect(cr, r, 4);
    paint::setColor(cr, p.isDark ? Color::hex(0xFFFFFF) : Color::argb(0xFF0F172A));
    cr->set_line_width(2);
    cr->stroke();
  }
}

// The hovered tile's figures in a box over the map (it takes no pointer events): the symbol
// with its change on the right, then the sector and the turnover on one cut line.
void paintHeatmapTip(const Cairo::RefPtr<Cairo::Context>& cr, const HeatmapTile& t,
                     HomeHeatmapTipOrigin at) {
  const DeskPalette& p = DeskPalette::of();
  constexpr double kWidth = 170;
  auto symbol = heatmapText(cr, t.symbol, 13, 600);
  auto change = heatmapText(cr, DeskFormat::percent(t.percent), 12.5, 600);
  auto detail = heatmapText(
      cr, homeHeatmapSectorName(t.sector) + "  \xC2\xB7  " + DeskFormat::rupees(t.turnover), 11,
      400);
  // Leaves 10 on either side of the box, so the line is cut at 150.
  detail->set_width(static_cast<int>((kWidth - 20) * PANGO_SCALE));
  detail->set_ellipsize(Pango::ELLIPSIZE_END);
  int sw = 0, sh = 0, cw = 0, ch = 0, dw = 0, dh = 0;
  symbol->get_pixel_size(sw, sh);
  change->get_pixel_size(cw, ch);
  detail->get_pixel_size(dw, dh);
  // The change keeps its full width and the symbol is cut to what remains after 10 at each side
  // and 8 between them: a change 50 wide leaves the symbol 92.
  symbol->set_width(static_cast<int>((kWidth - 28 - cw) * PANGO_SCALE));
  symbol->set_ellipsize(Pango::ELLIPSIZE_END);
  // Padding of 8 above and below, the taller of the two top texts, a gap of 3 and the detail line:
  // heights of 18, 17 and 15 make 52.
  const double height = 8 + std::max(sh, ch) + 3 + dh + 8;
  const HeatRect box{at.x, at.y, at.x + kWidth, at.y + height};
  paint::setColor(cr, Color::argb(0x33000000));
  // The shadow, set slightly lower than the box. It has to be painted first so that the box covers
  // all but its lower edge.
  heatmapRoundedRect(cr, {box.left, box.top + 2, box.right, box.bottom + 3}, 8);
  cr->fill();
  paint::setColor(cr, p.isDark ? Color::argb(0xFF1C2738) : Color::hex(0xFFFFFF));
  heatmapRoundedRect(cr, box, 8);
  // Keeps the path, so the border is stroked along the same rounded outline that was filled.
  cr->fill_preserve();
  paint::setColor(cr, p.border);
  cr->set_line_width(1);
  cr->stroke();
  paint::setColor(cr, p.text);
  cr->move_to(box.left + 10, box.top + 8);
  paint::showLayout(cr, symbol);
  paint::setColor(cr, p.change(t.percent));
  // The change ends 10 from the right edge and is centred on the height of the top row, since its
  // font is smaller than the symbol's.
  cr->move_to(box.right - 10 - cw, box.top + 8 + (std::max(sh, ch) - ch) / 2.0);
  paint::showLayout(cr, change);
  paint::setColor(cr, p.textMuted);
  cr->move_to(box.left + 10, box.top + 8 + std::max(sh, ch) + 3);
  paint::showLayout(cr, detail);
}

// The treemap: laid out for its size at every draw; hover outlines a tile and shows its figures
// in a box by the pointer; a click opens the stock. A push hands the map shown its new groups.
struct TreemapState {
  std::vector<HeatmapGroup> groups;
  // The layout of the last draw. Hover and click test against it, so between a push and the next
  // draw the pointer still meets what is on screen.
  HeatmapLayout layout;
  // An index into layout.tiles, which has a meaning only for the layout it was found in.
  std::optional<std::size_t> hovered;
  std::optional<std::pair<double, double>> hoverAt;
  // Borrowed from the widget tree, for the panel to queue a redraw after a push. It must not be
  // used once the map has been replaced.
  Gtk::Widget* area = nullptr;
};

// Drawing, pointer events and the panel's pushes all work through the one shared state: events
// change the hover and queue a draw, and the draw lays out the current groups and paints from
// them.
Gtk::Widget* treemap(std::shared_ptr<TreemapState> state) {
  auto* area = ui::paint([state](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    state->layout = homeHeatmapLayout(state->groups, {0, 0, w, h});
    // A push can leave fewer tiles than the hovered index: index 12 with 10 tiles left is cleared
    // here, before the tip below uses it to read a tile.
    if (state->hovered && *state->hovered >= state->layout.tiles.size()) {
      state->hovered.reset();
      state->hoverAt.reset();
    }
    paintHomeHeatmap(cr, state->layout, state->hovered);
    if (state->hovered && state->hoverAt) {
      paintHeatmapTip(
          cr, state->layout.tiles[*state->hovered].tile,
          homeHeatmapTooltipOrigin(state->hoverAt->first, state->hoverAt->second, w, h));
    }
  });
  state->area = area;
  auto* events = Gtk::make_managed<Gtk::EventBox>();
  // Without a window that can be seen, the box catches events and paints nothing of its own over
  // the map.
  events->set_visible_window(false);
  // Above the drawing area (a window of its own that asks for no pointer events), or the
  // pointer never reaches the box.
  events->set_above_child(true);
  events->add_events(Gdk::POINTER_MOTION_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::BUTTON_RELEASE_MASK);
  events->add(*area);
  events->signal_motion_notify_event().connect([state, area, events](GdkEventMotion* e) {
    const auto hit = homeHeatmapTileAt(state->layout, e->x, e->y);
    state->hoverAt = std::make_pair(e->x, e->y);
    // The tooltip follows the pointer; the cursor changes only when the tile does.
    area->queue_draw();
    if (hit != state->hovered) {
      state->hovered = hit;
      // The window is null until the box is realized. An empty cursor gives back the one inherited
      // from the parent.
      if (auto window = events->get_window()) {
        window->set_cursor(hit ? Gdk::Cursor::create(events->get_display(), "pointer")
                               : Glib::RefPtr<Gdk::Cursor>());
      }
    }
    // False lets the event travel on to other handlers.
    return false;
  });
  events->signal_leave_notify_event().connect([state, area](GdkEventCrossing*) {
    // Tile and position are cleared together, so the next draw has neither outline nor tip.
    state->hovered.reset();
    state->hoverAt.reset();
    area->queue_draw();
    return false;
  });
  events->signal_button_release_event().connect([state](GdkEventButton* e) {
    // Only the primary button opens a stock. The event is claimed when a tile was hit; a release
    // on a label strip or a gap passes on.
    if (e->button != 1) return false;
    if (auto hit = homeHeatmapTileAt(state->layout, e->x, e->y)) {
      StockDetailRoute{.symbol = state->layout.tiles[*hit].tile.symbol}.push();
      return true;
    }
    return false;
  });
  events->show_all();
  return ui::named(events, "home-heatmap");
}

Gtk::Widget* legend() {
  const DeskPalette& p = DeskPalette::of();
  auto* bar = ui::paint(
      [](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // The outer stops are the -3 and +3 written beside the bar, so the labels have to change
        // with them.
        heatmapGradientBar(cr, w, h, {-3, -1, 0, 1, 3}, 3);
      },
      {.width = 72, .height = 6});
  const AppTextStyle style = DeskText::caption(p).size(10.5);
  return ui::row(
      {ui::text("-3%", style), ui::gap(6), bar, ui::gap(6), ui::text("+3%", style), ui::gap(6)});
}

}  // namespace

namespace {

struct HomeHeatmapView {
  // An empty market is still `map`, with no groups; the builder turns that into the "No trades
  // yet" message.
  enum class Kind { loading, error, map } kind = Kind::loading;
  std::vector<HeatmapGroup> groups;
  bool operator==(const HomeHeatmapView&) const = default;
};

}  // namespace

Gtk::Widget* homeHeatmapPanel(const ui::BuildContext& ctx, int limit) {
  using Kind = HomeHeatmapView::Kind;
  // The map shown; a push regroups it and draws it again.
  auto shown = std::make_shared<std::shared_ptr<TreemapState>>();
  auto* container = &ctx.container();
  Gtk::Widget* body = ui::viewRegion(
      ctx,
      [limit](ui::BuildContext& c) {
        const AppState<StockListPtr>& state = c.watch(stockProvider);
        const StockListPtr* list = state.data();
        // The error shows only when there is no list. A failed refresh that still holds one keeps
        // the map on screen.
        if (list == nullptr || !*list) {
          return HomeHeatmapView{.kind = state.isError() ? Kind::error : Kind::loading};
        }
        // The worker's ranking by turnover spares a sort of the whole list.
        const StockListFigures* figures = figuresOf(*list);
        // Both ways give groups under the same limit. The ranked one needs the figures that come
        // with the list, and without them the whole list is worked through here.
        return HomeHeatmapView{.kind = Kind::map,
                               .groups = figures != nullptr
                                             ? MarketHeatmap::fromRanked(
                                                   figureOrder(*list, figures->byTurnover), limit)
                                             : MarketHeatmap::build(**list, limit)};
      },
      [shown, container](const HomeHeatmapView& v) -> Gtk::Widget* {
        // Cleared first, because the old state points to the drawing area now being replaced. If a
        // placeholder is built instead, the empty pointer makes the next push build again rather
        // than draw on a widget that is gone.
        shown->reset();
        if (v.kind == Kind::error) {
          return DeskError{.onRetry = [container] { container->notifier(stockProvider).refresh(); },
                           .compact = true}
              .build();
        }
        if (v.kind == Kind::loading) {
          return ui::padding(DeskSkeleton{.radius = 8}.build(), Insets::only(0, 12, 12, 12));
        }
        if (v.groups.empty()) {
          return DeskEmpty{.icon = "grid-2x2", .title = "No trades yet", .compact = true}.build();
        }
        auto state = std::make_shared<TreemapState>();
        // The map needs its own copy, since the view is only lent to this callback.
        state->groups = v.groups;
        auto* map = treemap(state);
        map->set_vexpand(true);
        *shown = state;
        return ui::padding(map, Insets::only(0, 12, 12, 12));
      },
      [shown](Gtk::Widget&, const HomeHeatmapView& v) {
        // Refuses whenever the new view needs a placeholder or a placeholder is on screen, and the
        // region then builds afresh.
        if (v.kind != Kind::map || v.groups.empty() || !*shown) return false;
        TreemapState& state = **shown;
        // Only the groups are replaced. The layout follows at the queued draw, and the hover is
        // kept, so the outline and the tip do not vanish at each push.
        state.groups = v.groups;
        state.area->queue_draw();
        return true;
      });
  return DeskPanel{.title = "Market heatmap",
                   .actions = {legend()},
                   .onViewAll = [] { MarketHeatmapRoute{}.push(); },
                   .child = body,
                   .padding = Insets::all(0),
                   .expand = true}
      .build();
}

}  // namespace veltaro
