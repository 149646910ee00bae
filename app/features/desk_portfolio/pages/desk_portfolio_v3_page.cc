/*
 * Builds the desktop portfolio page: a header above a split view with a side pane, a scrolling
 * main column and, when wide enough, a detail pane for one holding. The parts share the page's
 * state: view_ switches between holdings and analysis, selected_ names the inspected symbol, and
 * wide_ tells whether the detail pane has room. Build creates the actions object first, because
 * the header, the body and the dialogs hand it to their buttons. A tap on a holding sets
 * selected_, which the detail pane follows; in a narrow window the same detail opens as a dialog
 * instead. State changes that arise during layout or while a region is being evaluated are put off
 * to an idle callback guarded by a lifetime token.
 */
#include "app/features/desk_portfolio/pages/desk_portfolio_v3_page.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <algorithm>

#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_placed_row.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_portfolio/models/desk_pv3_rules.h"
#include "app/features/desk_portfolio/models/desk_pv3_sort.h"
#include "app/features/desk_portfolio/widgets/desk_pv3_analysis.h"
#include "app/features/desk_portfolio/widgets/desk_pv3_dividends.h"
#include "app/features/desk_portfolio/widgets/desk_pv3_holding_detail.h"
#include "app/features/desk_portfolio/widgets/desk_pv3_holdings.h"
#include "app/features/desk_portfolio/widgets/desk_pv3_overview.h"
#include "app/features/desk_portfolio/widgets/desk_pv3_side_pane.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/market_views/widgets/desk_pv3_kit.h"
#include "app/features/market_views/widgets/live_parts.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

// Serves both as the longest gap between the taps of a double click and as the delay before a
// single tap opens the dialog. Sharing one value lets the second tap arrive while the dialog can
// still be cancelled.
constexpr auto kDoubleClick = std::chrono::milliseconds(350);

// The stored value is wider than a colour, so it is cut to its low 32 bits and read as alpha, red,
// green and blue.
Color colourOf(const Portfolio& p) {
  return Color::argb(static_cast<std::uint32_t>(p.colorValue));
}

Gtk::Widget* bar(double height, std::optional<double> width = std::nullopt, double radius = 6) {
  return DeskSkeleton{.width = width, .height = height, .radius = radius}.build();
}

// Two panels with a 16 px gap, the first taking `share` of the width the gap leaves.
std::function<std::vector<int>(int)> splitAt(double share) {
  // The second panel takes what is left, so rounding never loses a pixel: 1016 px at a share of
  // 0.6 gives 600, 16 and 400. Below 16 px both panels are held at 0 instead of going negative.
  return [share](int width) {
    const int first = std::max(0, static_cast<int>((width - 16) * share));
    return std::vector<int>{first, 16, std::max(0, width - 16 - first)};
  };
}

}  // namespace

// The search state is a shared object because the holdings table receives it too; mainColumn
// replaces it when the portfolio or the view changes.
DeskPortfolioV3Page::DeskPortfolioV3Page(DeskPv3RecordDividend onRecordDividend)
    : onRecordDividend_(std::move(onRecordDividend)), search_(std::make_shared<DeskPv3Search>()) {}

// The pending timer callback refers to this page, so it is cancelled before the page goes.
DeskPortfolioV3Page::~DeskPortfolioV3Page() {
  dialogTimer_.cancel();
}

// Creates the actions once and leaves existing ones alone. Build resets them beforehand, so each
// new widget tree gets actions anchored to its own root.
void DeskPortfolioV3Page::ensureActions(ui::BuildContext& ctx, Gtk::Widget* anchor) {
  if (actions_) return;
  actions_ = std::make_shared<DeskPv3Actions>(ctx, anchor, lifetime_.token(), onRecordDividend_);
}

