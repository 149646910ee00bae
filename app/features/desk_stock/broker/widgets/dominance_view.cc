/*
 * Shows, for one stock and a chosen period, how its leading buying brokers stand against its
 * leading selling ones. Two observables, the period and the group size, link two consumers: the
 * controls write them and the content below reads them. A new period selects another provider,
 * keyed by symbol and period, while a new group size only derives the row again from the flow at
 * hand. Errors, empty periods and readings all go into one refreshable list under an optional date
 * line.
 */
#include "app/features/desk_stock/broker/widgets/dominance_view.h"

#include <gtkmm/grid.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/bi_segmented_control.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"
#include "app/features/broker_views/widgets/dominance_breakdown.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"
#include "app/features/brokers/repositories/broker_dominance_repository.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

// The choices and the control memory of one tab, held by shared pointer in builders and callbacks
// that run after the view function has returned. The segment memories sit here because the
// controls are built anew on every choice, and a memory made inside the builder would start over
// each time.
struct DominanceState {
  ui::Observable<AccDistTimeframe> timeframe{AccDistTimeframe::oneDay};
  ui::Observable<BrokerDominanceGroup> group{BrokerDominanceGroup::top5};
  std::shared_ptr<BISegmentMemory> timeframeRow = std::make_shared<BISegmentMemory>();
  std::shared_ptr<BISegmentMemory> groupRow = std::make_shared<BISegmentMemory>();
};

}  // namespace

