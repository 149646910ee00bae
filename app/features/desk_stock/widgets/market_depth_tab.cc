/*
 * Shows a stock's quote card above its order book, with buy and sell totals and the first levels
 * of each side. The page is split into regions that update separately: the refresh button and the
 * order area follow whether the market is open, while the quote follows the live record. The quote
 * card is built once with its labels remembered in DepthQuoteParts, and later quotes are written
 * into those labels. The order book is watched only inside the open market's branch; otherwise a
 * notice takes its place.
 */
#include "app/features/desk_stock/widgets/market_depth_tab.h"

#include <gtkmm/label.h>

#include <algorithm>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "app/features/desk_stock/widgets/detail_tab_views.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock_detail/repositories/live_stock_record.h"
#include "app/features/stock_detail/repositories/market_data_services.h"
#include "app/features/stock_detail/utils/detail_format.h"

namespace veltaro {

namespace {

constexpr std::size_t kLevelsShown = 5;

AppTextStyle depthPairLabelStyle() {
  return AppTextStyle::text12Regular().textSecondary();
}
// Shared by the first build and the in-place update, so a recoloured value keeps the same font as
// a new one.
AppTextStyle depthPairValueStyle(Color valueColor) {
  return AppTextStyle::text14SemiBold().color(valueColor);
}

// A label over a value; `texts` gets the two labels, top first.
Gtk::Widget* pair(const std::string& label, const std::string& value, Color valueColor,
                  std::vector<Gtk::Label*>& texts) {
  auto* top = ui::text(label, depthPairLabelStyle(), {.align = ui::TextAlign::center});
  auto* bottom = ui::text(value, depthPairValueStyle(valueColor), {.align = ui::TextAlign::center});
  // The cast gives null if the text widget is not a Gtk::Label. The null is stored all the same,
  // which keeps the positions fixed, and showDepthQuote checks for it.
  texts.push_back(dynamic_cast<Gtk::Label*>(top));
  texts.push_back(dynamic_cast<Gtk::Label*>(bottom));
  return ui::column({top, ui::gap(4), bottom}, {.cross = ui::CrossAxis::center});
}

// Holds the quote as finished text, so equality compares what the reader would see: two records
// that format alike are equal even if their raw numbers differ slightly.
struct DepthQuoteView {
  std::string title;
  std::string change;
  std::string changePercent;
  Color changeColour;
  std::string ltp;
  std::string previousClose;
  std::string open;
  std::string high;
  std::string low;
  bool operator==(const DepthQuoteView&) const = default;
};

DepthQuoteView depthQuoteOf(const StockModel& s) {
  // The company name stands in when the record carries no security name.
  const std::string name = s.securityName.empty() ? s.companyName : s.securityName;
  return {.title = s.symbol + " - " + name,
          .change = signedPrefix(s.change, detailMoney(s.change)),
          .changePercent = signedPrefix(s.changePercent, toFixed(s.changePercent, 2)) + "%",
          .changeColour = s.change > 0   ? AppColors::gain()
                          : s.change < 0 ? AppColors::loss()
                                         : AppColors::textPrimary(),
          .ltp = detailMoney(s.ltp),
          .previousClose = detailMoney(s.previousClose),
          .open = detailMoney(s.openPrice),
          .high = detailMoney(s.highPrice),
          .low = detailMoney(s.lowPrice)};
}

// The card's labels in order: the title, then each pair's two.
struct DepthQuoteParts {
  // The quote the labels display now; its colour tells the next update whether the change needs a
  // new style.
  DepthQuoteView shown;
  std::vector<Gtk::Label*> texts;
};

Gtk::Widget* quoteCard(const DepthQuoteView& q, DepthQuoteParts& parts) {
  // Starts from an empty label list, so a card built again does not add its labels behind those of
  // the earlier card.
  parts = DepthQuoteParts{.shown = q};
  auto spread = [](std::vector<Gtk::Widget*> items) {
    std::vector<Gtk::Widget*> children;
    for (auto* w : items) children.push_back(ui::expanded(w));
    return ui::row(std::move(children));
  };
  auto& t = parts.texts;
  auto* title = ui::text(q.title, AppTextStyle::text14SemiBold().textPrimary());
  t.push_back(dynamic_cast<Gtk::Label*>(title));
  // The order of these pairs fixes the label positions that showDepthQuote writes to. The braces
  // matter too: a braced list is evaluated left to right, whereas plain function arguments may run
  // in any order and could fill `t` differently.
  Gtk::Widget* first = spread({pair(q.change, q.changePercent, q.changeColour, t),
                               pair("LTP", q.ltp, AppColors::textPrimary(), t),
                               pair("Pr. Close", q.previousClose, AppColors::textPrimary(), t)});
  Gtk::Widget* second = spread({pair("Open", q.open, AppColors::textPrimary(), t),
                                pair("High", q.high, AppColors::textPrimary(), t),
                                pair("Low", q.low, AppColors::textPrimary(), t)});
  return ui::card(ui::column({title, ui::gap(10), ui::divider(), ui::gap(10), first, ui::gap(10),
                              ui::divider(), ui::gap(10), second}),
                  {.radius = 12,
                   .color = kBrandGreen.withOpacityFactor(0.15),
                   .padding = Insets::all(14),
                   .border = Border{1, AppColors::border().withOpacityFactor(0.3)}});
}

// A new quote changes the card's texts (and the change's colour) where they are.
bool showDepthQuote(DepthQuoteParts& parts, const DepthQuoteView& q) {
  // One title and six pairs of two make 13. These checks all come before the first write, so a
  // false result means the card was left untouched.
  if (parts.texts.size() != 13) return false;
  for (Gtk::Label* label : parts.texts) {
    if (label == nullptr) return false;
  }
  auto& t = parts.texts;
  ui::setText(t[0], q.title);
  // The first pair has live text in both labels: the change at 1 and its percentage at 2. In the
  // other five pairs the upper label is a fixed caption, so only the even positions from 4 to 12
  // are written.
  ui::setText(t[1], q.change);
  ui::setText(t[2], q.changePercent);
  if (!(q.changeColour == parts.shown.changeColour)) {
    ui::setTextStyle(t[2], depthPairValueStyle(q.changeColour));
  }
  ui::setText(t[4], q.ltp);
  ui::setText(t[6], q.previousClose);
  ui::setText(t[8], q.open);
  ui::setText(t[10], q.high);
  ui::setText(t[12], q.low);
  // Must be kept current for the colour test above. If it stayed at a first gain, a quote going to
  // loss and back to gain would match the old colour and leave the figure in the loss style.
  parts.shown = q;
  return true;
}

Gtk::Widget* levelsTable(std::span<const DepthOrder> levels, std::vector<std::string> headers,
                         Color headerColor) {
  std::vector<TableRow> rows;
  // Shows at most kLevelsShown levels, taken from the front in the order given: 10 levels give 5
  // rows and 3 give 3. The cells run order count, quantity, price, and the callers' headers must
  // follow that order.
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
  // `p` is the buy side's share as a fraction, used for both the bar and the percentages. At 0.625
  // the texts read 62.5% and 37.5%, and a bar 400 wide is filled to 250.
  const double p = depthBuyShare(d.totalBuyQty, d.totalSellQty);
  const bool anyTotal = d.totalBuyQty + d.totalSellQty >= 1;
  // The painter runs after this function has returned, so it captures the share and both colours
  // by value. The track is drawn first across the full width and the buy share over it, leaving
  // the sell share as the visible rest.
  auto* bar = ui::paint(
      [p, track = AppColors::container(), fill = AppColors::gain()](
          const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        paint::setColor(cr, track);
        cr->rectangle(0, 0, w, h);
        cr->fill();
        paint::setColor(cr, fill);
        cr->rectangle(0, 0, w * p, h);
        cr->fill();
      },
      {.height = 6});
  const std::string buyShare = toFixed(p * 100, 1);
  // With no quantity on either side, taking the rest of `p` would credit the sell side with a
  // share of nothing, so a plain 0.0 is shown.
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
                                                     .width = kFullWidth,
                                                     .color = AppColors::accent()}),
                                       "BUY")),
                ui::gap(10),
                ui::expanded(ui::named(customButton({.label = "SELL",
                                                     .onPressed = [] {},
                                                     .height = 40,
                                                     .width = kFullWidth,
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

Gtk::Widget* marketDepthTabView(const ui::BuildContext& ctx, const std::string& symbol,
                                const std::optional<StockModel>& stock) {
  // Everything below reads the record, so the spinner stands in until there is one.
  if (!stock) return detailTabSpinner(40);
  // The book is the record's symbol's; the quote follows the page's live record.
  const std::string book = stock->symbol;
  auto* container = &ctx.container();
  auto refresh = [container, book](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    // The phase is read at the moment of the call. Outside the open phase no request is made, but
    // `done` still runs, so a caller waiting for the refresh is released.
    if (container->read(stockMarketPhaseProvider) != StockMarketPhase::open) {
      ui::Haptics::lightImpact();
      if (done) done();
      return;
    }
    container->notifier(marketDepthProvider(book)).refreshData([done] {
      ui::Haptics::lightImpact();
      // The refresh button passes an empty function, and calling an empty std::function throws,
      // hence the test here and in the closed branch.
      if (done) done();
    });
  };
  // The parts that follow the market's status are built again only when it opens or closes.
  auto open = [](ui::BuildContext& c) {
    return c.watch(stockMarketPhaseProvider) == StockMarketPhase::open;
  };
  Gtk::Widget* refreshRow = ui::viewRegion(ctx, open, [refresh](bool isOpen) -> Gtk::Widget* {
    if (!isOpen) return ui::gap(0);
    return ui::column(
        {ui::align(
             ui::tap(ui::icon("refresh-cw", 20, AppColors::iconColor()), [refresh] { refresh({}); },
                     {.tooltip = "Refresh Market Depth", .name = "Refresh Market Depth"}),
             ui::Alignment::centerRight),
         ui::gap(6)});
  });
  // The quote follows the live row in place.
  auto quoteParts = std::make_shared<DepthQuoteParts>();
  Gtk::Widget* quote = ui::viewRegion(
      ctx,
      [symbol, stock = *stock](ui::BuildContext& c) {
        const std::optional<StockModel>& live = c.watch(stockLiveRecordProvider(symbol));
        return depthQuoteOf(live ? *live : stock);
      },
      [quoteParts](const DepthQuoteView& q) { return quoteCard(q, *quoteParts); },
      [quoteParts](Gtk::Widget&, const DepthQuoteView& q) {
        return showDepthQuote(*quoteParts, q);
      });
  // The region builds its content again when the market opens or closes, after this call has
  // ended, so it keeps its own copy of the context instead of the reference.
  const ui::BuildContext parent = ctx;
  Gtk::Widget* orders = ui::viewRegion(ctx, open, [parent, book](bool isOpen) -> Gtk::Widget* {
    if (!isOpen) return closedNotice();
    return ui::consumer(parent, [symbol = book](ui::BuildContext& inner) -> Gtk::Widget* {
      const auto& depth = inner.watch(marketDepthProvider(symbol));
      auto* container = &inner.container();
      // A retry is left out of the spinner case, so after a failure the failed view stays up and
      // is told that a retry is running.
      if (depth.isLoading() && !depth.isRetrying()) return detailTabSpinner(20);
      // A missing value is treated like an error, so depthContent is reached only with a book to
      // read.
      if (depth.hasError() || depth.value() == nullptr) {
        return detailTabFailed(
            "Failed to load market depth",
            [container, symbol] { container->notifier(marketDepthProvider(symbol)).refreshData(); },
            depth.isRetrying());
      }
      return depthContent(*depth.value());
    });
  });
  Gtk::Widget* content = ui::column({refreshRow, quote, ui::gap(12), orders, ui::gap(20)});
  // The frame and the refresh button share one `refresh`, so both follow the same market check and
  // give the same haptic feedback.
  return detailRefreshFrame(ui::padding(content, Insets::all(12)), refresh);
}

}  // namespace veltaro
