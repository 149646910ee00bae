/*
 * Builds the stock's information page: name and chips, a line or candle chart, the day's tiles,
 * then the financial, company and ownership figures. Each part that changes sits in its own region
 * watching its own providers, so a push of prices redraws the day's tiles and the candles and
 * leaves the rest of the page alone. The chosen range and the candle memory live in the shared
 * InformationTabMemory, which outlasts a single build. The chart providers hold a timeframe of
 * their own, and the chart bodies bring it back in step with the chosen range when the two differ.
 */
#include "app/features/desk_stock/widgets/stock_information_tab.h"

#include <gtkmm/container.h>
#include <gtkmm/label.h>

#include <chrono>
#include <cmath>

#include "app/core/router/app_routes.h"
#include "app/core/services/remote_config_service.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/bi_segmented_control.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_line_chart.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/desk_stock/widgets/detail_tab_views.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/notifiers/selected_market_index.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock_detail/repositories/live_stock_record.h"
#include "app/features/stock_detail/repositories/stock_chart_service.h"
#include "app/features/stock_detail/repositories/stock_detail_service.h"
#include "app/features/stock_detail/utils/detail_format.h"

namespace veltaro {

namespace {

// One height for the charts and for the spinner, note and failure shown in their place, so that a
// swap does not move the rest of the card.
constexpr int kChartHeight = 232;
// Stands in the ownership rows for a figure that is absent.
const char* const kDash = "\xE2\x80\x94";
constexpr Color kPromoterAmber = Color::hex(0xC98F0A);

Color changeColour(double v) {
  // Zero takes the neutral colour, so an unchanged price is neither a gain nor a loss.
  return v > 0 ? AppColors::gain() : v < 0 ? AppColors::loss() : AppColors::textSecondary();
}

std::string rs(double v) {
  return "Rs " + detailMoney(v);
}

// ---- header ----

Gtk::Widget* metaChip(const std::string& icon, const std::string& text, Color colour) {
  Gtk::Label* label =
      ui::text(text, AppTextStyle::text11Medium().color(colour), {.maxLines = 1, .wrap = false});
  label->set_max_width_chars(28);  // about 180 px of the chip's text, then an ellipsis
  return ui::pill(ui::row({ui::icon(icon, 12, colour), ui::gap(4), label}),
                  {.color = colour.withOpacityFactor(0.10), .padding = Insets::symmetric(8, 4)});
}

Gtk::Widget* header(const StockModel& s) {
  std::vector<Gtk::Widget*> chips;
  if (!s.sectorName.empty()) {
    chips.push_back(metaChip("layout-grid", s.sectorName, AppColors::textSecondary()));
  }
  // An empty status counts as "Yes", so a stock without one gets the "Tradable" chip; a word other
  // than the two tested below gets "Not tradable".
  std::string status = s.status.empty() ? "Yes" : s.status;
  // Lower case lets "Active" and "YES" match. The cast to unsigned char is needed because tolower
  // is undefined for a negative char, which a byte of non-ASCII text can be.
  for (char& c : status) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The backend writes "Active" for a listed, tradable stock.
  if (status == "yes" || status == "active") {
    chips.push_back(metaChip("circle-check", "Tradable", AppColors::gain()));
  } else {
    chips.push_back(metaChip("ban", "Not tradable", AppColors::loss()));
  }
  if (!s.website.empty()) chips.push_back(metaChip("globe", s.website, AppColors::textSecondary()));
  return ui::column({ui::text(s.securityName.empty() ? s.symbol : s.securityName,
                              AppTextStyle::text16Bold().textPrimary()),
                     ui::gap(8), ui::wrap(std::move(chips), {.spacing = 6, .runSpacing = 6})});
}

// ---- chart card ----

Gtk::Widget* rangeControl(StockChartTimeframe selected,
                          const std::function<void(StockChartTimeframe)>& onSelected) {
  return BISegmentedControl<StockChartTimeframe>{
      .options = {std::begin(kStockChartTimeframes), std::end(kStockChartTimeframes)},
      .selected = selected,
      .label = [](const StockChartTimeframe& t) { return rangeCode(t); },
      .onChanged = onSelected,
      .dense = true}
      .build();
}

// The name is more than a label: chartCard hands the name of the body it shows to the crossfade,
// so each kind of body needs a different one.
Gtk::Widget* centredNote(const std::string& text, const std::string& name) {
  return ui::named(
      ui::sized(ui::center(ui::text(text, AppTextStyle::text13Medium().textSecondary())), -1,
                kChartHeight),
      name);
}

Gtk::Widget* chartFailure(std::function<void()> retry, const std::string& name) {
  return ui::named(
      ui::sized(ui::center(ui::column(
                    {ui::text("Failed to load chart", AppTextStyle::text13Medium().textSecondary(),
                              {.align = ui::TextAlign::center}),
                     ui::gap(4),
                     ui::align(detailTextButton("Retry", std::move(retry)), ui::Alignment::center)},
                    {.cross = ui::CrossAxis::center})),
                -1, kChartHeight),
      name);
}

Gtk::Widget* chartSpinner(const std::string& name) {
  return ui::named(ui::sized(ui::center(ui::spinner(24, kBrandGreen, 2)), -1, kChartHeight), name);
}

// Gives one body for the line chart's state, tested in this order: loading, failed, no points,
// chart. The watch makes the region build again when that state changes.
Gtk::Widget* lineBody(ui::BuildContext& c, const StockModel& stock, StockChartTimeframe range) {
  const std::string symbol = stock.symbol;
  const auto& value = c.watch(stockChartProvider(symbol));
  auto* container = &c.container();
  // A chart made anew (after the tab was away) starts on one day: bring it to the chosen range.
  if (container->notifier(stockChartProvider(symbol)).timeframe() != range) {
    // The change is put off to the main loop because this build is still reading the provider it
    // would alter. The lifetime passed along ties the call to the region.
    postToMainLoop(c.lifetime(), [container, symbol, range] {
      container->notifier(stockChartProvider(symbol)).selectTimeframe(range);
    });
  }
  if (value.isLoading()) return chartSpinner("line-loading");
  // A finished load without a value is treated as a failure, which also makes the dereference
  // below valid.
  if (value.hasError() || value.value() == nullptr) {
    return chartFailure(
        [container, symbol] { container->notifier(stockChartProvider(symbol)).refreshData(); },
        "line-error");
  }
  const StockChartState& chart = *value.value();
  if (!chart.hasData()) return centredNote("No chart data available", "line-empty");
  // Starting from the first point relies on the hasData() return above. The loop then finds the
  // lowest and highest price and collects the prices for the trend.
  double lo = chart.points.front().y, hi = lo;
  std::vector<double> prices;
  for (const auto& p : chart.points) {
    lo = std::min(lo, p.y);
    hi = std::max(hi, p.y);
    prices.push_back(p.y);
  }
  const double step = niceChartInterval(hi - lo);
  std::optional<double> change;
  // The stock's own change describes one day, so it is passed on for the one-day range alone; for
  // the other ranges chartTrend gets the prices and no change.
  if (chart.timeframe == StockChartTimeframe::d1) change = stock.change;
  const ChangeDirection trend = chartTrend(prices, change);
  const Color colour = trend == ChangeDirection::up     ? AppColors::gain()
                       : trend == ChangeDirection::down ? AppColors::loss()
                                                        : AppColors::info();
  // Both label lists are copied into the callbacks below, which the chart can call after this
  // build has ended and the state has moved on.
  const auto labels = chartBottomLabels(chart.labels, chart.timeframe);
  const auto rawLabels = chart.labels;
  LineChartOptions o;
  o.points = chart.points;
  // The range is widened by a full step below and half a step above, then rounded outwards. With
  // prices from 412 to 431 and a step of 5 the axis runs from 407 to 434 (433.5 rounded up).
  o.minY = std::floor(lo - step);
  o.maxY = std::ceil(hi + step / 2);
  o.height = kChartHeight;
  // A quarter of the points, rounded up: 60 points give an interval of 15, and 50 give 13.
  // Rounding up keeps it at 1 or more for a short series.
  o.bottomInterval = std::ceil(static_cast<double>(chart.points.size()) / 4);
  o.fallbackInterval = step;
  o.lineColor = colour;
  o.fillColor = colour.withOpacityFactor(0.35);
  o.bottomLabel = [labels](double x) -> std::string {
    // The labels are keyed by whole point index, so x is cut to an int: 14.9 looks up 14. An index
    // without a label gives an empty text.
    auto it = labels.find(static_cast<int>(x));
    return it == labels.end() ? std::string() : it->second;
  };
  o.tooltipText = [rawLabels](std::size_t i, double y) {
    const std::string price = "Rs " + toFixed(y, 2);
    // A point without a label of its own shows just its price.
    return i < rawLabels.size() ? rawLabels[i] + "\n" + price : price;
  };
  const AppState<bool>& season = c.watch(dashainSeasonProvider);
  // The kite needs a loaded and true season flag, the one-day range and a rise on the day; a flag
  // still loading counts as no.
  o.showKite = season.data() != nullptr && *season.data() && range == StockChartTimeframe::d1 &&
               stock.change > 0;
  // The name uses the timeframe of the loaded data, not the chosen range, so it changes when the
  // new points are really in the chart.
  return ui::named(CustomLineChart::create(std::move(o))->widget(),
                   "line_" + symbol + "_" + rangeCode(chart.timeframe));
}

Gtk::Widget* candleBody(ui::BuildContext& c, const std::string& symbol, StockChartTimeframe range,
                        const std::shared_ptr<CandleChartMemory>& memory) {
  // The kind of view, not the bars: a live tick reaches the chart shown in place.
  const StockCandleFrame& frame = c.watch(stockCandleFrameProvider(symbol));
  const CandleTimeframe wanted = candleTimeframeOf(range);
  auto* container = &c.container();
  // Nothing is posted while a load runs. The frame is watched, so a change in it builds this body
  // again and the timeframes are compared afresh.
  if (frame.timeframe != wanted && !frame.isLoading) {
    postToMainLoop(c.lifetime(), [container, symbol, wanted] {
      container->notifier(candleChartProvider(symbol)).selectTimeframe(wanted);
    });
  }
  if (frame.kind == StockCandleFrame::Kind::loading) return chartSpinner("candle-loading");
  if (frame.kind == StockCandleFrame::Kind::failed) {
    return chartFailure(
        [container, symbol] { container->notifier(candleChartProvider(symbol)).refresh(); },
        "candle-error");
  }
  // One key names both the view and the chart's options; a new symbol or timeframe makes a new
  // key, while a live tick leaves it as it was.
  const std::string key = "candle_" + symbol + "_" + label(frame.timeframe);
  // The options that stay the same for this view are captured once, and each call adds the current
  // bars to a copy. Building and updating both go through here, so they cannot drift apart.
  auto withBars = [options =
                       CandleVolumeChartOptions{.intraday = isIntraday(frame.timeframe),
                                                .height = kChartHeight,
                                                .initialBars = 90,
                                                .key = key,
                                                .memory = memory}](const CandleSeries& series) {
    CandleVolumeChartOptions o = options;
    o.series = series;
    return o;
  };
  // The region takes three steps: pick the series to follow, build a chart for it, and try to
  // update the chart already shown. The last one reports false when there is no chart to be found
  // or the chart turns the update down.
  return ui::named(
      ui::viewRegion(
          c,
          [symbol](ui::BuildContext& cc) { return cc.watch(candleChartProvider(symbol)).series; },
          [withBars](const CandleSeries& series) {
            return CandleVolumeChart::create(withBars(series))->widget();
          },
          [withBars](Gtk::Widget& shown, const CandleSeries& series) {
            CandleVolumeChart* chart = CandleVolumeChart::around(&shown);
            return chart != nullptr && chart->update(withBars(series));
          }),
      key);
}

// Feeds the stock's live price into its candles while the market is open and candles show. A
// region of no size that rebuilds on every new stock list.
Gtk::Widget* liveCandleFeeder(const ui::BuildContext& ctx, const std::string& symbol) {
  // Shared, because the closure must still know on later builds that the first one is over.
  auto first = std::make_shared<bool>(true);
  return ui::consumer(ctx, [first, symbol](ui::BuildContext& c) {
    // The one spacer it made is kept: a push builds nothing here.
    const std::vector<Gtk::Widget*> shown = c.region()->get_children();
    Gtk::Widget* none = shown.empty() ? ui::gap(0) : shown.front();
    // The watch comes before the early returns, so a build that feeds nothing still stays
    // subscribed to the list.
    const auto& list = c.watch(stockProvider);
    // The first build comes from the page being made, not from a new list, so it feeds no tick.
    if (*first) {
      *first = false;
      return none;
    }
    // The style and the market state are read, not watched: they matter when a new list arrives
    // and should not start a build themselves.
    if (c.read(chartStyleProvider) != ChartStyle::candle) return none;
    if (!isMarketOpen(c.read(marketSummaryStreamProvider))) return none;
    const StockListPtr* stocks = list.data();
    if (stocks == nullptr || !*stocks) return none;
    for (const StockModel& s : **stocks) {
      if (s.symbol != symbol) continue;
      // A price of zero or less is dropped, as it would pull the candle's low down to it.
      if (s.ltp > 0) {
        // The tick carries this machine's clock time in milliseconds, not a time from the stock's
        // record.
        const LiveTick tick{s.ltp, std::chrono::time_point_cast<std::chrono::milliseconds>(
                                       std::chrono::system_clock::now())};
        c.container().notifier(candleChartProvider(symbol)).onLiveTick(tick);
      }
      break;
    }
    return none;
  });
}

// Joins the range control, the chart and the live feeder round one shared range. Picking a range
// sets it in the memory first and then in the providers, while the region below picks the body by
// chart style.
Gtk::Widget* chartCard(const ui::BuildContext& ctx, const StockModel& stock,
                       const std::shared_ptr<InformationTabMemory>& memory) {
  const std::string symbol = stock.symbol;
  auto* container = &ctx.container();
  auto onRange = [container, symbol, memory](StockChartTimeframe t) {
    // Picking the range already shown does nothing, which spares a needless load.
    if (t == memory->range.value()) return;
    // The memory has to change along with the notifier: lineBody compares the two, and with an old
    // range here it would switch the notifier back.
    memory->range.set(t);
    // The line chart follows even while candles show, so it is at the right range when the style
    // is switched back.
    container->notifier(stockChartProvider(symbol)).selectTimeframe(t);
    // The candles follow too when they show (shown later, they catch up as they build).
    if (container->read(chartStyleProvider) == ChartStyle::candle) {
      container->notifier(candleChartProvider(symbol)).selectTimeframe(candleTimeframeOf(t));
    }
  };
  Gtk::Widget* controls = ui::consumer(ctx, [memory, onRange](ui::BuildContext& c) {
    const StockChartTimeframe range = c.watch(memory->range);
    return ui::row({ui::expanded(rangeControl(range, onRange)), ui::gap(8), chartStyleToggle(c)});
  });
  // Made once, outside the region below, so that it outlives the region's builds and has the old
  // chart at hand when the new one comes in.
  ChartCrossfade* fade = ChartCrossfade::create(kChartHeight, 300);
  // The closure keeps a copy of the stock, since it runs again long after the caller's reference
  // may be gone. The line chart's change and kite therefore use the record the page was built
  // with.
  Gtk::Widget* body = ui::consumer(ctx, [stock, memory, fade](ui::BuildContext& c) {
    const StockChartTimeframe range = c.watch(memory->range);
    Gtk::Widget* shown = c.watch(chartStyleProvider) == ChartStyle::candle
                             ? candleBody(c, stock.symbol, range, memory->candles)
                             : lineBody(c, stock, range);
    fade->setChild(shown, shown->get_name());
    // The chart lies in the fade; this region keeps the one spacer it made.
    const std::vector<Gtk::Widget*> kept = c.region()->get_children();
    return kept.empty() ? ui::gap(0) : kept.front();
  });
  Gtk::Widget* link = ui::tap(
      ui::row({ui::icon("candlestick-chart", 16, kBrandGreen), ui::gap(6),
               ui::text("View Advanced Chart", AppTextStyle::text13SemiBold().color(kBrandGreen)),
               ui::gap(4), ui::icon("arrow-right", 14, kBrandGreen)},
              {.main = ui::MainAxis::center}),
      [symbol] {
        ui::Haptics::selectionClick();
        AdvanceChartRoute{.symbol = symbol}.push();
      },
      {.name = "View Advanced Chart"});
  return customContainer(
      ui::column({controls, ui::gap(10), fade->widget(), body, liveCandleFeeder(ctx, symbol),
                  ui::gap(8), ui::divider({.color = AppColors::border().withOpacityFactor(0.4)}),
                  ui::gap(4), link}),
      {.padding = Insets::all(12),
       .color = AppColors::card(),
       .border = Border{1, AppColors::border().withOpacityFactor(0.5)}});
}

// ---- tiles ----

struct Tile {
  std::string label;
  std::string value;
};

Gtk::Widget* alternatingTiles(const std::vector<Tile>& tiles) {
  std::vector<Gtk::Widget*> out;
  // The stripes go by position in the finished list, so leaving out a figure upstream does not
  // break the pattern.
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    out.push_back(
        keyValueTile(tiles[i].label, tiles[i].value,
                     {.background = i % 2 == 0 ? AppColors::card() : AppColors::background()}));
  }
  return ui::column(std::move(out), {.spacing = 4});
}

std::string resolveTotalTrades(const StockModel& s, const StockDetail* detail) {
  // The stock's own record wins over the detail record. Presence is tested, not size, so a count
  // of 0 is shown as such and does not fall through to the detail.
  if (s.totalTrades) return detailCount(*s.totalTrades);
  if (detail && detail->today.totalTrades) return detailCount(*detail->today.totalTrades);
  return "-";
}

// One of the day's tiles as shown: its texts and colours.
struct InfoTodayTile {
  std::string label;
  std::string value;
  Color background;
  std::optional<Color> valueColour;
  // A tile holds finished texts, so equal means it looks the same: changes of 1.231 and 1.234
  // percent both read 1.23 and compare equal.
  bool operator==(const InfoTodayTile&) const = default;
};

// Turns the records into plain tile data with no widgets, which lets showInfoTodays compare new
// tiles with those on screen. The tiles up to "Low Price" are present for any stock; the later
// ones come and go with their figures, and that changes the list's length.
std::vector<InfoTodayTile> todaysTiles(const StockModel& s, const StockDetail* detail) {
  std::vector<InfoTodayTile> tiles;
  auto add = [&tiles](const std::string& label, const std::string& value, Color background,
                      std::optional<Color> valueColour = {}) {
    tiles.push_back({label, value, background, valueColour});
  };
  const Color card = AppColors::card();
  const Color bg = AppColors::background();
  // The background shows the day's direction while the price keeps a neutral text colour; the two
  // tiles after it colour both.
  add("LTP/Close Price", rs(s.ltp), changeColour(s.change).withOpacityFactor(0.15),
      AppColors::textSecondary());
  add("Change", signedPrefix(s.change, rs(s.change)),
      changeColour(s.change).withOpacityFactor(0.15), changeColour(s.change));
  add("Change Percent", signedPrefix(s.changePercent, toFixed(s.changePercent, 2)) + "%",
      changeColour(s.changePercent).withOpacityFactor(0.15), changeColour(s.changePercent));
  add("Previous Closing Price", rs(s.previousClose), bg, AppColors::textSecondary());
  add("Total Traded Quantity", detailCount(s.totalTradeQuantity), card);
  add("Total Trades", resolveTotalTrades(s, detail), bg);
  add("Open Price", rs(s.openPrice), card);
  add("High Price", rs(s.highPrice), bg);
  add("Low Price", rs(s.lowPrice), card);
  if (s.closePrice) add("Close Price", rs(*s.closePrice), bg);
  if (s.fiftyTwoWeekHigh) add("52 Week High", rs(*s.fiftyTwoWeekHigh), card);
  if (s.fiftyTwoWeekLow) add("52 Week Low", rs(*s.fiftyTwoWeekLow), bg);
  // A date that is present but empty is left out like an absent one.
  if (s.businessDate && !s.businessDate->empty()) add("Business Date", *s.businessDate, card);
  return tiles;
}

// The last text in `w`'s tree, a label or a figure (a tile's value).
Gtk::Widget* infoLastText(Gtk::Widget* w) {
  // Walks the tree depth first and lets each later find replace the earlier one. In a tile with
  // "Open Price" followed by its value this gives the value's widget. A tree without text gives
  // null, which showInfoTodays tests for.
  Gtk::Widget* found = ui::shownText(w->gobj()) != nullptr ? w : nullptr;
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      if (Gtk::Widget* inner = infoLastText(child)) found = inner;
    }
  }
  return found;
}

