#pragma once

// A scanner page laid out on the scanner frame on the desktop. It keeps the frame (one per page,
// so its selection and click timing survive rebuilds) and the container it was built in. A live
// scanner page's dispose ends both the live refresh and the frame's pending work.

#include "app/core/state/provider.h"
#include "app/core/ui/page.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"
#include "app/features/scanner_views/widgets/live_scanner_page.h"

namespace veltaro {

template <class Row, class Base = ui::Page>
class FramePage : public Base {
 protected:
  ProviderContainer* container_ = nullptr;
  DeskScannerFrame<Row> frame_;
};

template <class Row>
class LiveFramePage : public FramePage<Row, LiveScannerPage> {
 public:
  void dispose() override {
    this->liveMode_.dispose();
    this->frame_.dispose();
  }
};

}  // namespace veltaro
