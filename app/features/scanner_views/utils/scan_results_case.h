#pragma once

// Which case the result section of a phone scanner page shows and where the page scrolls it to
// after a run, without a display.

#include <optional>

namespace veltaro {

// `idle`: no scan to show (the page shows its own prompt, or nothing); `loading`: a scan runs
// with no reply shown; `failed`: the scan failed with no reply shown; `shown`: the reply (with a
// stale notice over it when a rescan failed).
enum class ScanResultsCase { idle, loading, failed, shown };

// A running scan or a failure over no reply is shown as such; a reply only once the page has
// applied a query (`applied`).
ScanResultsCase scanResultsCase(bool applied, bool scanning, bool failed, bool hasReply);

// Where the phone page scrolls its results section to after a run: none when the section counts
// as visible (its top above screenHeight - bottomInset - 80 and its bottom below topInset + 56,
// in scaled units, with `top` its top edge on the screen), else the scroll offset that brings
// its top to 8 % down the visible area (kept within 0 and maxOffset). `viewportTop` is the
// visible area's top edge on the screen and `offset` the current scroll offset.
struct ResultsScrollGeometry {
  double top = 0, height = 0;
  double screenHeight = 0, topInset = 0, bottomInset = 0, scale = 1;
  double viewportTop = 0, viewportHeight = 0;
  double offset = 0, maxOffset = 0;
  // Aligns the section even when it counts as visible.
  bool evenWhenVisible = false;
};
std::optional<double> resultsScrollTarget(const ResultsScrollGeometry& g);

}  // namespace veltaro
