/*
 * Turns repository replies into the states the stock screen's tabs watch. Each notifier takes a
 * ticket from its own generation before a request and checks it when the reply comes, so a slow
 * old reply cannot overwrite a newer one. An action first stores the new state, usually marked
 * loading, and then loads, because the floor-sheet and top-broker loads read their filters, sort
 * or timeframe back from the state. Replies are folded into the state current at arrival, except a
 * first page of bulk deals, which starts from a blank one. Failures become text in the state, or a
 * failed async value for the broker flow.
 */
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"

#include <chrono>

#include "app/core/errors/app_exception.h"
#include "app/core/errors/message_exception.h"
#include "app/core/state/async.h"
#include "app/features/brokers/repositories/broker_analysis_repository.h"
#include "app/features/brokers/repositories/broker_dominance_repository.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "app/features/brokers/repositories/bulk_transactions_repository.h"
#include "app/features/brokers/repositories/stock_broker_repository.h"

namespace veltaro {

// Handlers are tried in order, so the specific types must stay above std::exception or their own
// wording could be lost. The pointer must hold an exception, since rethrowing a null one is
// undefined. A plain std::runtime_error("timeout") reads "Error: timeout".
std::string brokerLoadFailureText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const StockBrokerDataError& e) {
    return e.what();
  } catch (const AppException& e) {
    return e.message();
  } catch (const MessageException& e) {
    return e.toString();
  } catch (const std::exception& e) {
    return std::string("Error: ") + e.what();
  } catch (...) {
    return "Failed to load data";
  }
}

namespace {

// Appends a page's deals and takes its paging.
void takeBulkPage(SymbolBulkTransactionsState& state, BulkTransactionsResult page) {
  // Deals are moved out one at a time, so page.items keeps its length and hasMore() below still
  // sees a page of the same size.
  for (auto& deal : page.items) state.transactions.push_back(std::move(deal));
  state.hasMore = page.hasMore();
  state.currentPage = page.currentPage;
  state.totalPages = page.totalPages;
  state.totalItems = page.totalItems;
}

// The state marked loading, its error cleared.
template <typename S>
S loadingFrom(S state) {
  // Works on a copy, so callers can pass the live state or a changed copy of it. Rows already
  // shown stay in place while the load runs.
  state.isLoading = true;
  state.error.reset();
  return state;
}

}  // namespace

// ---- Top brokers ------------------------------------------------------------------------------

BrokerAnalysisState brokerAnalysisLanded(BrokerAnalysisState state,
                                         BrokerAnalysisResponse analysis) {
  state.isLoading = false;
  if (!analysis.success) {
    // The fallback covers only a missing text; an error that is present but empty is kept as it
    // is.
    state.error = analysis.error.value_or("Failed to load data");
    return state;
  }
  // Only lists, date and flags come from the reply. The broker id, name and timeframe stay as the
  // notifier set them.
  state.error.reset();
  state.topBuyStocks = std::move(analysis.topBuyStocks);
  state.topHoldingStocks = std::move(analysis.topHoldingStocks);
  state.topSellStocks = std::move(analysis.topSellStocks);
  state.lastUpdated = analysis.updatedAt;
  return state;
}

BrokerAnalysisState StockBrokerAnalysisNotifier::build() {
  // Posted rather than called, because load() reads state().timeframe and the state exists only
  // once build() has returned.
  postToMainLoop(lifetime(), [this] { load(); });
  BrokerAnalysisState first;
  first.brokerId = symbol_;
  first.brokerName = symbol_;
  return first;
}

void StockBrokerAnalysisNotifier::refresh() {
  setState(loadingFrom(state()));
  load();
}

void StockBrokerAnalysisNotifier::setTimeframe(AccDistTimeframe timeframe) {
  if (timeframe == state().timeframe) return;
  // The timeframe has to be in the state before load() runs, since load() takes no argument and
  // asks for whatever the state holds.
  auto next = state();
  next.timeframe = timeframe;
  setState(loadingFrom(std::move(next)));
  load();
}

void StockBrokerAnalysisNotifier::load() {
  auto ticket = generation_.next();
  auto repo = ref().read(brokerAnalysisRepositoryProvider);
  repo->fetchStockBrokerAnalysis(symbol_, state().timeframe, lifetime(),
                                 [this, ticket](BrokerAnalysisResponse analysis) {
                                   // Switching timeframe twice quickly leaves two requests out;
                                   // the first one's reply stops here, so its lists never appear
                                   // under the second timeframe.
                                   if (!ticket.current()) return;
                                   // There is no separate error path: a failed analysis arrives as
                                   // a response too, and brokerAnalysisLanded tells the two apart
                                   // by its success flag.
                                   setState(brokerAnalysisLanded(state(), std::move(analysis)));
                                 });
}

const NotifierProviderFamily<StockBrokerAnalysisNotifier, std::string> stockBrokerAnalysisProvider(
    "stockBrokerAnalysisProvider", {.autoDispose = true});

// ---- Broker flow -------------------------------------------------------------------------------

