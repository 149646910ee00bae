/*
 * Builds the stock page's top band out of nested regions, so that a price push costs a few text
 * changes and not a rebuild. An outer region reduces the live stock, the layout and the watchlist
 * state to one comparable value and draws the frame from it. Inside sit two regions, for the price
 * and for the figures; each has a function that makes its value, one that builds widgets and notes
 * pointers to them, and one that writes a new value through those pointers or returns false to ask
 * for a rebuild. The band's own allocated width feeds the layout back into the outer region. The
 * portfolio action at the end waits for the portfolio list, a timeout or neither, and acts once.
 */
#include "app/features/desk_stock/widgets/desk_stock_header.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>

#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_placed_row.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/alert_views/widgets/stock_inspector_actions.h"
#include "app/features/desk_stock/kit/desk_stock_rules.h"
#include "app/features/desk_stock/kit/home_rules.h"
#include "app/features/desk_stock/widgets/desk_stock_parts.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/market_views/widgets/live_parts.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_transaction_sheet.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock_detail/repositories/live_stock_record.h"

namespace veltaro {

namespace {

// Works byte by byte. The unsigned char parameter matters: toupper is undefined for negative
// values, which a plain char can hold for bytes above 127.
std::string headerUpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// What the band's frame shows: who the stock is, the layout, the watchlist state. The price and
// the day's figures have regions of their own, so a push leaves this part alone.
struct DeskHeaderShape {
  // Stays false until there is a stock; the frame then draws an empty gap and the other fields
  // mean nothing.
  bool known = false;
  std::string symbol;
  std::string sector;
  std::string name;
  bool tradable = true;
  DeskHeaderLayout layout;
  bool saved = false;
  // The frame is rebuilt when this comparison fails, so a field added here that changes with each
  // push would bring back a full rebuild per push.
  bool operator==(const DeskHeaderShape&) const = default;
};

// The price, the day's change and the freshness line.
struct DeskHeaderPrice {
  std::string ltp;
  std::string change;
  // Kept in the value so that a change of sign counts as a difference and reaches the label's
  // style.
  Color changeColor;
  double changePercent = 0;
  bool summary = false;  // a market summary has come (else a placeholder for the freshness)
  bool live = false;
  std::string freshness;
  bool operator==(const DeskHeaderPrice&) const = default;
};

// The day's key figures and the 52-week range.
struct DeskHeaderStats {
  // Label and formatted value. The order counts, as updates are matched to the built widgets by
  // index.
  std::vector<std::pair<std::string, std::string>> stats;
  std::optional<std::array<double, 3>> yearRange;  // low, high, price
  bool operator==(const DeskHeaderStats&) const = default;
};

// The names column takes the spare width and the name is held to one line, so a long name gives
// way and `trailing` keeps its place at the right end.
Gtk::Widget* identity(const DeskHeaderShape& shape, Gtk::Widget* trailing) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children line{
      ui::named(ui::text(headerUpperCase(shape.symbol), DeskText::display(p).size(22)),
                "desk-stock-symbol"),
      ui::gap(10)};
  if (!shape.sector.empty()) {
    line.push_back(DeskMetaChip{.label = deskSectorName(shape.sector)}.build());
  }
  if (!shape.tradable) {
    line.push_back(ui::gap(6));
    line.push_back(DeskMetaChip{.label = "Not tradable", .color = p.loss}.build());
  }
  Gtk::Widget* names = ui::column(
      {ui::row(line), ui::gap(3), ui::text(shape.name, DeskText::bodyMuted(p), {.maxLines = 1})});
  return ui::row({DeskSymbolBadge{.symbol = shape.symbol, .size = 42}.build(), ui::gap(14),
                  ui::expanded(names), ui::gap(16), trailing});
}

// Without a stock the figures come from a default StockModel, so the block can be built before the
// first record arrives. The three watches make the region follow the stock, the market summary and
// the index list alike.
DeskHeaderPrice headerPriceOf(ui::BuildContext& c, const std::string& symbol) {
  const DeskPalette& p = DeskPalette::of();
  const std::optional<StockModel> stock = watchDeskStock(c, symbol);
  const std::optional<MarketSummary>& summary = c.watch(marketSummaryStreamProvider);
  const AppState<IndexListPtr>& indices = c.watch(marketIndicesProvider);
  const IndexListPtr* list = indices.data();
  // Two null checks are needed: data() may give no pointer, and the list pointer it leads to may
  // itself be empty. In both cases the freshness is worked out without the index.
  const HomeFreshness fresh =
      homeMarketFreshness(summary, list != nullptr && *list ? nepseIndexIn(**list) : std::nullopt);
  const StockModel s = stock.value_or(StockModel{});
  // An unchanged price is written as a plain zero without a sign and in the neutral colour; a
  // change of 2.5 goes through signedValue in the gain colour and one of -2.5 in the loss colour.
  DeskHeaderPrice v{
      .ltp = DeskFormat::price(s.ltp),
      .change = s.change == 0 ? DeskFormat::price(0) : DeskFormat::signedValue(s.change),
      .changeColor = s.change > 0   ? p.gain
                     : s.change < 0 ? p.loss
                                    : p.neutral,
      .changePercent = s.changePercent,
      .summary = summary.has_value(),
      .live = fresh.isOpen,
      .freshness = fresh.label.value_or("")};
  // With the market closed, the day the figures belong to replaces the general label. An open
  // market, or a stock without a usable business date, keeps the label from homeMarketFreshness.
  if (!fresh.isOpen && !DeskFormat::dataDate(s.businessDate).empty()) {
    v.freshness = DeskFormat::dataDate(s.businessDate);
  }
  return v;
}

// The price block's live widgets, found when it is built.
struct DeskHeaderPriceParts {
  bool summary = false;  // a summary has come (else the freshness is a placeholder)
  // These pointers do not own their widgets. They hold until the region builds the block again,
  // which fills them anew.
  Gtk::Widget* ltp = nullptr;
  Gtk::Widget* change = nullptr;
  Gtk::Widget* pill = nullptr;
  Gtk::Widget* freshness = nullptr;
};

// Used for both building and updating, so a label changed in place looks the same as a newly built
// one.
AppTextStyle headerChangeStyle(const DeskHeaderPrice& v) {
  return DeskText::number(DeskPalette::of(), v.changeColor).size(16);
}

Gtk::Widget* headerPriceBlock(const DeskHeaderPrice& v, DeskHeaderPriceParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  // Clears the pointers of the block before this one as well. `freshness` stays null unless a real
  // freshness chip is built below.
  parts = DeskHeaderPriceParts{.summary = v.summary};
  parts.ltp = ui::named(ui::figureText(v.ltp, DeskText::numberHero(p)), "desk-stock-ltp");
  parts.change = ui::figureText(v.change, headerChangeStyle(v));
  parts.pill =
      DeskChangePill{.value = v.changePercent, .showArrow = true, .compact = false}.build();
  Gtk::Widget* price = ui::row({parts.ltp, ui::gap(12), parts.change, ui::gap(8), parts.pill},
                               {.cross = ui::CrossAxis::end});
  Gtk::Widget* freshness =
      v.summary ? ui::named(DeskFreshness{.live = v.live, .label = v.freshness}.build(),
                            "desk-stock-freshness")
                : DeskSkeleton{.width = 104, .height = 21, .radius = 11}.build();
  freshness->set_halign(Gtk::ALIGN_START);
  // The placeholder is not recorded, as it has nothing to update; the change of `summary` is what
  // later replaces it.
  if (v.summary) parts.freshness = freshness;
  return ui::column({price, ui::gap(6), freshness}, {.cross = ui::CrossAxis::start});
}

// Shows `v` in the block `parts` were found in; false when it needs other widgets.
bool showHeaderPrice(DeskHeaderPriceParts& parts, const DeskHeaderPrice& v) {
  // The steps that can fail come first and the plain label writes last. Once false is returned the
  // block is built again, so a chip already updated by then does no harm.
  if (parts.summary != v.summary) return false;
  if (parts.freshness != nullptr &&
      !DeskFreshness{.live = v.live, .label = v.freshness}.update(*parts.freshness)) {
    return false;
  }
  if (!DeskChangePill{.value = v.changePercent, .showArrow = true, .compact = false}.update(
          *parts.pill)) {
    return false;
  }
  live::setText(parts.ltp, v.ltp);
  live::setText(parts.change, v.change);
  // The style goes along with the text: when the change moves from 3 to -2, the text alone would
  // leave the loss in the gain colour.
  live::setStyle(parts.change, headerChangeStyle(v));
  return true;
}

// Gives the figures region its value. A missing stock is replaced by a default one, as for the
// price.
DeskHeaderStats headerStatsOf(ui::BuildContext& c, const std::string& symbol) {
  const std::optional<StockModel> stock = watchDeskStock(c, symbol);
  const StockModel s = stock.value_or(StockModel{});
  // The inspector's key figures up to the turnover (the band has no room for the trades).
  DeskHeaderStats v{.stats = deskStockKeyValues(s)};
  // The min keeps a short list short: nine pairs are cut to six, but four stay four, where a bare
  // resize to six would add two empty pairs.
  v.stats.resize(std::min<std::size_t>(v.stats.size(), 6));
  if (deskShowsYearRange(s)) {
    // The dereferences rely on deskShowsYearRange being true only when both the low and the high
    // are set.
    v.yearRange = std::array<double, 3>{*s.fiftyTwoWeekLow, *s.fiftyTwoWeekHigh, s.ltp};
  }
  return v;
}

// The figures' live widgets, found when they are built.
struct DeskHeaderStatsParts {
  bool yearRange = false;
  // One entry per figure is expected, in the order of `stats`. The widgets belong to the row.
  std::vector<DeskFitText*> values;
  Gtk::Widget* range = nullptr;
};

// Each figure gets an equal claim on the spare width and a 12 px gap after it, the last one
// included.
Gtk::Widget* headerQuickStats(const DeskHeaderStats& v, DeskHeaderStatsParts& parts) {
  parts = DeskHeaderStatsParts{.yearRange = v.yearRange.has_value()};
  ui::Children cells;
  for (const auto& [label, value] : v.stats) {
    cells.push_back(ui::expanded(DeskStat{.label = label, .value = value}.build()));
    cells.push_back(ui::gap(12));
  }
  auto* row = ui::row(cells);
  if (auto* box = dynamic_cast<Gtk::Box*>(row)) box->set_homogeneous(false);
  // Collected from the row alone, before the range bar is put beside it, so that no text of the
  // bar can get into the list and shift the indexes.
  parts.values = live::all<DeskFitText>(row);
  if (v.yearRange) {
    const auto& [low, high, price] = *v.yearRange;
    parts.range =
        DeskRangeBar{.label = "52W range", .low = low, .high = high, .value = price}.build();
    // The range bar takes 0.22 of the row, kept between 150 and 230 px.
    row->set_valign(Gtk::ALIGN_CENTER);
    parts.range->set_valign(Gtk::ALIGN_CENTER);
    // Splits the width on each layout: at 600 px, 0.22 would be 132, so the bar gets 150 and the
    // figures 442 after the gap of 8. The max stops the figures' share from going negative in a
    // very small width.
    return deskPlacedRow({row, ui::gap(8), parts.range}, [](int width) {
      const int range = deskYearRangeWidth(width);
      return std::vector<int>{std::max(0, width - 8 - range), 8, range};
    });
  }
  return row;
}

bool showHeaderStats(DeskHeaderStatsParts& parts, const DeskHeaderStats& v) {
  // A range that appears or goes away, or another number of figures, needs other widgets. Equal
  // sizes also make the indexed loop below stay in bounds.
  if (parts.yearRange != v.yearRange.has_value() || parts.values.size() != v.stats.size()) {
    return false;
  }
  if (v.yearRange) {
    const auto& [low, high, price] = *v.yearRange;
    if (!DeskRangeBar{.label = "52W range", .low = low, .high = high, .value = price}.showIn(
            *parts.range)) {
      return false;
    }
  }
  // Writes the values only; the labels stay as they were built.
  for (std::size_t i = 0; i < v.stats.size(); ++i) parts.values[i]->setText(v.stats[i].second);
  return true;
}

// `pageSymbol`: the symbol the page follows (as its route gave it).
Gtk::Widget* actions(ui::BuildContext& ctx, const DeskHeaderShape& shape,
                     const std::string& pageSymbol) {
  // Three forms come out of two flags: labelled buttons when wide, icon buttons when compact, and
  // when narrow also an icon for the watchlist and a shorter chart label. `narrow` has no effect
  // on a wide band.
  const bool compact = !shape.layout.wide;
  const bool narrow = compact && shape.layout.narrow;
  auto& hooks = DeskStockInspectorHooks::instance();
  // The press handlers run long after this call, so they keep the container's address and copies
  // of the texts, not the `ctx` or `shape` references.
  auto* container = &ctx.container();
  const std::string name = shape.name;
  const std::string symbol = shape.symbol;
  ui::Children row;
  // The button needs both hooks, one to know the state and one to change it. Without either the
  // row starts with the alert.
  if (hooks.onWatchlist && hooks.toggleWatchlist) {
    const bool saved = shape.saved;
    // The handler must exist before its button does, so it captures a shared slot that is filled
    // once the button is built. At a press the slot gives the hook the button's widget.
    auto holder = std::make_shared<Gtk::Widget*>(nullptr);
    auto toggle = [container, holder, name, symbol] {
      // Looked up again at the press, so a hook replaced or cleared since the build is respected.
      if (auto& fn = DeskStockInspectorHooks::instance().toggleWatchlist) {
        fn(*container, *holder, name, symbol);
      }
    };
    Gtk::Widget* button =
        narrow
            ? DeskIconButton{.icon = saved ? "star:filled" : "star",
                             .onPressed = toggle,
                             .tooltip = saved ? "Remove from watchlist" : "Add to watchlist",
                             .size = 33,
                             .iconSize = 16,
                             .color = saved ? std::optional(DeskPalette::brandGreen) : std::nullopt,
                             .active = saved}
                  .build()
            : DeskButton{.label = saved ? "In watchlist" : "Watchlist",
                         .onPressed = toggle,
                         .icon = saved ? "star:filled" : "star",
                         .color = saved ? std::optional(DeskPalette::brandGreen) : std::nullopt}
                  .build();
    *holder = button;
    row.push_back(button);
    row.push_back(ui::gap(8));
  }
  // A slot of its own, apart from the watchlist button's, so that the alert hook is handed the
  // alert button.
  auto holder = std::make_shared<Gtk::Widget*>(nullptr);
  // The alert starts from the price shown when it is pressed, not when the band was built.
  auto alert = [container, holder, name, symbol, pageSymbol] {
    // Keyed by the page's symbol, while the hook gets the stock's own symbol. Without a record the
    // alert starts from 0.
    const std::optional<StockModel>& stock = container->read(stockLiveRecordProvider(pageSymbol));
    if (auto& open = DeskStockInspectorHooks::instance().openPriceAlert) {
      open(*container, *holder, name, symbol, stock ? stock->ltp : 0);
    }
  };
  // The handler keeps a context by value. The lambda is mutable because deskAddToPortfolio takes a
  // non-const reference.
  ui::BuildContext kept = ctx;
  auto portfolio = [kept, symbol]() mutable { deskAddToPortfolio(kept, symbol); };
  if (compact) {
    Gtk::Widget* a = DeskIconButton{.icon = "bell-plus",
                                    .onPressed = alert,
                                    .tooltip = "Set alert",
                                    .size = 33,
                                    .iconSize = 16}
                         .build();
    *holder = a;
    row.push_back(a);
    row.push_back(ui::gap(4));
    row.push_back(DeskIconButton{.icon = "briefcase",
                                 .onPressed = portfolio,
                                 .tooltip = "Add to portfolio",
                                 .size = 33,
                                 .iconSize = 16}
                      .build());
  } else {
    Gtk::Widget* a =
        DeskButton{.label = "Set alert", .onPressed = alert, .icon = "bell-plus"}.build();
    *holder = a;
    row.push_back(a);
    row.push_back(ui::gap(8));
    row.push_back(
        DeskButton{.label = "Add to portfolio", .onPressed = portfolio, .icon = "briefcase"}
            .build());
  }
  row.push_back(ui::gap(8));
  row.push_back(DeskButton{
      .label = narrow ? "Chart" : "Advanced chart",
      .onPressed = [symbol] { router().push(AdvanceChartRoute{.symbol = symbol}.location()); },
      .icon = "chart-candlestick",
      .primary = true}
                    .build());
  return ui::row(row);
}

}  // namespace

