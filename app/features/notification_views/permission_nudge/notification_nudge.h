// The push-permission nudge: the policy that decides whether the permission sheet may open for
// a surface, the record of what the user answered (in the `cache_metadata` box under keys
// beginning "notif_nudge_"), and the sheet's texts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/services/push_notification_service.h"
#include "app/core/state/provider.h"

namespace veltaro {

class Box;

enum class NotificationNudgeContext {
  generic,
  stockAlerts,
  targetAlerts,
  watchlistAlerts,
  ipoAlerts
};
enum class NudgeResult { granted, dismissed, sentToSettings, neverAgain };

// The permission to show push notifications, as the guard and the sheet see it. This desktop
// build delivers alerts through the shell's own banners, so its permission is always granted
// and nothing is ever asked; tests put a fake in its place.
class PushPermissions {
 public:
  virtual ~PushPermissions() = default;
  virtual NotificationPermissionState check() = 0;
  // True when the answer is allowed (or provisional).
  virtual bool request() = 0;
  virtual bool openSystemSettings() = 0;
};
extern const Provider<std::shared_ptr<PushPermissions>> pushPermissionsProvider;

inline bool permissionAllowed(NotificationPermissionState s) {
  return s == NotificationPermissionState::granted || s == NotificationPermissionState::provisional;
}

bool isRequiredFeaturePath(const std::string& path);
bool isHighIntentActionPath(const std::string& path);
bool isMultiplierRoutePath(const std::string& path);

// The texts of one sheet.
struct NudgeCopy {
  std::string icon;
  std::string title;
  std::string body;
  std::vector<std::string> bullets;
  std::string ctaLabel;
};
struct NotificationNudgeCopy {
  // The four specific contexts have fixed texts; the generic one rotates between the evergreen
  // pair (odd rotations) and the market-open or market-closed pair (even rotations).
  static NudgeCopy pick(NotificationNudgeContext context, bool marketOpen, std::int64_t rotation);
};

// The policy and the record. Without the box (not open yet) every read gives 0 or false and
// every mark is skipped.
class NotificationNudgeService {
 public:
  static NotificationNudgeService& instance();
  // The box the service reads (tests give their own); by default the `cache_metadata` box.
  void setBoxForTesting(std::function<std::shared_ptr<Box>()> box);

  // Whether the sheet may open for `surface` now (milliseconds since the epoch): the nudge is
  // on, permission is missing, the surface is a required-feature path and its sheet was last
  // shown at least 30 seconds ago. Granted permission is recorded (markGranted).
  bool shouldShow(std::int64_t nowMs, const std::string& surface, PushPermissions& permissions);
  void markShown(std::int64_t nowMs, const std::string& surface);
  void markGranted();
  void markDeniedOrDismissed(std::int64_t nowMs, const std::string& surface);
  void markDeferredNoEscalation(std::int64_t nowMs, const std::string& surface);
  void markNeverAgain();

  std::int64_t denyCount();
  std::int64_t copyRotation();
  bool shouldOfferNeverAgain();

  // "/stock-alerts" -> "stock_alerts"; empty -> "unknown".
  static std::string surfaceKey(const std::string& surface);

 private:
  std::shared_ptr<Box> box();
  std::int64_t readInt(const std::string& key);
  void migrate();
  void stampSurface(std::int64_t nowMs, const std::string& surface);
  std::function<std::shared_ptr<Box>()> boxSource_;
};

}  // namespace veltaro
