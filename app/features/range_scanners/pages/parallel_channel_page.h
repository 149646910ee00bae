#pragma once

// The parallel-channel scanner (`/parallel-channel`): stocks moving inside a clean rising or
// falling channel, one band at a time (near support, mid-channel, near resistance), with the
// sector, trading day, cleanliness, window and sort, and each stock's detail sheet. One layout
// at every width (the desktop frames it in its column).

#include <memory>

#include "app/core/ui/page.h"

namespace veltaro {
struct SlideMemory;
struct BIPillRowMemory;
}  // namespace veltaro

namespace veltaro::parallel_channel {

class ParallelChannelPage : public ui::Page {
 public:
  ParallelChannelPage();
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  ProviderContainer* container_ = nullptr;
  std::shared_ptr<SlideMemory> railMemory_;
  std::shared_ptr<BIPillRowMemory> sectorMemory_;
};

}  // namespace veltaro::parallel_channel
