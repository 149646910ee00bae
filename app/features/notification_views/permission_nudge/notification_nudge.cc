/*
 * Decides whether the permission sheet may open for a surface, picks the sheet's texts and records
 * the answers in a key-value box. shouldShow is the gate: it tests the remote switch, migrates old
 * records, checks the permission and then compares the surface's last stamp with the given time.
 * The mark methods write what later calls read: markShown raises the counter that copyRotation
 * hands out, and the deny count drives shouldOfferNeverAgain and markGranted. Times come in from
 * the caller, in milliseconds, and must share one clock for the comparison to hold.
 */
#include "app/features/notification_views/permission_nudge/notification_nudge.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "app/core/platform/box_store.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/services/remote_config_service.h"

namespace veltaro {

namespace {

// The desktop build: the shell's banners deliver, so nothing needs asking.
class DesktopPushPermissions final : public PushPermissions {
 public:
  // Given this answer, shouldShow calls markGranted and returns false before it looks at the
  // surface or its stamp.
  NotificationPermissionState check() override { return NotificationPermissionState::granted; }
  bool request() override { return true; }
  bool openSystemSettings() override { return false; }
};

// These strings name stored values, so changing one leaves whatever was recorded under the old
// name unread.
constexpr const char* kVersion = "notif_nudge_policy_version";
constexpr const char* kLastShown = "notif_nudge_last_shown_ms";
constexpr const char* kRotation = "notif_nudge_copy_rotation";
constexpr const char* kDenies = "notif_nudge_deny_count";
constexpr const char* kSurfacePrefix = "notif_nudge_surface_last_ms_";
constexpr const char* kNeverAgain = "notif_nudge_never_again";
constexpr const char* kOptedOut = "notif_nudge_user_opted_out";
constexpr std::int64_t kSurfaceIntervalMs = 30 * 1000;

// Compares whole strings, case included: "/watchlist" matches, but "/watchlist/" or "/Watchlist"
// does not.
bool among(const std::string& path, std::initializer_list<const char*> paths) {
  return std::any_of(paths.begin(), paths.end(), [&](const char* p) { return path == p; });
}

}  // namespace

const Provider<std::shared_ptr<PushPermissions>> pushPermissionsProvider(
    "pushPermissionsProvider", [](Ref&) -> std::shared_ptr<PushPermissions> {
      return std::make_shared<DesktopPushPermissions>();
    });

bool isRequiredFeaturePath(const std::string& path) {
  return among(path, {"/stock-alerts", "/target-alerts", "/watchlist", "/alerts", "/ipo-alerts"});
}
// Overlaps with the required-feature paths without containing them: "/news" and "/promoter-unlock"
// are added here, while "/alerts" is absent.
bool isHighIntentActionPath(const std::string& path) {
  return among(path, {"/stock-alerts", "/target-alerts", "/watchlist", "/ipo-alerts", "/news",
                      "/promoter-unlock"});
}
bool isMultiplierRoutePath(const std::string& path) {
  return among(path, {"/stock-detail", "/profile", "/services", "/search", "/live-nepse",
                      "/live-nepse-sector"});
}

NudgeCopy NotificationNudgeCopy::pick(NotificationNudgeContext context, bool marketOpen,
                                      std::int64_t rotation) {
  // The title is passed twice, so in the fixed texts the button label always equals the heading.
  auto fixed = [](const char* icon, const char* title, const char* body,
                  std::vector<std::string> bullets) {
    return NudgeCopy{icon, title, body, std::move(bullets), title};
  };
  switch (context) {
    case NotificationNudgeContext::stockAlerts:
      return fixed("bell-ring", "Enable Stock Alerts",
                   "Stock alerts need notifications to reach you when your price or volume "
                   "condition hits.",
                   {"Price above and below alerts for your stocks",
                    "Volume and percentage-move alerts when the market moves",
                    "Personal alert delivery even when Veltaro is closed"});
    case NotificationNudgeContext::targetAlerts:
      return fixed("target", "Enable Target Alerts",
                   "Target and stoploss alerts only work when Veltaro can notify you.",
                   {"Get pinged when your target level is reached",
                    "Stoploss alerts for the stocks you track",
                    "Keep your alert list useful outside the app"});
    case NotificationNudgeContext::watchlistAlerts:
      return fixed("eye", "Enable Watchlist Alerts",
                   "Your watchlist alerts need notification access to reach you on time.",
                   {"Alerts tied to stocks in your watchlist",
                    "Personalized delivery for your selected symbols",
                    "Change alert settings anytime from Watchlist"});
    case NotificationNudgeContext::ipoAlerts:
      return fixed(
          "calendar-check", "Enable IPO Alerts",
          "IPO reminders and result alerts need notifications to reach you.",
          {"IPO open and close reminders", "Allotment result alerts when they are available",
           "Right-share and FPO updates without checking manually"});
    case NotificationNudgeContext::generic:
      break;
  }
  auto generic = [](const char* icon, const char* title, const char* body,
                    std::vector<std::string> bullets) {
    return NudgeCopy{icon, title, body, std::move(bullets), "Enable Notifications"};
  };
  // Parity picks the pair and the halved number picks the entry, which gives a cycle of four. With
  // the market open, rotations 0, 1, 2, 3 give "NEPSE is live right now", "Stay one step ahead",
  // "Don't watch the screen all day" and "Your edge, delivered"; 4 starts again.
  const std::int64_t entry = (rotation / 2) % 2;
  if (rotation % 2 != 0) {
    return entry == 0 ? generic("zap", "Stay one step ahead",
                                "Timely alerts on the moves you actually care about.",
                                {"Watchlist & target-price alerts", "Market-moving NEPSE news",
                                 "Premium signals & weekly trade setups"})
                      : generic("rocket", "Your edge, delivered",
                                "The fastest way to know what's happening with your stocks.",
                                {"Real-time alerts, not yesterday's news",
                                 "Personalized to your watchlist & holdings",
                                 "You stay in control — change anytime in Settings"});
  }
  if (marketOpen) {
    return entry == 0 ? generic("activity", "NEPSE is live right now",
                                "Turn on alerts so you never miss a fast move.",
                                {"Circuit breaker & breakout alerts the second they hit",
                                 "Your watchlist stocks crossing your target price",
                                 "Big buy/sell pressure from brokers, as it happens"})
                      : generic("monitor", "Don't watch the screen all day",
                                "Let Veltaro tap you only when it matters.",
                                {"Instant ping when your stock hits a circuit",
                                 "Target-price alerts for everything on your watchlist",
                                 "Stay in the loop without staring at the ticker"});
  }
  return entry == 0
             ? generic(
                   "sunrise", "Be ready before the bell",
                   "Get tomorrow's setups while the market is closed.",
                   {"Pre-market watchlist & breakout setups", "IPO openings, allotment & results",
                    "Daily NEPSE summary delivered after close"})
             : generic("calendar", "Never miss an IPO again",
                       "We'll alert you the moment it opens and when results drop.",
                       {"IPO open / close reminders", "Allotment results as soon as they're out",
                        "Right-issue & dividend book-close dates"});
}

NotificationNudgeService& NotificationNudgeService::instance() {
  static NotificationNudgeService service;
  return service;
}

// An empty function brings back the default box, since box() tests whether a source is set.
void NotificationNudgeService::setBoxForTesting(std::function<std::shared_ptr<Box>()> box) {
  boxSource_ = std::move(box);
}

// Looked up on each access and not kept, so a box that becomes available later is picked up by the
// next call. The result can be null, and every user here tests for that.
std::shared_ptr<Box> NotificationNudgeService::box() {
  return boxSource_ ? boxSource_() : BoxCacheService::metadataBox();
}

std::int64_t NotificationNudgeService::readInt(const std::string& key) {
  auto b = box();
  if (!b) return 0;
  auto value = b->get(key);
  // An absent or non-numeric value reads as 0, the same as a counter never written. shouldShow
  // relies on this to take 0 as "never shown".
  return value && value->is_number() ? value->get<std::int64_t>() : 0;
}

std::string NotificationNudgeService::surfaceKey(const std::string& surface) {
  std::string key;
  bool gap = false;
  for (char c : surface.empty() ? std::string("unknown") : surface) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
      // A run of other characters becomes one underscore, written only when a further letter or
      // digit follows. Leading and trailing runs therefore vanish: "/Live--Nepse/" gives
      // "live_nepse", and "///" ends as "unknown".
      if (gap && !key.empty()) key += '_';
      gap = false;
      key += lower;
    } else {
      gap = true;
    }
  }
  return key.empty() ? "unknown" : key;
}

