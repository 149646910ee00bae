/*
 * Shows the listed stocks as a live table with a sector filter, sortable headings and
 * pull-to-refresh. start() opens two subscriptions: one maps the stock provider's state to body_,
 * which picks the spinner, the error note or the table, and the other copies the rows into stocks_
 * and binds the list on screen again. The sort and sector controls write to shared providers and
 * never touch the rows themselves. A refresh from the phone layout goes through onRefresh, which
 * leaves the rows alone and lets the subscriptions bring the result.
 */
#include "app/features/desk_market/pages/live_nepse_page.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/ui_probe.h"
#include "app/core/ui/view_region.h"
#include "app/core/ui/virtual_list.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/live_pulse_dot.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/state_views.h"
#include "app/features/desk_market/pages/desk_live_nepse_page.h"
#include "app/features/market/notifiers/live_nepse_sector.h"
#include "app/features/market/utils/home_share.h"
#include "app/features/market_views/widgets/market_breadth.h"
#include "app/features/market_views/widgets/market_status_view.h"
#include "app/features/stock/notifiers/stock_list_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

constexpr int kRowHeight = 44;

// A heading of the table. One without a sort is plain text that takes no tap.
struct Column {
  const char* title;
  std::optional<SortColumn> sort;
};
// The order is that of the cells too: rows() makes one label for each entry and fills it by
// position from its arrays of texts and colours. Another column therefore needs another entry in
// both arrays, or binding a row would read past their end.
const Column kColumns[] = {
    {"SYM", SortColumn::symbol}, {"LTP", SortColumn::ltp}, {"HIGH", SortColumn::high},
    {"LOW", SortColumn::low},    {"CH", SortColumn::ch},   {"CH%", SortColumn::chPercent},
    {"LTV", std::nullopt},
};

// The labels of one row, kept on the row widget so a rebind only sets texts and looks.
struct StockRow {
  Gtk::Widget* surface = nullptr;
  std::vector<Gtk::Label*> cells;
  // The background class of the last bind, handed to swapLook along with the new one.
  std::string lastClass;
  // Read at the moment of the tap, so a row reused for another position opens the stock it shows
  // now, not the one it was first bound to.
  std::string symbol;
};

Gtk::Widget* spinner() {
  auto* s = ui::spinner(28);
  return ui::center(s);
}

// Gives the cells equal widths whatever their texts. Expansion alone would share out only the
// spare width, so a longer text would still get a wider column. The headings and the stock rows
// both go through here, which gives them the same split.
Gtk::Widget* equalRow(const std::vector<Gtk::Widget*>& cells) {
  ui::Children kids;
  for (auto* c : cells) kids.push_back(ui::expanded(c));
  auto* r = ui::row(kids);
  // ui::row returns a plain widget, while the homogeneous flag belongs to Gtk::Box.
  if (auto* box = dynamic_cast<Gtk::Box*>(r)) box->set_homogeneous(true);
  return r;
}

}  // namespace

void LiveNepsePage::start(ui::BuildContext& ctx) {
  followStocks(ctx);
}

// Turns provider state into page state, so the widgets watch body_ and error_ instead of taking
// the provider's state apart themselves.
void LiveNepsePage::followStocks(ui::BuildContext& ctx) {
  auto& c = ctx.container();
  stockSub_ = c.listen(
      stockProvider,
      [this](const AppState<StockListPtr>& state) {
        if (state.isSuccess()) {
          body_.set(Body::success);
        } else if (state.isLoading()) {
          body_.set(Body::loading);
        } else if (const ApiError* e = state.errorValue()) {
          // The text is set before the state, so a body built for Body::error finds the message of
          // this failure and not that of an earlier one.
          error_.set("Error: " + e->toString());
          body_.set(Body::error);
        } else {
          body_.set(Body::initial);
        }
      },
      true);
  listSub_ = c.listen(
      liveNepseStocksProvider,
      [this](const std::vector<StockModel>& stocks) {
        // Replaced before the list is told, because the bind callback reads its rows from stocks_
        // by index.
        stocks_ = stocks;
        // There may be no list, as when a spinner or a note is shown. The rows are kept in stocks_
        // all the same, and rows() takes its count from there when it builds the table.
        if (auto* list = list_.as<ui::VirtualList>()) {
          list->setCount(stocks_.size());
          // An update can change prices and leave the count as it was, so the rows shown are bound
          // again as well.
          list->rebind();
        }
      },
      true);
}

