#pragma once

// The volume scanner's one door to the backend: the six reads of /api/volume. Every failure
// reaches the caller as a VolumeScannerException whose message is a sentence ready to show: a
// known backend code's sentence, else the scanner's own sentence for the status, else the app's
// sentence for a transport failure. A server text that is no known code is logged, not shown.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/volume_scanner/models/volume_query.h"

namespace veltaro {

class VeltaroApiClient;

class VolumeScannerException : public std::runtime_error {
 public:
  explicit VolumeScannerException(const std::string& message) : std::runtime_error(message) {}
  std::string message() const { return what(); }
};

// The text of an error for the scanner's screens: a VolumeScannerException's message, else the
// error's text without one leading "Exception: ".
std::string volumeErrorText(const std::exception_ptr& error);

// Tests replace the operations through a subclass.
class VolumeScannerRepository {
 public:
  explicit VolumeScannerRepository(std::shared_ptr<VeltaroApiClient> client);
  virtual ~VolumeScannerRepository() = default;

  // GET /api/volume/today: threshold, period, direction (when not empty), sector (when given
  // and not empty) and the fixed minimum average volume of 10000.
  virtual void fetchToday(const std::string& direction, int period,
                          const std::optional<std::string>& sector, double threshold,
                          LifetimeToken owner,
                          std::function<void(Outcome<VolumeTodayResponse>)> done);
  // GET /api/volume/scan with the query's parameters.
  virtual void scan(const VolumeScanQuery& query, LifetimeToken owner,
                    std::function<void(Outcome<VolumeScanResponse>)> done);
  // GET /api/volume/trend: the query's parameters, days=5, and the date when given.
  virtual void fetchTrend(std::optional<Day> date, const VolumeScanQuery& query,
                          LifetimeToken owner,
                          std::function<void(Outcome<VolumeTrendResponse>)> done);
  // GET /api/volume/symbol/<SYMBOL>.
  virtual void fetchSymbol(int period, const std::string& symbol, const std::string& timeframe,
                           double threshold, LifetimeToken owner,
                           std::function<void(Outcome<VolumeSymbolSnapshot>)> done);
  // GET /api/volume/symbol/<SYMBOL>/series from the given day.
  virtual void fetchSeries(Day from, int period, const std::string& symbol,
                           const std::string& timeframe, LifetimeToken owner,
                           std::function<void(Outcome<VolumeSeriesResponse>)> done);
  // GET /api/volume/list.
  virtual void fetchDiscovery(LifetimeToken owner,
                              std::function<void(Outcome<VolumeDiscovery>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<VolumeScannerRepository>> volumeScannerRepositoryProvider;

}  // namespace veltaro
