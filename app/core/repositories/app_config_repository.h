#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/core/models/app_config_model.h"
#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"

namespace veltaro {

// Reads and saves the app's configuration document `app_config/settings`. Answers on the main
// loop; failures are passed on unchanged.
class AppConfigRepository {
 public:
  explicit AppConfigRepository(std::shared_ptr<CloudDocuments> documents)
      : documents_(std::move(documents)) {}

  // The configuration, or none when the document does not exist.
  void getAppConfig(std::function<void(Outcome<std::optional<AppConfigModel>>)> done);
  // Merges the record into the document (created when missing), stamped with the server's time.
  void updateAppConfig(const AppConfigModel& config, std::function<void(Outcome<void>)> done);

 private:
  std::shared_ptr<CloudDocuments> documents_;
};

// Over the document database of the app's cloud.
extern const Provider<std::shared_ptr<AppConfigRepository>> appConfigRepositoryProvider;

}  // namespace veltaro
