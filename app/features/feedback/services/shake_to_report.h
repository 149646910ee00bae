#pragma once

#include <string>

namespace veltaro {

// The app-wide switch of shake to report: the flag "shake_to_report_enabled" of the
// "cache_metadata" box; false when missing, not a flag, or the box cannot be read. Nothing in
// the app changes it.
struct ShakeToReportSetting {
  static bool enabled();
};

// Whether a recognised shake may open the report prompt: not while one is being handled or a
// prompt is open, only for a signed-in account, and never on the splash, sign-in, sign-up or
// e-mail action pages (the location's path decides; its query does not).
bool shakeMayReport(bool busy, bool promptSheetOpen, bool gateShowing, bool signedIn,
                    const std::string& location);

}  // namespace veltaro
