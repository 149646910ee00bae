/*
 * Shows the live sector page: a desktop view handed to a separate page object, and a phone view
 * built here. On the phone, the stock list's state decides whether a spinner, an error with a
 * retry button or the content appears. The content is driven by three observed values, the chip
 * selection, the chip order and the tab, and each section watches those it needs and rebuilds by
 * itself. A selected index with a backend sector gets its table from the rankings provider;
 * otherwise the table is worked out from the stock list.
 */
#include "app/features/market/pages/live_nepse_sector_page.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/state/timer_source.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/market_time.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/features/desk_market/pages/desk_live_sector_page.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/market/notifiers/live_nepse_sector.h"
#include "app/features/market/utils/ranking_table_rows.h"
#include "app/features/market/widgets/market_status_view.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock/utils/turnover_volume_utils.h"

namespace veltaro {

namespace {

// The order must match kLiveNepseTabs, since the position of a label is used as the index into
// that array.
const char* const kTabLabels[] = {"Gainers", "Losers", "Turnover", "Volume"};

// Returns a reference, so the fallback has to be static. No data and a null list pointer both read
// as an empty list, which spares the callers a check.
const std::vector<MarketIndexModel>& listOf(const AppState<IndexListPtr>& state) {
  static const std::vector<MarketIndexModel> kEmpty;
  const IndexListPtr* data = state.data();
  return data && *data ? **data : kEmpty;
}

const std::vector<StockModel>& stocksOf(const AppState<StockListPtr>& state) {
  static const std::vector<StockModel> kEmpty;
  const StockListPtr* data = state.data();
  return data && *data ? **data : kEmpty;
}

Gtk::Widget* spinner() {
  auto* s = ui::spinner(28);
  return ui::center(s);
}

// `positive` comes from the caller so that sign and colour rest on the same decision: 12.5 with
// true gives "+12.50", and a negative value brings its own minus.
std::string signedFixed(double value, const std::string& suffix, bool positive) {
  return (positive ? "+" : "") + toFixed(value, 2) + suffix;
}

// The chosen index: the market index when nothing is selected (else the first chip), or the
// chip of the selected id.
std::optional<MarketIndexModel> chosenIndex(const std::vector<MarketIndexModel>& indices,
                                            const std::vector<MarketIndexModel>& chips,
                                            std::optional<std::int64_t> selected) {
  if (!selected) {
    // Looks in the full index list, not the chips, so the market index is found whatever the chip
    // order is.
    for (const auto& index : indices) {
      if (isLiveNepseIndex(index)) return index;
    }
    if (!chips.empty()) return chips.front();
    return std::nullopt;
  }
  // An id that no chip carries any more yields nothing rather than another index, so figures of a
  // different sector are not shown under the selected one.
  for (const auto& chip : chips) {
    if (chip.id == *selected) return chip;
  }
  return std::nullopt;
}

}  // namespace

// Four tabs, starting at the first; the count has to agree with kTabLabels and kLiveNepseTabs.
LiveNepseSectorPage::LiveNepseSectorPage() : tabs_(std::make_shared<TabController>(4, 0)) {}
LiveNepseSectorPage::~LiveNepseSectorPage() = default;

Gtk::Widget* LiveNepseSectorPage::buildDesktop(ui::BuildContext& ctx) {
  // Created on the first desktop build and kept, so later builds reuse the same page object and
  // whatever it holds. It receives the chip, sector and turnover rules as callables, which keeps
  // both layouts on the same rules.
  if (!desk_) {
    desk_ = std::make_unique<DeskLiveSectorPage>(
        liveNepseSelectorIndices, liveNepseTopTradersSectorForIndex,
        [](const MarketIndexModel& index, const std::vector<StockModel>& stocks,
           std::optional<std::int64_t> id, const std::vector<RankingEntry>& entries) {
          return liveNepseSummaryTurnover(index, stocks, id, entries);
        });
  }
  return desk_->build(ctx);
}

void LiveNepseSectorPage::start(ui::BuildContext& ctx) {
  // Reduces the stock state to a phase in `body_`. The outer body watches just this phase, while
  // the parts that need the stocks watch the list themselves.
  stockSub_ = ctx.container().listen(
      stockProvider,
      [this](const AppState<StockListPtr>& state) {
        if (state.isSuccess()) {
          body_.set(Body::success);
        } else if (state.isLoading()) {
          body_.set(Body::loading);
        } else if (state.isError()) {
          body_.set(Body::error);
        } else {
          body_.set(Body::initial);
        }
      },
      true);
}

void LiveNepseSectorPage::dispose() {
  // The listener captures `this`, so the subscription must end with the page.
  stockSub_.close();
}

Gtk::Widget* LiveNepseSectorPage::buildPhone(ui::BuildContext& ctx) {
  // Kept for onRefresh, which has no build context of its own.
  container_ = &ctx.container();
  return ui::box(ui::column({appBar(ctx), ui::expanded(body(ctx))}),
                 BoxStyle{.color = AppColors::background()});
}

Gtk::Widget* LiveNepseSectorPage::appBar(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) {
    const Body body = c.watch(body_);
    const Selection& sel = c.watch(selection_);
    const auto& indices = listOf(c.watch(marketIndicesProvider));
    const auto& sectors = listOf(c.watch(sectorsProvider));
    const MarketStatusView status = watchMarketStatus(c);
    std::string subtitle;
    if (body == Body::loading) {
      subtitle = "Loading...";
    } else {
      const auto chips = liveNepseSelectorIndices(indices, sectors, sort_.value());
      std::optional<std::string> asOf;
      // The stamp of the chosen index goes first, then that of the market status. If neither
      // exists, the subtitle stays empty.
      if (auto chosen = chosenIndex(indices, chips, sel.subIndexId)) {
        asOf = marketAsOf(chosen, std::nullopt);
      }
      if (!asOf) asOf = status.asOf;
      if (asOf) subtitle = "As of " + *asOf;
    }
    Gtk::Widget* refreshButton =
        ui::tap(ui::icon("refresh-cw", 22, AppColors::iconColor()), [this] { onRefresh(); },
                {.tooltip = "Refresh", .name = "Refresh"});
    return customAppBar({.title = "Live NEPSE",
                         .subtitle = subtitle,
                         .actions = {ui::padding(refreshButton, Insets::only(0, 8, 0, 0))},
                         .toolbarHeight = 60});
  });
}