void LiveNepsePage::dispose() {
  // Both callbacks hold a bare this, so they are ended along with the page's use.
  stockSub_.close();
  listSub_.close();
}

LiveNepsePage::LiveNepsePage() = default;
LiveNepsePage::~LiveNepsePage() = default;

Gtk::Widget* LiveNepsePage::buildDesktop(ui::BuildContext& ctx) {
  // Kept after the first desktop build, so later builds go to the same page object.
  if (!desk_) desk_ = std::make_unique<DeskLiveNepsePage>();
  return desk_->build(ctx);
}

Gtk::Widget* LiveNepsePage::buildPhone(ui::BuildContext& ctx) {
  return ui::box(ui::column({appBar(ctx), ui::expanded(body(ctx))}),
                 BoxStyle{.color = AppColors::background()});
}

Gtk::Widget* LiveNepsePage::appBar(ui::BuildContext& ctx) {
  struct BarView {
    std::string subtitle;
    // True only when the market is open and the connection is live: an open market with a dropped
    // connection shows no badge.
    bool open = false;
    bool operator==(const BarView&) const = default;
  };
  // A push changes neither while the market stays open: the bar is built once per state.
  return ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const Body body = c.watch(body_);
        const MarketStatusView status = watchMarketStatus(c);
        const ConnectionStatus& connection = c.watch(connectionStateProvider);
        // The live badge only while data flows; otherwise the subtitle says what is wrong.
        return BarView{
            liveMarketSubtitle(body == Body::loading, status.open, status.asOf, connection),
            status.open && connection.isLive()};
      },
      [](const BarView& bar) {
        const std::string& subtitle = bar.subtitle;
        std::vector<Gtk::Widget*> actions;
        if (bar.open) {
          auto* dot = livePulseDot(6);
          actions.push_back(ui::padding(
              ui::row({dot, ui::gap(6), ui::text("LIVE", AppTextStyle::text12Bold().gain())}),
              Insets::only(0, 12, 0, 0)));
        }
        return customAppBar(
            {.title = "Live Nepse", .subtitle = subtitle, .actions = actions, .toolbarHeight = 60});
      });
}

Gtk::Widget* LiveNepsePage::body(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    Gtk::Widget* content = nullptr;
    switch (c.watch(body_)) {
      case Body::initial:
        // An empty widget rather than null, because the code after the switch calls into content
        // without a check.
        content = ui::gap(0);
        break;
      case Body::loading:
        content = spinner();
        break;
      case Body::error:
        // The text is watched as well, so a second failure with another message replaces the first
        // although body_ stays on error.
        content = centredNote(c.watch(error_));
        break;
      case Body::success:
        // Returned at once, since rows() puts its own refreshable around the list. Going on would
        // nest a second one around the table and clear list_.
        return table(c);
    }
    // Every state lies inside the pull-to-refresh, so a failed load can be pulled (or F5 /
    // Ctrl+R) again.
    list_.reset();
    // Lets the spinner or the note take the full height of the scroller, not just its own.
    content->set_vexpand(true);
    // Taken out as a pointer because the context is only a parameter of this build, while the pull
    // comes later.
    auto* container = &c.container();
    auto* refresh = ui::refreshable(
        ui::scroll(content),
        [this, container](std::function<void()> done) { onRefresh(*container, std::move(done)); });
    refresh->set_vexpand(true);
    return refresh;
  });
}

// Stacks the fixed parts around the one that expands, the rows, so the headings and the market
// indicators stay in view while the list scrolls. The stale notice retries through onRefresh with
// an empty done, as it has no pull to end.
Gtk::Widget* LiveNepsePage::table(ui::BuildContext& ctx) {
  return ui::column({
      ui::box(controlBar(ctx),
              BoxStyle{.color = AppColors::card(), .padding = Insets::symmetric(12, 8)}),
      staleNoticeSlot(
          ctx, [](ui::BuildContext& c) { return c.watch(stockListHealthProvider); },
          [this, container = &ctx.container()] { onRefresh(*container, {}); }, 0),
      columnTitles(ctx),
      ui::expanded(rows(ctx)),
      ui::gap(8),
      ui::padding(marketIndicatorsFromStockWidget(ctx), Insets::symmetric(8, 0)),
      ui::gap(10),
  });
}