Gtk::Widget* deskStockHeader(ui::BuildContext& ctx, const std::string& symbol) {
  // Assumes a wide band until the first real allocation tells the width.
  auto band = std::make_shared<ui::Observable<DeskHeaderLayout>>(DeskHeaderLayout{.wide = true});
  // The texts of the price and the figures change in place; the rest of the band is
  // built again only when who the stock is, the layout or the watchlist state changes.
  const ui::BuildContext parent = ctx;
  Gtk::Widget* content = ui::viewRegion(
      ctx,
      [symbol, band](ui::BuildContext& c) {
        const std::optional<StockModel> stock = watchDeskStock(c, symbol);
        // Read before the early return, so the region follows the layout even while no stock is
        // there.
        DeskHeaderShape shape{.layout = c.watch(*band)};
        if (!stock) return shape;
        shape.known = true;
        shape.symbol = stock->symbol;
        shape.sector = stock->sectorName;
        shape.name = deskStockName(*stock);
        shape.tradable = deskStockTradable(*stock);
        auto& hooks = DeskStockInspectorHooks::instance();
        // The same test as in the actions, so `saved` is only asked for when a watchlist button
        // will show it. The lookup uses the symbol in upper case.
        if (hooks.onWatchlist && hooks.toggleWatchlist) {
          shape.saved = hooks.onWatchlist(c, headerUpperCase(stock->symbol));
        }
        return shape;
      },
      [parent, symbol](const DeskHeaderShape& shape) -> Gtk::Widget* {
        if (!shape.known) return ui::gap(0);
        const DeskPalette& p = DeskPalette::of();
        // The price and the figures change where they are shown.
        auto priceParts = std::make_shared<DeskHeaderPriceParts>();
        // The inner regions hang on `parent`, the context of the page. The build and update
        // lambdas share one parts object, and each new frame makes its own, so an update can't
        // reach into an older frame's widgets.
        Gtk::Widget* price = ui::viewRegion(
            parent, [symbol](ui::BuildContext& c) { return headerPriceOf(c, symbol); },
            [priceParts](const DeskHeaderPrice& v) { return headerPriceBlock(v, *priceParts); },
            [priceParts](Gtk::Widget&, const DeskHeaderPrice& v) {
              return showHeaderPrice(*priceParts, v);
            });
        auto statsParts = std::make_shared<DeskHeaderStatsParts>();
        Gtk::Widget* stats = ui::viewRegion(
            parent, [symbol](ui::BuildContext& c) { return headerStatsOf(c, symbol); },
            [statsParts](const DeskHeaderStats& v) { return headerQuickStats(v, *statsParts); },
            [statsParts](Gtk::Widget&, const DeskHeaderStats& v) {
              return showHeaderStats(*statsParts, v);
            });
        ui::BuildContext c = parent;
        // Wide: names and actions above, price and figures side by side below. Otherwise the price
        // moves up between the names and the actions, and the figures get the whole second line.
        if (shape.layout.wide) {
          Gtk::Widget* hairline =
              ui::box(ui::sized(ui::gap(0), 1, 48), BoxStyle{.color = p.hairline()});
          return ui::column(
              {identity(shape, actions(c, shape, symbol)), ui::gap(16),
               ui::row({price, ui::gap(28), hairline, ui::gap(24), ui::expanded(stats)})});
        }
        Gtk::Widget* trailing = ui::row({price, ui::gap(20), actions(c, shape, symbol)});
        return ui::column({identity(shape, trailing), ui::gap(16), stats});
      });
  Gtk::Widget* padded = ui::padding(content, Insets::only(18, 24, 16, 24));
  // track_obj ties the handler to the padded widget, so it is dropped when that widget is
  // destroyed.
  padded->signal_size_allocate().connect(sigc::track_obj(
      [band](Gtk::Allocation& a) {
        // GTK can allocate 1 px before the real layout; taking that as a width would switch the
        // band to its smallest form for a moment.
        if (a.get_width() <= 1) return;
        // Takes off the 24 px of padding on either side, so 1000 px allocated counts as 952 px of
        // content.
        band->set(deskHeaderLayout(a.get_width() - 48));
      },
      *padded));
  // The band outlives no widget: the region and the handler keep it.
  g_object_set_data_full(
      G_OBJECT(padded->gobj()), "vx-desk-header-band",
      new std::shared_ptr<ui::Observable<DeskHeaderLayout>>(band), [](gpointer d) {
        // Deletes the heap-held shared pointer when the widget's data is cleared, which releases
        // this share of the observable.
        delete static_cast<std::shared_ptr<ui::Observable<DeskHeaderLayout>>*>(d);
      });
  return ui::named(ui::box(padded, BoxStyle{.color = DeskPalette::of().surface}),
                   "desk-stock-header");
}