Gtk::Widget* DeskPortfolioV3Page::build(ui::BuildContext& ctx) {
  // A copy is kept for openDialog, which can run from a timer long after this call and has no
  // context passed to it.
  ctx_ = ctx;
  const DeskPalette& p = DeskPalette::of();
  auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  root->show();
  // The old actions are anchored to the previous root. Callbacks made earlier hold their own
  // shared pointer, so dropping the page's reference does not leave them dangling.
  actions_.reset();
  ensureActions(ctx, root);
  auto actions = actions_;
  // One slot reports the combined health of the stock list and the portfolio's closes, and its
  // retry runs the same refresh as the header button.
  Gtk::Widget* stale =
      ui::padding(deskStaleSlot(
                      ctx,
                      [](ui::BuildContext& c) {
                        return combinedHealth({c.watch(stockListHealthProvider),
                                               c.watch(portfolioClosesProvider).health});
                      },
                      [actions] { actions->refresh(); }, 0),
                  Insets::symmetric(24, 0));
  Gtk::Widget* content = ui::column({header(ctx), stale, ui::expanded(body(ctx))});
  root->pack_start(*ui::box(content, BoxStyle{.color = p.canvas}), true, true);
  return ui::named(root, "desk-portfolio");
}

// The outer consumer reruns on data changes and the inner builder lays the controls out by width.
// The values needed are therefore copied into the inner lambda, which can run after the consumer
// has returned.
Gtk::Widget* DeskPortfolioV3Page::header(ui::BuildContext& parent) {
  return ui::consumer(parent, [this](ui::BuildContext& ctx) -> Gtk::Widget* {
    const LiveList<Portfolio>& list = ctx.watch(portfolioListProvider);
    const std::optional<Portfolio>& active = ctx.watch(activePortfolioProvider);
    const bool empty = ctx.watch(isPortfolioEmptyProvider);
    const bool loadingTx = ctx.watch(deskPv3TransactionsLoadingProvider);
    const View view = ctx.watch(view_);
    // The active portfolio counts only once the list has arrived and holds something. Otherwise
    // the header falls back to the plain title and shows no actions.
    const std::optional<Portfolio> portfolio =
        list.current && !list.current->empty() ? active : std::nullopt;
    // The switch waits until the transactions have arrived and the portfolio has stocks, since
    // neither view has anything to show before that.
    const bool showSwitch = portfolio && !empty && !loadingTx;
    auto actions = actions_;
    return deskPv3ByWidth(
        [](int w) { return w < 1000 ? 0 : 1; },
        [this, portfolio, showSwitch, view, actions, ctx](int w) mutable -> Gtk::Widget* {
          const DeskPalette& p = DeskPalette::of();
          const bool compact = w < 1000;
          const std::string title = portfolio ? Pv3Format::titleCase(portfolio->name) : "Portfolio";
          Gtk::Widget* icon =
              DeskToolIcon{.icon = "briefcase",
                           .color = portfolio
                                        ? std::optional<Color>(p.fromApp(colourOf(*portfolio)))
                                        : std::nullopt}
                  .build();
          ui::Children acts;
          if (portfolio) {
            if (showSwitch) {
              acts.push_back(ui::named(
                  ui::sized(
                      DeskSegmented<View>{.values = {View::holdings, View::analysis},
                                          .selected = view,
                                          .labelOf = [](const View& v) -> std::string {
                                            return v == View::holdings ? "Holdings" : "Analysis";
                                          },
                                          .onChanged = [this](const View& v) { view_.set(v); }}
                          .build(),
                      -1, 28),
                  "portfolio-view"));
              acts.push_back(ui::gap(10));
            }
            acts.push_back(DeskIconButton{.icon = desk_icons::kRefresh,
                                          .onPressed = [actions] { actions->refresh(); },
                                          .tooltip = "Refresh"}
                               .build());
            acts.push_back(ui::gap(6));
            if (compact) {
              // The narrow form drops the label and keeps the action, the icon and the widget
              // name.
              acts.push_back(ui::named(DeskIconButton{.icon = "cloud-download",
                                                      .onPressed = [actions] { actions->sync(); },
                                                      .tooltip = "Sync MeroShare"}
                                           .build(),
                                       "portfolio-sync"));
            } else {
              acts.push_back(ui::named(DeskButton{.label = "Sync MeroShare",
                                                  .onPressed = [actions] { actions->sync(); },
                                                  .icon = "cloud-download"}
                                           .build(),
                                       "portfolio-sync"));
            }
            acts.push_back(ui::gap(6));
            acts.push_back(
                ui::named(DeskButton{.label = compact ? "Add" : "Add transaction",
                                     .onPressed = [actions] { actions->addTransaction(); },
                                     .icon = "plus",
                                     .primary = true}
                              .build(),
                          "portfolio-add"));
          }
          // The market's freshness moves with every push: a part of its own that changes its
          // text in place, so the header's controls stay as they are.
          Gtk::Widget* trailing = portfolio ? DeskMarketFreshness{}.build(ctx) : nullptr;
          return DeskToolHeader{
              .title = title, .icon = icon, .actions = std::move(acts), .trailing = trailing}
              .build();
        },
        1280);
  });
}