// The tiles as shown, their boxes and their values (figures, or labels for a text that may wrap).
struct InfoTodayParts {
  // The three lists run in parallel: index i is the same tile in each. The pointers are plain
  // references into the widget tree and hold good just as long as the section they came from.
  std::vector<InfoTodayTile> tiles;
  std::vector<Gtk::Widget*> boxes;
  std::vector<Gtk::Widget*> values;
};

Gtk::Widget* infoTodayTile(const InfoTodayTile& t) {
  // A new figure as wide as the last only redraws its tile.
  return keyValueTile(t.label, t.value,
                      {.background = t.background, .valueColor = t.valueColour, .liveValue = true});
}

Gtk::Widget* infoTodaysSection(const std::vector<InfoTodayTile>& tiles, InfoTodayParts& parts) {
  // Starts from empty lists, so no pointer to a tile of the section before is left over.
  parts = InfoTodayParts{.tiles = tiles};
  std::vector<Gtk::Widget*> shown;
  for (const InfoTodayTile& t : tiles) {
    Gtk::Widget* tile = infoTodayTile(t);
    parts.boxes.push_back(tile);
    // Found once here and kept, so a push need not search the tree again for the text to change.
    parts.values.push_back(infoLastText(tile));
    shown.push_back(tile);
  }
  // The tiles take the page's width and keep their height whatever they say: a push's new
  // figures lay out the tiles alone, not the page and the window around them.
  return ui::column({customTitleWidget("Today's data"), ui::gap(8),
                     ui::widthFromParent(ui::column(std::move(shown), {.spacing = 4})),
                     ui::gap(16)});
}