// Up to three paths lead to one closure, `go`: at once when the list is already there, on a list
// update, or on the timeout.
void deskAddToPortfolio(ui::BuildContext& ctx, const std::string& symbol) {
  ProviderContainer& container = ctx.container();
  if (container.read(portfolioStyleProvider) != PortfolioStyle::fresh) {
    openPortfolio(container);
    return;
  }
  // Lets `go` notice that the page has gone during the wait; it then opens nothing.
  const LifetimeToken alive = ctx.lifetime();
  // Shared, because `go` is copied into the listener and the timer, and the copies must see one
  // flag. The subscription and the timer are shared for the same reason, and the subscription
  // starts empty as `go` has to capture it before it exists.
  auto finished = std::make_shared<bool>(false);
  auto subscription = std::make_shared<std::optional<ProviderSubscription>>();
  auto timer = std::make_shared<Timer>(TimerSource::app());
  ui::BuildContext kept = ctx;
  auto go = [kept, symbol, alive, finished, subscription, timer]() mutable {
    if (*finished) return;
    *finished = true;
    // Both waits are ended before the lifetime check, so they stop even when the page is gone.
    timer->cancel();
    subscription->reset();
    if (!alive.alive()) return;
    ProviderContainer& c = kept.container();
    const std::optional<Portfolio>& active = c.read(activePortfolioProvider);
    // The list may have come with no active portfolio, or the time may have run out before one was
    // known; both end on the portfolio screen.
    if (active) {
      Pv3TransactionSheet::show(kept, active->id, symbol);
    } else {
      openPortfolio(c);
    }
  };
  // Here the timer has not been started and the subscription is still empty, so the clean-up in
  // `go` has nothing to end.
  if (!container.read(portfolioListProvider).waiting) {
    go();
    return;
  }
  *subscription =
      container.listen(portfolioListProvider, [go](const LiveList<Portfolio>& list) mutable {
        // Posted and not called directly, because `go` resets the subscription whose callback is
        // running here. Two updates in a row may post it twice; the flag makes the second do
        // nothing.
        if (!list.waiting) postToMainLoop(go);
      });
  timer->start(std::chrono::seconds(6), go);
}

}  // namespace veltaro