Gtk::Widget* LiveNepseSectorPage::body(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    switch (c.watch(body_)) {
      case Body::initial:
        return ui::gap(0);
      case Body::loading:
        return spinner();
      case Body::error: {
        // The pointer is taken out for the button's callback, which runs long after this build and
        // its context `c`.
        auto* container = &c.container();
        return ui::column(
            {ui::gap(200),
             ui::text("Error loading data", AppTextStyle::text14Regular().textSecondary(),
                      {.align = ui::TextAlign::center}),
             ui::gap(8),
             ui::align(
                 ui::sized(appButton("Retry",
                                     [container] { container->notifier(stockProvider).refresh(); }),
                           160, -1),
                 ui::Alignment::center)});
      }
      // Only the success phase goes on to build the header, the tabs and the table.
      case Body::success:
        break;
    }
    Gtk::Widget* strip = ui::consumer(c, [this](ui::BuildContext& cc) {
      // The value itself is not needed; watching it rebuilds the strip when the tab changes.
      const int tab = cc.watch(tab_);
      (void)tab;
      return customTabBarOnly({.labels = {std::begin(kTabLabels), std::end(kTabLabels)},
                               .selectedColor = kBrandGreen,
                               .unselectedColor = AppColors::textSecondary(),
                               .onTabChanged = [this](int i) { tab_.set(i); },
                               .underline = true,
                               .indicatorColor = kBrandGreen,
                               .tabController = tabs_,
                               .selectedTextStyle = AppTextStyle::text14Bold(),
                               .unselectedTextStyle = AppTextStyle::text14Medium()});
    });
    return ui::column({header(c), ui::box(strip, BoxStyle{.color = AppColors::card()}),
                       ui::expanded(tabPage(c))});
  });
}

