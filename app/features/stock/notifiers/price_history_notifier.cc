/*
 * Pages through a price history by cursor, holding the rows, the next cursor, the loading flags
 * and the last error text in one state. build and refresh both go through loadInitial, which asks
 * without a cursor and replaces the whole state with the reply; loadMore asks from the stored
 * cursor and appends to the rows.
 */
#include "app/features/stock/notifiers/price_history_notifier.h"

#include "app/features/stock/repositories/stock_repository.h"

namespace veltaro {

const NotifierProviderFamily<PriceHistoryNotifier, std::string> priceHistoryProvider(
    "priceHistoryProvider", {.autoDispose = true},
    [](const std::string& symbol) { return std::make_unique<PriceHistoryNotifier>(symbol); });
const NotifierProvider<AllPriceHistoryNotifier> allPriceHistoryProvider("allPriceHistoryProvider",
                                                                        {.autoDispose = true});

PriceHistoryState PriceHistoryNotifier::build() {
  loadInitial();
  return PriceHistoryState{};
}

void PriceHistoryNotifier::loadInitial() {
  ref()
      .read(stockRepositoryProvider)
      ->fetchPriceHistory(symbol_, std::nullopt, lifetime(),
                          [this](Outcome<PriceHistoryResult> result) {
                            PriceHistoryState next;
                            next.isLoading = false;
                            if (result.ok()) {
                              auto page = std::move(result).value();
                              next.items = std::move(page.items);
                              next.hasMore = page.hasMore;
                              next.nextCursor = page.nextCursor;
                            } else {
                              // Left true so that loadMore can still run after a failed first
                              // page: no cursor was stored, so it asks for the first page again.
                              next.hasMore = true;
                              next.error = describeError(result.error());
                            }
                            setState(std::move(next));
                          });
}

void PriceHistoryNotifier::loadMore() {
  const auto& current = state();
  if (current.isLoadingMore || !current.hasMore || current.isLoading) return;
  // Copied out first, since the setState below replaces the state that `current` refers to.
  const auto cursor = current.nextCursor;
  // The flag goes up before the read starts, so a second call while it runs stops at the check
  // above.
  setState(current.copyWith(true));
  ref()
      .read(stockRepositoryProvider)
      ->fetchPriceHistory(symbol_, cursor, lifetime(), [this](Outcome<PriceHistoryResult> result) {
        if (!result.ok()) {
          // Rows already loaded stay.
          setState(
              state().copyWith(false, std::nullopt, std::nullopt, describeError(result.error())));
          return;
        }
        auto page = std::move(result).value();
        auto items = state().items;
        items.insert(items.end(), page.items.begin(), page.items.end());
        // A none given to copyWith leaves that field as it is, so the last argument says when the
        // page brought no cursor; otherwise the cursor just used would stay.
        auto next = state().copyWith(false, std::move(items), page.hasMore, std::nullopt,
                                     page.nextCursor, !page.nextCursor.has_value());
        next.error.reset();  // the page that failed before has now loaded
        setState(std::move(next));
      });
}

void PriceHistoryNotifier::refresh() {
  if (!mounted()) return;
  setState(PriceHistoryState{});
  loadInitial();
}

}  // namespace veltaro
