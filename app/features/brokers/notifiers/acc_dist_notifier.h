#pragma once

// The accumulation/distribution lists: the broker tools' paged queries and one stock's rows on
// the stock screen. Each notifier stamps its loads with a RequestGeneration: only the newest
// request's result lands.

#include <optional>
#include <string>
#include <utility>

#include "app/core/errors/api_error.h"
#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/brokers/models/acc_dist_response.h"
#include "app/features/brokers/models/broker_records.h"

namespace veltaro {

struct AccDistState {
  bool isLoading = false;
  // Why the last load failed: "FETCH_ERROR" when the backend refused or could not be reached,
  // "EXCEPTION" when something threw on the way; screens show its message.
  std::optional<ApiError> error;
  std::optional<AccDistPage> data;  // of the last completed load
  // The broker tools' last completed query with its paging (none after the stock page's symbol
  // read and at the start of every query), the side it asked for and a running load-more.
  std::optional<AccDistResponse> lastResponse;
  AccDistFilterType filterType = AccDistFilterType::all;
  bool isLoadingMore = false;
  bool operator==(const AccDistState&) const = default;
};

// Whose accumulation/distribution list a notifier holds. Each screen runs its own query, so a
// stock page's rows never show on the market-wide screen under its filters (nor take its paging),
// and two stock pages open side by side keep their own stocks.
struct AccDistScope {
  enum class Screen { market, slowAccumulation, stock };
  Screen screen = Screen::market;
  std::string symbol;  // the stock page's stock; empty on the market-wide screens

  static AccDistScope market() { return {Screen::market, {}}; }
  static AccDistScope slowAccumulation() { return {Screen::slowAccumulation, {}}; }
  static AccDistScope stock(std::string symbol) { return {Screen::stock, std::move(symbol)}; }
  auto operator<=>(const AccDistScope&) const = default;
};

// One screen's accumulation/distribution list. The stock screen asks it for one symbol's rows;
// the broker tools run their queries through it and page on with loadMore. Only the newest
// query's answer lands; broker names are filled in from the broker houses.
class AccDistNotifier : public Notifier<AccDistState> {
 public:
  explicit AccDistNotifier(AccDistScope scope = {}) : scope_(std::move(scope)) {}
  AccDistState build() override { return {}; }
  const AccDistScope& scope() const { return scope_; }
  void fetchBySymbol(const std::string& symbol, AccDistTimeframe timeframe);
  // The broker tools' symbol query: every broker that traded the stock, narrowed to a sector,
  // paged like the other queries (a load-more asks the next page: asking page 1 again would only
  // replace the rows on show with the same rows).
  void fetchBySymbol(std::string symbol, AccDistTimeframe timeframe,
                     std::optional<std::string> sector);
  void fetchAccumulators(AccDistTimeframe timeframe, std::optional<std::string> sector = {},
                         std::optional<AccQtyBand> band = {});
  void fetchDistributors(AccDistTimeframe timeframe, std::optional<std::string> sector = {});
  // One trading date ("yyyy-MM-dd"), both sides in one list, paged.
  void fetchByDate(std::string date, AccDistTimeframe timeframe,
                   std::optional<std::string> symbol = {}, std::optional<std::string> sector = {});
  // The next page with the filters of the last query, appended; nothing while one runs or when
  // the last result has no more.
  void loadMore();

 private:
  struct Filters {
    AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
    std::optional<AccQtyBand> band;
    std::optional<std::string> sector;
    std::optional<std::string> symbol;
    std::optional<std::string> date;
    AccDistFilterType type = AccDistFilterType::all;
  };
  void query(Filters filters, bool more);
  AccDistScope scope_;
  RequestGeneration generation_;
  Filters filters_;
};

// One list per screen, dropped when no screen of its scope is open.
extern const NotifierProviderFamily<AccDistNotifier, AccDistScope> accDistProvider;

}  // namespace veltaro