// New values of the same tiles change the texts where they are, and a change that turns a
// tile's colours gives the tile shown the new colours (a tile built for them, patched in); a tile
// that comes or goes builds the section again.
bool showInfoTodays(InfoTodayParts& parts, const std::vector<InfoTodayTile>& tiles) {
  // The count and labels are checked before anything is touched, so a refusal at this stage leaves
  // the shown tiles as they were.
  if (tiles.size() != parts.tiles.size()) return false;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    if (parts.tiles[i].label != tiles[i].label || parts.values[i] == nullptr) return false;
  }
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const InfoTodayTile& a = parts.tiles[i];
    const InfoTodayTile& b = tiles[i];
    // Tiles with unchanged colours skip the costly part; their text is set in the last loop. When
    // a change turns from 2.10 to -1.30, the price and change tiles go through the patch because
    // their colours turn.
    if (a.background == b.background && a.valueColour == b.valueColour) continue;
    Gtk::Widget* fresh = infoTodayTile(b);
    // On success the new tile is used up by the call; on failure it still belongs to this
    // function, hence the discard before returning.
    if (!ui::patchAndFree(*parts.boxes[i], fresh)) {
      ui::discardNow(fresh);
      return false;
    }
    // Recorded at once, so that the list matches the screen even if a later tile fails.
    parts.tiles[i] = b;
  }
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    // A value is either a figure or an ordinary label, and each has its own way of setting text,
    // so both kinds are tried.
    if (auto* figure = dynamic_cast<ui::FigureLabel*>(parts.values[i])) {
      figure->setText(tiles[i].value);
    } else if (auto* label = dynamic_cast<Gtk::Label*>(parts.values[i])) {
      ui::setText(label, tiles[i].value);
    }
  }
  parts.tiles = tiles;
  return true;
}

