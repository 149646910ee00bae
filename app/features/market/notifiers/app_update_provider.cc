/*
 * Publishes the outcome of the app-store update check as notifier state and decides whether the
 * update banner shows and what it says. The state starts as pending and is replaced once when the
 * service answers; the two banner functions depend only on their arguments.
 */
#include "app/features/market/notifiers/app_update_provider.h"

#include "app/core/state/async.h"

namespace veltaro {

const NotifierProvider<AppUpdateNotifier> appUpdateProvider("appUpdateProvider");

AppUpdateCheck AppUpdateNotifier::build() {
  auto token = lifetime();
  // done becomes true even when info is empty, which is how readers tell "checked, no update" from
  // "still checking".
  AppUpdateService::instance().checkForUpdate([this, token](std::optional<AppUpdateInfo> info) {
    // A remembered result may answer at once: set it after this build.
    postToMainLoop(token, [this, info = std::move(info)] { setState(AppUpdateCheck{true, info}); });
  });
  return {};
}

AppUpdateBannerText appUpdateBannerText(const AppUpdateInfo& info) {
  // Critical is tested first, so its wording wins even when a store version is known.
  if (info.critical) {
    return {"Update required",
            "This version is no longer supported. Update to keep using the app."};
  }
  // The versions are named only when the store's version is known; otherwise the text below would
  // have a gap in it.
  if (!info.storeVersion.empty()) {
    return {"New version available", "You are on " + info.installedVersion + ". Version " +
                                         info.storeVersion +
                                         " is ready with the latest fixes and features."};
  }
  return {"New version available", "A newer version is ready with the latest fixes and features."};
}

bool showsAppUpdateBanner(const AppUpdateInfo& info, const std::optional<std::string>& skipped) {
  // A skip covers one version: with 1.3.0 skipped, an update whose versionToSkip is 1.4.0 shows
  // again.
  return info.critical || skipped != info.versionToSkip;
}

bool AppUpdateDialog::maybeShow(bool /*recheck*/) {
  return false;
}

}  // namespace veltaro
