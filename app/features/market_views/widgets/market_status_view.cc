/*
 * Joins the market summary, the index lists and their health providers into the values and notices
 * the market pages show. Health is only watched and combined here; the notice builders pass it to
 * staleNoticeSlot together with a retry that refreshes the lists behind it.
 */
#include "app/features/market_views/widgets/market_status_view.h"

#include "app/core/ui/builders.h"
#include "app/core/widgets/state_views.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

MarketStatusView watchMarketStatus(ui::BuildContext& ctx) {
  const std::optional<MarketSummary>& summary = ctx.watch(marketSummaryStreamProvider);
  const auto& indices = ctx.watch(marketIndicesProvider);
  std::optional<MarketIndexModel> nepse;
  // The provider may hold no data, or data whose list pointer is null. Both leave `nepse` empty,
  // and marketAsOf then has the summary alone to go by.
  if (const IndexListPtr* list = indices.data(); list && *list) nepse = nepseIndexIn(**list);
  return {isMarketOpen(summary), marketAsOf(nepse, summary)};
}

Gtk::Widget* stockListStaleNotice(const ui::BuildContext& ctx, double gapBelow) {
  // The retry runs later, on a tap, so it captures the container's address and not `ctx`, which is
  // only the caller's reference. The container must outlive the notice.
  ProviderContainer* container = &ctx.container();
  return ui::padding(staleNoticeSlot(
                         ctx, [](ui::BuildContext& c) { return c.watch(stockListHealthProvider); },
                         [container] { container->notifier(stockProvider).refresh(); }, gapBelow),
                     Insets::symmetric(12, 0));
}

RefreshHealth marketListsHealth(ui::BuildContext& ctx) {
  return combinedHealth({ctx.watch(stockListHealthProvider), ctx.watch(indexListsHealthProvider)});
}

RefreshHealth indexListsHealth(ui::BuildContext& ctx) {
  return ctx.watch(indexListsHealthProvider);
}

Gtk::Widget* marketListsStaleNotice(const ui::BuildContext& ctx, bool stocks, bool indexLists,
                                    double gapBelow) {
  ProviderContainer* container = &ctx.container();
  return ui::padding(staleNoticeSlot(
                         ctx,
                         [stocks, indexLists](ui::BuildContext& c) {
                           // Callers set at least one flag: with both false the index lists'
                           // health is watched and the retry refreshes nothing.
                           if (stocks && indexLists) return marketListsHealth(c);
                           return stocks ? c.watch(stockListHealthProvider) : indexListsHealth(c);
                         },
                         [container, stocks, indexLists] {
                           if (stocks) container->notifier(stockProvider).refresh();
                           if (indexLists) refreshIndexLists(*container);
                         },
                         gapBelow),
                     Insets::symmetric(12, 0));
}

}  // namespace veltaro
