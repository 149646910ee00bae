#pragma once

// A stock's recent dividends (from GET /api/stocks/<SYMBOL>/corporate-actions) and the
// market-wide dividend leaderboard (GET /api/dividends/leaderboard).

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/core/state/request_generation.h"
#include "app/features/stock_detail/models/dividend.h"

namespace veltaro {

class VeltaroApiClient;

class DividendService {
 public:
  explicit DividendService(std::shared_ptr<VeltaroApiClient> client) : client_(std::move(client)) {}
  virtual ~DividendService() = default;
  // The dividends among the stock's last `limit` corporate actions, in reply order; none for a
  // 404, another status or a body that is not an object (the last two logged); transport
  // failures and a malformed "entries" are failures.
  virtual void getRecentDividends(const std::string& symbol, int limit, LifetimeToken owner,
                                  std::function<void(Outcome<std::vector<DividendEntry>>)> done);
  // A page of the leaderboard; another status than 200 (or a body that is not an object) is a
  // failure, never an empty leaderboard.
  virtual void getLeaderboard(const std::string& sort, const std::optional<std::string>& fiscalYear,
                              LifetimeToken owner,
                              std::function<void(Outcome<DividendLeaderboardResult>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<DividendService>> dividendServiceProvider;

inline constexpr int kRecentDividendsLimit = 5;

class SymbolDividendsNotifier : public ReloadingNotifier<std::vector<DividendEntry>> {
 public:
  explicit SymbolDividendsNotifier(std::string symbol) : symbol_(std::move(symbol)) {}

 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::vector<DividendEntry>>)> done) override;

 private:
  std::string symbol_;
};

// Kept per symbol until refreshed.
extern const NotifierProviderFamily<SymbolDividendsNotifier, std::string> symbolDividendsProvider;

struct DividendLeaderboardState {
  std::vector<DividendLeaderboardEntry> entries;
  std::string fiscalYear;
  std::optional<std::string> requestedFiscalYear;
  std::string sort = "total";
  bool isLoading = true;
  std::optional<std::string> error;
  // When the shown rows arrived (a failed load keeps them, and the page says from when).
  std::optional<std::chrono::system_clock::time_point> lastUpdated;
  bool operator==(const DividendLeaderboardState&) const = default;
};

// The leaderboard: loads "total" for the server's default year at first, again on a new year,
// sort or refresh. A failure keeps the rows shown. Only the newest load lands.
class DividendLeaderboardNotifier : public Notifier<DividendLeaderboardState> {
 public:
  DividendLeaderboardState build() override;
  // Nothing when the year is the requested one, rows are shown and no load runs.
  void setFiscalYear(std::optional<std::string> fiscalYear, std::function<void()> done = {});
  // Nothing when the sort is the current one, rows are shown and no load runs.
  void setSort(const std::string& sort, std::function<void()> done = {});
  void refresh(std::function<void()> done = {});

 private:
  void load(std::string sort, std::optional<std::string> fiscalYear, std::function<void()> done);
  RequestGeneration generation_;
};

extern const NotifierProvider<DividendLeaderboardNotifier> dividendLeaderboardProvider;

}  // namespace veltaro
