/*
 * Tests the cases in order, a held reply outranking a running or failed rescan.
 */
#include "app/features/services/utils/scan_results_case.h"

namespace veltaro {

ScanResultsCase scanResultsCase(bool applied, bool scanning, bool failed, bool hasReply) {
  if (scanning && !hasReply) return ScanResultsCase::loading;
  if (failed && !hasReply) return ScanResultsCase::failed;
  // A reply without an applied query falls through to idle.
  if (applied && hasReply) return ScanResultsCase::shown;
  return ScanResultsCase::idle;
}

}  // namespace veltaro
