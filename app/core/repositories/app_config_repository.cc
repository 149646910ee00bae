/*
 * Loads and updates one settings document, turning cloud results into outcomes. Cloud errors reach
 * the receiver as a std::runtime_error that carries only their text. Neither callback captures the
 * repository, and both call done without a check, so it must hold a function.
 */
#include "app/core/repositories/app_config_repository.h"

#include <cstdio>
#include <stdexcept>

#include "app/core/errors/message_exception.h"
#include "app/core/platform/cloud/cloud_providers.h"

namespace veltaro {

namespace {

constexpr const char* kSettingsPath = "app_config/settings";

std::exception_ptr cloudFailure(const CloudError& error) {
  return std::make_exception_ptr(std::runtime_error(error.toString()));
}

}  // namespace

void AppConfigRepository::getAppConfig(
    std::function<void(Outcome<std::optional<AppConfigModel>>)> done) {
  documents_->get(kSettingsPath, [done](CloudResult<DocumentSnapshot> r) {
    std::exception_ptr error;
    std::optional<AppConfigModel> config;
    try {
      // Thrown so that a cloud error and a decoding error end in the same catch and are logged and
      // delivered alike.
      if (!r) std::rethrow_exception(cloudFailure(r.error()));
      if (r.value().exists) config = AppConfigModel::fromFirestore(r.value());
    } catch (...) {
      error = std::current_exception();
    }
    // From here done runs outside the try, so an exception it throws is not taken for a read error
    // and does not make it run twice.
    if (error) {
      std::fprintf(stderr, "Error getting app config: %s\n", errorTextForm(error).c_str());
      return done(Outcome<std::optional<AppConfigModel>>::failure(error));
    }
    done(Outcome<std::optional<AppConfigModel>>::success(std::move(config)));
  });
}

void AppConfigRepository::updateAppConfig(const AppConfigModel& config,
                                          std::function<void(Outcome<void>)> done) {
  // The true asks for a merge, so fields that toFirestore does not write stay in the document.
  documents_->set(kSettingsPath, config.toFirestore(), true, [done](CloudStatus r) {
    done(r ? Outcome<void>::success() : Outcome<void>::failure(cloudFailure(r.error())));
  });
}

const Provider<std::shared_ptr<AppConfigRepository>> appConfigRepositoryProvider(
    "appConfigRepositoryProvider",
    [](Ref& ref) {
      return std::make_shared<AppConfigRepository>(ref.watch(cloudServicesProvider).documents);
    },
    {.autoDispose = true});

}  // namespace veltaro
