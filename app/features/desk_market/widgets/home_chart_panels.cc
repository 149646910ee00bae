// The home grid's index chart and heatmap panels.

#include <gtkmm/eventbox.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/custom_line_chart.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/charts/widgets/candle_volume_chart.h"
#include "app/features/desk_market/kit/home_rules.h"
#include "app/features/desk_market/widgets/home_grid.h"
#include "app/features/desk_market/widgets/home_panels.h"
#include "app/features/market/notifiers/chart_data_notifier.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/notifiers/selected_market_index.h"
#include "app/features/market/widgets/desk_stock_quick_view.h"
#include "app/features/market/widgets/heatmap_paint.h"
#include "app/features/market/widgets/home_sections.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

std::vector<MarketIndexModel> listOf(const AppState<IndexListPtr>& state) {
  const IndexListPtr* list = state.data();
  return list != nullptr && *list ? **list : std::vector<MarketIndexModel>{};
}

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

Gtk::Widget* vline(const DeskPalette& p) {
  return ui::padding(ui::sized(ui::box(ui::gap(0), BoxStyle{.color = p.border}), 1, 28),
                     Insets::symmetric(14, 0));
}

// What the stats strip under the chart shows.
struct StripView {
  bool known = false;
  bool showOpen = true;
  std::string open;
  std::string high;
  std::string low;
  std::string previousClose;
  std::optional<std::string> turnover;  // none: the cell is left out
  bool range = false;
  double rangeLow = 0;
  double rangeHigh = 0;
  double rangeValue = 0;
  bool operator==(const StripView&) const = default;
};

StripView stripViewOf(ui::BuildContext& c) {
  const std::optional<MarketIndexModel>& index = c.watch(selectedMarketIndexProvider);
  StripView v;
  auto price = [](double x) { return x > 0 ? DeskFormat::price(x) : std::string("-"); };
  if (!index) {
    v.open = v.high = v.low = v.previousClose = "-";
    v.turnover = "-";
    return v;
  }
  v.known = true;
  v.showOpen = index->open > 0;
  v.open = price(index->open);
  v.high = price(index->high);
  v.low = price(index->low);
  v.previousClose = price(index->previousClose);
  if (index->turnover > 0) {
    v.turnover = DeskFormat::rupees(index->turnover);
  } else if (auto nepse = nepseIndexIn(listOf(c.watch(marketIndicesProvider)));
             nepse && *nepse == *index) {
    const std::optional<MarketSummary>& summary = c.watch(marketSummaryStreamProvider);
    if (summary && summary->totalTurnover > 0)
      v.turnover = DeskFormat::rupees(summary->totalTurnover);
  }
  if (index->fiftyTwoWeekLow > 0 && index->fiftyTwoWeekHigh > 0 &&
      index->fiftyTwoWeekHigh > index->fiftyTwoWeekLow) {
    v.range = true;
    v.rangeLow = index->fiftyTwoWeekLow;
    v.rangeHigh = index->fiftyTwoWeekHigh;
    v.rangeValue = index->currentValue;
  }
  return v;
}

Gtk::Widget* statsStrip(const StripView& v) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children cells;
  auto add = [&](const std::string& label, const std::string& value) {
    cells.push_back(DeskStat{.label = label, .value = value}.build());
    cells.push_back(vline(p));
  };
  if (v.showOpen) add("Open", v.open);
  add("High", v.high);
  add("Low", v.low);
  add("Prev close", v.previousClose);
  if (v.turnover) add("Turnover", *v.turnover);
  Gtk::Widget* range;
  if (v.range) {
    range =
        DeskRangeBar{
            .label = "52W range", .low = v.rangeLow, .high = v.rangeHigh, .value = v.rangeValue}
            .build();
  } else {
    range = DeskStat{.label = "52W range", .value = "-"}.build();
  }
  auto* rangeBox = ui::sized(range, 220, -1);
  cells.push_back(rangeBox);
  return ui::column({ui::divider({.thickness = 1, .color = p.border}),
                     ui::padding(ui::row(cells), Insets::only(16, 12, 16, 14))});
}

