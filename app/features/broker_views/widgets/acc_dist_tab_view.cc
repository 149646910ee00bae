/*
 * Builds one side of the accumulation/distribution list as a consumer that rebuilds when the list
 * or the sort changes. Each build picks one of four outcomes in order: spinner, failure message,
 * empty note or table. A header tap only writes the kept sort, and the rebuild that follows does
 * the sorting; scrolling near the end or tapping retry asks the notifier for the next page.
 */
#include "app/features/broker_views/widgets/acc_dist_tab_view.h"

#include <utility>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"

namespace veltaro {

namespace {

constexpr Color kAccent = Color::hex(0x009E72);

Gtk::Widget* centred(ui::Children parts) {
  return ui::center(
      ui::padding(ui::column(std::move(parts), {.cross = ui::CrossAxis::center}), Insets::all(24)));
}

Gtk::Widget* sideView(ui::BuildContext& ctx, AccDistSide side, AccDistTabView view) {
  const bool acc = side == AccDistSide::accumulation;
  // The view is copied into the builder, but its `list` and `sort` are plain pointers, so what
  // they point to must outlive this widget.
  return ui::consumer(ctx, [side, acc, view](ui::BuildContext& c) -> Gtk::Widget* {
    const AccDistState& s = c.watch(*view.list);
    std::vector<AccDistEntry> rows = view.rows ? view.rows(c, s)
                                     : s.data  ? accDistRows(side, s.data->entries)
                                               : std::vector<AccDistEntry>{};
    const bool pagesShown = view.pagesShown ? view.pagesShown(c) : true;
    const bool dated = view.dated ? view.dated(c) : false;
    const AccDistSortChoice& sort = c.watch(*view.sort);
    // Loading hides rows already held; having neither data nor error counts as loading too.
    if (s.isLoading || (!s.data && !s.error)) return ui::center(ui::spinner(28, kAccent));
    // An error beside existing data passes this test and ends up as the table's last row instead.
    if (s.error && !s.data) {
      return brokerMessage("circle-alert", "Failed to load data", s.error->message, view.onRetry,
                           AppColors::loss());
    }
    // A caller's `rows` may filter everything out, so this can be reached although the list has
    // entries.
    if (rows.empty()) {
      ui::Children parts = {ui::icon("inbox", 40, AppColors::textSecondary()), ui::gap(10)};
      if (dated) {
        parts.push_back(ui::text("No trading data for this date",
                                 AppTextStyle::text14Medium().textSecondary()));
        parts.push_back(ui::gap(4));
        parts.push_back(
            ui::text("NEPSE is closed on Saturdays and public holidays.\nTry another date.",
                     AppTextStyle::text12Regular().color(AppColors::textTertiary()),
                     {.align = ui::TextAlign::center}));
      } else {
        parts.push_back(
            ui::text(acc ? "No accumulation data available" : "No distribution data available",
                     AppTextStyle::text14Medium().textSecondary()));
      }
      return centred(std::move(parts));
    }
    const bool hasMore = s.lastResponse && s.lastResponse->hasMore;
    AccDistTableSetup setup;
    setup.side = side;
    // Both branches move `rows` away, so nothing below may read it. Without a sort the given order
    // stands.
    setup.rows = sort ? sortedAccDistRows(side, std::move(rows), sort->first, sort->second)
                      : std::move(rows);
    setup.sort = sort;
    ui::Observable<AccDistSortChoice>* kept = view.sort;
    setup.onHeader = [kept](AccDistColumn column) {
      kept->set(nextAccDistSort(kept->value(), column, firstSortOrder(column)));
    };
    // The pending row also shows before the next page is requested, as long as more pages exist
    // and the caller wants them shown.
    setup.trailingRow = s.isLoadingMore || (pagesShown && hasMore);
    if (s.error) setup.moreError = s.error->message;  // a later page failed; the rows stay
    ProviderContainer* container = &c.container();
    const NotifierProvider<AccDistNotifier>* list = view.list;
    setup.onRetryMore = [container, list] { container->notifier(*list).loadMore(); };
    // After a failed page the near-end callback is left out, so scrolling doesn't repeat the
    // request; only the retry tap does.
    if (!s.error) {
      setup.onNearEnd = [container, list] {
        // Scrolling can call this many times between builds, so it reads the current state rather
        // than the one captured at build time; `isLoadingMore` then stops a second request for the
        // same page.
        const AccDistState& now = container->read(*list);
        if (!now.isLoadingMore && now.lastResponse && now.lastResponse->hasMore) {
          container->notifier(*list).loadMore();
        }
      };
    }
    setup.name = acc ? "accumulation-table" : "distribution-table";
    setup.memory = view.memory;
    return accDistTableView(std::move(setup));
  });
}

}  // namespace

Gtk::Widget* accumulationTabView(ui::BuildContext& ctx, const AccDistTabView& view) {
  return sideView(ctx, AccDistSide::accumulation, view);
}

Gtk::Widget* distributionTabView(ui::BuildContext& ctx, const AccDistTabView& view) {
  return sideView(ctx, AccDistSide::distribution, view);
}

}  // namespace veltaro
