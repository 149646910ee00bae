/*
 * Shows one of five rankings at a time on phones, chosen by a tab number that the strip writes to
 * an observable. The strip's colour, the stale notice and the table each watch that number and
 * look up what they need by it. Range and sector are kept in shared providers that the filter bar
 * reads and sets, not in the page. Refreshes from the app bar, the stale notice and the page's own
 * hook meet in one method, which needs the container stored by the phone build.
 */
#include "app/features/desk_market/pages/top_traders_screen.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/desk_market/pages/desk_top_traders_page.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/market/notifiers/live_nepse_sector.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/utils/ranking_table_rows.h"
#include "app/features/market_views/widgets/market_status_view.h"
#include "app/features/stock/notifiers/market_rankings.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

// Indexed by tab number, like the empty texts, `kRankingTypes` and `sorts_`. Adding or moving a
// tab means changing all of them together, and the count given to the tab controller too.
const char* const kTabLabels[] = {"Top Gainers", "Top Losers", "Turnover Leaders", "Volume Leaders",
                                  "Top Traded"};
const char* const kEmptyTexts[] = {"No top gainers data available", "No top losers data available",
                                   "No top turnover data available", "No top volume data available",
                                   "No top traded data available"};

// Only the first two tabs have a direction to show; tabs 2 to 4 share the neutral info colour.
Color tabColour(int tab) {
  if (tab == 0) return AppColors::gain();
  if (tab == 1) return AppColors::loss();
  return AppColors::info();
}

Gtk::Widget* spinner() {
  auto* s = ui::spinner(28);
  return ui::center(s);
}

}  // namespace

TopTradersScreen::~TopTradersScreen() = default;

Gtk::Widget* TopTradersScreen::buildDesktop(ui::BuildContext& ctx) {
  // The opening tab is passed once, when the desktop page is first made; later builds reuse that
  // object.
  if (!desk_) desk_ = std::make_unique<DeskTopTradersPage>(initialIndex_);
  return desk_->build(ctx);
}

// `initialIndex_` is declared first in the class and so is set first; the other two read the
// clamped value from it. With an argument of 9, all three start at tab 4.
TopTradersScreen::TopTradersScreen(int initialIndex)
    : initialIndex_(clampTopTradersTab(initialIndex)),
      currentTab_(initialIndex_),
      tabs_(std::make_shared<TabController>(5, initialIndex_)) {}

Gtk::Widget* TopTradersScreen::buildPhone(ui::BuildContext& ctx) {
  // Kept for `onRefresh`, which gets no build context of its own.
  container_ = &ctx.container();
  Gtk::Widget* stale = staleNoticeSlot(
      ctx,
      [this](ui::BuildContext& c) {
        // Watching the tab makes the notice follow it: on tab 2 it combines the health of the
        // stock list with that of the third ranking.
        const RankingType type = kRankingTypes[static_cast<std::size_t>(c.watch(currentTab_))];
        return combinedHealth(
            {c.watch(stockListHealthProvider), c.watch(topRankingsHealthProvider(type))});
      },
      [this] { onRefresh(); });
  return ui::box(
      ui::column({topArea(ctx), filterBar(ctx), ui::padding(stale, Insets::symmetric(12, 0)),
                  ui::expanded(tabPage(ctx))}),
      BoxStyle{.color = AppColors::background()});
}

// The bar and the strip are separate consumers, so a new market summary rebuilds only the bar and
// a tab change only the strip.
Gtk::Widget* TopTradersScreen::topArea(ui::BuildContext& ctx) {
  Gtk::Widget* bar = ui::consumer(ctx, [this](ui::BuildContext& c) {
    const std::optional<MarketSummary>& summary = c.watch(marketSummaryStreamProvider);
    Gtk::Widget* refreshButton =
        ui::tap(ui::icon("refresh-cw", 22, AppColors::iconColor()), [this] { onRefresh(); },
                {.tooltip = "Refresh", .name = "Refresh"});
    CustomAppBarOptions o{.title = "Top Traders",
                          .actions = {ui::padding(refreshButton, Insets::only(0, 8, 0, 0))},
                          .toolbarHeight = 56,
                          .background = AppColors::appBarBackground()};
    // Until a summary with an `asOf` value arrives, the bar shows its title alone.
    if (summary && summary->asOf) o.subtitle = *summary->asOf;
    return customAppBar(std::move(o));
  });
  Gtk::Widget* strip = ui::consumer(ctx, [this](ui::BuildContext& c) {
    // Each tab change builds the strip again for its new colour. The controller is a member of the
    // page, so it carries over from one strip to the next.
    const int tab = c.watch(currentTab_);
    return customTabBarOnly({.labels = {std::begin(kTabLabels), std::end(kTabLabels)},
                             .selectedColor = tabColour(tab),
                             .unselectedColor = AppColors::textSecondary(),
                             .onTabChanged = [this](int i) { currentTab_.set(i); },
                             .underline = true,
                             .indicatorColor = tabColour(tab),
                             .tabController = tabs_,
                             .scrollable = true});
  });
  return ui::box(ui::column({bar, strip}), BoxStyle{.color = AppColors::appBarBackground()});
}

