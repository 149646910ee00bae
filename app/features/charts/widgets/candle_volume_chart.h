#pragma once

// The interactive candle and volume chart: a window of the series' bars over a volume strip;
// a click selects a bar and shows its readout, dragging pans, the wheel zooms about the pointer.

#include <gtkmm/gesture.h>
#include <gtkmm/widget.h>

#include <memory>
#include <optional>
#include <string>

#include "app/features/charts/models/candle_viewport.h"

namespace veltaro {

// What a chart remembers between rebuilds of the section that shows it: the series it was last
// given, its window and its selected bar. Sections that rebuild keep one of these per chart key.
struct CandleChartMemory {
  std::string key;
  CandleSeries series;
  CandleViewport viewport;
  std::optional<int> selected;
};

struct CandleVolumeChartOptions {
  CandleSeries series;
  bool intraday = false;
  int height = 226;
  int initialBars = 90;
  // Identifies the chart (symbol and timeframe): another key starts with a fresh window.
  std::string key;
  std::shared_ptr<CandleChartMemory> memory;
};

class CandleVolumeChart {
 public:
  // The chart lives as long as its widget.
  static CandleVolumeChart* create(CandleVolumeChartOptions options);
  Gtk::Widget* widget() const { return root_; }

  const CandleViewport& viewport() const { return memory_->viewport; }
  std::optional<int> selected() const { return memory_->selected; }
  // What a click at x (chart pixels) does: toggles the bar under it.
  void tapAt(double x);
  void zoomBy(double factor, double anchor);
  void panBy(int bars);

 private:
  CandleVolumeChart() = default;
  void setViewport(CandleViewport next);
  void draw(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height);
  int total() const { return static_cast<int>(o_.series.candles.size()); }

  CandleVolumeChartOptions o_;
  std::shared_ptr<CandleChartMemory> memory_;
  Gtk::Widget* root_ = nullptr;
  Gtk::Widget* area_ = nullptr;
  Glib::RefPtr<Gtk::Gesture> click_;
  Glib::RefPtr<Gtk::Gesture> drag_;
  double panRemainder_ = 0;
  double dragLastX_ = 0;
};

// A chart area of `height` that fades its child in when `key` differs from the key it showed
// last (kept in `lastKey` across rebuilds).
Gtk::Widget* chartCrossfade(Gtk::Widget* child, const std::string& key, int height,
                            std::shared_ptr<std::string> lastKey, int durationMs = 300);

// The "Line" / "Candles" switch bound to the app's chart style.
namespace ui {
class BuildContext;
}
Gtk::Widget* chartStyleToggle(const ui::BuildContext& ctx);

}  // namespace veltaro
