#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/core/models/app_config_model.h"
#include "app/core/state/provider.h"

namespace veltaro {

struct AppConfigState {
  std::optional<AppConfigModel> config;  // none only while the first load runs
  bool isLoading = false;
  std::optional<std::string> error;  // text form of the last failure

  bool operator==(const AppConfigState&) const = default;
  // "AppConfigState(config: ..., isLoading: ..., error: ...)".
  std::string toString() const;
};

// The app's configuration, loaded once per process when first read. A missing document or a
// failed read leaves the empty configuration (with the error's text on failure).
class AppConfigNotifier : public Notifier<AppConfigState> {
 public:
  AppConfigState build() override;
  // (Re)loads the document; the held configuration is dropped while loading.
  void fetchConfig(std::function<void()> done = {});
  // Saves and holds `config`; `done(true)` on success, false on failure (kept in `error`) or
  // when the provider went away meanwhile.
  void updateConfig(const AppConfigModel& config, std::function<void(bool)> done = {});
};

extern const NotifierProvider<AppConfigNotifier> appConfigProvider;

}  // namespace veltaro
