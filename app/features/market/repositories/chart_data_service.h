#pragma once

// The index chart's points: kept in the "cache_metadata" box under the market's "as of" stamp,
// and fetched from GET /api/indices/<key>/chart.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/market/models/chart_data.h"

namespace veltaro {

class Box;
class VeltaroApiClient;

using MetadataBoxSource = std::function<std::shared_ptr<Box>()>;

// The cache side. Reads and writes need the box to be open; without it they do nothing.
class ChartDataService {
 public:
  // `box`: the open "cache_metadata" box, or null (default: the app's).
  explicit ChartDataService(MetadataBoxSource box = nullptr);
  virtual ~ChartDataService() = default;

  // The cached points for the index and code; none when missing or unreadable.
  std::optional<ChartDataResponse> readCache(const std::string& indexKey,
                                             const std::string& code) const;
  // True only when `freshnessKey` is not empty and equals the stamp stored with the points.
  bool isCacheFreshFor(const std::string& indexKey, const std::string& code,
                       const std::optional<std::string>& freshnessKey) const;
  std::optional<std::string> getCachedAsOf(const std::string& indexKey,
                                           const std::string& code) const;

  static std::string cacheKey(const std::string& indexKey, const std::string& code);
  static std::string asOfKey(const std::string& indexKey, const std::string& code);

 protected:
  // Stores the points, then the stamp: encoded off the main loop, they reach the box a moment
  // later, in the order the writes were asked for.
  void writeCache(const std::string& indexKey, const std::string& code,
                  const ChartDataResponse& response, const std::string& freshnessKey) const;
  std::shared_ptr<Box> box() const;

 private:
  MetadataBoxSource box_;
};

// What a fetch gave: the server's points, the stale cache after a failed request, or nothing.
enum class ChartDataSource { network, staleCache, none };
struct ChartFetchResult {
  ChartDataResponse response;
  ChartDataSource source = ChartDataSource::none;
};

class ChartDataServiceV2 : public ChartDataService {
 public:
  ChartDataServiceV2(std::shared_ptr<VeltaroApiClient> client, MetadataBoxSource box = nullptr);
  virtual ~ChartDataServiceV2() = default;

  // Never fails: a failed request answers with the stale cache or nothing. Points from the server
  // are stored under `freshnessKey`; an empty reply is not stored, so it never replaces good
  // points on disk.
  virtual void fetchChartData(const std::string& freshnessKey, const std::string& indexKey,
                              const std::string& code, LifetimeToken owner,
                              std::function<void(ChartFetchResult)> done);

 private:
  ChartFetchResult staleOrEmpty(const std::string& indexKey, const std::string& code) const;
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<ChartDataServiceV2>> chartDataServiceProvider;

}  // namespace veltaro
