/*
 * Fetches dividend data over HTTP and keeps the leaderboard's state. DividendService sends the
 * requests and turns each reply into an Outcome passed to done. SymbolDividendsNotifier forwards
 * to it for one symbol, while DividendLeaderboardNotifier marks its state as loading, calls load
 * and writes the reply back into the state. Replies arrive later and may overtake each other, so
 * load takes a ticket from generation_ and only the newest request may change the state.
 */
#include "app/features/stock_detail/repositories/dividend_service.h"

#include <stdexcept>

#include "app/core/errors/app_exception.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"
#include "app/core/utils/market_time.h"
#include "app/features/stock_detail/repositories/stock_detail_requests.h"
#include "app/features/stock_detail/utils/detail_format.h"

namespace veltaro {

void DividendService::getRecentDividends(
    const std::string& symbol, int limit, LifetimeToken owner,
    std::function<void(Outcome<std::vector<DividendEntry>>)> done) {
  using Entries = std::vector<DividendEntry>;
  const std::string upper = upperSymbol(symbol);
  client_->get(stockPath(upper, "corporate-actions"), std::move(owner),
               [upper, done = std::move(done)](Outcome<HttpResponse> result) {
                 const std::string failed =
                     "DividendService: corporate-actions failed (" + upper + ")";
                 if (!result.ok()) {
                   AppLogger::e(failed, result.error());
                   return done(Outcome<Entries>::failure(
                       std::make_exception_ptr(AppException::fromError(result.error()))));
                 }
                 const HttpResponse& response = result.value();
                 // A 404 is taken as having no entries, not as an error, so nothing is logged.
                 if (response.statusCode == 404) return done(Outcome<Entries>::success({}));
                 if (response.statusCode == 200 && response.data.is_object()) {
                   // The throw for a list of the wrong kind comes back from readGuarded as a
                   // failed Outcome, so done still hears of it. A missing or null list is simply
                   // empty.
                   auto entries = readGuarded<Entries>([&response] {
                     Entries out;
                     const auto list = response.data.find("entries");
                     if (list == response.data.end() || list->is_null()) return out;
                     if (!list->is_array()) throw std::runtime_error("Malformed corporate actions");
                     for (const auto& item : *list) {
                       if (!item.is_object()) continue;
                       const auto kind = item.find("kind");
                       // Entries of another kind are dropped only after the reply came in, so
                       // fewer than limit can remain.
                       if (kind != item.end() && kind->is_string() &&
                           kind->get<std::string>() == "dividend") {
                         out.push_back(DividendEntry::fromJson(item));
                       }
                     }
                     return out;
                   });
                   if (!entries.ok()) AppLogger::e(failed, entries.error());
                   return done(std::move(entries));
                 }
                 // Other statuses, and a 200 whose body is not an object, end here: a 500 gives a
                 // warning in the log and a successful empty list.
                 AppLogger::w("DividendService: corporate-actions non-200 (" +
                              std::to_string(response.statusCode) + ") for " + upper);
                 done(Outcome<Entries>::success({}));
               },
               {{"limit", std::to_string(limit)}});
}

void DividendService::getLeaderboard(const std::string& sort,
                                     const std::optional<std::string>& fiscalYear,
                                     LifetimeToken owner,
                                     std::function<void(Outcome<DividendLeaderboardResult>)> done) {
  using Result = Outcome<DividendLeaderboardResult>;
  QueryParameters query{{"sort", sort}};
  // An empty year is treated like an absent one: the parameter is left out.
  if (fiscalYear && !fiscalYear->empty()) query.add("fiscal_year", *fiscalYear);
  client_->get(
      "/api/dividends/leaderboard", std::move(owner),
      [sort, fiscalYear, done = std::move(done)](Outcome<HttpResponse> result) {
        const std::string failed = "DividendService: leaderboard failed (sort=" + sort +
                                   ", fiscalYear=" + fiscalYear.value_or("null") + ")";
        if (!result.ok()) {
          AppLogger::e(failed, result.error());
          return done(
              Result::failure(std::make_exception_ptr(AppException::fromError(result.error()))));
        }
        const HttpResponse& response = result.value();
        if (response.statusCode == 200 && response.data.is_object()) {
          auto board = readGuarded<DividendLeaderboardResult>(
              [&response] { return DividendLeaderboardResult::fromJson(response.data); });
          if (!board.ok()) AppLogger::e(failed, board.error());
          return done(std::move(board));
        }
        AppLogger::w("DividendService: leaderboard non-200 (" +
                     std::to_string(response.statusCode) + ")");
        // A refusal is no empty leaderboard: the page shows it as a failure.
        done(Result::failure(
            std::make_exception_ptr(AppException::fromStatus(response.statusCode))));
      },
      std::move(query));
}

const Provider<std::shared_ptr<DividendService>> dividendServiceProvider(
    "dividendServiceProvider", [](Ref& ref) {
      return std::make_shared<DividendService>(ref.watch(veltaroApiClientProvider));
    });

void SymbolDividendsNotifier::fetch(LifetimeToken owner,
                                    std::function<void(Outcome<std::vector<DividendEntry>>)> done) {
  ref()
      .read(dividendServiceProvider)
      ->getRecentDividends(symbol_, kRecentDividendsLimit, std::move(owner), std::move(done));
}

const NotifierProviderFamily<SymbolDividendsNotifier, std::string> symbolDividendsProvider(
    "symbolDividendsProvider");

DividendLeaderboardState DividendLeaderboardNotifier::build() {
  // Posted rather than called, so that build can return the initial state before load and its
  // reply work on state(). The first board is sorted by total, with no year named.
  postToMainLoop(lifetime(), [this] { load("total", std::nullopt, {}); });
  return DividendLeaderboardState{};
}

void DividendLeaderboardNotifier::setFiscalYear(std::optional<std::string> fiscalYear,
                                                std::function<void()> done) {
  const auto& s = state();
  // Nothing is fetched when the same year is already loaded. With no entries, or during a load,
  // the same choice sends a new request. The comparison uses the year asked for, since fiscalYear
  // comes from the reply and can differ.
  if (fiscalYear == s.requestedFiscalYear && !s.entries.empty() && !s.isLoading) {
    if (done) done();
    return;
  }
  auto next = s;
  next.isLoading = true;
  next.error.reset();
  next.requestedFiscalYear = fiscalYear;
  // Copied out before next is moved into setState; reading next afterwards would find a moved-from
  // value.
  const std::string sort = next.sort;
  setState(std::move(next));
  load(sort, std::move(fiscalYear), std::move(done));
}

void DividendLeaderboardNotifier::setSort(const std::string& sort, std::function<void()> done) {
  const auto& s = state();
  if (sort == s.sort && !s.entries.empty() && !s.isLoading) {
    if (done) done();
    return;
  }
  // A copy of the whole state, so the old rows stay in place while the new order loads, and the
  // chosen year is kept.
  auto next = s;
  next.isLoading = true;
  next.error.reset();
  next.sort = sort;
  const auto year = next.requestedFiscalYear;
  setState(std::move(next));
  load(sort, year, std::move(done));
}

// Has no shortcut for an unchanged choice: each call fetches again with the current sort and year.
void DividendLeaderboardNotifier::refresh(std::function<void()> done) {
  auto next = state();
  next.isLoading = true;
  next.error.reset();
  const std::string sort = next.sort;
  const auto year = next.requestedFiscalYear;
  setState(std::move(next));
  load(sort, year, std::move(done));
}

void DividendLeaderboardNotifier::load(std::string sort, std::optional<std::string> fiscalYear,
                                       std::function<void()> done) {
  // Taking a ticket makes the earlier ones stale. If a sort change is followed at once by a year
  // change and the first reply comes last, that reply fails current() and leaves the newer board
  // alone.
  auto ticket = generation_.next();
  ref()
      .read(dividendServiceProvider)
      ->getLeaderboard(
          sort, fiscalYear, lifetime(),
          [this, ticket, sort, fiscalYear, done](Outcome<DividendLeaderboardResult> result) {
            if (ticket.current()) {
              if (result.ok()) {
                auto board = std::move(result).value();
                // The state is replaced as a whole, so an old error goes away with it. A reply
                // without a sort keeps the one asked for.
                setState({.entries = std::move(board.entries),
                          .fiscalYear = std::move(board.fiscalYear),
                          .requestedFiscalYear = fiscalYear,
                          .sort = board.sort.empty() ? sort : board.sort,
                          .isLoading = false,
                          .lastUpdated = MarketTime::now()});
              } else {
                // A failure starts from the current state, so rows loaded before stay beside the
                // error message.
                auto next = state();
                next.isLoading = false;
                next.error = describeError(result.error());
                next.sort = sort;
                setState(std::move(next));
              }
            }
            // Outside the ticket check, so a caller whose request was overtaken is told as well,
            // and after setState, so done sees the new state.
            if (done) done();
          });
}

const NotifierProvider<DividendLeaderboardNotifier> dividendLeaderboardProvider(
    "dividendLeaderboardProvider");

}  // namespace veltaro