Gtk::Widget* LiveNepsePage::controlBar(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [](ui::BuildContext& c) {
    const auto& sectors = c.watch(availableSectorsProvider);
    const std::string& chosen = c.watch(sectorFilterProvider);
    const LiveNepseSortState sort = c.watch(liveNepseSortProvider);
    // Stays empty when the chosen sector is not among the sectors, as with an empty list. The
    // dropdown then reads kAllSectors with no item marked, and the filter itself is left as it is.
    std::optional<std::size_t> selected;
    for (std::size_t i = 0; i < sectors.size(); ++i) {
      if (sectors[i] == chosen) selected = i;
    }
    auto* container = &c.container();
    Gtk::Widget* dropdown =
        marketDropdown({.shown = selected ? chosen : std::string(kAllSectors),
                        .items = sectors,
                        .selected = selected,
                        .onChosen =
                            [container, sectors](std::size_t i) {
                              // The handler has its own copy of the sectors, so the index means
                              // the item that was offered even if the provider's list has changed
                              // since. An index past the end is ignored.
                              if (i < sectors.size())
                                container->notifier(sectorFilterProvider).set(sectors[i]);
                            },
                        .name = "Sector"});
    auto* summary =
        ui::text(liveNepseSortSummary(sort), AppTextStyle::text12Medium().textSecondary(),
                 {.maxLines = 1, .ellipsis = true});
    // A minimum of one character lets the summary shrink to an ellipsis inside the 170 wide box
    // instead of pushing it wider.
    summary->set_width_chars(1);
    Gtk::Widget* sortBox =
        ui::sized(ui::row({ui::icon(sort.order == SortOrder::ascending ? "arrow-up" : "arrow-down",
                                    14, kBrandGreen),
                           ui::gap(4), ui::expanded(summary)}),
                  170, -1);
    return ui::row({ui::expanded(dropdown), ui::gap(12), sortBox});
  });
}

Gtk::Widget* LiveNepsePage::columnTitles(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [](ui::BuildContext& c) {
    const LiveNepseSortState sort = c.watch(liveNepseSortProvider);
    auto* container = &c.container();
    std::vector<Gtk::Widget*> heads;
    for (const Column& col : kColumns) {
      // The check for a sort comes first, so LTV, which has none, is never active.
      const bool active = col.sort && *col.sort == sort.column;
      auto* label = ui::text(
          col.title,
          AppTextStyle::text12Bold().color(active ? kBrandGreen : AppColors::textSecondary()),
          {.maxLines = 1, .align = ui::TextAlign::center});
      Gtk::Widget* content = label;
      if (active) {
        content = ui::box(
            ui::row({label, ui::gap(2),
                     ui::icon(sort.order == SortOrder::ascending ? "arrow-up" : "arrow-down", 10,
                              kBrandGreen)}),
            BoxStyle{.color = kBrandGreen.withOpacityFactor(0.10),
                     .radius = 4,
                     .padding = Insets::symmetric(4, 2)});
      }
      // Centred before the tap widget goes around it, so the tinted box of the active heading hugs
      // its text rather than filling the column.
      content->set_halign(Gtk::ALIGN_CENTER);
      if (col.sort) {
        const SortColumn column = *col.sort;
        // The tap only names the column to the provider. This consumer watches the same provider,
        // so the arrow and the tint come with the headings it builds for the new sort.
        content = ui::tap(
            content,
            [container, column] {
              ui::Haptics::selectionClick();
              container->notifier(liveNepseSortProvider).tapColumn(column);
            },
            {.style =
                 InteractiveStyle{.hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04)},
             .name = std::string("header:") + col.title});
        if (active) {
          // By now content is the tap widget, so the state lands on the widget that carries the
          // name, such as "header:LTP".
          ui::setProbeState(content->gobj(), sort.order == SortOrder::ascending ? "sort:ascending"
                                                                                : "sort:descending");
        }
      }
      heads.push_back(content);
    }
    return ui::box(
        ui::column({ui::padding(equalRow(heads), Insets::symmetric(4, 8)), ui::divider()}),
        BoxStyle{.color = AppColors::card()});
  });
}