Gtk::Widget* LiveNepseSectorPage::header(ui::BuildContext& ctx) {
  Gtk::Widget* sortBar = ui::consumer(ctx, [this](ui::BuildContext& c) {
    const SectorSortOption current = c.watch(sort_);
    std::vector<std::string> labels;
    // Stays empty if the current option is not in the list, so the dropdown has no marked item in
    // that case.
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < kSectorSortOptions.size(); ++i) {
      labels.emplace_back(label(kSectorSortOptions[i]));
      if (kSectorSortOptions[i] == current) at = i;
    }
    return ui::row({ui::text("Sort by:", AppTextStyle::text13SemiBold().textSecondary()),
                    ui::gap(10),
                    ui::expanded(marketDropdown(
                        {.shown = label(current),
                         .items = labels,
                         .selected = at,
                         .onChosen = [this](std::size_t i) { sort_.set(kSectorSortOptions[i]); },
                         .name = "Sort by"}))});
  });
  return ui::padding(
      ui::column({sortBar, ui::gap(10), chipStrip(ctx), ui::gap(10), summaryBox(ctx)}),
      Insets::symmetric(12, 10));
}

// Lays the chips out in two rows that scroll sideways together, filled column by column.
Gtk::Widget* LiveNepseSectorPage::chipStrip(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) {
    const auto& indices = listOf(c.watch(marketIndicesProvider));
    const auto& sectors = listOf(c.watch(sectorsProvider));
    const SectorSortOption sort = c.watch(sort_);
    const Selection sel = c.watch(selection_);
    const auto chips = liveNepseSelectorIndices(indices, sectors, sort);
    auto chipView = [this, sel](const MarketIndexModel& index) -> Gtk::Widget* {
      const bool nepse = isLiveNepseIndex(index);
      // The market chip has no id in the selection: it is the selected one exactly when no
      // sub-index is chosen. Other chips compare their id, and an empty selection equals none of
      // them.
      const bool selected = nepse ? !sel.subIndexId : sel.subIndexId == index.id;
      const std::string name = liveNepseChipName(index);
      const bool up = index.perChange >= 0;
      Gtk::Widget* content = ui::row(
          {ui::text(name,
                    selected ? AppTextStyle::text12Bold().color(kBrandGreen)
                             : AppTextStyle::text12Medium().textPrimary(),
                    {.maxLines = 1}),
           ui::gap(6),
           ui::text(liveNepseChipChange(index.perChange),
                    AppTextStyle::text11Medium().color(up ? AppColors::gain() : AppColors::loss()),
                    {.maxLines = 1})});
      std::optional<std::int64_t> id;
      // The market index leaves the id empty even if its record has one. This is what makes the
      // table and the turnover cover all stocks instead of one sub-index.
      if (!nepse) id = index.id;
      return ui::tap(
          content,
          [this, id, name] {
            ui::Haptics::selectionClick();
            // The chip's name is stored with the id because the empty-table message shows it.
            selection_.set({id, name});
          },
          {.style =
               InteractiveStyle{
                   .box = BoxStyle{.color = selected ? kBrandGreen.withOpacityFactor(0.12)
                                                     : AppColors::surface(),
                                   .radius = 16,
                                   .padding = Insets::symmetric(10, 0),
                                   .border = selected ? Border{1.5, kBrandGreen}
                                                      : Border{1, AppColors::divider()}},
                   .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.05)},
           .name = "chip:" + name});
    };
    ui::Children columns;
    // Five chips give the columns 0 and 1, 2 and 3, and 4 alone. The last one gets a 32 high gap
    // in the lower place so that its column is as tall as the others.
    for (std::size_t k = 0; k < chips.size(); k += 2) {
      Gtk::Widget* top = ui::sized(chipView(chips[k]), -1, 32);
      Gtk::Widget* bottom =
          k + 1 < chips.size() ? ui::sized(chipView(chips[k + 1]), -1, 32) : ui::gap(32);
      if (k > 0) columns.push_back(ui::gap(8));
      columns.push_back(ui::column({top, ui::gap(8), bottom}, {.cross = ui::CrossAxis::start}));
    }
    auto* scroller = static_cast<Gtk::ScrolledWindow*>(
        ui::scroll(ui::row(columns, {.cross = ui::CrossAxis::start}),
                   {.vertical = false, .horizontal = true}));
    // Two chips of 32 and the gap of 8 take 72, which leaves 4 to spare.
    scroller->set_size_request(-1, 76);
    // The external policy scrolls sideways without showing a scrollbar; vertical scrolling is off.
    scroller->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
    // Live index updates rebuild the strip: keep its sideways position.
    auto adj = scroller->get_hadjustment();
    // A copy, because the handler below overwrites `chipScroll_` as soon as the new strip's
    // position changes.
    const double keep = chipScroll_;
    adj->signal_changed().connect([adj, keep] {
      // A new adjustment has no range yet and would clamp the value, so this waits until the range
      // is wide enough. With a content width of 900 and a visible width of 360 the furthest
      // position is 540, so a kept 300 can be set.
      if (keep > 0 && adj->get_upper() - adj->get_page_size() >= keep) adj->set_value(keep);
    });
    adj->signal_value_changed().connect([this, adj] { chipScroll_ = adj->get_value(); });
    return scroller;
  });
}

