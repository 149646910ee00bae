#pragma once

// The seasonality tool's one way to the backend: five reads under /api/seasonality. Every
// failure reaches the caller as a SeasonalityException whose message is ready to show: "No
// seasonality data for this yet." for a 404, a known code's sentence, else the could-not-load
// sentence with the status, else the app's sentence for a transport failure. A server text that
// is no known code is logged, not shown.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/seasonality/models/seasonality_models.h"

namespace veltaro {

class VeltaroApiClient;

class SeasonalityException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  std::string message() const { return what(); }
};

class SeasonalityRepository {
 public:
  explicit SeasonalityRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~SeasonalityRepository() = default;

  // GET /api/seasonality/list.
  virtual void fetchCatalogue(LifetimeToken owner,
                              std::function<void(Outcome<SeasonalityCatalogue>)> done);
  // GET /api/seasonality/<target>, with "minBsYear" when given.
  virtual void fetchTarget(const std::string& target, std::optional<std::int64_t> minBsYear,
                           LifetimeToken owner,
                           std::function<void(Outcome<SeasonalityReport>)> done);
  // GET /api/seasonality/symbol/<SYMBOL> (trimmed, upper-cased, one path segment).
  virtual void fetchSymbol(const std::string& symbol, LifetimeToken owner,
                           std::function<void(Outcome<SeasonalityReport>)> done);
  // GET /api/seasonality/compare, with "minBsYear" when given.
  virtual void fetchCompare(std::optional<std::int64_t> minBsYear, LifetimeToken owner,
                            std::function<void(Outcome<SeasonalityGrid>)> done);
  // GET /api/seasonality/calendar?monthsAhead=.
  virtual void fetchCalendar(int monthsAhead, LifetimeToken owner,
                             std::function<void(Outcome<SeasonalityGrid>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<SeasonalityRepository>> seasonalityRepositoryProvider;

}  // namespace veltaro
