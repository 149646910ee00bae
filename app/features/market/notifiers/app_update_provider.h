#pragma once

#include <optional>
#include <string>

#include "app/core/services/app_update_service.h"
#include "app/core/state/provider.h"

namespace veltaro {

// The result of the app-store update check: pending until the check answers.
struct AppUpdateCheck {
  bool done = false;
  std::optional<AppUpdateInfo> info;
  bool operator==(const AppUpdateCheck&) const = default;
};

// Asks AppUpdateService for an update without forcing a new store lookup (a remembered result
// or a check in flight is reused). Kept alive once read; invalidating it asks again.
class AppUpdateNotifier : public Notifier<AppUpdateCheck> {
 public:
  AppUpdateCheck build() override;
};
extern const NotifierProvider<AppUpdateNotifier> appUpdateProvider;

// What the banner says about an update.
struct AppUpdateBannerText {
  std::string title;
  std::string message;
};
AppUpdateBannerText appUpdateBannerText(const AppUpdateInfo& info);

// A critical update always shows; an optional one unless its version was skipped.
bool showsAppUpdateBanner(const AppUpdateInfo& info, const std::optional<std::string>& skipped);

// The home page's start-up update dialog: this build shows none and answers false at once.
class AppUpdateDialog {
 public:
  static bool maybeShow(bool recheck = false);
};

}  // namespace veltaro