AsyncValue<StockBrokerFlow> StockBrokerFlowNotifier::build() {
  // Keep this entry for 300 seconds from its creation, watched or not.
  auto hold = std::make_shared<ProviderSubscription>();
  // The hold is a subscription of the entry to itself: while it is open the entry has a listener
  // and is not auto-disposed. It is shared because the posted listen, the timer and the disposal
  // all use the same one.
  auto timers = ref().read(stockBrokerFlowTimersProvider);
  ProviderContainer* container = &ref().container();
  const auto& self = stockBrokerFlowProvider(key_);
  // Listening waits for the main loop because this entry is still being built here.
  postToMainLoop(lifetime(),
                 [hold, container, &self] { *hold = container->listen(self, [](const auto&) {}); });
  // Closing the hold does not end an entry that a screen still watches; it only removes this
  // listener, after which normal auto-dispose applies.
  const auto timer = timers->startTimer(std::chrono::seconds(300), [hold] { hold->close(); });
  // An entry disposed earlier, for example with its container, must not leave the timer running.
  ref().onDispose([timers, timer, hold] {
    timers->cancelTimer(timer);
    // Closing from inside the disposal would re-enter it; let the main loop do it.
    postToMainLoop([hold] { hold->close(); });
  });
  load({});
  return AsyncValue<StockBrokerFlow>::loading();
}

void StockBrokerFlowNotifier::reload(std::function<void()> done) {
  // Marks the present value as reloading instead of replacing it with a bare loading state, so
  // there is still something to show.
  setState(state().reloading());
  load(std::move(done));
}

void StockBrokerFlowNotifier::load(std::function<void()> done) {
  auto ticket = generation_.next();
  auto flows = ref().read(brokerDominanceRepositoryProvider);
  // Taken once and handed to both steps, so the names read and the flow request are tied to the
  // same lifetime.
  auto owner = lifetime();
  // The names first (a failed read gives none), then the flow named from them.
  readBrokerHouseNames(
      ref().container(), owner, [this, ticket, done, flows, owner](const BrokerNames& names) {
        // A newer load began while the names were read. The flow request is skipped, but `done`
        // still runs so that whoever waits on this reload is released.
        if (!ticket.current()) {
          if (done) done();
          return;
        }
        flows->fetchStockFlow(names, key_.first, key_.second, owner,
                              [this, ticket, done](Outcome<StockBrokerFlow> result) {
                                // Checked again because a newer load can also start during the
                                // second request. Only the state change depends on it; `done` runs
                                // either way.
                                if (ticket.current()) {
                                  setState(result.ok()
                                               ? AsyncValue<StockBrokerFlow>::data(result.value())
                                               : state().failedWith(result.error()));
                                }
                                if (done) done();
                              });
      });
}

const NotifierProviderFamily<StockBrokerFlowNotifier, StockFlowKey> stockBrokerFlowProvider(
    "stockBrokerFlowProvider", {.autoDispose = true});

const Provider<std::shared_ptr<TimerSource>> stockBrokerFlowTimersProvider(
    "stockBrokerFlowTimersProvider", [](Ref&) { return TimerSource::app(); });

// ---- Floor sheet ------------------------------------------------------------------------------

FloorSheetState floorSheetPageLoaded(FloorSheetState state, FloorSheetResult result,
                                     std::int64_t page) {
  // Filters and sort are left alone, as they describe the request that brought this page.
  state.isLoading = false;
  state.items = std::move(result.items);
  state.summary = result.summary;
  state.pagination = result.pagination;
  state.currentPage = page;
  state.error.reset();
  return state;
}

FloorSheetState SymbolFloorSheetNotifier::build() {
  // Deferred for the same reason as the top-broker load: load() reads the filters and sort from
  // the state.
  postToMainLoop(lifetime(), [this] { load(1); });
  return FloorSheetState{};
}

void SymbolFloorSheetNotifier::applyFilters(std::optional<std::string> buyer,
                                            std::optional<std::string> date,
                                            std::optional<std::string> seller) {
  auto next = state();
  // The filters are filled in the order buyer, seller, date, while the parameters come as buyer,
  // date, seller. All three have the same type, so a swap would compile unnoticed. All three are
  // replaced together, and one left out is cleared.
  next.filters = {std::move(buyer), std::move(seller), std::move(date)};
  setState(loadingFrom(std::move(next)));
  load(1);
}

void SymbolFloorSheetNotifier::setSort(std::optional<FloorSheetSort> sort) {
  if (sort == state().sort) return;
  auto next = state();
  next.sort = sort;
  setState(loadingFrom(std::move(next)));
  // Page numbers belong to one ordering, so a new sort starts from the first page.
  load(1);
}

void SymbolFloorSheetNotifier::nextPage() {
  const auto& s = state();
  // Without paging from an earlier reply the last page is unknown, and this does nothing.
  if (s.pagination && s.currentPage < s.pagination->totalPages) goToPage(s.currentPage + 1);
}