// "Today's data" follows the live row of the stock list (the page's record until it has one).
Gtk::Widget* infoTodaysData(const ui::BuildContext& ctx, const std::string& symbol,
                            const StockModel& stock) {
  // Shared by the building and the updating closure: one fills it and the other reads it on each
  // push, after this function has returned.
  auto parts = std::make_shared<InfoTodayParts>();
  return ui::viewRegion(
      ctx,
      [symbol, stock](ui::BuildContext& c) {
        // The live row is looked up by the page's symbol, the detail by the record's own. Both are
        // watched, so either one can bring new tiles.
        const std::optional<StockModel>& live = c.watch(stockLiveRecordProvider(symbol));
        const auto& detailValue = c.watch(stockDetailRecordProvider(stock.symbol));
        const StockDetail* detail = nullptr;
        // A detail counts when there is no error, a value has arrived and that value holds a
        // record. The pointer is used within this call alone; the tiles keep copies of the texts.
        if (!detailValue.hasError() && detailValue.value() && *detailValue.value()) {
          detail = &**detailValue.value();
        }
        return todaysTiles(live ? *live : stock, detail);
      },
      [parts](const std::vector<InfoTodayTile>& tiles) { return infoTodaysSection(tiles, *parts); },
      [parts](Gtk::Widget&, const std::vector<InfoTodayTile>& tiles) {
        return showInfoTodays(*parts, tiles);
      });
}

