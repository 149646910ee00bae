/*
 * Runs the edit, toggle and remove actions for a watchlist item's alert. Editing and toggling meet
 * in saveAlert, which asks for notification permission when it is needed and then calls the alert
 * notifier; removal goes through a confirmation dialog first. Results come back through
 * reportFailure, which speaks only while the scope's page token is alive.
 */
#include "app/features/desk_alerts/widgets/alert_actions.h"

#include "app/core/state/provider.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/alert_views/widgets/alert_settings_bottom_sheet.h"
#include "app/features/notification_views/permission_nudge/widgets/notification_permission_sheet.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"

namespace veltaro {

namespace {

// Reports a failed change while the page is shown, then runs `then`.
DoneCallback reportFailure(const AlertActionScope& scope, std::function<void()> then = {}) {
  // The scope is captured by value because the answer may come after the caller has returned.
  // `then` runs on success, on failure and with the page gone, so a waiting caller is released in
  // each case.
  return [scope, then](Outcome<void> result) {
    if (!result.ok() && scope.page.alive()) {
      SnackBarExtension::showErrorSnackBar(MessageAnchor(scope.anchor),
                                           watchlistFailureSentence(result.error()));
    }
    if (then) then();
  };
}

// `finished` is called on every path: page gone, permission refused, or the save answered. Some of
// these calls do not test it, so it must hold a function, which is why toggleAlert passes an empty
// lambda.
void saveAlert(const AlertActionScope& scope, const WatchlistItem& item, bool enabled,
               AlertType type, std::optional<double> value, std::function<void()> finished) {
  auto save = [scope, item, enabled, type, value, finished] {
    if (!scope.page.alive()) return finished();
    scope.container->notifier(alertProvider)
        .updateAlertSettings(item.watchlistId, item.symbol, enabled, type, value,
                             reportFailure(scope, finished));
  };
  // Switching off, or saving with no alert type, skips the permission question.
  if (!enabled || type == AlertType::none) return save();
  NotificationPermissionGuard::requireFor(*scope.container, scope.anchor,
                                          NotificationNudgeContext::stockAlerts, scope.surface,
                                          [save, finished](bool allowed) {
                                            if (allowed) return save();
                                            finished();
                                          });
}

}  // namespace

void editAlert(const AlertActionScope& scope, const WatchlistItem& item) {
  AlertSettingsBottomSheet::show(
      scope.anchor, item,
      [scope, item](bool enabled, AlertType type, std::optional<double> value,
                    std::function<void()> finished) {
        saveAlert(scope, item, enabled, type, value, finished);
      });
}

void toggleAlert(const AlertActionScope& scope, const WatchlistItem& item) {
  // The type and value are sent unchanged; only the enabled flag is flipped.
  saveAlert(scope, item, !item.alertEnabled, item.alertType, item.alertValue, [] {});
}

void confirmRemoveAlert(const AlertActionScope& scope, const WatchlistItem& item, RemovedRow row) {
  AppDialogs::show(
      scope.anchor, "Are you sure you want to remove alert for " + item.symbol + "?",
      [](ui::ModalRef dialog) { dialog.close(true); }, "Remove", "Remove Alert",
      DialogType::warning, "Cancel", [](ui::ModalRef dialog) { dialog.close(false); },
      [scope, item, row](std::any answer) {
        // An empty or non-bool answer gives null here and counts as a refusal.
        const bool* yes = std::any_cast<bool>(&answer);
        if (yes == nullptr || !*yes || !scope.page.alive()) return;
        // The row is hidden before the request starts, and `back` runs after any failure message.
        if (row.leave) row.leave();
        scope.container->notifier(alertProvider)
            .removeAlert(item.watchlistId, item.symbol, reportFailure(scope, [scope, row] {
                           if (scope.page.alive() && row.back) row.back();
                         }));
      });
}

}  // namespace veltaro
