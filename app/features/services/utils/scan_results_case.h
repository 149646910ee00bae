#pragma once

// Which case the result section of a phone scanner page shows, without a display.

namespace veltaro {

// `idle`: no scan to show (the page shows its own prompt, or nothing); `loading`: a scan runs
// with no reply shown; `failed`: the scan failed with no reply shown; `shown`: the reply (with a
// stale notice over it when a rescan failed).
enum class ScanResultsCase { idle, loading, failed, shown };

// A running scan or a failure over no reply is shown as such; a reply only once the page has
// applied a query (`applied`).
ScanResultsCase scanResultsCase(bool applied, bool scanning, bool failed, bool hasReply);

}  // namespace veltaro