Gtk::Widget* brokerDominanceTabView(ui::BuildContext& ctx, const std::string& symbol) {
  auto state = std::make_shared<DominanceState>();
  // Both values are watched here, so either choice rebuilds the two controls and `selected`
  // follows the state.
  Gtk::Widget* controls = ui::consumer(ctx, [state](ui::BuildContext& c) {
    const AccDistTimeframe timeframe = c.watch(state->timeframe);
    const BrokerDominanceGroup group = c.watch(state->group);
    // Two dense segmented controls, each filling its share of the row.
    Gtk::Widget* periods = BISegmentedControl<AccDistTimeframe>{
        .options = {AccDistTimeframe::oneDay, AccDistTimeframe::threeDay, AccDistTimeframe::oneWeek,
                    AccDistTimeframe::oneMonth},
        .selected = timeframe,
        .label = [](const AccDistTimeframe& t) { return std::string(accDistTimeframeDuration(t)); },
        .onChanged = [state](const AccDistTimeframe& t) { state->timeframe.set(t); },
        .dense = true,
        .memory = state->timeframeRow}
                               .build();
    Gtk::Widget* groups = BISegmentedControl<BrokerDominanceGroup>{
        .options = {BrokerDominanceGroup::top5, BrokerDominanceGroup::top10},
        .selected = group,
        .label = [](const BrokerDominanceGroup& g) { return brokerDominanceGroupLabel(g); },
        .onChanged = [state](const BrokerDominanceGroup& g) { state->group.set(g); },
        .dense = true,
        .memory = state->groupRow}
                              .build();
    periods->set_hexpand(true);
    groups->set_hexpand(true);
    // The timeframes over three fifths of what the 10 between them leaves, the groups over two:
    // five equal columns, the gap taken from each side in the controls' shares (6 and 4).
    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_column_homogeneous(true);
    // With a row 510 wide at scale one, a column is 102: the periods get 306 - 6 = 300 and the
    // groups 204 - 4 = 200, which is three to two with 10 between them.
    periods->set_margin_end(scaledPx(6));
    groups->set_margin_start(scaledPx(4));
    grid->attach(*periods, 0, 0, 3, 1);
    grid->attach(*groups, 3, 0, 2, 1);
    grid->show();
    return ui::padding(grid, Insets::symmetric(scaled(16), 8));
  });
  Gtk::Widget* content = ui::consumer(ctx, [state, symbol](ui::BuildContext& c) -> Gtk::Widget* {
    const AccDistTimeframe timeframe = c.watch(state->timeframe);
    const BrokerDominanceGroup group = c.watch(state->group);
    // The period is part of the key, the group is not: both group sizes are worked out from the
    // same accumulation and distribution.
    const auto& provider = stockBrokerFlowProvider({symbol, timeframe});
    const AsyncValue<StockBrokerFlow>& flow = c.watch(provider);
    // The callbacks run after this build, so they hold the container and look the provider up
    // again by symbol and timeframe instead of keeping `c`. The container has to outlive the
    // widgets.
    ProviderContainer* container = &c.container();
    auto reload = [container, symbol, timeframe](std::function<void()> done) {
      container->notifier(stockBrokerFlowProvider({symbol, timeframe})).reload(std::move(done));
    };
    // A pull taps at its start and at its end.
    auto pull = [reload](std::function<void()> done) {
      ui::Haptics::mediumImpact();
      // The closing tap and `done` wait for the reload to report back. `done` may be empty, hence
      // the check before the call.
      reload([done = std::move(done)] {
        ui::Haptics::lightImpact();
        if (done) done();
      });
    };
    Gtk::Widget* dateLabel = nullptr;
    // The date line depends on the value alone, so a flow that holds both a value and an error
    // shows its dates above the error message.
    if (flow.value()) {
      if (auto text = formatBIDataDateRange(flow.value()->dateRange)) {
        dateLabel = ui::padding(
            ui::row({ui::icon("calendar", 12, AppColors::textTertiary()),
                     ui::text(*text, AppTextStyle::text12Regular().color(AppColors::textTertiary()),
                              {.maxLines = 1})},
                    {.spacing = 6}),
            Insets::symmetric(16, 4));
      }
    }
    Gtk::Widget* body = nullptr;
    // The error is tested before the value, so a failed reload shows its message even when earlier
    // figures are still held.
    if (flow.hasError()) {
      std::string message = "Please check your connection and try again.";
      try {
        // Rethrowing recovers the exception's type. Only a BrokerDominanceException replaces the
        // general sentence with its own text; anything else is swallowed here so that it does not
        // leave the build.
        std::rethrow_exception(flow.error());
      } catch (const BrokerDominanceException& e) {
        message = e.what();
      } catch (...) {
      }
      // The retry button calls `reload` directly with an empty callback, so unlike a pull it gives
      // no haptic taps.
      body = brokerMessage(
          "circle-alert", "Could not load broker data", message, [reload] { reload({}); },
          std::nullopt, scaledPx(44), scaled(32));
    } else if (const StockBrokerFlow* f = flow.value()) {
      const auto row =
          BrokerDominanceRow::fromBrokerFlow(f->accumulation, group, f->distribution, symbol);
      // Both sides must be zero for the empty message. With 0 bought and 500 sold the breakdown is
      // still shown, so it has to cope with one empty side.
      if (row.topBuyersBuyQty == 0 && row.topSellersSellQty == 0) {
        body = brokerMessage("inbox", "No broker trades yet",
                             "Nobody traded this stock in this period. Try a longer period.", {},
                             std::nullopt, scaledPx(44), scaled(32));
      } else {
        body = ui::padding(
            ui::column(brokerDominanceBreakdown(group, dominancePeriodPhrase(timeframe), row)),
            Insets::only(4, scaled(16), 24, scaled(16)));
      }
    } else {
      // Reached with neither value nor error. It returns at once, so there is no list to pull yet,
      // and no date line is lost because that needs a value too.
      return ui::center(ui::spinner(32, kBrokerGreen));
    }
    // Messages are wrapped like the breakdown, so a pull also works as a retry on the error and
    // empty screens.
    Gtk::Widget* list = ui::refreshable(ui::scroll(body), pull);
    return ui::column({dateLabel, ui::expanded(list)});
  });
  return ui::column({controls, ui::expanded(content)});
}

}  // namespace veltaro
