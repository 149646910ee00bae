#pragma once

// The desktop results states of a class scan on the scanner frame: the active list's rows (none
// while a scan runs over an empty list, nor after a failed discovery), loading and refreshing,
// the discovery's and the scan's failures with their retries, and the time the rows date from.
// Rows beside a scan error are the last ones of this query: its rescan failed.

#include "app/features/class_scans/notifiers/class_scan_notifier.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"

namespace veltaro {

template <typename Row, typename Discovery, typename Query, typename Result, typename Notifier>
void classScanDeskStates(DeskScanResults<Row>& r,
                         const class_scan::ClassScanState<Discovery, Query, Result>& s,
                         Notifier* n) {
  const bool discoveryFailed = s.discoveryError && !s.result;
  if (!discoveryFailed && s.result) {
    const auto& list = s.result->listFor(s.active);
    if (!(s.isScanning && list.empty())) r.rows = list;
  }
  r.loading = !r.rows && !discoveryFailed && !s.scanError;
  r.refreshing = s.isScanning && r.rows && !r.rows->empty();
  r.showFailure(
      discoveryFailed ? s.discoveryError : std::nullopt, [n] { n->loadAndScan(); }, s.scanError,
      [n] { n->scan(); });
  r.asOf = s.lastUpdated;
}

}  // namespace veltaro