Gtk::Widget* TopTradersScreen::filterBar(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [](ui::BuildContext& c) {
    const TopTradersRange range = c.watch(topTradersRangeProvider);
    const TopTradersSector sector = c.watch(topTradersSectorProvider);
    // Static, so the selection callback can use it after this build has returned, without a
    // capture. Positions in the dropdown are positions in this array: choosing item 2 sets `m1`.
    static constexpr TopTradersRange kRanges[] = {TopTradersRange::d1, TopTradersRange::w1,
                                                  TopTradersRange::m1, TopTradersRange::m3,
                                                  TopTradersRange::m6, TopTradersRange::y1};
    std::vector<std::string> rangeLabels;
    // Stays unset if the current range isn't in the list above; the dropdown still gets the
    // range's own text through `shown`.
    std::optional<std::size_t> rangeAt;
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
      rangeLabels.emplace_back(apiValue(kRanges[i]));
      if (kRanges[i] == range) rangeAt = i;
    }
    std::vector<std::string> sectorLabels;
    std::optional<std::size_t> sectorAt;
    for (std::size_t i = 0; i < kTopTradersSectors.size(); ++i) {
      // Each sector by the one name the app gives it on every screen.
      sectorLabels.emplace_back(deskSectorName(label(kTopTradersSectors[i])));
      if (kTopTradersSectors[i] == sector) sectorAt = i;
    }
    auto* container = &c.container();
    Gtk::Widget* rangeBox = ui::sized(
        marketDropdown({.shown = apiValue(range),
                        .items = rangeLabels,
                        .selected = rangeAt,
                        .onChosen =
                            [container](std::size_t i) {
                              container->notifier(topTradersRangeProvider).set(kRanges[i]);
                            },
                        .name = "Range"}),
        96, -1);
    Gtk::Widget* sectorBox = marketDropdown(
        {.shown = deskSectorName(label(sector)),
         .items = sectorLabels,
         .selected = sectorAt,
         .onChosen =
             [container](std::size_t i) {
               // The choice is mapped back by position, not by label, so the display names can
               // change without affecting the value that is set.
               container->notifier(topTradersSectorProvider).set(kTopTradersSectors[i]);
             },
         .name = "Sector"});
    return ui::box(ui::row({rangeBox, ui::gap(8), ui::expanded(sectorBox)}),
                   BoxStyle{.color = AppColors::card(), .padding = Insets::symmetric(12, 8)});
  });
}

Gtk::Widget* TopTradersScreen::tabPage(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const int tab = c.watch(currentTab_);
    const RankingType type = kRankingTypes[static_cast<std::size_t>(tab)];
    const RankingState& state = c.watch(topRankingsProvider(type));
    if (state.isLoading() || state.isInitial()) return spinner();
    if (const ApiError* e = state.errorValue()) {
      auto* container = &c.container();
      return ui::center(ui::column(
          {ui::text("Error: " + e->message, AppTextStyle::text14Regular().textSecondary(),
                    {.align = ui::TextAlign::center}),
           ui::gap(12),
           ui::align(appButton("Retry",
                               [container, type] {
                                 // The type is captured by value, so the retry goes to the ranking
                                 // whose error is on screen. The stock list is not read again
                                 // here, as it is in `onRefresh`.
                                 container->notifier(topRankingsProvider(type)).refresh();
                               }),
                     ui::Alignment::center)},
          {.cross = ui::CrossAxis::center}));
    }
    // The initial, loading and error states have all returned above, which is what allows this
    // dereference. It has to stay after those checks.
    const auto& entries = *state.data();
    if (entries.empty()) return centredNote(kEmptyTexts[tab]);
    std::vector<TableRow> rows;
    rows.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // Ranks come from the order of the entries and count from 1, so the entry at index 0 gets
      // rank 1.
      rows.push_back(rankingTableRow(tab, i + 1, entries[i]));
    }
    // Left unset for tabs 2 to 4, so the table gets no gain or loss colour for them.
    std::optional<Color> colour;
    if (tab == 0) colour = AppColors::gain();
    if (tab == 1) colour = AppColors::loss();
    // The table is given the address of this tab's own slot in `sorts_`. What is kept there
    // outlasts the widget and is not mixed with the sort of another tab, whose columns may differ.
    return ui::named(rankingTable({.tab = tab,
                                   .rows = std::move(rows),
                                   .colour = colour,
                                   .keep = &sorts_[static_cast<std::size_t>(tab)]}),
                     "top-traders-table");
  });
}

bool TopTradersScreen::refresh() {
  onRefresh();
  return true;
}

// Does nothing until the phone layout has been built once, as there is no container to reach the
// providers through.
void TopTradersScreen::onRefresh() {
  if (container_ == nullptr) return;
  ui::Haptics::mediumImpact();
  container_->notifier(stockProvider).refresh();
  // Each ranking read so far is read again; what it shows stays through a failed read.
  for (RankingType type : kRankingTypes) {
    // A ranking without a provider yet is passed over, so a refresh doesn't load tabs that were
    // never opened.
    if (container_->exists(topRankingsProvider(type)))
      container_->notifier(topRankingsProvider(type)).refresh();
  }
  ui::Haptics::lightImpact();
}

}  // namespace veltaro