void SymbolFloorSheetNotifier::previousPage() {
  if (state().currentPage > 1) goToPage(state().currentPage - 1);
}

void SymbolFloorSheetNotifier::goToPage(std::int64_t n) {
  const auto& s = state();
  // currentPage moves only when a reply lands, so the loading check keeps a double tap on "next"
  // from asking twice: on page 2 of 5 the second tap is dropped. Before any paging is known, only
  // the lower bound applies.
  if (s.isLoading || n <= 0 || (s.pagination && n > s.pagination->totalPages)) return;
  auto next = s;
  setState(loadingFrom(std::move(next)));
  load(n);
}

void SymbolFloorSheetNotifier::refresh() {
  auto next = state();
  // Cleared before load() so that the query is built without them.
  next.filters = {};
  next.sort.reset();
  setState(loadingFrom(std::move(next)));
  load(1);
}

void SymbolFloorSheetNotifier::retry() {
  setState(loadingFrom(state()));
  load(state().currentPage);
}

void SymbolFloorSheetNotifier::load(std::int64_t page) {
  // Filter, sort and page changes share this one generation, so whichever was asked last wins.
  auto ticket = generation_.next();
  ref()
      .read(stockBrokerRepositoryProvider)
      ->fetchFloorSheet(
          floorSheetQuery(page, symbol_, state().filters, state().sort), lifetime(),
          [this, ticket, page](Outcome<FloorSheetResult> result) {
            if (!ticket.current()) return;
            if (result.ok()) {
              setState(floorSheetPageLoaded(state(), std::move(result.value()), page));
              return;
            }
            auto next = state();
            next.isLoading = false;
            next.error = brokerLoadFailureText(result.error());
            // Records the page that failed, which is what retry() reads. If page 4 fails after
            // page 3, currentPage is 4 while the rows are still those of page 3, and retry() asks
            // for page 4.
            next.currentPage = page;
            setState(std::move(next));
          });
}

const NotifierProviderFamily<SymbolFloorSheetNotifier, std::string> symbolFloorSheetProvider(
    "symbolFloorSheetProvider", {.autoDispose = true});

// ---- Bulk deals -------------------------------------------------------------------------------

SymbolBulkTransactionsState SymbolBulkTransactionsNotifier::build() {
  // Can be started inside build(), since loadFirst() reads nothing from the state.
  loadFirst({});
  return SymbolBulkTransactionsState{};
}

void SymbolBulkTransactionsNotifier::loadFirst(std::function<void()> done) {
  auto ticket = generation_.next();
  ref()
      .read(bulkTransactionsRepositoryProvider)
      ->fetchBulkTransactions(1, kPageSize, symbol_, "", lifetime(),
                              [this, ticket, done](Outcome<BulkTransactionsResult> result) {
                                if (ticket.current()) {
                                  // Starts from a blank state, not the current one, so page 1
                                  // replaces the list instead of being appended to it. On failure
                                  // currentPage stays 0 and hasMore true, so loadMore() can still
                                  // ask for page 0 + 1 = 1.
                                  SymbolBulkTransactionsState next;
                                  next.isLoading = false;
                                  if (result.ok()) {
                                    takeBulkPage(next, std::move(result.value()));
                                  } else {
                                    next.error = brokerLoadFailureText(result.error());
                                  }
                                  setState(std::move(next));
                                }
                                if (done) done();
                              });
}

void SymbolBulkTransactionsNotifier::loadMore() {
  const auto& s = state();
  // The isLoadingMore check keeps a scrolling list from requesting, and then appending, the same
  // page twice.
  if (s.isLoadingMore || !s.hasMore || s.isLoading) return;
  auto next = s;
  next.isLoadingMore = true;
  setState(std::move(next));
  // Shares its generation with loadFirst(), so a refresh during this request makes it stale and
  // its page is not added to the fresh list.
  auto ticket = generation_.next();
  ref()
      .read(bulkTransactionsRepositoryProvider)
      ->fetchBulkTransactions(state().currentPage + 1, kPageSize, symbol_, "", lifetime(),
                              [this, ticket](Outcome<BulkTransactionsResult> result) {
                                if (!ticket.current()) return;
                                // On failure the deals, currentPage and hasMore are untouched, so
                                // the next call asks for the same page again.
                                auto next = state();
                                next.isLoadingMore = false;
                                if (result.ok()) {
                                  takeBulkPage(next, std::move(result.value()));
                                } else {
                                  next.error = brokerLoadFailureText(result.error());
                                }
                                setState(std::move(next));
                              });
}

void SymbolBulkTransactionsNotifier::refresh(std::function<void()> done) {
  // Resetting first also clears isLoadingMore, which a superseded loadMore() would never clear
  // itself because its reply is dropped.
  setState(SymbolBulkTransactionsState{});
  loadFirst(std::move(done));
}

const NotifierProviderFamily<SymbolBulkTransactionsNotifier, std::string>
    symbolBulkTransactionsProvider("symbolBulkTransactionsProvider", {.autoDispose = true});

}  // namespace veltaro
