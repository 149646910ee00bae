/*
 * Loads accumulation/distribution rows for one scope and publishes each step as a new
 * AccDistState. The public fetch methods turn their arguments into Filters and hand them to query,
 * apart from the stock page's fetchBySymbol, which reads through another repository. A query takes
 * a ticket, publishes the loading state, fetches rows, fills in missing broker names and then
 * publishes the result. Both asynchronous steps check the ticket, so a newer request silences an
 * older one. filters_ and lastResponse carry what loadMore needs to continue.
 */
#include "app/features/brokers/notifiers/acc_dist_notifier.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "app/core/errors/message_exception.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "app/features/brokers/repositories/stock_broker_repository.h"

namespace veltaro {

namespace {

// The state marked loading, its error cleared.
template <typename S>
S loadingFrom(S state) {
  // The rows in data stay in the state, so readers have to look at isLoading to tell them from
  // current ones.
  state.isLoading = true;
  state.error.reset();
  return state;
}

}  // namespace

void AccDistNotifier::fetchBySymbol(const std::string& symbol, AccDistTimeframe timeframe) {
  // Taking a ticket here also retires a query or load-more still under way, which is why
  // isLoadingMore is cleared below: the retired load will not do it.
  auto ticket = generation_.next();
  AccDistState next = loadingFrom(state());
  // Without a last response loadMore returns at once, so the stock page's rows are never paged on.
  next.lastResponse.reset();
  next.isLoadingMore = false;
  setState(std::move(next));
  ref()
      .read(stockBrokerRepositoryProvider)
      ->fetchAccDistBySymbol(symbol, timeframe, lifetime(),
                             [this, ticket, symbol, timeframe](Outcome<AccDistPage> result) {
                               if (!ticket.current()) return;
                               filters_ = {timeframe, {}, {}, symbol, {}, AccDistFilterType::all};
                               // Starting from an empty state ends the loading flag and, on
                               // failure, drops the earlier rows so that the error stands alone.
                               AccDistState done;
                               if (result.ok()) {
                                 done.data = std::move(result.value());
                               } else {
                                 done.error =
                                     ApiError{.code = "FETCH_ERROR",
                                              .message = brokerLoadFailureText(result.error())};
                               }
                               setState(std::move(done));
                             });
}

void AccDistNotifier::fetchBySymbol(std::string symbol, AccDistTimeframe timeframe,
                                    std::optional<std::string> sector) {
  query({timeframe, {}, std::move(sector), std::move(symbol), {}, AccDistFilterType::all}, false);
}

void AccDistNotifier::fetchAccumulators(AccDistTimeframe timeframe,
                                        std::optional<std::string> sector,
                                        std::optional<AccQtyBand> band) {
  query({timeframe, std::move(band), std::move(sector), {}, {}, AccDistFilterType::accumulators},
        false);
}

void AccDistNotifier::fetchDistributors(AccDistTimeframe timeframe,
                                        std::optional<std::string> sector) {
  query({timeframe, {}, std::move(sector), {}, {}, AccDistFilterType::distributors}, false);
}

void AccDistNotifier::fetchByDate(std::string date, AccDistTimeframe timeframe,
                                  std::optional<std::string> symbol,
                                  std::optional<std::string> sector) {
  query({timeframe,
         {},
         std::move(sector),
         std::move(symbol),
         std::move(date),
         AccDistFilterType::all},
        false);
}

void AccDistNotifier::loadMore() {
  const AccDistState& s = state();
  // The check on lastResponse also guards query, which reads it without a test when asked for
  // more. Since a new query clears it first, filters_ still belongs to the rows being extended.
  if (s.isLoadingMore || !s.lastResponse || !s.lastResponse->hasMore) return;
  query(filters_, true);
}

void AccDistNotifier::query(Filters filters, bool more) {
  auto ticket = generation_.next();
  AccDistState next = state();
  std::vector<AccDistEntry> earlier;
  std::int64_t page = 1;
  std::optional<std::string> cursor;
  if (more) {
    // The list stays on show while the next page loads.
    next.isLoadingMore = true;
    earlier = next.lastResponse->entries;
    // The next page's number; a cursor that is no number (a document id) starts at page 1.
    cursor = next.lastResponse->lastDocId;
    if (cursor) {
      std::int64_t n = 0;
      auto [end, ec] = std::from_chars(cursor->data(), cursor->data() + cursor->size(), n);
      // The cursor must be a number from end to end: "3" asks for page 3, while "3ab" stops early
      // and leaves the page at 1. The cursor text itself is kept for fetchAll.
      if (ec == std::errc() && end == cursor->data() + cursor->size()) page = n;
    }
  } else {
    next = loadingFrom(std::move(next));
    next.lastResponse.reset();
    next.isLoadingMore = false;
  }
  setState(std::move(next));
  // A failure ends the load: a failed later page keeps the rows on show (the next loadMore asks
  // it again); a failed query replaces them.
  auto fail = [this, more](ApiError error) {
    AccDistState failed;
    if (more) {
      // The state is read again at the time of failure, so its rows, last response and filter type
      // survive and loadMore can ask again.
      failed = state();
      failed.isLoadingMore = false;
    }
    failed.error = std::move(error);
    setState(std::move(failed));
  };
  // Exceptions from an outdated request are dropped like its results, so they cannot put an error
  // over a newer load.
  auto thrown = [ticket, fail](const std::exception_ptr& error) {
    if (ticket.current()) fail({.code = "EXCEPTION", .message = errorTextForm(error)});
  };
  try {
    const bool usableSymbol = filters.symbol && !filters.symbol->empty();
    auto repo = ref().read(accumulationDistributionRepositoryProvider);
    auto names = ref().read(stockBrokerRepositoryProvider);
    auto owner = lifetime();
    auto landed = [this, ticket, names, owner, more, filters, fail,
                   thrown](AccDistResponse response) {
      // The ticket is checked here and again once the names arrive, because a newer query can
      // start while they are being fetched.
      if (!ticket.current()) return;
      try {
        names->brokerNames(
            owner, [this, ticket, more, filters, fail, thrown,
                    response = std::move(response)](const BrokerNames& houses) mutable {
              if (!ticket.current()) return;
              try {
                for (AccDistEntry& e : response.entries) {
                  // Names the backend sent are kept; only the gaps are filled from the houses.
                  if (!e.brokerName.empty()) continue;
                  try {
                    std::size_t used = 0;
                    const std::int64_t n = std::stoll(e.brokerId, &used);
                    // stoll accepts a leading number, so "12a" would pass as 12 without this
                    // check. An empty or non-numeric id throws, and the inner catch leaves that
                    // row unnamed instead of failing the whole page.
                    if (used != e.brokerId.size()) continue;
                    if (auto it = houses.find(n); it != houses.end()) e.brokerName = it->second;
                  } catch (const std::exception&) {
                  }
                }
                if (!response.success) {
                  ApiError refused{.code = "FETCH_ERROR",
                                   .message = response.error.value_or("Failed to fetch data")};
                  // A refused later page goes through fail to keep the list; a refused first page
                  // replaces the state, with the filters recorded.
                  if (more) {
                    fail(std::move(refused));
                    return;
                  }
                  filters_ = filters;
                  AccDistState done;
                  done.filterType = filters.type;
                  done.error = std::move(refused);
                  done.lastResponse = std::move(response);
                  setState(std::move(done));
                  return;
                }
                filters_ = filters;
                AccDistState done;
                // accDistSideRows relies on this type to know whether the rows are already one
                // side's.
                done.filterType = filters.type;
                // The entries are copied out before the response is moved on the next line. They
                // replace the whole list, so after a load-more the repository's reply has to hold
                // the earlier rows as well as the new ones.
                done.data = AccDistPage{response.entries, response.dateRange};
                done.lastResponse = std::move(response);
                setState(std::move(done));
              } catch (...) {
                thrown(std::current_exception());
              }
            });
      } catch (...) {
        thrown(std::current_exception());
      }
    };
    // An empty symbol counts as none, so a symbol query with "" and no date also takes this path.
    if (!filters.date && !usableSymbol && filters.type == AccDistFilterType::all) {
      // Every side of every stock over a period: the precomputed rows of the cloud, paged on
      // after the last document read.
      repo->fetchAll(filters.timeframe, more ? cursor : std::nullopt,
                     more ? std::optional(std::move(earlier)) : std::nullopt, std::move(landed));
      return;
    }
    AccDistQuery q;
    q.timeframe = filters.timeframe;
    q.page = page;
    q.date = filters.date;
    q.symbol = filters.symbol;
    q.sector = filters.sector;
    q.band = filters.band;
    // A symbol or a date lists both sides on the accumulation path.
    const bool distribution =
        !filters.date && !usableSymbol && filters.type == AccDistFilterType::distributors;
    // The earlier rows go along so the reply can be joined to them; for a first page the list is
    // empty.
    repo->fetchRows(distribution, q, std::move(earlier), owner, std::move(landed));
  } catch (...) {
    // This covers what throws before or while the request is handed over; the callbacks have their
    // own catches because they can run after this frame is gone.
    thrown(std::current_exception());
  }
}

const NotifierProviderFamily<AccDistNotifier, AccDistScope> accDistProvider("accDistProvider",
                                                                            {.autoDispose = true});

}  // namespace veltaro