Gtk::Widget* LiveNepseSectorPage::summaryBox(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& indices = listOf(c.watch(marketIndicesProvider));
    const auto& sectors = listOf(c.watch(sectorsProvider));
    const Selection sel = c.watch(selection_);
    // The chip order matters here only when nothing is selected and the index list has no market
    // index, because the first chip is then the chosen one.
    const auto chips = liveNepseSelectorIndices(indices, sectors, c.watch(sort_));
    const auto chosen = chosenIndex(indices, chips, sel.subIndexId);
    // Nothing to show before the lists arrive, or when the selected id has no chip.
    if (!chosen) return nullptr;
    std::vector<RankingEntry> rankings;
    std::optional<TopTradersSector> sector;
    // Only a selected sub-index asks for rankings; for the whole market the index or the stock
    // list has to supply the turnover.
    if (sel.subIndexId) sector = liveNepseTopTradersSectorForIndex(*chosen);
    if (sector) {
      const auto& state =
          c.watch(liveNepseSectorRankingsProvider({RankingType::turnover, *sector}));
      // While the request is loading or has failed, the list stays empty and adds 0 to the last
      // fallback of the turnover.
      if (const auto* data = state.data()) rankings = *data;
    }
    const double turnover = liveNepseSummaryTurnover(*chosen, stocksOf(c.watch(stockProvider)),
                                                     sel.subIndexId, rankings);
    // The point change decides the sign and the colour of both change cells. Zero counts as up and
    // shows "+0.00".
    const bool up = chosen->change >= 0;
    const Color changeColor = up ? AppColors::gain() : AppColors::loss();
    auto cell = [](const std::string& caption, const std::string& value,
                   const AppTextStyle& style) {
      auto* v = ui::text(value, style, {.maxLines = 1, .align = ui::TextAlign::center});
      // Asks for the width of one character, so the cell's width comes from its share of the row
      // rather than from the length of the figure.
      v->set_width_chars(1);
      return ui::expanded(
          ui::column({ui::text(caption, AppTextStyle::text11Regular().textTertiary(),
                               {.maxLines = 1, .align = ui::TextAlign::center}),
                      ui::gap(4), v}));
    };
    auto rule = [] { return ui::sized(ui::divider({.vertical = true}), 1, 30); };
    return ui::card(
        ui::row({cell("Value", toFixed(chosen->currentValue, 2),
                      AppTextStyle::text14Bold().textPrimary()),
                 rule(),
                 cell("Change", signedFixed(chosen->change, "", up),
                      AppTextStyle::text14SemiBold().color(changeColor)),
                 rule(),
                 cell("% Change", signedFixed(chosen->perChange, "%", up),
                      AppTextStyle::text14SemiBold().color(changeColor)),
                 rule(),
                 cell("Turnover", TurnoverVolumeUtils::formatTurnover(turnover),
                      AppTextStyle::text14SemiBold().textPrimary())}),
        {.radius = 12, .color = AppColors::card(), .padding = Insets::symmetric(8, 12)});
  });
}

