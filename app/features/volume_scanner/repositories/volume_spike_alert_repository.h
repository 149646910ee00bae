#pragma once

// The signed-in user's volume-spike alert on the backend: read, save, delete, and the choices
// offered. A transport failure arrives as the app's AppException; a refused reply as a
// MessageException naming the operation and the status (the reply body is logged, never put in
// the message the user sees).

#include <functional>
#include <memory>
#include <optional>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/volume_scanner/models/volume_spike_alert.h"

namespace veltaro {

class VeltaroApiClient;

// Tests replace the operations through a subclass.
class VolumeSpikeAlertRepository {
 public:
  explicit VolumeSpikeAlertRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~VolumeSpikeAlertRepository() = default;

  // GET /api/alerts/volume-spike: none on 404 or an empty reply; the settings at "config", else
  // "item", else the body itself.
  virtual void getConfig(LifetimeToken owner,
                         std::function<void(Outcome<std::optional<VolumeSpikeConfig>>)> done);
  // GET /api/alerts/volume-spike/options.
  virtual void getOptions(LifetimeToken owner,
                          std::function<void(Outcome<VolumeSpikeOptions>)> done);
  // PUT /api/alerts/volume-spike; 200 or 201 succeed.
  virtual void putConfig(const VolumeSpikeConfig& config, LifetimeToken owner,
                         std::function<void(Outcome<void>)> done);
  // DELETE /api/alerts/volume-spike; 200 succeeds, and so does 404 (nothing to delete).
  virtual void deleteConfig(LifetimeToken owner, std::function<void(Outcome<void>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<VolumeSpikeAlertRepository>>
    volumeSpikeAlertRepositoryProvider;

}  // namespace veltaro