// Decides whether the section and its title appear. One figure from either source is enough, and a
// figure of zero counts because presence is tested.
bool showsFinancialData(const StockModel& s, const StockDetail* d) {
  if (s.eps || s.peRatio || s.bookValue || s.pbv || s.dividendPercent || s.oneYearYield ||
      s.avg120Day || s.avg180Day || s.marketCapMerolagani || s.sharesOutstanding) {
    return true;
  }
  if (!d) return false;
  const auto& p = d->performance;
  return p.oneYearYield || p.eps || p.peRatio || p.bookValue || p.pbv;
}

std::optional<double> orDetail(const std::optional<double>& own, const StockDetail* d,
                               std::optional<double> StockDetailPerformance::*field) {
  if (own) return own;
  return d ? d->performance.*field : std::nullopt;
}

std::optional<double> orGeneral(const std::optional<double>& own, const StockDetail* d,
                                std::optional<double> StockDetailGeneral::*field) {
  if (own) return own;
  return d ? d->general.*field : std::nullopt;
}

// Makes a tile for each figure it can find and leaves out the others, so the section has no
// placeholders. The order of the blocks is the order on screen.
std::vector<Tile> financialTiles(const StockModel& s, const StockDetail* d) {
  std::vector<Tile> t;
  if (auto eps = orDetail(s.eps, d, &StockDetailPerformance::eps)) {
    std::string label = "EPS";
    // The quarter is added inside the fiscal year's brackets: year "2080/81" with quarter 3 gives
    // "EPS (2080/81 Q3)". A quarter without a year is not shown.
    if (s.epsFiscalYear) {
      label += " (" + *s.epsFiscalYear +
               (s.epsQuarter ? " Q" + std::to_string(*s.epsQuarter) : std::string()) + ")";
    }
    t.push_back({label, detailMoney(*eps)});
  }
  if (auto v = orDetail(s.peRatio, d, &StockDetailPerformance::peRatio)) {
    t.push_back({"P/E Ratio", detailMoney(*v)});
  }
  if (auto v = orDetail(s.bookValue, d, &StockDetailPerformance::bookValue)) {
    t.push_back({"Book Value", rs(*v)});
  }
  if (auto v = orDetail(s.pbv, d, &StockDetailPerformance::pbv)) {
    t.push_back({"P/BV Ratio", detailMoney(*v)});
  }
  if (s.dividendPercent) {
    t.push_back(
        {"Dividend" + (s.dividendFiscalYear ? " (" + *s.dividendFiscalYear + ")" : std::string()),
         detailMoney(*s.dividendPercent) + "%"});
  }
  if (auto v = orDetail(s.oneYearYield, d, &StockDetailPerformance::oneYearYield)) {
    t.push_back({"1 Year Yield", detailMoney(*v) + "%"});
  }
  if (auto v = orGeneral(s.avg120Day, d, &StockDetailGeneral::average120Days)) {
    t.push_back({"120 Day Avg", rs(*v)});
  }
  if (auto v = orGeneral(s.avg180Day, d, &StockDetailGeneral::average180Days)) {
    t.push_back({"180 Day Avg", rs(*v)});
  }
  if (s.marketCapMerolagani) t.push_back({"Market Cap", detailLargeRupees(*s.marketCapMerolagani)});
  // Share counts carry no rupee sign.
  if (s.sharesOutstanding)
    t.push_back({"Shares Outstanding", detailLargeCount(*s.sharesOutstanding)});
  if (s.listedSharesMerolagani) {
    t.push_back({"Listed Shares", detailLargeCount(*s.listedSharesMerolagani)});
  }
  if (s.paidupValueMerolagani) t.push_back({"Face Value", rs(*s.paidupValueMerolagani)});
  if (s.totalPaidupValueMerolagani) {
    t.push_back({"Paid Up Capital", detailLargeRupees(*s.totalPaidupValueMerolagani)});
  }
  return t;
}