// Picks the page's state in a fixed order: no list yet (error or placeholder), an empty list, no
// active portfolio yet, and finally the split view. The later steps rely on the earlier ones
// having returned.
Gtk::Widget* DeskPortfolioV3Page::body(ui::BuildContext& parent) {
  return ui::consumer(parent, [this](ui::BuildContext& ctx) -> Gtk::Widget* {
    const LiveList<Portfolio>& list = ctx.watch(portfolioListProvider);
    const std::optional<Portfolio>& active = ctx.watch(activePortfolioProvider);
    const std::optional<std::string> id =
        active ? std::optional<std::string>(active->id) : std::nullopt;
    if (id != lastPortfolioId_) {
      // A selection belongs to one portfolio, so leaving a known portfolio clears it. When the
      // first id arrives there is no previous one, and a selection already made is kept.
      if (lastPortfolioId_ && selected_.value()) selected_.set(std::nullopt);
      lastPortfolioId_ = id;
    }
    if (!list.current) {
      // The error takes over the page only when there is no list to show; a failure with an
      // earlier list at hand leaves that list in use.
      if (list.error) {
        // The retry handler runs after this build has returned, so it keeps the container's
        // address and not the context reference.
        ProviderContainer* c = &ctx.container();
        return ui::center(
            DeskError{.onRetry = [c] { c->invalidate(portfolioListProvider); }}.build());
      }
      return loadingLayout();
    }
    if (list.current->empty()) {
      auto actions = actions_;
      return ui::center(DeskEmpty{
          .icon = "briefcase",
          .title = "No portfolios",
          .actionLabel = std::string("Create portfolio"),
          .onAction = [actions] {
            actions->editPortfolio();
          }}.build());
    }
    // The list can arrive before the active portfolio is worked out, so the placeholder stays up
    // for that step too.
    if (!active) return loadingLayout();
    const bool empty = ctx.watch(isPortfolioEmptyProvider);
    return split(ctx, *active, empty);
  });
}

