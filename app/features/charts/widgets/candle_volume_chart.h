#pragma once

// The interactive candle and volume chart: a window of the series' bars over a volume strip.
// A tap selects a bar and shows its readout, a long press selects the bar under the pointer as
// it moves, dragging pans, a pinch (or the wheel with Ctrl or Shift held) zooms about the
// pointer, and optional controls under the chart zoom, fit and reset.

#include <gtkmm/gesture.h>
#include <gtkmm/widget.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/animation.h"
#include "app/features/charts/models/candle_chart_view_state.h"
#include "app/features/charts/widgets/candle_chart_overlay.h"

namespace Gtk {
class Label;
class Button;
class Image;
}  // namespace Gtk

namespace veltaro {

// What a chart remembers between rebuilds of the region that shows it: its key and its state
// (series, window, selection). Regions that rebuild keep one of these per chart.
struct CandleChartMemory {
  std::string key;
  CandleChartViewState state;
  bool started = false;
};

struct CandleVolumeChartOptions {
  CandleSeries series;
  // Time-of-day axis labels.
  bool intraday = false;
  int height = 226;
  // The chart area takes the height its place gives it, `height` being its least.
  bool fill = false;
  // The zoom controls under the chart.
  bool showControls = false;
  // Bars in view at first (at least 12).
  int initialBars = 90;
  std::shared_ptr<const CandleChartOverlay> overlay;
  // Identifies the chart (symbol and timeframe): another key starts with a fresh window.
  std::string key;
  std::shared_ptr<CandleChartMemory> memory;
};

class CandleVolumeChart {
 public:
  // The chart lives as long as its widget.
  static CandleVolumeChart* create(CandleVolumeChartOptions options);
  // The chart whose widget holds `widget` (the chart's own widget or one inside it), if any.
  static CandleVolumeChart* around(Gtk::Widget* widget);
  Gtk::Widget* widget() const { return root_; }

  // Shows new options on this chart, in place: a new series (the window follows it as
  // `CandleChartViewState::configure` says), height, overlay or initial bars. False, changing
  // nothing, when the chart must be built again: another key or memory, the controls shown or
  // not, or bars where there were none (or the other way round).
  bool update(CandleVolumeChartOptions options);

  const CandleChartViewState& state() const { return memory_->state; }
  const CandleViewport& viewport() const { return memory_->state.viewport(); }
  std::optional<int> selected() const { return memory_->state.selected(); }
  // What a tap at x (chart pixels) does: toggles the bar under it.
  void tapAt(double x);
  void zoomBy(double factor, double anchor);
  void panBy(int bars);

 private:
  struct ControlButton;
  CandleVolumeChart() = default;
  Gtk::Widget* buildArea();
  Gtk::Widget* buildControls();
  // Redraws and brings the controls up to date after a change of the state.
  void changed();
  CandleChartViewState& s() { return memory_->state; }

  CandleVolumeChartOptions o_;
  std::shared_ptr<CandleChartMemory> memory_;
  Gtk::Widget* root_ = nullptr;
  Gtk::Widget* area_ = nullptr;
  std::vector<Glib::RefPtr<Gtk::Gesture>> gestures_;
  double pressX_ = 0;
  double dragLastX_ = 0;
  bool zooming_ = false;
  Gtk::Label* countText_ = nullptr;
  std::vector<std::shared_ptr<ControlButton>> buttons_;
};

// A chart area of `height` that cross-fades its child whenever the child's key changes: the new
// child fades in (ease-out) while the old one fades out (ease-in), both centred. It persists
// across the rebuilds of the region that hands it children.
class ChartCrossfade {
 public:
  static ChartCrossfade* create(int height, int durationMs = 300);
  Gtk::Widget* widget() const { return root_; }
  // Shows `child`; a key other than the one shown fades it in, the same key swaps at once.
  void setChild(Gtk::Widget* child, const std::string& key);
  const std::string& key() const { return key_; }

 private:
  ChartCrossfade() = default;
  Gtk::Widget* root_ = nullptr;
  Gtk::Widget* shown_ = nullptr;
  Gtk::Widget* leaving_ = nullptr;
  std::string key_;
  int durationMs_ = 300;
  ui::Tween fade_;
};

// The "Line" / "Candles" switch bound to the app's chart style.
namespace ui {
class BuildContext;
}
Gtk::Widget* chartStyleToggle(const ui::BuildContext& ctx);

}  // namespace veltaro