Gtk::Widget* lineArea(ui::BuildContext& c, const ChartDataState& state, Color colour,
                      HomeBodySize size) {
  auto* container = &c.container();
  if (state.points.empty()) {
    if (state.isLoading) {
      return ui::padding(
          DeskSkeleton{.height = std::max(0.0, size.height - 20), .radius = 8}.build(),
          Insets::only(0, 0, 8, 20));
    }
    if (state.error) {
      return DeskError{
          .onRetry = [container] { container->notifier(chartDataNotifierProvider).refreshData(); },
          .compact = true}
          .build();
    }
    return DeskEmpty{.icon = "chart-line", .title = "No chart data", .compact = true}.build();
  }
  const int height = static_cast<int>(std::max(80.0, size.height));
  LineChartOptions o = indexLineChartOptions(state, height, colour, 0.25);
  const auto times = state.times;
  const std::string code = ::veltaro::code(state.selectedTimeframe);
  o.tooltipText = [times, code](std::size_t i, double y) {
    const std::string value = DeskFormat::price(y);
    if (i < times.size()) return ChartUtils::formatTimestamp(times[i], code) + "\n" + value;
    return value;
  };
  Gtk::Widget* chart = ui::named(CustomLineChart::create(std::move(o))->widget(),
                                 state.selectedIndexKey + "_" + code);
  chart->set_opacity(state.isLoading ? 0.35 : 1.0);
  return chart;
}

}  // namespace

Gtk::Widget* homeIndexChartPanel(const ui::BuildContext& ctx) {
  auto memory = std::make_shared<CandleChartMemory>();
  // The picker and the switches change with the index list's names and the choices, not with
  // the figures a push brings.
  struct ControlsView {
    std::vector<DeskOption<std::string>> options;
    std::optional<std::string> selected;
    ChartTimeframe timeframe{};
    ChartStyle style{};
    bool operator==(const ControlsView& o) const {
      if (options.size() != o.options.size() || selected != o.selected ||
          timeframe != o.timeframe || style != o.style) {
        return false;
      }
      for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].value != o.options[i].value || options[i].label != o.options[i].label)
          return false;
      }
      return true;
    }
  };
  ProviderContainer* container = &ctx.container();
  Gtk::Widget* controls = ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        ControlsView v;
        v.timeframe = c.watch(chartDataNotifierProvider).selectedTimeframe;
        v.style = c.watch(chartStyleProvider);
        const std::optional<MarketIndexModel>& selected = c.watch(selectedMarketIndexProvider);
        std::vector<MarketIndexModel> merged = listOf(c.watch(marketIndicesProvider));
        const std::vector<MarketIndexModel> sectors = listOf(c.watch(sectorsProvider));
        merged.insert(merged.end(), sectors.begin(), sectors.end());
        merged = HomeIndexChartPanel::sortedIndices(std::move(merged));
        if (!merged.empty() && selected) {
          v.selected = HomeIndexChartPanel::keyFor(*selected);
          for (const auto& i : merged) {
            std::string type = i.type;
            std::transform(type.begin(), type.end(), type.begin(), ::tolower);
            v.options.push_back({.value = HomeIndexChartPanel::keyFor(i),
                                 .label = type == "sector" ? deskSectorName(i.index) : i.index});
          }
        }
        return v;
      },
      [container](const ControlsView& v) -> Gtk::Widget* {
        Gtk::Widget* picker;
        if (v.selected) {
          picker = DeskDropdown<std::string>{
              .options = v.options,
              .selected = *v.selected,
              .onChanged = [container](const std::string& key) {
                container->notifier(chartDataNotifierProvider).selectIndex(key);
              }}.build();
          picker->set_halign(Gtk::ALIGN_START);
        } else {
          picker = DeskSkeleton{.width = 150, .height = 30, .radius = 8}.build();
          picker->set_halign(Gtk::ALIGN_START);
        }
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
        return ui::padding(
            ui::row({ui::expanded(picker), ui::gap(12), timeframes, ui::gap(8), styles}),
            Insets::only(16, 14, 14, 0));
      });
  // The index value and its change, changed in place per push.
  struct ValueView {
    bool known = false;
    std::string value;
    std::string change;
    double move = 0;
    double percent = 0;
    bool operator==(const ValueView&) const = default;
  };
  Gtk::Widget* value = ui::patchRegion(
      ctx,
      [](ui::BuildContext& c) {
        const std::optional<MarketIndexModel>& index = c.watch(selectedMarketIndexProvider);
        if (!index) return ValueView{};
        return ValueView{true, DeskFormat::price(index->currentValue),
                         DeskFormat::signedValue(index->change), index->change, index->perChange};
      },
      [](const ValueView& v) { return v.known; },
      [](const ValueView& v) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        if (!v.known) {
          auto* bar = DeskSkeleton{.width = 180, .height = 32}.build();
          bar->set_halign(Gtk::ALIGN_START);
          return ui::padding(bar, Insets::only(16, 14, 16, 0));
        }
        auto* hero = deskHover(ui::named(ui::text(v.value, DeskText::numberHero(p)), "Index value"),
                               {.onTap = [] { MarketIndicesRoute{}.push(); },
                                .borderRadius = 6,
                                .tooltip = "All indices"});
        auto* change = ui::row(
            {ui::text(v.change, DeskText::number(p, p.change(v.move)).size(15)), ui::gap(8),
             DeskChangePill{.value = v.percent, .showArrow = true, .compact = false}.build()});
        change->set_valign(Gtk::ALIGN_END);
        change->set_margin_bottom(4);
        return ui::padding(ui::row({hero, ui::gap(14), change}, {.cross = ui::CrossAxis::end}),
                           Insets::only(16, 14, 16, 0));
      });
  // The chart is built again only when its points, its colour, its choices or its size change.
  struct ChartView {
    HomeBodySize size;
    ChartStyle style{};
    ChartDataState state;
    Color colour;
    bool operator==(const ChartView&) const = default;
  };
  const ui::BuildContext outer = ctx;
  Gtk::Widget* chart = homeFittedView(
      ctx,
      [](ui::BuildContext& c, HomeBodySize size) {
        const DeskPalette& p = DeskPalette::of();
        ChartView v{.size = size, .style = c.watch(chartStyleProvider)};
        v.state = c.watch(chartDataNotifierProvider);
        if (v.style != ChartStyle::candle) {
          v.colour = lineColour(p, c.watch(selectedMarketIndexProvider), v.state);
        }
        return v;
      },
      [memory, outer](const ChartView& v) -> Gtk::Widget* {
        if (v.size.height <= 0) return ui::gap(0);
        if (v.style == ChartStyle::candle) {
          const int h = static_cast<int>(std::clamp(v.size.height - 38, 80.0, 2000.0));
          const std::string key = v.state.selectedIndexKey;
          const ChartTimeframe frame = v.state.selectedTimeframe;
          return ui::padding(ui::consumer(outer,
                                          [memory, h, key, frame](ui::BuildContext& c) {
                                            return candleContent(c, key, frame, memory, h);
                                          }),
                             Insets::only(16, 10, 16, 6));
        }
        HomeBodySize inner{v.size.width - 24, v.size.height - 14};
        ui::BuildContext c = outer;
        return ui::padding(lineArea(c, v.state, v.colour, inner), Insets::only(16, 10, 8, 4));
      });
  Gtk::Widget* strip = ui::patchRegion(ctx, stripViewOf, statsStrip);
  return DeskPanel{
      .child = ui::column({controls, value, ui::expanded(chart), strip, liveCandleFeeder(ctx)}),
      .padding = Insets::all(0),
      .expand = true}
      .build();
}