void NotificationNudgeService::migrate() {
  auto b = box();
  // The version check makes the removal happen once. It matters because kLastShown is still
  // written by stampSurface, and a repeat would erase newer stamps. The deny count, the rotation
  // and the per-surface stamps are not in the list and survive.
  if (!b || readInt(kVersion) >= 2) return;
  for (const char* old : {kLastShown, "notif_nudge_passive_shown_day",
                          "notif_nudge_multiplier_step", "notif_nudge_multiplier_hit_count"}) {
    b->remove(old);
  }
  b->put(kVersion, 2);
}

bool NotificationNudgeService::shouldShow(std::int64_t nowMs, const std::string& surface,
                                          PushPermissions& permissions) {
  // With the switch off nothing below runs, so neither the migration nor the recording of a grant
  // takes place.
  if (!RemoteConfigService::instance().nudgeEnabled()) return false;
  migrate();
  if (permissionAllowed(permissions.check())) {
    markGranted();
    return false;
  }
  if (!isRequiredFeaturePath(surface)) return false;
  const std::int64_t last = readInt(kSurfacePrefix + surfaceKey(surface));
  // For a sheet stamped at 1,000,000, a call at 1,029,999 is refused and one at 1,030,000 passes.
  // Each surface has its own stamp, so a recent sheet on one does not hold back another.
  return last == 0 || nowMs - last >= kSurfaceIntervalMs;
}

