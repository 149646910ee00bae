#pragma once

// The phone volume scanner's pieces: the "Spiking now" tab (view modes, quick scans, the "More
// options" trigger and the result cards with their loading, error and empty states), the
// "Trend" tab's grid, and the two sheets it opens, the advanced options and a stock's preview.
// Everything shown is the scanner's state; every action is the page's.

#include <functional>
#include <string>

#include "app/core/theme/color.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/features/volume_scanner/models/volume_models.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct VolumeScannerState;

inline constexpr Color kVolumeGreen = Color::hex(0x009E72);
inline constexpr Color kVolumeAmber = Color::hex(0xC98F0A);

// Brand green for "bullish", the loss colour for "bearish", the tertiary text colour otherwise.
Color volumeDirectionColor(const std::string& direction);
// The accent and icon of each quick scan.
Color volumeQuickScanAccent(VolumeQuickScan scan);
std::string volumeQuickScanIcon(VolumeQuickScan scan);

struct VolumePhoneActions {
  std::function<void(VolumeViewMode)> setViewMode;
  std::function<void(VolumeQuickScan)> applyQuickScan;
  std::function<void()> openAdvanced;
  std::function<void(const VolumeStockResult&)> openPreview;
  std::function<void()> refreshToday;
  std::function<void()> refreshScan;
  std::function<void()> refreshTrend;
};

Gtk::Widget* volumeSpikingNowTab(const VolumeScannerState& state, bool marketOpen,
                                 const VolumePhoneActions& actions);
Gtk::Widget* volumeTrendTab(const VolumeScannerState& state, const VolumePhoneActions& actions);
Gtk::Widget* volumeResultCard(const VolumeStockResult& result, std::function<void()> onTap);

// The "More options" sheet over the options captured now; each choice goes to the scanner at
// once. Nothing opens without options.
void showVolumeAdvancedSheet(ui::BuildContext& ctx, const VolumeDiscovery& discovery);
// A stock's preview; it fills in as the stock's reading and history arrive. `closed` gets true
// only when the sheet was closed by its open-details button.
void showVolumePreviewSheet(ui::BuildContext& ctx, const VolumeStockResult& result,
                            std::function<void(bool openDetails)> closed);

}  // namespace veltaro