// ----- Heatmap -----

namespace {

void paintHomeHeatmap(const Cairo::RefPtr<Cairo::Context>& cr, const HeatmapLayout& layout,
                      std::optional<std::size_t> hovered) {
  const DeskPalette& p = DeskPalette::of();
  for (const auto& g : layout.groups) {
    if (g.label.isEmpty()) continue;
    const HeatRect strip = g.label.deflate(2);
    const double pct = roundPercent2(g.percent);
    auto percent = heatmapText(cr, DeskFormat::percent(pct), 10, 600);
    auto name = heatmapText(cr, g.name, 10.5, 600);
    int pw = 0, ph = 0, nw = 0, nh = 0;
    percent->get_pixel_size(pw, ph);
    name->get_pixel_size(nw, nh);
    const double middle = (strip.top + strip.bottom) / 2;
    double nameWidth = strip.width();
    if (nw + 8 + pw <= strip.width()) {
      paint::setColor(cr, pct > 0 ? p.gain : (pct < 0 ? p.loss : p.textMuted));
      cr->move_to(strip.right - pw, middle - ph / 2.0);
      percent->show_in_cairo_context(cr);
      nameWidth = strip.width() - pw - 8;
    }
    name->set_width(static_cast<int>(std::max(0.0, nameWidth) * PANGO_SCALE));
    name->set_ellipsize(Pango::ELLIPSIZE_END);
    name->get_pixel_size(nw, nh);
    paint::setColor(cr, p.textMuted);
    cr->move_to(strip.left, middle - nh / 2.0);
    name->show_in_cairo_context(cr);
  }
  const HeatmapTextMeasure measure = [&cr](const std::string& text, double size, bool bold) {
    int w = 0, h = 0;
    heatmapText(cr, text, size, bold ? 700 : 500)->get_pixel_size(w, h);
    return HeatmapTextSize{static_cast<double>(w), static_cast<double>(h)};
  };
  for (const auto& t : layout.tiles) {
    const double w = t.rect.width(), h = t.rect.height();
    if (w < 1 || h < 1) continue;
    heatmapRoundedRect(cr, t.rect, 3);
    paint::setColor(cr, Color::argb(HeatmapColors::forPercent(t.tile.percent)));
    cr->fill();
    const HeatmapTileText fit = heatmapTileText(t.tile, w, h, measure);
    if (!fit.showSymbol) continue;
    auto symbol = heatmapText(cr, t.tile.symbol, fit.symbolSize, 700);
    int sw = 0, sh = 0;
    symbol->get_pixel_size(sw, sh);
    const double cx = (t.rect.left + t.rect.right) / 2;
    const double cy = (t.rect.top + t.rect.bottom) / 2;
    cr->set_source_rgb(1, 1, 1);
    if (!fit.showChange) {
      cr->move_to(cx - sw / 2.0, cy - sh / 2.0);
      symbol->show_in_cairo_context(cr);
      continue;
    }
    auto change = heatmapText(cr, DeskFormat::percent(t.tile.percent), fit.changeSize, 500);
    int cw = 0, ch = 0;
    change->get_pixel_size(cw, ch);
    const double top = cy - (sh + ch) / 2.0;
    cr->move_to(cx - sw / 2.0, top);
    symbol->show_in_cairo_context(cr);
    cr->set_source_rgba(1, 1, 1, 0.9);
    cr->move_to(cx - cw / 2.0, top + sh);
    change->show_in_cairo_context(cr);
  }
  if (hovered && *hovered < layout.tiles.size()) {
    const HeatRect r = layout.tiles[*hovered].rect.deflate(-1);
    heatmapRoundedRect(cr, r, 4);
    paint::setColor(cr, p.isDark ? Color::hex(0xFFFFFF) : Color::argb(0xFF0F172A));
    cr->set_line_width(2);
    cr->stroke();
  }
}

// The treemap: laid out for its size at every draw; hover outlines a tile and names it in the
// tooltip; a click opens the stock.
struct TreemapState {
  std::vector<HeatmapGroup> groups;
  HeatmapLayout layout;
  std::optional<std::size_t> hovered;
};
const char* const kTreemapKey = "vx-home-treemap";

Gtk::Widget* treemap(std::vector<HeatmapGroup> groups) {
  using State = TreemapState;
  auto state = std::make_shared<State>();
  state->groups = std::move(groups);
  auto* area = ui::paint([state](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    state->layout = homeHeatmapLayout(state->groups, {0, 0, w, h});
    if (state->hovered && *state->hovered >= state->layout.tiles.size()) state->hovered.reset();
    paintHomeHeatmap(cr, state->layout, state->hovered);
  });
  auto* events = Gtk::make_managed<Gtk::EventBox>();
  events->set_visible_window(false);
  events->add_events(Gdk::POINTER_MOTION_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::BUTTON_RELEASE_MASK);
  events->add(*area);
  events->set_has_tooltip(true);
  events->signal_motion_notify_event().connect([state, area, events](GdkEventMotion* e) {
    const auto hit = homeHeatmapTileAt(state->layout, e->x, e->y);
    if (hit != state->hovered) {
      state->hovered = hit;
      area->queue_draw();
      if (hit) {
        const HeatmapTile& t = state->layout.tiles[*hit].tile;
        events->set_tooltip_text(t.symbol + "  " + DeskFormat::percent(t.percent) + "\n" +
                                 homeHeatmapSectorName(t.sector) + "  \xC2\xB7  " +
                                 DeskFormat::rupees(t.turnover));
      } else {
        events->set_tooltip_text("");
      }
      if (auto window = events->get_window()) {
        window->set_cursor(hit ? Gdk::Cursor::create(events->get_display(), "pointer")
                               : Glib::RefPtr<Gdk::Cursor>());
      }
    }
    return false;
  });
  events->signal_leave_notify_event().connect([state, area](GdkEventCrossing*) {
    state->hovered.reset();
    area->queue_draw();
    return false;
  });
  events->signal_button_release_event().connect([state](GdkEventButton* e) {
    if (e->button != 1) return false;
    if (auto hit = homeHeatmapTileAt(state->layout, e->x, e->y)) {
      StockDetailRoute{.symbol = state->layout.tiles[*hit].tile.symbol}.push();
      return true;
    }
    return false;
  });
  events->show_all();
  g_object_set_data_full(G_OBJECT(events->gobj()), kTreemapKey, new std::shared_ptr<State>(state),
                         [](gpointer p) { delete static_cast<std::shared_ptr<State>*>(p); });
  g_object_set_data(G_OBJECT(events->gobj()), "vx-home-treemap-area", area);
  return ui::named(events, "home-heatmap");
}

// Shows new groups in a map made by `treemap` (found inside `widget`); false when there is none.
bool retile(Gtk::Widget& widget, std::vector<HeatmapGroup> groups) {
  Gtk::Widget* map = &widget;
  while (map != nullptr && g_object_get_data(G_OBJECT(map->gobj()), kTreemapKey) == nullptr) {
    auto* bin = dynamic_cast<Gtk::Bin*>(map);
    map = bin != nullptr ? bin->get_child() : nullptr;
  }
  if (map == nullptr) return false;
  auto& state = *static_cast<std::shared_ptr<TreemapState>*>(
      g_object_get_data(G_OBJECT(map->gobj()), kTreemapKey));
  if (state->groups != groups) {
    state->groups = std::move(groups);
    static_cast<Gtk::Widget*>(g_object_get_data(G_OBJECT(map->gobj()), "vx-home-treemap-area"))
        ->queue_draw();
  }
  return true;
}

Gtk::Widget* legend() {
  const DeskPalette& p = DeskPalette::of();
  auto* bar = ui::paint(
      [](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        auto gradient = Cairo::LinearGradient::create(0, 0, w, 0);
        const double stops[] = {-3, -1, 0, 1, 3};
        for (int i = 0; i < 5; ++i) {
          const Color c = Color::argb(HeatmapColors::forPercent(stops[i]));
          gradient->add_color_stop_rgba(i / 4.0, c.red() / 255.0, c.green() / 255.0,
                                        c.blue() / 255.0, c.alpha);
        }
        heatmapRoundedRect(cr, {0, 0, w, h}, 3);
        cr->set_source(gradient);
        cr->fill();
      },
      {.width = 72, .height = 6});
  const AppTextStyle style = DeskText::caption(p).size(10.5);
  return ui::row(
      {ui::text("-3%", style), ui::gap(6), bar, ui::gap(6), ui::text("+3%", style), ui::gap(6)});
}

}  // namespace