Gtk::Widget* DeskPortfolioV3Page::split(ui::BuildContext& ctx, const Portfolio& portfolio,
                                        bool empty) {
  auto actions = actions_;
  Gtk::Widget* side = ui::consumer(ctx, [this, actions](ui::BuildContext& c) -> Gtk::Widget* {
    // The sort and filter controls act on the holdings table, so they are hidden in the analysis
    // view and for an empty portfolio.
    const bool controls = c.watch(view_) == View::holdings && !c.watch(isPortfolioEmptyProvider);
    return DeskPv3SidePane{.actions = actions, .showHoldingControls = controls}.build(c);
  });
  // Stays null for an empty portfolio, which has no holding to inspect.
  Gtk::Widget* detail = nullptr;
  if (!empty) {
    // The inspected symbol, worked out from the holdings' symbols: a new price keeps the pane.
    detail = ui::viewRegion(
        ctx,
        [this](ui::BuildContext& c) {
          const std::vector<Holding>& holdings = c.watch(holdingsProvider);
          const std::optional<std::string>& first = c.watch(deskPv3FirstHoldingProvider);
          const bool wide = c.watch(wide_);
          std::optional<std::string> sel = c.watch(selected_);
          // A selected symbol that is no longer among the holdings is dropped before anything is
          // built from it.
          if (sel && std::none_of(holdings.begin(), holdings.end(),
                                  [&](const Holding& h) { return h.symbol == *sel; })) {
            sel.reset();
          }
          // With room for the pane, the table's first row stands in for a missing selection. In a
          // narrow window the selection stays empty, as there is no pane to fill.
          if (wide && !sel) sel = first;
          if (sel != selected_.value()) {
            auto alive = lifetime_.token();
            // The corrected symbol is written back later, because this function is still being
            // evaluated and has just watched selected_. The write settles after one round: on the
            // next run the symbol equals the stored one and nothing more is queued.
            Glib::signal_idle().connect_once([this, alive, sel] {
              if (alive.alive()) selected_.set(sel);
            });
          }
          return sel;
        },
        [actions, ctx](const std::optional<std::string>& sel) mutable -> Gtk::Widget* {
          const DeskPalette& p = DeskPalette::of();
          // Without a selection the pane is a blank surface.
          if (!sel) return ui::box(ui::gap(0), BoxStyle{.color = p.surface});
          return DeskPv3HoldingDetail{.symbol = *sel, .actions = actions}.build(ctx);
        });
  }
  auto* view =
      Gtk::make_managed<DeskSplitView>(DeskSplitView::Options{.side = side,
                                                              .body = mainColumn(ctx, portfolio),
                                                              .sideWidth = 236,
                                                              .minSide = 220,
                                                              .maxSide = 340,
                                                              .sideMinWidth = 720,
                                                              .detail = detail,
                                                              .detailWidth = 360,
                                                              .detailMinWidth = 1180});
  auto alive = lifetime_.token();
  // The split view's own width decides whether the detail pane has room. The 1180 here has to
  // equal detailMinWidth above; otherwise a tap could find neither a pane nor a dialog.
  view->signal_size_allocate().connect([this, alive](Gtk::Allocation& a) {
    const bool wide = a.get_width() >= 1180;
    // Allocation is reported for each step of a resize, so only crossing the limit goes further:
    // 1100 to 1150 does nothing, 1150 to 1200 sets wide_.
    if (wide == wide_.value()) return;
    // Changing wide_ can rebuild widgets, which must not happen in the middle of a layout pass, so
    // it waits for idle.
    Glib::signal_idle().connect_once([this, alive, wide] {
      if (alive.alive()) wide_.set(wide);
    });
  });
  view->show();
  return view;
}

