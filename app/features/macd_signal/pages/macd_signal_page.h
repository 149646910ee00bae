#pragma once

// The MACD filter at /macd-signal. The phone layout shows the sector pills, the timeframe, the
// quick scans and the options sheet, then, once a scan was asked for, one card per matching
// stock; a tapped card opens the stock's MACD preview with its path chart, and from there the
// indicator chart or the stock page. The desktop layout lays the same state out on the scanner
// frame: the filter pane, a fitted table with the live price and change, and the selected
// stock's reading with its MACD path. No scan runs before the choices have loaded; the filter
// state outlives the page.

#include <memory>
#include <optional>

#include "app/core/state/provider.h"
#include "app/core/ui/page.h"
#include "app/features/desk_scanners/widgets/scanner_frame_page.h"
#include "app/features/ma_scanners/models/macd_signal_models.h"

namespace Gtk {
class ScrolledWindow;
}

namespace veltaro {

struct BIPillRowMemory;
struct SlideMemory;
struct MacdFilterView;
namespace ui {
struct SwitchMemory;
class CarriedTween;
}  // namespace ui

// One row of the desktop table: the scan row with the stock's live price and change.
struct MacdDeskRow {
  macd_signal::MacdStockResult result;
  std::optional<double> ltp;
  std::optional<double> changePercent;
  bool operator==(const MacdDeskRow&) const = default;
};

class MacdSignalPage : public FramePage<MacdDeskRow> {
 public:
  MacdSignalPage();
  ~MacdSignalPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void dispose() override;
  bool refresh() override;

 private:
  // A visible scan: the results come into view when they were not shown, and a failure is also
  // told in an error snack bar.
  void applyFilter();
  void applyPreset(std::size_t index);
  // The choices again, then the scan when one was applied; `done` once both are over.
  void reload(std::function<void()> done = {});
  void scrollToResultsIfHidden();
  void openPreview(ui::BuildContext& ctx, const macd_signal::MacdStockResult& row);
  void openOptions(ui::BuildContext& ctx);
  void openLearn(ui::BuildContext& ctx);
  Gtk::Widget* phoneControls(ui::BuildContext& ctx);
  Gtk::Widget* phoneResults(ui::BuildContext& ctx);
  ui::Children deskFilters(const MacdFilterView& view);

  std::shared_ptr<BIPillRowMemory> sectorPills_;
  std::shared_ptr<SlideMemory> timeframeSlide_;
  std::shared_ptr<ui::SwitchMemory> resultShell_;
  std::shared_ptr<ui::CarriedTween> resultsDim_;  // the results list dimmed while rescanning
  Gtk::ScrolledWindow* scroller_ = nullptr;
  Gtk::Widget* results_ = nullptr;
  LifetimeToken resultsAlive_;
  unsigned scrollRun_ = 0;
};

}  // namespace veltaro
