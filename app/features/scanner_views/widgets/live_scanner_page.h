#pragma once

// A scanner page with a live mode: it keeps its `ScannerLiveMode` here, and says whether the live
// refresh is on and which refresh it is (the one whose timer a test follows).

#include "app/core/ui/page.h"
#include "app/features/scanner_views/widgets/scanner_live_mode.h"

namespace veltaro {

class LiveScannerPage : public ui::Page {
 public:
  bool liveRefreshEnabled() const { return liveMode_.enabled(); }
  const LiveRefreshMixin* liveRefresh() const { return liveMode_.refresh(); }

 protected:
  ScannerLiveMode liveMode_;
};

}  // namespace veltaro
