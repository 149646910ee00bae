/*
 * Builds the pictures a user shares from the phone home page and wraps the live sections in the
 * scopes that share them. Two card builders read the providers once and return a finished widget
 * tree: one for the selected index with its chart, one for a leaderboard. Two wrapper functions
 * hand those builders to a BrandedShareScope as callbacks, so a card shows the data of the moment
 * it is built. Each wrapper also packs a zero-size consumer into the scope's box, which watches
 * the same providers and renews the cache key and share texts when they change.
 */
#include "app/features/desk_market/widgets/home_share_cards.h"

#include <algorithm>
#include <iostream>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/slot.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/core/widgets/custom_line_chart.h"
#include "app/features/desk_market/widgets/home_sections.h"
#include "app/features/market/models/chart_data.h"
#include "app/features/market/notifiers/chart_data_notifier.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/notifiers/selected_market_index.h"
#include "app/features/stock/notifiers/stock_list_providers.h"
#include "app/features/stock/notifiers/top_turnover_volume_notifier.h"
#include "app/features/stock/utils/market_index_utils.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock/utils/turnover_volume_utils.h"

namespace veltaro {

namespace {

// Medal colours for ranks 1, 2 and 3; leaderboardRow uses them solid for the number and faintly
// for the fills behind it.
constexpr Color kGold = Color::hex(0xFFD700);
constexpr Color kSilver = Color::hex(0xC0C0C0);
constexpr Color kBronze = Color::hex(0xCD7F32);

// A non-empty message from the summary wins over the two fixed texts. The pill's colour is chosen
// separately in indexShareCard from isMarketOpen, so the wording of the message has no effect on
// it.
std::string statusText(const std::optional<MarketSummary>& summary) {
  if (summary && !summary->marketStatusMessage.empty()) return summary->marketStatusMessage;
  return isMarketOpen(summary) ? "Market open" : "Market closed";
}

// Only the plus sign is added here, as a negative number brings its own minus: 1.5 gives "+1.50%",
// -0.42 gives "-0.42%", and zero counts as positive and gives "+0.00%".
std::string perCentText(double value) {
  return std::string(value >= 0 ? "+" : "") + toFixed(value, 2) + "%";
}

const char* iconOf(LeaderboardKind kind) {
  switch (kind) {
    case LeaderboardKind::gainers:
      return "trending-up";
    case LeaderboardKind::losers:
      return "trending-down";
    case LeaderboardKind::turnover:
      return "banknote";
    case LeaderboardKind::volume:
      return "chart-column";
    case LeaderboardKind::traded:
      return "arrow-left-right";
  }
  // Reached only by a value outside the listed kinds. The switch has no default, so compilers that
  // check enum switches can warn when a new kind lacks a case.
  return "trending-up";
}

Color accentOf(LeaderboardKind kind) {
  return kind == LeaderboardKind::losers ? AppColors::loss() : kBrandGreen;
}

// Takes its own copy, so cutting it leaves the caller's list whole. Fourteen rows become the first
// ten in their existing order; six rows stay six, since resize is called only to shrink.
std::vector<StockModel> firstTen(std::vector<StockModel> rows) {
  if (rows.size() > 10) rows.resize(10);
  return rows;
}

// With `end` set the heading is aligned to the end, as the price and metric figures are in
// leaderboardRow, so that heading and numbers share an edge.
Gtk::Widget* colHead(const std::string& text, bool end = false) {
  return ui::text(text, AppTextStyle().size(9).medium().textTertiary().letterSpacing(0.5),
                  {.maxLines = 1, .align = end ? ui::TextAlign::end : ui::TextAlign::start});
}

// The fixed widths 26, 76 and 84 are repeated in the heading row of leaderboardShareCard, and the
// symbol takes what is left. Change a width in both places or the headings no longer stand over
// their columns.
Gtk::Widget* leaderboardRow(int rank, const StockModel& stock, LeaderboardKind kind) {
  // `rank` counts from 1. From rank 4 on there is no medal, and the number falls back to the
  // tertiary text colour on transparent fills.
  const std::optional<Color> medal = rank == 1   ? std::optional<Color>(kGold)
                                     : rank == 2 ? std::optional<Color>(kSilver)
                                     : rank == 3 ? std::optional<Color>(kBronze)
                                                 : std::nullopt;
  Gtk::Widget* number = ui::box(
      ui::center(ui::text(std::to_string(rank),
                          medal ? AppTextStyle().size(12).bold().color(*medal)
                                : AppTextStyle().size(12).bold().textTertiary(),
                          {.maxLines = 1})),
      BoxStyle{.color = medal ? medal->withOpacityFactor(0.18) : Color::argb(0), .radius = 11});
  // Only gainers and losers colour the figure; turnover, volume and trades have no direction and
  // keep the primary text colour.
  const Color metricColour = kind == LeaderboardKind::gainers  ? AppColors::gain()
                             : kind == LeaderboardKind::losers ? AppColors::loss()
                                                               : AppColors::textPrimary();
  Gtk::Widget* row = ui::row({
      ui::slot(ui::sized(number, 22, 22), 26, ui::Alignment::centerLeft),
      ui::expanded(ui::text(stock.symbol, AppTextStyle().size(13).semiBold().textPrimary(),
                            {.maxLines = 1})),
      ui::sized(ui::text(TurnoverVolumeUtils::formatPrice(stock.ltp),
                         AppTextStyle().size(12).medium().textSecondary(),
                         {.maxLines = 1, .align = ui::TextAlign::end}),
                76, -1),
      ui::sized(
          ui::text(metricValue(kind, stock), AppTextStyle().size(13).bold().color(metricColour),
                   {.maxLines = 1, .align = ui::TextAlign::end}),
          84, -1),
  });
  return ui::box(row, BoxStyle{.color = medal ? medal->withOpacityFactor(0.06) : Color::argb(0),
                               .radius = 8,
                               .padding = Insets::symmetric(6, 7)});
}

// A scope whose content follows live data: a region without size keeps its key and texts current.
struct ScopeTexts {
  std::string cacheKey, title, subtitle, shareText;
};

}  // namespace

// Uses read, not watch, so calling this subscribes to nothing. A caller that must follow changes
// has to watch the provider itself, as shareableLeaderboard does. The last three kinds are
// different lists of one provider, and the result is the full list, not cut to ten.
std::vector<StockModel> leaderboardRows(ProviderContainer& container, LeaderboardKind kind) {
  switch (kind) {
    case LeaderboardKind::gainers:
      return container.read(topGainersProvider);
    case LeaderboardKind::losers:
      return container.read(topLosersProvider);
    case LeaderboardKind::turnover:
      return container.read(topTurnoverVolumeProvider).topTurnover.toVector();
    case LeaderboardKind::volume:
      return container.read(topTurnoverVolumeProvider).topVolume.toVector();
    case LeaderboardKind::traded:
      return container.read(topTurnoverVolumeProvider).topTraded.toVector();
  }
  return {};
}

// Builds the index card from the providers' present values. It also works with no index selected:
// the name falls back to a fixed one, value and change show as zero, and the block of day figures
// is left out.
Gtk::Widget* indexShareCard(ProviderContainer& container) {
  const ChartDataState& chart = container.read(chartDataNotifierProvider);
  const std::optional<MarketIndexModel> index = container.read(selectedMarketIndexProvider);
  const std::optional<MarketSummary> summary = container.read(marketSummaryStreamProvider);
  const double change = index ? index->change : 0;
  // Zero counts as up here, so an unchanged or missing index gets the up arrow and the gain colour
  // in the header.
  const bool up = !(change < 0);
  const Color changeColour = up ? AppColors::gain() : AppColors::loss();
  std::vector<double> values;
  // Only the y values are copied, for the trend and for the last value in the log line below.
  for (const auto& p : chart.points) values.push_back(p.y);
  // With a change of -3.2 the line takes the loss colour like the header. With a change of 0 the
  // header has no direction to lend, so the line is coloured by the trend of its own points and
  // may differ from the header.
  const Color lineColour =
      change == 0 ? directionColour(chartTrend(values, std::nullopt)) : changeColour;
  const Color statusColour = isMarketOpen(summary) ? kBrandGreen : AppColors::loss();
  const std::string status = statusText(summary);
  const std::string name = index ? index->index : std::string("NEPSE");
  // Logs the chart's key beside the index name, and the index value beside the last chart point.
  // The chart and the index come from separate providers, so this shows whether they agree; "-"
  // stands for a missing value.
  std::cout << "IndexShareCard: selectedKey=" << chart.selectedIndexKey
            << " \u2192 resolved=" << name
            << " (val=" << (index ? toFixed(index->currentValue, 2) : "-")
            << ") chartLast=" << (values.empty() ? std::string("-") : toFixed(values.back(), 2))
            << std::endl;

  ui::Children body = {ui::row({
      ui::expanded(ui::text(name, AppTextStyle().size(16).bold().textPrimary(), {.maxLines = 1})),
      ui::gap(8),
      ui::box(ui::text(status, AppTextStyle().size(10).bold().color(statusColour), {.maxLines = 1}),
              BoxStyle{.color = statusColour.withOpacityFactor(0.14),
                       .radius = 20,
                       .padding = Insets::symmetric(8, 3),
                       .border = Border{1, statusColour.withOpacityFactor(0.4)}}),
  })};
  if (isSectorIndex(index)) {
    body.push_back(ui::gap(2));
    body.push_back(ui::text("Sector index", AppTextStyle().size(11).medium().textTertiary()));
  }
  body.push_back(ui::gap(8));
  body.push_back(
      ui::row({ui::text(toFixed(index ? index->currentValue : 0, 2),
                        AppTextStyle().size(24).bold().textPrimary(), {.maxLines = 1}),
               ui::gap(8), ui::icon(up ? "arrow-up" : "arrow-down", 18, changeColour), ui::gap(4),
               ui::text(MarketIndexUtils::formatChange(change) + "  (" +
                            perCentText(index ? index->perChange : 0) + ")",
                        AppTextStyle().size(14).bold().color(changeColour), {.maxLines = 1})},
              {.cross = ui::CrossAxis::center}));
  // The row is added only for a time that is both present and non-empty, so a bare "As of" never
  // appears.
  if (const auto asOf = marketAsOf(index, summary); asOf && !asOf->empty()) {
    body.push_back(ui::gap(6));
    body.push_back(ui::row({ui::icon("clock", 12, AppColors::textTertiary()), ui::gap(4),
                            ui::text("As of " + *asOf, AppTextStyle().size(11).textTertiary())},
                           {.cross = ui::CrossAxis::center}));
  }
  // The chart panel.
  std::string caption = label(chart.selectedTimeframe);
  // The lambda takes an unsigned char because toupper is undefined for negative char values.
  // Upper-casing runs before the point count is appended, so a label "1d" with 240 points reads
  // "1D  ·  240 pts", with "pts" in lower case and the bytes of the middle dot untouched.
  std::transform(caption.begin(), caption.end(), caption.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  caption += "  \u00B7  " + std::to_string(chart.points.size()) + " pts";
  Gtk::Widget* plot;
  // A line needs two points, so with none or one a text stands in the chart's place. The caption
  // above it still gives the count.
  if (chart.points.size() < 2) {
    plot = ui::sized(
        ui::center(ui::text("Chart unavailable", AppTextStyle().size(13).medium().textSecondary())),
        -1, 200);
  } else {
    LineChartOptions o = indexLineChartOptions(chart, scaledPx(200), lineColour, 0.35);
    plot = ui::named(CustomLineChart::create(std::move(o))->widget(), "share-index-chart");
  }
  body.push_back(ui::gap(12));
  body.push_back(ui::box(
      ui::column(
          {ui::text(caption, AppTextStyle().size(11).semiBold().textTertiary().letterSpacing(1)),
           ui::gap(8), plot}),
      BoxStyle{.color = AppColors::card(),
               .radius = 12,
               .padding = Insets::all(12),
               .border = Border{1, AppColors::border()}}));
  // The day's figures.
  if (index) {
    ui::Children cells;
    // Inside this loop `name` is the label of a figure and hides the index name declared above.
    for (const auto& [name, value] : indexStats(*index)) {
      cells.push_back(ui::sized(
          ui::column(
              {ui::text(name, AppTextStyle().size(9).medium().textTertiary().letterSpacing(0.5)),
               ui::gap(2),
               ui::text(value, AppTextStyle().size(13).semiBold().textPrimary(), {.maxLines = 1})}),
          scaledPx(96), -1));
    }
    // The gap and the wrap go in together, so an index without figures leaves no blank space at
    // the foot of the card.
    if (!cells.empty()) {
      body.push_back(ui::gap(12));
      body.push_back(ui::wrap(cells, {.spacing = 10, .runSpacing = 10}));
    }
  }
  return ui::box(ui::column(body),
                 BoxStyle{.color = AppColors::background(), .padding = Insets::all(16)});
}

// Shows at most ten rows under a heading. The rows and the time come from separate providers, so a
// card can have rows and no "As of" line.
Gtk::Widget* leaderboardShareCard(ProviderContainer& container, LeaderboardKind kind) {
  const auto rows = firstTen(leaderboardRows(container, kind));
  const std::optional<MarketSummary> summary = container.read(marketSummaryStreamProvider);
  // A missing summary and a summary without a time both become an empty string, which one test
  // below then handles.
  const std::string asOf = summary && summary->asOf ? *summary->asOf : std::string();
  const Color accent = accentOf(kind);
  ui::Children titles = {ui::text(title(kind), AppTextStyle().size(15).bold().textPrimary())};
  if (!asOf.empty()) {
    titles.push_back(ui::text("As of " + asOf, AppTextStyle().size(10).textTertiary()));
  }
  ui::Children body = {
      ui::row({ui::box(ui::sized(ui::center(ui::icon(iconOf(kind), 18, accent)), 32, 32),
                       BoxStyle{.color = accent.withOpacityFactor(0.16), .radius = 8}),
               ui::gap(10), ui::column(titles)},
              {.cross = ui::CrossAxis::center}),
      ui::gap(14),
      ui::padding(ui::row({ui::sized(colHead("#"), 26, -1), ui::expanded(colHead("SYMBOL")),
                           ui::sized(colHead("LTP", true), 76, -1),
                           ui::sized(colHead(metricLabel(kind), true), 84, -1)}),
                  Insets::symmetric(6, 0)),
      ui::gap(6),
  };
  // The column headings stay when there are no rows, and this message takes the place of the list;
  // the loop below then does nothing.
  if (rows.empty()) {
    body.push_back(ui::padding(
        ui::center(ui::text("No data right now", AppTextStyle().size(12).textTertiary())),
        Insets::symmetric(0, 40)));
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The divider goes before each row but the first, so ten rows get nine lines and none follows
    // the last.
    if (i > 0) body.push_back(ui::divider({.color = AppColors::border().withOpacityFactor(0.4)}));
    body.push_back(leaderboardRow(static_cast<int>(i) + 1, rows[i], kind));
  }
  return ui::box(ui::column(body),
                 BoxStyle{.color = AppColors::background(), .padding = Insets::all(16)});
}

Gtk::Widget* homeMarketChartShareable(const ui::BuildContext& ctx) {
  // The share callback may run long after this function has returned, so it keeps a pointer to the
  // container and not the `ctx` reference. The container must therefore outlive the scope.
  auto* container = &ctx.container();
  auto* scope = BrandedShareScope::create({
      .withFrame = true,
      .child = nullptr,
      .prewarmEnabled = true,
      .shareChild = [container] { return indexShareCard(*container); },
      .brandName = "Veltaro",
      .siteUrl = kProductWebAddress,
  });
  auto* column = dynamic_cast<Gtk::Box*>(scope->widget());
  for (Gtk::Widget* part : {homeMarketHeader(ctx), ui::gap(10), homeChartSection(ctx)}) {
    column->pack_start(*part, false, false);
    // In GTK 3 a widget starts hidden and packing does not show it, so each section is shown by
    // hand.
    part->show();
  }
  // Keeps the image's key and the texts in step with the selection and the market.
  column->pack_start(
      *ui::consumer(
          ctx,
          [scope](ui::BuildContext& c) {
            const ChartDataState& chart = c.watch(chartDataNotifierProvider);
            const std::optional<MarketIndexModel>& index = c.watch(selectedMarketIndexProvider);
            // Watched only so that a new summary runs this callback again; the value itself is
            // read further down for the share text.
            c.watch(marketSummaryStreamProvider);
            scope->setCacheKey(
                indexShareCacheKey(chart.selectedIndexKey, code(chart.selectedTimeframe), index));
            scope->setTexts(isSectorIndex(index) ? "Sector index" : "Live market",
                            index ? index->index : std::string("NEPSE"),
                            buildIndexShareSummary(index, c.read(marketSummaryStreamProvider)));
            // A consumer has to return a widget, so it gives an empty gap; the work is in the
            // calls on `scope`. That plain pointer must stay valid for as long as this consumer
            // can run.
            return ui::gap(0);
          }),
      false, false);
  return column;
}

// Wraps an existing leaderboard section, `child`, so that it can be shared. The shared picture is
// not taken from `child` but built anew by leaderboardShareCard for the same kind.
Gtk::Widget* shareableLeaderboard(const ui::BuildContext& ctx, LeaderboardKind kind,
                                  Gtk::Widget* child) {
  auto* container = &ctx.container();
  auto* scope = BrandedShareScope::create({
      .withFrame = true,
      .child = child,
      // Rendered when shared: while the market is open the rows change with every trade, so an
      // image rendered ahead of time would be thrown away (and rendered again) every few seconds.
      .prewarmEnabled = false,
      .shareChild = [container, kind] { return leaderboardShareCard(*container, kind); },
      .brandName = "Veltaro",
      .title = caption(kind),
      .subtitle = title(kind),
      .siteUrl = kProductWebAddress,
  });
  auto* column = dynamic_cast<Gtk::Box*>(scope->widget());
  column->pack_start(*ui::consumer(ctx,
                                   [scope, kind](ui::BuildContext& c) {
                                     // Watches only the provider that feeds this kind, so a change
                                     // among the losers does not rerun the gainers' consumer. The
                                     // choice must match the one in leaderboardRows, or the key
                                     // and texts would miss changes to the rows drawn.
                                     if (kind == LeaderboardKind::gainers)
                                       c.watch(topGainersProvider);
                                     else if (kind == LeaderboardKind::losers)
                                       c.watch(topLosersProvider);
                                     else
                                       c.watch(topTurnoverVolumeProvider);
                                     const std::optional<MarketSummary>& summary =
                                         c.watch(marketSummaryStreamProvider);
                                     // The key and the summary text receive the full list, while
                                     // the card draws its first ten. The rows are read after the
                                     // watch calls, so both work from the provider's current
                                     // state.
                                     const auto rows = leaderboardRows(c.container(), kind);
                                     scope->setCacheKey(leaderboardCacheKey(kind, rows, summary));
                                     scope->setTexts(caption(kind), title(kind),
                                                     buildLeaderboardSummary(kind, rows, summary));
                                     return ui::gap(0);
                                   }),
                     false, false);
  return column;
}

}  // namespace veltaro