Gtk::Widget* DeskPortfolioV3Page::mainColumn(ui::BuildContext& parent, const Portfolio& portfolio) {
  // The id and the colour are copied because the consumer below reruns after the portfolio
  // reference has gone.
  const std::string id = portfolio.id;
  const Color color = colourOf(portfolio);
  return ui::consumer(parent, [this, id, color](ui::BuildContext& ctx) -> Gtk::Widget* {
    const bool loading = ctx.watch(deskPv3TransactionsLoadingProvider);
    const bool empty = ctx.watch(isPortfolioEmptyProvider);
    const View view = ctx.watch(view_);
    // Identifies one portfolio in one view, for example "desk-pv3-a-holdings" for the id "a". It
    // names the scroller, files its scroll offset and decides how long the search lasts.
    const std::string key =
        "desk-pv3-" + id + "-" + (view == View::holdings ? "holdings" : "analysis");
    // A rebuild under the same key keeps what was typed in the search; another portfolio or view
    // starts with a blank one.
    if (key != columnKey_) {
      columnKey_ = key;
      search_ = std::make_shared<DeskPv3Search>();
    }
    auto actions = actions_;
    ui::Children col;
    // Loading is tested before empty here and again below, so a portfolio whose transactions are
    // still on their way is not presented as one without stocks.
    if (loading) {
      col.push_back(bar(96, std::nullopt, 12));
    } else if (!empty) {
      col.push_back(DeskPv3KpiStrip{}.build(ctx));
      // The notice's share moves with the prices: its text changes in place.
      auto message = std::make_shared<Gtk::Widget*>(nullptr);
      // The region works in three steps: read the text, build the notice, or update it in place.
      // The shared pointer carries the current label from the builder to the updater.
      col.push_back(ui::viewRegion(
          ctx,
          [](ui::BuildContext& c) -> std::optional<std::string> {
            const PortfolioTotals& t = c.watch(portfolioTotalsProvider);
            if (!t.anyMissingPrice) return std::nullopt;
            return deskPv3UnpricedText(t.pricedShare);
          },
          [actions, message](const std::optional<std::string>& text) -> Gtk::Widget* {
            const DeskPalette& p = DeskPalette::of();
            *message = nullptr;
            // The label pointer was cleared just above, so once the notice is gone the updater
            // cannot touch a destroyed widget.
            if (!text) return ui::gap(0);
            *message = ui::placedText(*text, DeskText::label(p).color(p.text), {.maxLines = 1});
            return ui::padding(
                ui::named(DeskNotice{.icon = "triangle-alert",
                                     .color = p.warning,
                                     .message = *message,
                                     .action =
                                         DeskLinkButton{
                                             .label = "Add prices",
                                             .onPressed = [actions] { actions->transactionLog(); }}
                                             .build()}
                              .build(),
                          "unpriced-notice"),
                Insets::only(12, 0, 0, 0));
          },
          // The share moves with the prices: the text changes in place.
          [message](Gtk::Widget&, const std::optional<std::string>& text) {
            // In-place updating needs both a label and a new text. When the notice appears or
            // disappears the widgets themselves change, so this reports false.
            if (!text || *message == nullptr) return false;
            live::setText(*message, *text);
            return true;
          }));
    }
    col.push_back(ui::gap(16));
    if (loading) {
      col.push_back(skeletonPanels());
    } else if (empty) {
      col.push_back(emptyPortfolio());
    } else if (view == View::holdings) {
      col.push_back(overviewRow(ctx, color));
      col.push_back(ui::gap(16));
      // The table gets the address of selected_, not a copy, so its highlighted row and the detail
      // pane follow the same value. Its taps go through onHoldingTap, which tells single from
      // double clicks.
      col.push_back(
          DeskPv3HoldingsSliver{.onTap = [this](const std::string& s) { onHoldingTap(s); },
                                .selected = &selected_,
                                .onAdd = [actions] { actions->addTransaction(); },
                                .search = search_}
              .build(ctx));
      col.push_back(DeskPv3DividendsPanel{.onRecord = [actions](const DividendEstimate& e) {
                      actions->recordDividend(e);
                    }}.build(ctx));
    } else {
      // Analysis rows have no double click to wait for, so they call showHolding without the delay
      // and a narrow window opens the dialog at once.
      col.push_back(DeskPv3AnalysisView{.onOpenHolding = [this](const std::string& s) {
                      showHolding(s);
                    }}.build(ctx));
    }
    col.push_back(ui::gap(32));
    Gtk::Widget* scroller =
        ui::scroll(ui::padding(ui::column(std::move(col)), Insets::only(16, 20, 0, 20)));
    if (auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(scroller)) {
      auto adj = sw->get_vadjustment();
      // The count test avoids adding an entry for a column that has never been scrolled; such a
      // column starts at the top.
      const double offset = offsets_.count(key) ? offsets_[key] : 0;
      auto alive = lifetime_.token();
      if (offset > 0) {
        // A new scroller has no range until it has been laid out, and setting the value now would
        // clamp it back to the top. The captured reference keeps the adjustment alive until the
        // callback has run.
        Glib::signal_idle().connect_once([adj, offset, alive] {
          if (alive.alive()) adj->set_value(offset);
        });
      }
      // Only the scroller on screen records its offset (a replaced one may still report).
      Gtk::Adjustment* raw = adj.get();
      // The handler holds the adjustment as a plain pointer, because a counted reference stored in
      // the adjustment's own signal would keep it alive forever.
      adj->signal_value_changed().connect([this, alive, sw, raw, key] {
        if (alive.alive() && sw->get_mapped()) offsets_[key] = raw->get_value();
      });
    }
    // Pieces pinned to the top of the scroll view (the holdings header) lie over it.
    auto* overlay = Gtk::make_managed<Gtk::Overlay>();
    overlay->add(*ui::named(scroller, key));
    overlay->show();
    return static_cast<Gtk::Widget*>(overlay);
  });
}

