/*
 * Draws a stock's order book in two forms, a compact panel and a full tab, from one shared body
 * builder. That builder watches the market phase first and the depth provider second, then picks a
 * skeleton, an empty or error notice, or the book itself. It also reports whether the market is
 * open, which decides if the panel header gets a refresh button. In the tab a shared width flag,
 * written on size allocation and watched by the outer consumer, switches between the book beside
 * the floor sheet and the book alone.
 */
#include "app/features/desk_stock/widgets/desk_stock_depth.h"

#include <gtkmm/box.h>

#include <algorithm>

#include "app/core/ui/builders.h"
#include "app/core/utils/plain_number.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_held_width.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_stock/broker/widgets/floor_sheet_tab.h"
#include "app/features/desk_stock/kit/desk_stock_rules.h"
#include "app/features/desk_stock/widgets/desk_stock_parts.h"
#include "app/features/stock_detail/repositories/live_stock_record.h"
#include "app/features/stock_detail/repositories/market_data_services.h"

namespace veltaro {

namespace {

// Expects a value on the 0 to 100 scale and just appends the sign, so a fraction such as 0.625 has
// to be multiplied by the caller.
std::string oneDecimal(double v) {
  return plainFixed(v, 1) + "%";
}

// Gives the cells equal widths. The header and the level rows line up because both come through
// here with the same number of cells: three with the orders column, two without.
Gtk::Widget* equalRow(ui::Children cells) {
  ui::Children wrapped;
  for (Gtk::Widget* cell : cells) wrapped.push_back(ui::expanded(cell));
  auto* row = ui::row(wrapped);
  if (auto* box = dynamic_cast<Gtk::Box*>(row)) box->set_homogeneous(true);
  return row;
}

// Sets one line of text at the start or end of its cell.
Gtk::Widget* cellText(const std::string& text, const AppTextStyle& style, bool end) {
  auto* label = ui::text(text, style,
                         {.maxLines = 1, .align = end ? ui::TextAlign::end : ui::TextAlign::start});
  // The label fills a cell wider than its text, and Gtk::Label places the text inside that width
  // by xalign.
  label->set_xalign(end ? 1.0f : 0.0f);
  return label;
}

// One half of a level row: the depth bar behind the texts, growing out from the centre.
Gtk::Widget* side(const DepthOrder* order, bool isBid, double maxQty, bool showOrders,
                  double height) {
  // The book has as many rows as its longer side, so the shorter side passes null here. An empty
  // box of the full row height keeps the row's shape.
  if (order == nullptr) return ui::sized(ui::gap(0), -1, static_cast<int>(height));
  const DeskPalette& p = DeskPalette::of();
  const Color color = isBid ? p.gain : p.loss;
  const double share =
      maxQty < 1 ? 0 : std::clamp(static_cast<double>(order->quantity) / maxQty, 0.0, 1.0);
  const double opacity = p.isDark ? 0.11 : 0.08;
  // The painter runs after this call has returned, so it captures plain values. The order pointer
  // leads into the caller's vector and must not be captured.
  auto* bar = ui::paint([share, isBid, color, opacity](const Cairo::RefPtr<Cairo::Context>& cr,
                                                       double w, double h) {
    if (share <= 0) return;
    const double width = w * share;
    cr->set_source_rgba(color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0, opacity);
    // Both bars start at the centre divider: with w 200 and a share of 0.25 a bid bar covers 150
    // to 200 and an ask bar 0 to 50.
    cr->rectangle(isBid ? w - width : 0, 0, width, h);
    cr->fill();
  });
  const std::string orders = DeskFormat::whole(static_cast<double>(order->orderCount));
  const std::string qty = DeskFormat::whole(static_cast<double>(order->quantity));
  const std::string price = DeskFormat::price(order->orderBookOrderPrice);
  ui::Children cells;
  // The two sides mirror each other, prices innermost. The order of cells has to match the
  // headings in DeskOrderBook::build.
  if (isBid) {
    if (showOrders)
      cells.push_back(cellText(orders, DeskText::numberSmall(p, p.textSecondary), false));
    cells.push_back(cellText(qty, DeskText::numberSmall(p, p.text), true));
    cells.push_back(cellText(price, DeskText::number(p, p.gain), true));
  } else {
    cells.push_back(cellText(price, DeskText::number(p, p.loss), false));
    cells.push_back(cellText(qty, DeskText::numberSmall(p, p.text), false));
    if (showOrders)
      cells.push_back(cellText(orders, DeskText::numberSmall(p, p.textSecondary), true));
  }
  Gtk::Widget* texts = ui::padding(equalRow(cells), Insets::symmetric(10, 0));
  return ui::sized(ui::stack({bar, texts}), -1, static_cast<int>(height));
}

Gtk::Widget* refreshButton(std::function<void()> onRefresh) {
  return DeskIconButton{.icon = desk_icons::kRefresh,
                        .onPressed = std::move(onRefresh),
                        .tooltip = "Refresh",
                        .size = 28,
                        .iconSize = 14}
      .build();
}

// What bookBody hands back: the widget for the panel, and whether the panel may offer a refresh.
struct BookBody {
  Gtk::Widget* body = nullptr;
  // Stays true while the depth loads, fails or has no orders; false just for an unknown or closed
  // market.
  bool open = false;
};

// The body of a book panel by the market status and the depth's load.
BookBody bookBody(ui::BuildContext& c, const std::string& symbol, bool full) {
  // The market's status, not every push: the book is loaded once and refreshed on demand.
  const StockMarketPhase phase = c.watch(stockMarketPhaseProvider);
  const int skeletonRows = full ? 6 : 5;
  // Both phase checks return before the depth provider is watched, so a build in an unknown or
  // closed market does not subscribe to the depth.
  if (phase == StockMarketPhase::unknown) {
    return {DeskPanelSkeleton{.rows = skeletonRows}.build(), false};
  }
  if (phase == StockMarketPhase::closed) {
    return {DeskEmpty{.icon = "moon", .title = "Market closed", .compact = !full}.build(), false};
  }
  // The retry handler runs on a later click, when the context reference may be gone, so it keeps
  // the container's address and its own copy of the symbol.
  auto* container = &c.container();
  auto reload = [container, symbol] {
    container->notifier(marketDepthProvider(symbol)).refreshData();
  };
  const auto& state = c.watch(marketDepthProvider(symbol));
  const MarketDepthState* depth = state.value();
  // Loading is tested before the error and the value, so a state that reports loading shows the
  // skeleton whatever else it holds.
  if (state.isLoading()) return {DeskPanelSkeleton{.rows = skeletonRows}.build(), true};
  // No error but no value either counts as failed too; past this line `depth` can be dereferenced.
  if (state.hasError() || depth == nullptr) {
    return {DeskError{.onRetry = reload, .compact = !full}.build(), true};
  }
  if (!depth->hasData()) {
    return {DeskEmpty{.icon = "list", .title = "No orders", .compact = !full}.build(), true};
  }
  // Each list is fetched once into a local, so that the begin and end passed to DeskOrderBook
  // belong to the same object.
  const auto bids = depth->marketDepth.buyMarketDepthList();
  const auto asks = depth->marketDepth.sellMarketDepthList();
  const DeskPalette& p = DeskPalette::of();
  // The totals come with the depth and are not added up from the levels, so the pressure bar is
  // the same whether five levels are listed or all of them.
  const double buy = static_cast<double>(depth->totalBuyQty);
  const double sell = static_cast<double>(depth->totalSellQty);
  ui::Children parts;
  if (full) {
    parts.push_back(equalRow(
        {DeskStat{.label = "Buy qty", .value = DeskFormat::whole(buy), .color = p.gain}.build(),
         DeskStat{.label = "Sell qty", .value = DeskFormat::whole(sell), .color = p.loss}.build(),
         DeskStat{.label = "Buy/sell ratio",
                  .value = deskDepthRatio(buy, sell),
                  .align = DeskStat::Align::end}
             .build()}));
    parts.push_back(ui::gap(14));
  }
  parts.push_back(DeskDepthPressure{.buyQty = buy, .sellQty = sell}.build());
  parts.push_back(ui::gap(full ? 16 : 12));
  // The compact form cuts the book to five levels and drops the orders column; an empty `levels`
  // in the full form lists every level.
  parts.push_back(DeskOrderBook{.bids = {bids.begin(), bids.end()},
                                .asks = {asks.begin(), asks.end()},
                                .showOrders = full,
                                .levels = full ? std::nullopt : std::optional(5),
                                .rowHeight = full ? 36.0 : 30.0}
                      .build());
  return {ui::column(parts), true};
}

}  // namespace

// The bar gets the raw quantities while the labels get percentages. Sellers take what is left of
// 100, so a buyer share of 62.5 leaves them 37.5.
Gtk::Widget* DeskDepthPressure::build() const {
  const DeskPalette& p = DeskPalette::of();
  const double share = deskBuyerShare(buyQty, sellQty);
  return DeskSplitBar{.left = buyQty,
                      .right = sellQty,
                      .leftColor = p.gain,
                      .rightColor = p.loss,
                      .leftLabel = "Buyers " + oneDecimal(share),
                      .rightLabel = "Sellers " + oneDecimal(100 - share)}
      .build();
}

// Lays out the headings, then one row per level with bids on the left and asks on the right. The
// level pointers passed to side() lead into this struct's vectors and are used during this call
// alone.
Gtk::Widget* DeskOrderBook::build() const {
  const DeskPalette& p = DeskPalette::of();
  // With `levels` at 5, a list of 3 gives 3 and a list of 20 gives 5, so the loops below stay
  // inside both vectors.
  const std::size_t nb = levels ? std::min<std::size_t>(bids.size(), *levels) : bids.size();
  const std::size_t na = levels ? std::min<std::size_t>(asks.size(), *levels) : asks.size();
  // One scale for both sides, taken from the shown levels: with a largest bid of 500 and a largest
  // ask of 2000 their bars fill 0.25 and 1.0 of their halves. A level that is cut off does not
  // shrink the bars on show.
  double maxQty = 0;
  for (std::size_t i = 0; i < nb; ++i)
    maxQty = std::max(maxQty, static_cast<double>(bids[i].quantity));
  for (std::size_t i = 0; i < na; ++i)
    maxQty = std::max(maxQty, static_cast<double>(asks[i].quantity));
  // Makes a new widget at each call, because a GTK widget can have just one parent.
  auto divider = [&p] {
    return ui::box(ui::sized(ui::gap(0), 1, -1), BoxStyle{.color = p.hairline()});
  };
  auto half = [](Gtk::Widget* left, Gtk::Widget* right, Gtk::Widget* mid) {
    auto* row =
        ui::row({ui::expanded(left), mid, ui::expanded(right)}, {.cross = ui::CrossAxis::stretch});
    // Equal widths would hand the 1 px divider a third of the row; with them off, the two expanded
    // halves share the room that is left.
    if (auto* box = dynamic_cast<Gtk::Box*>(row)) box->set_homogeneous(false);
    return row;
  };
  const AppTextStyle head = DeskText::overline(p);
  ui::Children bidHead, askHead;
  if (showOrders) bidHead.push_back(cellText("Orders", head, false));
  bidHead.push_back(cellText("Qty", head, true));
  bidHead.push_back(cellText("Bid", head, true));
  askHead.push_back(cellText("Ask", head, false));
  askHead.push_back(cellText("Qty", head, false));
  if (showOrders) askHead.push_back(cellText("Orders", head, true));
  // The headings use the same 10 px side padding as the level rows, which keeps the columns in
  // line.
  ui::Children rows{
      ui::sized(half(ui::padding(equalRow(bidHead), Insets::symmetric(10, 0)),
                     ui::padding(equalRow(askHead), Insets::symmetric(10, 0)), divider()),
                -1, 30),
      ui::divider({.color = p.hairline()})};
  // The longer side sets the number of rows: 5 bids and 3 asks give 5 rows, the last two with an
  // empty ask half.
  const std::size_t count = std::max(nb, na);
  for (std::size_t k = 0; k < count; ++k) {
    rows.push_back(half(side(k < nb ? &bids[k] : nullptr, true, maxQty, showOrders, rowHeight),
                        side(k < na ? &asks[k] : nullptr, false, maxQty, showOrders, rowHeight),
                        divider()));
    // Lines go between levels and not after the last one. With no levels at all the loop does not
    // run and the headings stand alone.
    if (k + 1 < count) rows.push_back(ui::divider({.color = p.hairline()}));
  }
  return ui::named(ui::column(rows), "desk-order-book");
}

Gtk::Widget* deskDepthPanel(ui::BuildContext& ctx, const std::string& symbol,
                            std::function<void()> onViewAll) {
  // The builder runs again whenever something bookBody watches through `c` changes, long after
  // this function has returned, hence the copies of the symbol and the callback.
  return ui::consumer(ctx, [symbol, onViewAll](ui::BuildContext& c) {
    BookBody book = bookBody(c, symbol, false);
    auto* container = &c.container();
    ui::Children actions;
    if (book.open) {
      actions.push_back(refreshButton(
          [container, symbol] { container->notifier(marketDepthProvider(symbol)).refreshData(); }));
    }
    return ui::named(
        DeskPanel{
            .title = "Market depth", .actions = actions, .onViewAll = onViewAll, .child = book.body}
            .build(),
        "desk-depth-panel");
  });
}

// Nests two consumers: the outer one watches the width flag and picks the layout, the inner one
// holds bookBody's watches, so a change of depth rebuilds the panel and leaves the layout as it
// is.
Gtk::Widget* deskStockDepthTab(ui::BuildContext& ctx, const std::string& symbol) {
  // Starts as wide because no width is known at the first build; the first real allocation
  // corrects it.
  auto wide = std::make_shared<ui::Observable<bool>>(true);
  Gtk::Widget* content = ui::consumer(ctx, [symbol, wide](ui::BuildContext& c) -> Gtk::Widget* {
    Gtk::Widget* panel = ui::consumer(c, [symbol](ui::BuildContext& cc) {
      BookBody book = bookBody(cc, symbol, true);
      auto* container = &cc.container();
      ui::Children actions;
      if (book.open) {
        actions.push_back(refreshButton([container, symbol] {
          container->notifier(marketDepthProvider(symbol)).refreshData();
        }));
      }
      return ui::named(
          DeskPanel{.title = "Order book", .actions = actions, .child = book.body}.build(),
          "desk-order-book-panel");
    });
    if (c.watch(*wide)) {
      Gtk::Widget* book = ui::scroll(panel);
      Gtk::Widget* sheet =
          DeskPhonePanel{.title = "Floor sheet", .child = floorSheetTabView(c, symbol)}.build();
      auto* row =
          ui::row({book, ui::gap(16), ui::expanded(sheet)}, {.cross = ui::CrossAxis::stretch});
      // `book` is a bare pointer to a child of this row, so the handler is tied to the row and is
      // dropped when the row is destroyed.
      row->signal_size_allocate().connect(sigc::track_obj(
          [book](Gtk::Allocation& a) {
            // Adding 48 undoes the two 24 px paddings, so the book takes 40% of the whole page: a
            // page of 1248 has a row of 1200 and a book of 499. The bounds hold it at 460 on a
            // page of 1120 and at 600 from 1500 up.
            const int w = static_cast<int>(std::clamp(0.4 * (a.get_width() + 48), 460.0, 600.0));
            int current = 0, height = 0;
            book->get_size_request(current, height);
            // A new size request queues another layout pass, which comes back to this handler, so
            // it is made just when the width differs.
            if (current != w) book->set_size_request(w, -1);
          },
          *row));
      return ui::padding(row, Insets::all(24));
    }
    // At most 760 wide, centred; a narrower page gets the book at its own width, never cut.
    Gtk::Widget* held = deskHeldToWidth(panel, 760);
    held->set_valign(Gtk::ALIGN_START);
    return ui::scroll(ui::padding(held, Insets::all(24)));
  });
  content->set_vexpand(true);
  content->signal_size_allocate().connect([wide](Gtk::Allocation& a) {
    // GTK gives a widget a 1 px size before it is really laid out; taking that as a width would
    // switch to the narrow layout for nothing.
    if (a.get_width() > 1) wide->set(a.get_width() >= 1120);
  });
  // Hangs a shared reference to the flag on the widget; GLib runs the deleter when the widget
  // goes.
  g_object_set_data_full(
      G_OBJECT(content->gobj()), "vx-desk-depth", new std::shared_ptr<ui::Observable<bool>>(wide),
      [](gpointer d) { delete static_cast<std::shared_ptr<ui::Observable<bool>>*>(d); });
  return ui::named(content, "desk-depth-tab");
}

}  // namespace veltaro