std::vector<Tile> generalTiles(const StockDetailGeneral& g) {
  std::vector<Tile> t;
  // Two helpers skip absent figures and differ in format: large() shortens big rupee amounts,
  // money() writes the price through rs().
  auto large = [&t](const char* label, const std::optional<double>& v) {
    if (v) t.push_back({label, detailLargeRupees(*v)});
  };
  auto money = [&t](const char* label, const std::optional<double>& v) {
    if (v) t.push_back({label, rs(*v)});
  };
  large("Market Capitalization", g.marketCapitalization);
  large("Market Cap (Float)", g.marketCapitalizationFloat);
  large("Paid-up Capital", g.paidUpCapital);
  money("Face Value", g.faceValue);
  money("52W High (Adj)", g.fiftyTwoWeekHighAdj);
  money("52W Low (Adj)", g.fiftyTwoWeekLowAdj);
  money("All Time High", g.allTimeHigh);
  money("All Time Low", g.allTimeLow);
  if (g.listingDate && !g.listingDate->empty()) t.push_back({"Listing Date", *g.listingDate});
  if (g.unlockingDate && !g.unlockingDate->empty()) {
    t.push_back({"Unlocking Date", *g.unlockingDate});
  }
  return t;
}

// ---- ownership ----

std::string formatShares(const std::optional<double>& v) {
  // Rounded to whole units before grouping, so 1234.5 is shown as 1235 units with its separators.
  return v ? formatNepaliNumber(std::llround(*v)) + " units" : kDash;
}
std::string formatRupees(const std::optional<double>& v) {
  return v ? "Rs " + formatNepaliNumber(std::llround(*v)) : kDash;
}
std::string formatPct(const std::optional<double>& v) {
  return v ? toFixed(*v, 2) + "%" : kDash;
}

