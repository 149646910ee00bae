#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/market/models/chart_data.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/market/repositories/chart_data_service.h"
#include "app/features/market/repositories/market_repository_v2.h"

namespace veltaro {

// The home index chart: one index ("NEPSE" at first) over one timeframe (1D at first). Served
// from the cache when it carries the market's current "as of" stamp, fetched otherwise, and
// refreshed with the live index updates (at most every 3 seconds) while the market is open.
// A reply for a selection that is no longer shown, or overtaken by a newer request, is dropped.
// A live refresh is asked for as a push's index event arrives, and its points are shown in the
// frame that applies the push's records. Charts on screen say whether they are in sight: while
// some chart is counted and none is in sight (the home under another page), the live refresh
// waits, and the first chart back in sight fetches the points at once.
class ChartDataNotifier : public Notifier<ChartDataState> {
 public:
  static constexpr std::chrono::seconds kLiveSpacing{3};
  static constexpr std::chrono::seconds kStaleOpenFigures{120};

  ChartDataState build() override;

  // `done` runs when the load (if any) has finished.
  void selectTimeframe(ChartTimeframe timeframe, std::function<void()> done = {});
  // Keys compare upper-cased without blanks; the new key is kept as given.
  void selectIndex(const std::string& key, std::function<void()> done = {});
  void refreshData(bool isLoading = true, std::function<void()> done = {});

  // A chart that shows these points: counted from addViewer() until removeViewer(), in sight or
  // not as viewerSeen() last said (not at first).
  int addViewer();
  void viewerSeen(int viewer, bool seen);
  void removeViewer(int viewer);

 private:
  struct Selection {
    std::string indexKey;
    ChartTimeframe timeframe;
    bool operator==(const Selection&) const = default;
  };
  Selection selection() const { return {indexKey_, timeframe_}; }
  std::optional<MarketSummary> currentSummary();
  void onSummary(const std::optional<MarketSummary>& next);
  void onIndices();
  void maybeReconcileStatus();
  // `withPush`: the points go through the frame batch with the push that asked for them.
  void maybeLiveRefresh(bool withPush);
  // Whether charts are counted and none of them is in sight.
  bool unseen() const;
  void fetchFresh(const std::optional<std::string>& key, std::function<void()> done,
                  bool withPush = false);
  void serveCacheOrFetch(const std::optional<std::string>& key, std::function<void()> done);
  void afterSelectionChange(std::function<void()> done);
  void show(const ChartDataResponse& response);
  void apply(const Selection& requested, const ChartFetchResult& result);

  std::shared_ptr<ChartDataServiceV2> service_;
  std::shared_ptr<MarketRepositoryV2> repository_;
  DeviceClock now_;
  std::string indexKey_ = "NEPSE";
  ChartTimeframe timeframe_ = ChartTimeframe::oneDay;
  bool live_ = false;
  std::optional<std::chrono::system_clock::time_point> lastLiveFetch_;
  bool fetching_ = false;
  std::optional<MarketSummary> lastSummary_;
  // The selection whose points the state holds (none while it holds none).
  std::optional<Selection> shownFor_;
  RequestGeneration generation_;
  Subscription liveIndexEvents_;
  // The counted charts by their numbers, and whether each is in sight.
  std::map<int, bool> viewers_;
  int nextViewer_ = 1;
  // A live refresh fell due while no chart was in sight.
  bool missedLive_ = false;
};

extern const NotifierProvider<ChartDataNotifier> chartDataNotifierProvider;

// Upper-cased with every blank removed: "NEPSE Index" -> "NEPSEINDEX".
std::string normalizeIndexKey(const std::string& key);

}  // namespace veltaro