// The list works through two callbacks: the first makes a row with blank labels, the second fills
// a row for a position. A row is bound again for other positions and new figures, so the second
// has to set everything that depends on the stock, including the symbol for the tap.
Gtk::Widget* LiveNepsePage::rows(ui::BuildContext& ctx) {
  auto* list = ui::virtualList(
      kRowHeight,
      [this] {
        auto* parts = new StockRow{};
        std::vector<Gtk::Widget*> cells;
        for (std::size_t i = 0; i < std::size(kColumns); ++i) {
          auto* l = ui::text("", AppTextStyle::text12Medium().textPrimary(),
                             {.maxLines = 1, .ellipsis = true, .align = ui::TextAlign::center});
          // Together with the ellipsis this keeps the minimum width tiny. In a homogeneous row the
          // widest cell sets the width of all seven.
          l->set_width_chars(1);
          parts->cells.push_back(l);
          cells.push_back(l);
        }
        Gtk::Widget* content = ui::column({ui::expanded(equalRow(cells)), ui::divider()});
        auto* button =
            ui::tap(content, [parts] { openStockDetail(parts->symbol); },
                    {.style =
                         InteractiveStyle{
                             .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04),
                             .pressedOverlay = AppColors::textPrimary().withOpacityFactor(0.08)},
                     .focusable = false});
        parts->surface = button;
        // From here the button owns the StockRow: GObject runs the deleter when the button is
        // destroyed, so the plain pointer in the tap handler lasts as long as the button does.
        g_object_set_data_full(G_OBJECT(button->gobj()), "vx-live-nepse-row", parts,
                               [](gpointer p) { delete static_cast<StockRow*>(p); });
        return button;
      },
      [this](Gtk::Widget& w, std::size_t i) {
        auto* parts =
            static_cast<StockRow*>(g_object_get_data(G_OBJECT(w.gobj()), "vx-live-nepse-row"));
        // A position past the end of stocks_ leaves the row as it was.
        if (parts == nullptr || i >= stocks_.size()) return;
        const StockModel& s = stocks_[i];
        parts->symbol = s.symbol;
        // Odd positions the container colour, even the surface colour.
        const std::string cls = ui::StyleRegistry::instance().classFor(
            BoxStyle{.color = i % 2 == 1 ? AppColors::container() : AppColors::surface()});
        // The row may last have been bound elsewhere, so its old class has to give way: one reused
        // from position 3 for position 4 goes from the container colour to the surface colour.
        ui::StyleRegistry::instance().swapLook(*parts->surface, parts->lastClass, cls);
        // A change that is not a number counts as a fall.
        const Color changeColor = s.change >= 0 ? AppColors::gain() : AppColors::loss();
        // The text and the colour at position k belong to entry k of kColumns, so CH and CH%, at 4
        // and 5, are the two that take the gain or loss colour.
        const std::string texts[] = {s.symbol,
                                     toFixed(s.ltp, 2),
                                     toFixed(s.highPrice, 2),
                                     toFixed(s.lowPrice, 2),
                                     toFixed(s.change, 2),
                                     toFixed(s.changePercent, 2) + "%",
                                     std::to_string(s.totalTradeQuantity)};
        const Color colors[] = {kBrandGreen,
                                AppColors::textPrimary(),
                                AppColors::textPrimary(),
                                AppColors::textPrimary(),
                                changeColor,
                                changeColor,
                                AppColors::textPrimary()};
        for (std::size_t k = 0; k < parts->cells.size(); ++k) {
          ui::setText(parts->cells[k], texts[k]);
          ui::setTextStyle(parts->cells[k],
                           (k == 0 ? AppTextStyle::text12SemiBold() : AppTextStyle::text12Medium())
                               .color(colors[k]));
        }
      });
  // The rows may have arrived before this list existed. Without the count taken here the table
  // would have to wait for the next change to show them.
  list->setCount(stocks_.size());
  list->set_vexpand(true);
  // From here the subscription on the rows updates this list in place.
  list_.reset(list);
  auto* container = &ctx.container();
  auto* refresh = ui::refreshable(list, [this, container](std::function<void()> done) {
    onRefresh(*container, std::move(done));
  });
  refresh->set_vexpand(true);
  return refresh;
}

// The pull and the Retry of the stale notice both end here. The caller's done goes along to the
// provider, so a pull ends when the read does and not when it starts.
void LiveNepsePage::onRefresh(ProviderContainer& container, std::function<void()> done) {
  ui::Haptics::mediumImpact();
  // The list shown stays while it is read again: a failed read marks it stale, with Retry.
  auto token = lifetime();
  container.notifier(stockProvider).refresh([token, done = std::move(done)] {
    // The read can end after the page has gone. In that case done must not run, since it belongs
    // to the page's widgets.
    if (!token.alive()) return;
    ui::Haptics::lightImpact();
    if (done) done();
  });
}

}  // namespace veltaro
