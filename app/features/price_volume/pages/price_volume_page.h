#pragma once

// The price-volume scanner at /price-volume: is a price move backed by volume? The phone layout
// shows the live or last-session rail, the five bucket pills, the sector and filter selects and
// one card per stock of the active bucket; a tapped card opens the stock sheet. The desktop
// layout lays the same state out on the scanner frame: the filter pane, a fitted table of the
// bucket and an inspector of the selected stock's volume. Live results refresh silently every
// minute while the market is open and the page is on top.

#include <memory>

#include "app/core/services/analytics_service.h"
#include "app/core/ui/page.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"
#include "app/features/desk_scanners/widgets/scanner_frame_page.h"
#include "app/features/scanner_views/widgets/live_scanner_page.h"
#include "app/features/signals/models/pva_row.h"

namespace veltaro {

struct BIPillRowMemory;

class PriceVolumePage : public LiveFramePage<PvaRow>, ScreenshotAnalyticsMixin {
 public:
  PriceVolumePage();
  ~PriceVolumePage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  ui::Children deskFilters(bool marketOpen);
  void openDetail(ui::BuildContext& ctx, const PvaRow& row);

  std::shared_ptr<BIPillRowMemory> bucketPills_;
  // The bucket whose pill the last phone build showed active, and whether the row still glides
  // to a newly active one (a rebuild while it glides carries on from where it was).
  std::optional<std::string> shownBucket_;
  std::shared_ptr<bool> bucketGlide_ = std::make_shared<bool>(false);
  std::shared_ptr<BIPillRowMemory> sectorPills_;
};

}  // namespace veltaro