// Builds the table of the current tab from one of two sources, which both end as numbered rows of
// the same kind.
Gtk::Widget* LiveNepseSectorPage::tabPage(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const int tab = c.watch(tab_);
    const Selection sel = c.watch(selection_);
    const auto& indices = listOf(c.watch(marketIndicesProvider));
    const auto& sectors = listOf(c.watch(sectorsProvider));
    const auto chips = liveNepseSelectorIndices(indices, sectors, c.watch(sort_));
    const auto chosen = chosenIndex(indices, chips, sel.subIndexId);
    std::optional<TopTradersSector> sector;
    // `chosen` is tested too, as a selected id can be missing from the chips. Without a sector,
    // the stock list is filtered by that id instead.
    if (sel.subIndexId && chosen) sector = liveNepseTopTradersSectorForIndex(*chosen);
    const LiveNepseTab which = kLiveNepseTabs[static_cast<std::size_t>(tab)];
    const std::string empty = liveNepseEmptyMessage(which, sel.name);
    std::optional<Color> colour;
    // Gainers and losers get a fixed colour; for turnover and volume it stays unset.
    if (tab == 0) colour = AppColors::gain();
    if (tab == 1) colour = AppColors::loss();
    // Each tab has its own slot in the page, so a table's sort outlives the rebuilds caused by
    // live updates and does not carry over to another tab.
    KeptTableSort* keep = &sorts_[static_cast<std::size_t>(tab)];
    std::vector<TableRow> rows;
    if (sector) {
      const auto& state = c.watch(liveNepseSectorRankingsProvider({rankingTypeOf(which), *sector}));
      // The order of these checks matters: loading, initial and error states leave here, so the
      // data read below belongs to a success state.
      if (state.isLoading() || state.isInitial()) return spinner();
      if (const ApiError* e = state.errorValue()) return centredNote("Error: " + e->message);
      const auto& entries = *state.data();
      for (std::size_t i = 0; i < entries.size(); ++i) {
        // Ranks are shown from 1, while `i` counts from 0. The rank follows the order in which the
        // entries arrived.
        rows.push_back(rankingTableRow(tab, i + 1, entries[i]));
      }
    } else {
      const auto ranked =
          liveNepseTabStocks(stocksOf(c.watch(stockProvider)), sel.subIndexId, which);
      for (std::size_t i = 0; i < ranked.size(); ++i) {
        rows.push_back(rankingTableRow(tab, i + 1, ranked[i]));
      }
    }
    // Serves both sources: an empty ranking and a filter that leaves no stock give the same note.
    if (rows.empty()) return centredNote(empty);
    return rankingTable({.tab = tab, .rows = std::move(rows), .colour = colour, .keep = keep});
  });
}

bool LiveNepseSectorPage::refresh() {
  onRefresh();
  // Returned even if onRefresh found no container and did nothing.
  return true;
}

void LiveNepseSectorPage::onRefresh() {
  // Null until buildPhone has run once.
  if (container_ == nullptr) return;
  ui::Haptics::mediumImpact();
  // Invalidating discards the held results, so the stocks, both index lists and the rankings are
  // fetched anew together and the sections do not mix fresh and old data for longer than needed.
  container_->invalidate(stockProvider);
  container_->invalidate(marketIndicesProvider);
  container_->invalidate(sectorsProvider);
  container_->invalidate(liveNepseSectorRankingsProvider);
  auto token = lifetime();
  // The second, lighter tap comes after a fixed 500 ms and does not wait for the data. The page
  // may be gone by then, so the token is checked first.
  TimerSource::app()->startTimer(std::chrono::milliseconds(500), [token] {
    if (token.alive()) ui::Haptics::lightImpact();
  });
}

}  // namespace veltaro
