/*
 * Draws a stock's quote card and, below it, either a notice that the market is closed or the order
 * book. An outer consumer watches the market summary and decides between the two; an inner one,
 * built only while the market is open, watches the symbol's depth, so a new depth reply need not
 * rebuild the card. The refresh icon and the surrounding refresh frame share one handler. The
 * quote comes from the stock passed in, not from a provider watched here.
 */
#include "app/features/stock_detail/widgets/market_depth_tab.h"

#include <algorithm>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock_detail/repositories/market_data_services.h"
#include "app/features/stock_detail/utils/detail_format.h"
#include "app/features/stock_detail/widgets/detail_tab_views.h"

namespace veltaro {

namespace {

// Caps the rows of each side. The totals under the tables come from the state's own sums, so they
// need not equal the sum of the rows drawn.
constexpr std::size_t kLevelsShown = 5;

// Only the lower text takes `valueColor`; the upper one keeps the secondary colour. The change
// cell of the quote card uses this to put the amount above and the coloured percentage below.
Gtk::Widget* pair(const std::string& label, const std::string& value, Color valueColor) {
  return ui::column({ui::text(label, AppTextStyle::text12Regular().textSecondary(),
                              {.align = ui::TextAlign::center}),
                     ui::gap(4),
                     ui::text(value, AppTextStyle::text14SemiBold().color(valueColor),
                              {.align = ui::TextAlign::center})},
                    {.cross = ui::CrossAxis::center});
}

Gtk::Widget* quoteCard(const StockModel& s) {
  // The security name is preferred, and the company name steps in only when it is empty.
  const std::string name = s.securityName.empty() ? s.companyName : s.securityName;
  // A change of exactly 0 keeps the plain text colour although signedPrefix still gives it a plus,
  // so an unchanged stock reads "+0.00" without gain or loss colouring.
  const Color changeColour = s.change > 0   ? AppColors::gain()
                             : s.change < 0 ? AppColors::loss()
                                            : AppColors::textPrimary();
  // Each item is made expandable so that the row's spare width is shared out among the three
  // figures.
  auto spread = [](std::vector<Gtk::Widget*> items) {
    std::vector<Gtk::Widget*> children;
    for (auto* w : items) children.push_back(ui::expanded(w));
    return ui::row(std::move(children));
  };
  return ui::card(
      ui::column(
          {ui::text(s.symbol + " - " + name, AppTextStyle::text14SemiBold().textPrimary()),
           ui::gap(10), ui::divider(), ui::gap(10),
           spread({pair(signedPrefix(s.change, detailMoney(s.change)),
                        signedPrefix(s.changePercent, toFixed(s.changePercent, 2)) + "%",
                        changeColour),
                   pair("LTP", detailMoney(s.ltp), AppColors::textPrimary()),
                   pair("Pr. Close", detailMoney(s.previousClose), AppColors::textPrimary())}),
           ui::gap(10), ui::divider(), ui::gap(10),
           spread({pair("Open", detailMoney(s.openPrice), AppColors::textPrimary()),
                   pair("High", detailMoney(s.highPrice), AppColors::textPrimary()),
                   pair("Low", detailMoney(s.lowPrice), AppColors::textPrimary())})}),
      {.radius = 12,
       .color = kBrandGreen.withOpacityFactor(0.15),
       .padding = Insets::all(14),
       .border = Border{1, AppColors::border().withOpacityFactor(0.3)}});
}

// Serves both sides of the book. The cells go out as order count, quantity and price, so the
// caller's headers must name the columns in that order.
Gtk::Widget* levelsTable(std::span<const DepthOrder> levels, std::vector<std::string> headers,
                         Color headerColor) {
  std::vector<TableRow> rows;
  // Both limits are needed: a book with three levels gives three rows, one with eight gives five,
  // and an empty one leaves a table of headers alone.
  for (std::size_t i = 0; i < levels.size() && i < kLevelsShown; ++i) {
    rows.push_back({std::to_string(levels[i].orderCount), detailCount(levels[i].quantity),
                    detailMoney(levels[i].orderBookOrderPrice)});
  }
  return universalTable(
      {.headers = std::move(headers),
       .rows = std::move(rows),
       .headerColor = headerColor,
       .rowColor = AppColors::surface(),
       .columnAlignments = {CellAlign::left, CellAlign::right, CellAlign::right}});
}

Gtk::Widget* depthContent(const MarketDepthState& d) {
  // The buy side's share as a fraction, used for the bar's width and for both percentages: 0.6
  // fills 60% of the bar and reads "60.0%" against "40.0%".
  const double p = depthBuyShare(d.totalBuyQty, d.totalSellQty);
  // Guards the sell percentage when neither side has any quantity: there a share of 0 for buyers
  // would otherwise turn into "100.0%" for sellers.
  const bool anyTotal = d.totalBuyQty + d.totalSellQty >= 1;
  // The share and both colours are captured by value because the painting happens after this
  // function has returned.
  auto* bar = ui::paint(
      [p, track = AppColors::container(), fill = AppColors::gain()](
          const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // The track goes down first over the full width and the buy share is painted on top, so
        // the part left uncovered on the right stands for the sell side. Swapping the two fills
        // would hide the share.
        paint::setColor(cr, track);
        cr->rectangle(0, 0, w, h);
        cr->fill();
        paint::setColor(cr, fill);
        cr->rectangle(0, 0, w * p, h);
        cr->fill();
      },
      {.height = 6});
  const std::string buyShare = toFixed(p * 100, 1);
  const std::string sellShare = anyTotal ? toFixed((1 - p) * 100, 1) : "0.0";
  return ui::column(
      {ui::row({ui::text("Buy Quantity", AppTextStyle::text12Medium().textSecondary()),
                ui::spacer(),
                ui::text("Sell Quantity", AppTextStyle::text12Medium().textSecondary())}),
       ui::gap(6), bar, ui::gap(6),
       ui::row({ui::text(detailCount(d.totalBuyQty) + " Units (" + buyShare + "%)",
                         AppTextStyle::text12SemiBold().color(kBrandGreen)),
                ui::spacer(),
                ui::text(detailCount(d.totalSellQty) + " Units (" + sellShare + "%)",
                         AppTextStyle::text12SemiBold().color(AppColors::loss()))}),
       ui::gap(12),
       ui::row({ui::expanded(ui::named(customButton({.label = "BUY",
                                                     .onPressed = [] {},
                                                     .height = 40,
                                                     .color = AppColors::accent()}),
                                       "BUY")),
                ui::gap(10),
                ui::expanded(ui::named(customButton({.label = "SELL",
                                                     .onPressed = [] {},
                                                     .height = 40,
                                                     .color = Color::hex(0xD6336C)}),
                                       "SELL"))}),
       ui::gap(16), ui::text("Buy Orders", AppTextStyle::text14SemiBold().textPrimary()),
       ui::gap(8),
       levelsTable(d.marketDepth.buyMarketDepthList(), {"Buy Orders", "Buy Quantity", "Buy Price"},
                   AppColors::info()),
       ui::gap(8),
       ui::text("Total Buy Quantity : " + detailCount(d.totalBuyQty),
                AppTextStyle::text12Medium().textSecondary(), {.align = ui::TextAlign::center}),
       ui::gap(16),
       levelsTable(d.marketDepth.sellMarketDepthList(),
                   {"Sell Orders", "Sell Quantity", "Sell Price"}, Color::hex(0xFF6F61)),
       ui::gap(8),
       ui::text("Total Sell Quantity : " + detailCount(d.totalSellQty),
                AppTextStyle::text12Medium().textSecondary(), {.align = ui::TextAlign::center})});
}

// Takes the place of the depth consumer while the market is closed. The widget name gives the
// notice a fixed handle that does not depend on its wording.
Gtk::Widget* closedNotice() {
  return ui::named(
      ui::padding(ui::column({ui::icon("clock", 36, AppColors::textTertiary()), ui::gap(8),
                              ui::text("Market is Closed", AppTextStyle::text16Bold().textPrimary(),
                                       {.align = ui::TextAlign::center}),
                              ui::gap(4),
                              ui::text("Market Depth is available only during market hours",
                                       AppTextStyle::text13Regular().textSecondary(),
                                       {.align = ui::TextAlign::center})},
                             {.cross = ui::CrossAxis::center}),
                  Insets::all(24)),
      "market-closed");
}

}  // namespace

Gtk::Widget* marketDepthTabView(const ui::BuildContext& ctx,
                                const std::optional<StockModel>& stock) {
  // Without a stock there is no symbol to look up the depth by and no quote to draw, so nothing
  // below can be built yet.
  if (!stock) return detailTabSpinner(40);
  const std::string symbol = stock->symbol;
  // The handlers run long after this call, so they hold the container's address and not the
  // context reference. The container therefore has to outlive the widgets.
  auto* container = &ctx.container();
  auto refresh = [container, symbol](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    // The market state is read at the moment of the refresh, since it may have changed after the
    // last build. When closed, no depth is requested, yet `done` still runs so that whoever waits
    // for the refresh is released.
    if (!isMarketOpen(container->read(marketSummaryStreamProvider))) {
      ui::Haptics::lightImpact();
      if (done) done();
      return;
    }
    // The closing haptic and `done` wait for the notifier's callback, which marks the end of the
    // reload and not its start.
    container->notifier(marketDepthProvider(symbol)).refreshData([done] {
      ui::Haptics::lightImpact();
      if (done) done();
    });
  };
  // The builder runs again whenever the market summary changes, so it owns a copy of the stock;
  // the reference parameter may be gone by then.
  auto* content = ui::consumer(ctx, [stock = *stock, symbol, refresh](ui::BuildContext& c) {
    const bool open = isMarketOpen(c.watch(marketSummaryStreamProvider));
    std::vector<Gtk::Widget*> parts;
    // The icon is left out while closed, when the handler would not load anything anyway.
    if (open) {
      // An empty function is passed as `done` here, which is why the handler tests it before each
      // call.
      parts.push_back(ui::align(
          ui::tap(ui::icon("refresh-cw", 20, AppColors::iconColor()), [refresh] { refresh({}); },
                  {.tooltip = "Refresh Market Depth", .name = "Refresh Market Depth"}),
          ui::Alignment::centerRight));
      parts.push_back(ui::gap(6));
    }
    parts.push_back(quoteCard(stock));
    parts.push_back(ui::gap(12));
    if (!open) {
      parts.push_back(closedNotice());
    } else {
      parts.push_back(ui::consumer(c, [symbol](ui::BuildContext& inner) -> Gtk::Widget* {
        const auto& depth = inner.watch(marketDepthProvider(symbol));
        auto* container = &inner.container();
        // A plain load shows the spinner. A retry is let through to the error view below, which
        // receives the retrying flag and can stay on screen in the meantime.
        if (depth.isLoading() && !depth.isRetrying()) return detailTabSpinner(20);
        // A missing value is treated like an error, because depthContent dereferences it without a
        // test of its own.
        if (depth.hasError() || depth.value() == nullptr) {
          return detailTabError(
              "Failed to load market depth", detailErrorText(depth.error()),
              [container, symbol] {
                // The retry goes straight to the notifier, without the haptics or the market check
                // of `refresh`; this branch is built only while the market is open.
                container->notifier(marketDepthProvider(symbol)).refreshData();
              },
              depth.isRetrying());
        }
        return depthContent(*depth.value());
      }));
    }
    parts.push_back(ui::gap(20));
    return ui::column(std::move(parts));
  });
  // The frame gets the same handler as the icon, but as a function taking `done`, so it can learn
  // when the reload has ended.
  return detailRefreshFrame(ui::padding(content, Insets::all(12)), refresh);
}

}  // namespace veltaro