void NotificationNudgeService::stampSurface(std::int64_t nowMs, const std::string& surface) {
  auto b = box();
  if (!b) return;
  b->put(kLastShown, nowMs);
  // An empty surface updates only the common time; no "unknown" entry is written for it.
  if (!surface.empty()) b->put(kSurfacePrefix + surfaceKey(surface), nowMs);
}

void NotificationNudgeService::markShown(std::int64_t nowMs, const std::string& surface) {
  auto b = box();
  if (!b) return;
  b->put(kVersion, 2);
  // Raised once per showing, so the next generic sheet gets the next text in the cycle. The first
  // showing stores 1.
  b->put(kRotation, readInt(kRotation) + 1);
  stampSurface(nowMs, surface);
}

void NotificationNudgeService::markGranted() {
  auto b = box();
  if (!b) return;
  auto never = b->get(kNeverAgain);
  // The flag is cleared only while the deny count is below the limit; once the limit is reached, a
  // grant leaves it in place. The deny count itself is not reset.
  if (never && never->is_boolean() && never->get<bool>() && !shouldOfferNeverAgain()) {
    b->remove(kNeverAgain);
  }
}

void NotificationNudgeService::markDeniedOrDismissed(std::int64_t nowMs,
                                                     const std::string& surface) {
  auto b = box();
  if (!b) return;
  b->put(kVersion, 2);
  // Both a refusal and a plain dismissal add one here. The stamp that follows restarts the
  // surface's 30 seconds from the answer, not from the opening.
  b->put(kDenies, readInt(kDenies) + 1);
  stampSurface(nowMs, surface);
}

// Holds the surface back for the same interval as a refusal but leaves the deny count alone, so
// putting the sheet off does not bring the "never again" offer closer.
void NotificationNudgeService::markDeferredNoEscalation(std::int64_t nowMs,
                                                        const std::string& surface) {
  auto b = box();
  if (!b) return;
  b->put(kVersion, 2);
  stampSurface(nowMs, surface);
}

void NotificationNudgeService::markNeverAgain() {
  auto b = box();
  if (!b) return;
  b->put(kVersion, 2);
  // Two separate flags: markGranted may later remove kNeverAgain, but it leaves this one standing.
  b->put(kOptedOut, true);
  b->put(kNeverAgain, true);
  std::fprintf(stderr, "Notification nudge: user opted out permanently\n");
}

std::int64_t NotificationNudgeService::denyCount() {
  return readInt(kDenies);
}
std::int64_t NotificationNudgeService::copyRotation() {
  return readInt(kRotation);
}
// The limit is read from the remote configuration on each call, so the answer can change without a
// new refusal. With a limit of 3, two denials give false and the third gives true.
bool NotificationNudgeService::shouldOfferNeverAgain() {
  return denyCount() >= RemoteConfigService::instance().nudgeMaxDeniesForNever();
}

}  // namespace veltaro
