#include "app/core/notifiers/app_config_notifier.h"

#include "app/core/errors/message_exception.h"
#include "app/core/repositories/app_config_repository.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/async.h"
#include "app/core/state/read_or_fail.h"

namespace veltaro {

std::string AppConfigState::toString() const {
  return "AppConfigState(config: " + (config ? config->toString() : std::string("null")) +
         ", isLoading: " + (isLoading ? "true" : "false") + ", error: " + error.value_or("null") +
         ")";
}

AppConfigState AppConfigNotifier::build() {
  postToMainLoop(lifetime(), [this] { fetchConfig(); });
  return {std::nullopt, true, std::nullopt};
}

void AppConfigNotifier::fetchConfig(std::function<void()> done) {
  setState({std::nullopt, true, std::nullopt});
  auto finish = [this, done](Outcome<std::optional<AppConfigModel>> result) {
    if (result.ok()) {
      AppLogger::i("App config fetched successfully");
      setState({result.value().value_or(AppConfigModel::empty()), false, std::nullopt});
    } else {
      AppLogger::e("Error fetching app config", result.error());
      setState({AppConfigModel::empty(), false, errorTextForm(result.error())});
    }
    if (done) done();
  };
  auto repo = readOrFail(ref(), appConfigRepositoryProvider, [&](std::exception_ptr error) {
    finish(Outcome<std::optional<AppConfigModel>>::failure(error));
  });
  if (!repo) return;
  repo->getAppConfig([alive = lifetime(), repo, finish](Outcome<std::optional<AppConfigModel>> r) {
    if (alive.alive()) finish(std::move(r));
  });
}

void AppConfigNotifier::updateConfig(const AppConfigModel& config, std::function<void(bool)> done) {
  auto answer = [done](bool ok) {
    if (done) done(ok);
  };
  const std::optional<AppConfigModel> held = state().config;
  setState({held, true, std::nullopt});
  auto fail = [this, held, answer](std::exception_ptr error) {
    AppLogger::e("Error updating app config", error);
    setState({held, false, errorTextForm(error)});
    answer(false);
  };
  auto repo = readOrFail(ref(), appConfigRepositoryProvider, fail);
  if (!repo) return;
  repo->updateAppConfig(config,
                        [this, alive = lifetime(), repo, config, answer, fail](Outcome<void> r) {
                          if (!alive.alive()) return answer(false);
                          if (!r.ok()) return fail(r.error());
                          AppLogger::i("App config updated successfully");
                          setState({config, false, std::nullopt});
                          answer(true);
                        });
}

const NotifierProvider<AppConfigNotifier> appConfigProvider("appConfigProvider");

}  // namespace veltaro