// Places the performance and sector panels by width: from 1100 px they share the row 60 to 40,
// from 760 px equally, and below that they are stacked. At 776 px each gets 380 px beside the 16
// px gap.
Gtk::Widget* DeskPortfolioV3Page::overviewRow(ui::BuildContext& ctx, Color color) {
  // The width builder can run again after this call, so it captures its own copy of the context.
  auto parent = ctx;
  Gtk::Widget* row = deskPv3ByWidth(
      [](int w) { return w >= 1100 ? 2 : (w >= 760 ? 1 : 0); },
      [parent, color](int w) mutable -> Gtk::Widget* {
        Gtk::Widget* perf = DeskPv3PerformancePanel{.color = color}.build(parent);
        Gtk::Widget* sectors = DeskPv3SectorPanel{}.build(parent);
        if (w >= 760) {
          const double share = w >= 1100 ? 0.6 : 0.5;
          // The fixed height keeps both panels level whatever they contain.
          return ui::sized(deskPlacedRow({perf, ui::gap(16), sectors}, splitAt(share)), -1, 300);
        }
        return ui::column({ui::sized(perf, -1, 300), ui::gap(16), ui::sized(sectors, -1, 280)});
      },
      900);
  return ui::named(row, "overview-row");
}

// Stands in for the panels when the portfolio has no stocks and offers three ways to fill it, with
// the sync as the primary button. The buttons wrap onto further lines when the panel is narrow.
Gtk::Widget* DeskPortfolioV3Page::emptyPortfolio() {
  const DeskPalette& p = DeskPalette::of();
  auto actions = actions_;
  Gtk::Widget* buttons = ui::wrap({DeskButton{.label = "Sync MeroShare",
                                              .onPressed = [actions] { actions->sync(); },
                                              .icon = "cloud-download",
                                              .primary = true}
                                       .build(),
                                   DeskButton{.label = "Add transaction",
                                              .onPressed = [actions] { actions->addTransaction(); },
                                              .icon = "plus"}
                                       .build(),
                                   DeskButton{.label = "Import file",
                                              .onPressed = [actions] { actions->importChooser(); },
                                              .icon = "file-up"}
                                       .build()},
                                  {.spacing = 8, .runSpacing = 8});
  return ui::named(
      DeskPanel{
          .child = ui::padding(
              ui::column(
                  {ui::icon("briefcase", 30, p.textMuted.withOpacityFactor(0.7)), ui::gap(10),
                   ui::text("No stocks yet", DeskText::body(p).size(15).color(p.textSecondary),
                            {.align = ui::TextAlign::center}),
                   ui::gap(14), ui::center(buttons)},
                  {.cross = ui::CrossAxis::center}),
              Insets::symmetric(16, 40))}
          .build(),
      "no-stocks-yet");
}

// Uses the 0.6 split, 300 px height and 16 px gaps of the widest overview row, so in a wide window
// the panels replace the bars without a jump.
Gtk::Widget* DeskPortfolioV3Page::skeletonPanels() {
  Gtk::Widget* pair = deskPlacedRow(
      {bar(300, std::nullopt, 12), ui::gap(16), bar(300, std::nullopt, 12)}, splitAt(0.6));
  return ui::column(
      {ui::sized(pair, -1, 300), ui::gap(16),
       DeskPanel{.title = std::string("Holdings"), .child = DeskSkeleton::rows(8, 48)}.build()});
}

