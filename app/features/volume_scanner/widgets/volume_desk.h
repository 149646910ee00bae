#pragma once

// The desktop volume scanner on the scanner frame, in its live form: the view, window, quick
// scans, sector and fine-tune filters in the side pane, the "Spiking now" or "Trend" table with
// its ratio bars and heat cells, and the selected stock's signal with its volume history. The
// page keeps the frames, the tab and the custom fields' state; everything shown is derived from
// the scanner's state, each part in a region of its own.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/observable.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"
#include "app/features/volume_scanner/models/volume_models.h"

namespace veltaro {

struct DeskScanNumberRowState;

struct VolumeDeskHost {
  const ui::Observable<int>* tab = nullptr;
  const ui::Observable<std::optional<std::string>>* marketStatus = nullptr;
  DeskScannerFrame<VolumeStockResult>* spikeFrame = nullptr;
  DeskScannerFrame<VolumeTrendRow>* trendFrame = nullptr;
  std::shared_ptr<DeskScanNumberRowState> thresholdField;
  std::shared_ptr<DeskScanNumberRowState> periodField;
  std::function<void(int)> selectTab;
  std::function<void()> openAlerts;
};

Gtk::Widget* volumeDeskPage(ui::BuildContext& ctx, const VolumeDeskHost& host);

// The alert sheet in a tall dialog over the desktop page.
void showVolumeDeskAlerts(ui::BuildContext& ctx);

}  // namespace veltaro