Gtk::Widget* homeHeatmapPanel(const ui::BuildContext& ctx, int limit) {
  // A new stock list regroups the tiles and repaints the same map; the map is built once.
  struct MapView {
    StockListPtr list;
    bool error = false;
    bool operator==(const MapView&) const = default;
  };
  ProviderContainer* container = &ctx.container();
  Gtk::Widget* body = ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        const AppState<StockListPtr>& state = c.watch(stockProvider);
        const StockListPtr* list = state.data();
        return MapView{list != nullptr ? *list : nullptr, state.isError()};
      },
      [container, limit](const MapView& v) -> Gtk::Widget* {
        if (!v.list) {
          if (v.error) {
            return DeskError{
                .onRetry = [container] { container->notifier(stockProvider).refresh(); },
                .compact = true}
                .build();
          }
          return ui::padding(DeskSkeleton{.radius = 8}.build(), Insets::only(12, 0, 12, 12));
        }
        std::vector<HeatmapGroup> groups = MarketHeatmap::build(*v.list, limit);
        if (groups.empty()) {
          return DeskEmpty{.icon = "grid-2x2", .title = "No trades yet", .compact = true}.build();
        }
        auto* map = treemap(std::move(groups));
        map->set_vexpand(true);
        return ui::padding(map, Insets::only(12, 0, 12, 12));
      },
      [limit](Gtk::Widget& shown, const MapView& v) {
        if (!v.list) return false;
        std::vector<HeatmapGroup> groups = MarketHeatmap::build(*v.list, limit);
        return !groups.empty() && retile(shown, std::move(groups));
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
