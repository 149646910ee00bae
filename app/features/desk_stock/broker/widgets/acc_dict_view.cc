/*
 * Builds one stock's accumulation and distribution view: a timeframe tile above two tabs that read
 * the same per-stock list. A shared state block holds the timeframe, the current tab, and each
 * side's sort and memory; the closures keep it alive after the builder returns. The first build, a
 * tab switch, a retry and a new timeframe all go through one fetch closure, which posts the load
 * to the main loop under the lifetime of the tile's region.
 */
#include "app/features/desk_stock/broker/widgets/acc_dict_view.h"

#include <memory>
#include <optional>
#include <utility>

#include "app/core/layout/screen_layout.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/core/widgets/date_picker_sheet.h"
#include "app/features/broker_views/widgets/acc_dist_tab_view.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"
#include "app/features/brokers/models/acc_dist_table.h"
#include "app/features/brokers/notifiers/acc_dist_notifier.h"

namespace veltaro {

namespace {

struct AccDictState {
  ui::Observable<AccDistTimeframe> timeframe{AccDistTimeframe::oneDay};
  // Not watched by a region here: the tab callback alone uses it, to tell a real switch from a
  // repeated index.
  ui::Observable<int> tab{0};
  // One sort and one place per side; a new timeframe starts both afresh.
  ui::Observable<AccDistSortChoice> sort[2];
  std::shared_ptr<AccDistTableMemory> memory[2] = {std::make_shared<AccDistTableMemory>(),
                                                   std::make_shared<AccDistTableMemory>()};
};

}  // namespace

Gtk::Widget* accDictTabView(ui::BuildContext& ctx, const std::string& symbol) {
  auto state = std::make_shared<AccDictState>();
  ProviderContainer* container = &ctx.container();
  // Loads the shown tab's rows after the current frame.
  auto fetch = [state, container, symbol](LifetimeToken alive) {
    // The timeframe is read when the task runs, not when it is posted, so a load queued just
    // before a pick asks for the newer choice.
    postToMainLoop(alive, [state, container, symbol] {
      container->notifier(accDistProvider(AccDistScope::stock(symbol)))
          .fetchBySymbol(symbol, state->timeframe.value());
    });
  };
  ui::Region* tileRegion = ui::consumer(ctx, [state, fetch](ui::BuildContext& c) {
    const AccDistTimeframe timeframe = c.watch(state->timeframe);
    LifetimeToken alive = c.region()->lifetime();
    // The tap handler needs the tile as the sheet's anchor, but the tile exists only once
    // timespanTile returns. This shared slot is created first and filled right after.
    auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
    Gtk::Widget* tile =
        timespanTile(std::string(accDistTimeframeLabel(timeframe)), [state, anchor, fetch, alive] {
          TimespanSelectionSheet::show(
              *anchor, state->timeframe.value(),
              [state, fetch, alive](std::optional<AccDistTimeframe> picked) {
                // The sheet may answer after the view has gone, with nothing picked, or with the
                // timeframe already in use; in each case sorts, memory and rows stay as they are.
                if (!alive.alive() || !picked || *picked == state->timeframe.value()) return;
                // Fresh tables for the new timeframe; the shown tab loads at once.
                for (int i = 0; i < 2; ++i) {
                  state->sort[i].set(std::nullopt);
                  *state->memory[i] = {};
                }
                state->timeframe.set(*picked);
                fetch(alive);
              });
        });
    *anchor = tile;
    return ui::padding(tile, Insets::symmetric(16, 10));
  });
  // Loads stop with this view.
  auto retry = [fetch, alive = tileRegion->lifetime()] { fetch(alive); };
  // The two sides of the stock's own list, as the market-wide screen shows its list.
  auto side = [&](int i) {
    // The sort goes in by address, so the state must outlive the tabs; onRetry holds a share of it
    // through fetch.
    return AccDistTabView{.list = &accDistProvider(AccDistScope::stock(symbol)),
                          .sort = &state->sort[i],
                          .memory = state->memory[i],
                          .onRetry = retry};
  };
  Gtk::Widget* tabs = customTabBarWidget(
      {.titles = {"Accumulation", "Distribution"},
       .views = {accumulationTabView(ctx, side(0)), distributionTabView(ctx, side(1))},
       .labelFontSize = 14,
       .labelFontWeight = 500,
       .selectedColor = kBrokerViolet,
       .radius = scaled(4),
       .onTabChanged = [state, retry](int i) {
         if (i == state->tab.value()) return;
         state->tab.set(i);
         retry();
       }});
  // Tab 0 is already current, so no tab change would start this first load.
  retry();
  return ui::column({tileRegion, ui::expanded(tabs)});
}

}  // namespace veltaro