Gtk::Widget* splitBar(double publicPct, double promoterPct) {
  const double total = publicPct + promoterPct;
  if (!(total > 0)) return nullptr;
  // The shares are taken as thousandths of their sum, so the bar is filled even when they do not
  // add up to 100: 20 and 60 give 250 and 750. The lower limit of 1 leaves a sliver for a side at
  // zero. The legend below shows the percentages as given.
  const double pw = std::clamp(std::round(publicPct / total * 1000), 1.0, 1000.0);
  const double mw = std::clamp(std::round(promoterPct / total * 1000), 1.0, 1000.0);
  auto* bar = ui::paint(
      [pw, mw](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // With 305 and 695 thousandths on a bar 400 wide, the public part ends at 122.
        const double split = w * pw / (pw + mw);
        // The clip rounds the outer ends, so the two parts can be plain rectangles that meet in a
        // straight line.
        paint::roundedRect(cr, 0, 0, w, h, h / 2);
        cr->clip();
        paint::setColor(cr, kBrandGreen);
        cr->rectangle(0, 0, split, h);
        cr->fill();
        paint::setColor(cr, kPromoterAmber);
        cr->rectangle(split, 0, w - split, h);
        cr->fill();
      },
      {.height = 8});
  auto legend = [](Color c, const std::string& text) {
    return ui::row({ui::box(ui::sized(ui::gap(0), 8, 8), BoxStyle{.color = c, .radius = 4}),
                    ui::gap(6), ui::text(text, AppTextStyle::text11Medium().textSecondary())});
  };
  return ui::column(
      {bar, ui::gap(6),
       ui::row({legend(kBrandGreen, "Public " + toFixed(publicPct, 2) + "%"), ui::spacer(),
                legend(kPromoterAmber, "Promoter " + toFixed(promoterPct, 2) + "%")}),
       ui::gap(12)});
}

