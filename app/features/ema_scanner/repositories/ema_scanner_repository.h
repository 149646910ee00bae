#pragma once

// The EMA 9/30 scanner's way to the backend: one scan of the whole market (EMA 9 against EMA 30
// on daily bars) for a sector and a trading day, and the sector list. A failed scan reaches the
// caller as an EmaScannerException whose message is ready to show; the sector list never fails
// and is read only from a 200 reply.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/ema_scanner/models/ema_scanner_models.h"

namespace veltaro {

class VeltaroApiClient;

namespace ema_scanner {

// A failed EMA 9/30 request; what() is the sentence shown to the user.
class EmaScannerException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EmaScannerRepository {
 public:
  explicit EmaScannerRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~EmaScannerRepository() = default;

  // GET /api/ema/scan with indicator ema, fast 9, slow 30, timeframe 1D, and the sector (when
  // not empty) and the day ("yyyy-MM-dd") when given.
  virtual void scan(std::optional<Day> date, const std::optional<std::string>& sector,
                    LifetimeToken owner, std::function<void(Outcome<EmaScannerResponse>)> done);
  // GET /api/ema/list: the sectors of a 200 reply; empty for anything else, silently.
  virtual void fetchSectors(LifetimeToken owner,
                            std::function<void(std::vector<std::string>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<EmaScannerRepository>> emaScannerRepositoryProvider;

}  // namespace ema_scanner

}  // namespace veltaro
