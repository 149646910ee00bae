#pragma once

// The home index line chart: an area line over a dashed price grid, prices on the right, Nepal
// times below, tags for the last value, the previous close (one day) and the hovered point, and
// a crosshair with a tooltip that follows the mouse.

#include <cstdint>
#include <optional>
#include <vector>

#include <gtkmm/drawingarea.h>

#include "app/core/theme/color.h"
#include "app/features/market/models/chart_data.h"

namespace veltaro {

struct HomeLineChartInput {
  std::vector<double> values;         // spread evenly by position
  std::vector<std::int64_t> timesMs;  // UTC, one per value
  ChartTimeframe timeframe = ChartTimeframe::oneDay;
  std::optional<double> previousClose;
  Color color;
  bool operator==(const HomeLineChartInput&) const = default;
};

class HomeIndexLineChart : public Gtk::DrawingArea {
 public:
  explicit HomeIndexLineChart(HomeLineChartInput input);
  // New figures; the hover stays unless its point is gone.
  void setInput(HomeLineChartInput input);
  // The figures of a live chart: the last point moved, or one more came after it, is shown by
  // moving or appending that point; other new figures as `setInput` shows them.
  void showLive(const HomeLineChartInput& input);
  const HomeLineChartInput& input() const { return input_; }
  std::optional<std::size_t> hoverIndex() const { return hover_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_leave_notify_event(GdkEventCrossing* event) override;
  void on_realize() override;

 private:
  HomeLineChartInput input_;
  std::optional<std::size_t> hover_;
};

}  // namespace veltaro
