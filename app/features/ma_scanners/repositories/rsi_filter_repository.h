#pragma once

// The RSI filter's one way to the backend: the choices it offers, a scan, the live summary
// counts and a stock's RSI history (which the indicator chart reads too). Every failure but the
// summary's reaches the caller as an RsiFilterException whose message is ready to show.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/models/json_values.h"
#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/ma_scanners/models/rsi_filter_models.h"

namespace veltaro {

class VeltaroApiClient;

namespace rsi_filter {

// A failed RSI request; what() is the sentence shown to the user.
class RsiFilterException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One dated RSI reading (the calendar day the reply's date writes, in its own zone).
struct RsiSeriesPoint {
  Day date{};
  double rsi = 0;
  // Trimmed; blank or "null" (any case) gives none.
  std::optional<std::string> divergence;
  bool operator==(const RsiSeriesPoint&) const = default;
};

struct RsiSeriesResponse {
  std::string symbol;
  // Points without a date or an RSI value are dropped.
  std::vector<RsiSeriesPoint> series;
  static RsiSeriesResponse fromJson(const nlohmann::json& map);
  bool operator==(const RsiSeriesResponse&) const = default;
};

class RsiFilterRepository {
 public:
  explicit RsiFilterRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~RsiFilterRepository() = default;

  // GET /api/rsi/live/scan for a live query, else /api/rsi/scan.
  virtual void scan(const RsiScanQuery& query, LifetimeToken owner,
                    std::function<void(Outcome<RsiScanResponse>)> done);
  // GET /api/rsi/live/list.
  virtual void fetchDiscovery(LifetimeToken owner, std::function<void(Outcome<RsiDiscovery>)> done);
  // GET /api/rsi/live/summary; none on any failure (logged, except a reply that is no object).
  virtual void fetchLiveSummary(std::int64_t period, const std::string& timeframe,
                                LifetimeToken owner,
                                std::function<void(std::optional<RsiLiveSummary>)> done);
  // GET /api/rsi/symbol/<SYMBOL>/series (the symbol one encoded path segment); `from` goes as
  // its local calendar day.
  virtual void fetchSeries(const std::string& symbol, int period, const std::string& timeframe,
                           std::optional<std::chrono::system_clock::time_point> from,
                           LifetimeToken owner,
                           std::function<void(Outcome<RsiSeriesResponse>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

// A divergence tag: trimmed; blank or "null" in any case gives none.
std::optional<std::string> divergenceTag(const nlohmann::json* value);

}  // namespace rsi_filter

extern const Provider<std::shared_ptr<rsi_filter::RsiFilterRepository>> rsiFilterRepositoryProvider;

}  // namespace veltaro
