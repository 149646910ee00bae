/*
 * Holds the two checks for shake to report: the stored switch, and whether the app's present state
 * and page allow a prompt.
 */
#include "app/features/feedback/services/shake_to_report.h"

#include <array>

#include "app/core/platform/box_store.h"
#include "app/core/services/box_cache_service.h"

namespace veltaro {

bool ShakeToReportSetting::enabled() {
  try {
    auto box = BoxCacheService::metadataBox();
    if (!box) return false;
    auto value = box->get("shake_to_report_enabled");
    return value && value->is_boolean() && value->get<bool>();
  } catch (...) {
    return false;
  }
}

bool shakeMayReport(bool busy, bool promptSheetOpen, bool gateShowing, bool signedIn,
                    const std::string& location) {
  if (busy || promptSheetOpen || gateShowing || !signedIn) return false;
  // "/login?next=/home" is cut to "/login" and refused. The match is exact, so "/login/help" would
  // pass.
  const std::string path = location.substr(0, location.find_first_of("?#"));
  static const std::array<const char*, 4> closed = {"/splash", "/login", "/signup", "/auth/action"};
  for (const char* p : closed) {
    if (path == p) return false;
  }
  return true;
}

}  // namespace veltaro
