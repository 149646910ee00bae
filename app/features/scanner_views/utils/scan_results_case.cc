/*
 * Both functions work from their arguments alone; a rescan or failure over an applied reply still
 * gives `shown`, and a reply without an applied query gives `idle`.
 */
#include "app/features/scanner_views/utils/scan_results_case.h"

#include <algorithm>

namespace veltaro {

ScanResultsCase scanResultsCase(bool applied, bool scanning, bool failed, bool hasReply) {
  if (scanning && !hasReply) return ScanResultsCase::loading;
  if (failed && !hasReply) return ScanResultsCase::failed;
  if (applied && hasReply) return ScanResultsCase::shown;
  return ScanResultsCase::idle;
}

std::optional<double> resultsScrollTarget(const ResultsScrollGeometry& g) {
  const bool visible = g.top < g.screenHeight - g.bottomInset - 80 * g.scale &&
                       g.top + g.height > g.topInset + 56 * g.scale;
  if (visible && !g.evenWhenVisible) return std::nullopt;
  // With offset 200, top 500, viewportTop 100 and viewportHeight 600, the target is 200 + 400 - 48
  // = 552.
  const double target = g.offset + (g.top - g.viewportTop) - 0.08 * g.viewportHeight;
  return std::clamp(target, 0.0, std::max(0.0, g.maxOffset));
}

}  // namespace veltaro