// Imitates the split view before there is a portfolio to build it from: a 236 px side pane, a 1 px
// divider and a main column with the same padding as the real one. Keep these numbers in step with
// split and mainColumn.
Gtk::Widget* DeskPortfolioV3Page::loadingLayout() {
  const DeskPalette& p = DeskPalette::of();
  ui::Children side = {bar(80)};
  for (double w : {150.0, 126.0, 102.0}) side.push_back(bar(14, w));
  side.push_back(bar(60));
  for (double w : {190.0, 172.0, 154.0, 136.0}) side.push_back(bar(14, w));
  Gtk::Widget* pane = ui::sized(ui::box(ui::column(std::move(side), {.spacing = 12}),
                                        BoxStyle{.color = p.surface, .padding = Insets::all(16)}),
                                236, -1);
  return ui::named(
      ui::row({pane, ui::sized(ui::box(ui::gap(0), BoxStyle{.color = p.border}), 1, -1),
               ui::expanded(ui::padding(
                   ui::column({bar(96, std::nullopt, 12), ui::gap(16), skeletonPanels()}),
                   Insets::only(16, 20, 0, 20)))},
              {.cross = ui::CrossAxis::stretch}),
      "portfolio-loading");
}

// Tells a double click from two single ones. Taps on one symbol at 0 and 200 ms open the stock and
// the dialog never shows; at 0 and 400 ms the second counts as a new single tap, and in a narrow
// window the dialog is already due at 350 ms.
void DeskPortfolioV3Page::onHoldingTap(const std::string& symbol) {
  const TimerSource::TimePoint now = TimerSource::app()->now();
  if (lastTapSymbol_ == symbol && lastTapAt_ && now - *lastTapAt_ < kDoubleClick) {
    // Forgetting the time makes a quick third tap start a new sequence instead of counting as
    // another double click.
    lastTapAt_.reset();
    // The first tap may have scheduled the detail dialog, which must not open on top of the stock.
    dialogTimer_.cancel();
    if (actions_) actions_->openStock(symbol);
    return;
  }
  // Remembering the symbol as well as the time means that quick taps on two different rows stay
  // two single taps.
  lastTapSymbol_ = symbol;
  lastTapAt_ = now;
  showHolding(symbol, true);
}

// Selects the holding and, where there is no detail pane, opens the dialog either now or after the
// double-click delay.
void DeskPortfolioV3Page::showHolding(const std::string& symbol, bool delayDialog) {
  if (selected_.value() != symbol) selected_.set(symbol);
  // The detail pane already follows selected_, so a wide window needs no dialog.
  if (wide_.value()) return;
  // A newer request replaces the one still waiting, so tapping two rows quickly opens a dialog for
  // the second alone.
  dialogTimer_.cancel();
  if (delayDialog) {
    auto alive = lifetime_.token();
    dialogTimer_.start(kDoubleClick, [this, alive, symbol] {
      if (alive.alive()) openDialog(symbol);
    });
    return;
  }
  openDialog(symbol);
}

void DeskPortfolioV3Page::openDialog(const std::string& symbol) {
  // Both are set by build, so a call before the first build does nothing.
  if (!ctx_ || !actions_) return;
  auto actions = actions_;
  // The dialog's builder takes copies of the context, the actions and the symbol, so it does not
  // depend on this call's locals.
  ui::BuildContext ctx = *ctx_;
  showDeskSheetDialog(
      ctx.overlay(),
      [ctx, actions, symbol](ui::ModalRef modal) mutable -> Gtk::Widget* {
        // The same detail widget fills the pane and the dialog; here it also gets a close handler,
        // which closes this dialog.
        return DeskPv3HoldingDetail{
            .symbol = symbol, .actions = actions, .onClose = [modal] { modal.close(); }}
            .build(ctx);
      },
      DeskSheetDialogOptions{.maxWidth = 420, .followTheme = true});
}

}  // namespace veltaro