Gtk::Widget* ownershipContent(const StockDetail& d) {
  const auto& o = d.ownership;
  std::vector<Gtk::Widget*> parts;
  // A split needs both sides; with one missing the rows below stand alone.
  if (o.publicPercentage && o.promoterPercentage) {
    parts.push_back(splitBar(*o.publicPercentage, *o.promoterPercentage));
  }
  // These rows are fixed, and a missing figure shows a dash, unlike the sections above, which drop
  // the tile.
  const std::vector<Tile> rows{
      {"Listed Shares", formatShares(o.totalListedShares)},
      {"Paid-up Capital", formatRupees(d.general.paidUpCapital)},
      {"Market Capitalization", formatRupees(d.general.marketCapitalization)},
      {"Public Shares", formatShares(o.publicShares) + " (" + formatPct(o.publicPercentage) + ")"},
      {"Promoter Shares",
       formatShares(o.promoterShares) + " (" + formatPct(o.promoterPercentage) + ")"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Color bg = i % 2 == 0 ? AppColors::card() : AppColors::background();
    // Index 4 is the "Promoter Shares" row, so a change in the order of the rows has to be
    // followed here. The lock appears when the promoters hold more than zero shares.
    const bool locked = i == 4 && o.promoterShares && *o.promoterShares > 0;
    if (!locked) {
      parts.push_back(keyValueTile(rows[i].label, rows[i].value, {.background = bg}));
    } else {
      parts.push_back(ui::box(
          ui::sized(
              ui::row({ui::text(rows[i].label, AppTextStyle::text12Medium().textSecondary()),
                       ui::spacer(), ui::named(ui::icon("lock", 14, kPromoterAmber), "locked"),
                       ui::gap(6),
                       ui::text(rows[i].value, AppTextStyle::text12Medium().textSecondary())}),
              -1, 45),
          BoxStyle{.color = bg, .radius = 8, .padding = Insets::symmetric(12, 0)}));
    }
    parts.push_back(ui::gap(4));
  }
  return ui::column(std::move(parts));
}

Gtk::Widget* ownershipSection(const AsyncValue<std::optional<StockDetail>>& value) {
  Gtk::Widget* body;
  // There are two levels of absence: a null pointer means no value has arrived yet, and an empty
  // optional means the load ended without a record. The first shows a spinner, the second the "no
  // data" text. The error is tested before both, so a failed load does not spin on.
  const std::optional<StockDetail>* detail = value.value();
  if (value.hasError()) {
    body = ui::named(ui::row({ui::icon("circle-alert", 16, AppColors::loss()), ui::gap(6),
                              ui::text("Failed to load ownership data",
                                       AppTextStyle::text12Regular().textSecondary())}),
                     "ownership-error");
  } else if (detail == nullptr) {
    body = ui::padding(ui::center(ui::spinner(22, kBrandGreen, 2)), Insets::symmetric(0, 24));
  } else if (!*detail || !(*detail)->ownership.hasAny()) {
    body = ui::text("No ownership data available", AppTextStyle::text12Regular().textSecondary());
  } else {
    body = ownershipContent(**detail);
  }
  return ui::column({customTitleWidget("Ownership Structure"), ui::gap(8), body});
}

// Builds the sections that rest on the detail record. While it loads or after it fails, detail
// stays null and the financial tiles use the stock's own figures. The pointer leads into the
// watched value and is not kept beyond this build.
Gtk::Widget* figures(ui::BuildContext& c, const StockModel& stock) {
  const auto& detailValue = c.watch(stockDetailRecordProvider(stock.symbol));
  const StockDetail* detail = nullptr;
  if (!detailValue.hasError() && detailValue.value() && *detailValue.value()) {
    detail = &**detailValue.value();
  }
  std::vector<Gtk::Widget*> parts;
  if (showsFinancialData(stock, detail)) {
    parts.push_back(customTitleWidget("Financial Data"));
    parts.push_back(ui::gap(8));
    parts.push_back(alternatingTiles(financialTiles(stock, detail)));
    parts.push_back(ui::gap(16));
  }
  if (detail && detail->general.hasAnyData()) {
    parts.push_back(customTitleWidget("Company Info"));
    parts.push_back(ui::gap(8));
    parts.push_back(alternatingTiles(generalTiles(detail->general)));
    parts.push_back(ui::gap(16));
  }
  // Gets the whole async value and not the pointer, because this section shows the loading and
  // error states itself.
  parts.push_back(ownershipSection(detailValue));
  return ui::column(std::move(parts));
}

}  // namespace

Gtk::Widget* stockInformationTabView(const ui::BuildContext& ctx, const std::string& pageSymbol,
                                     const std::optional<StockModel>& stock,
                                     std::shared_ptr<InformationTabMemory> memory) {
  // Without a record there is no symbol to load by, and the code below dereferences the stock
  // freely.
  if (!stock) return detailTabSpinner(40);
  const std::string symbol = stock->symbol;
  auto* container = &ctx.container();
  // Reloads the detail record and the line chart side by side. The end of the refresh is signalled
  // by the chart alone, so the detail may still be loading when done() runs; its own sections show
  // that.
  auto refresh = [container, symbol](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    container->notifier(stockDetailRecordProvider(symbol)).refresh();
    container->notifier(stockChartProvider(symbol)).refreshData([done] {
      ui::Haptics::lightImpact();
      // The frame may pass an empty callback, and calling one would throw.
      if (done) done();
    });
  };
  // The closure takes its own copy of the stock, since the region can build again after the
  // caller's optional is gone.
  Gtk::Widget* details =
      ui::consumer(ctx, [stock = *stock](ui::BuildContext& c) { return figures(c, stock); });
  // The day's tiles get the page's symbol to find the live row, while the other parts go by the
  // record's symbol.
  return detailRefreshFrame(
      ui::padding(
          ui::column({header(*stock), ui::gap(12), chartCard(ctx, *stock, memory), ui::gap(16),
                      infoTodaysData(ctx, pageSymbol, *stock), details, ui::gap(20)}),
          Insets::all(12)),
      refresh);
}

}  // namespace veltaro
