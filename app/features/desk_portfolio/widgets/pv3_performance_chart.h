#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/portfolio_v3/models/portfolio_history.h"

namespace veltaro {

// The point the user holds the chart at; it outlives rebuilds of the card.
struct Pv3ChartTouch {
  std::optional<int> index;
  ui::Observable<int> revision{0};
  void set(std::optional<int> next) {
    index = next;
    revision.set(revision.value() + 1);
  }
};

struct Pv3PerformanceChartOptions {
  std::vector<PortfolioPoint> points;
  HistoryRange range = HistoryRange::threeMonths;
  std::function<void(HistoryRange)> onRangeChanged;
  Color accent = Color::hex(0x009E72);
  bool expanded = false;
  std::function<void()> onToggle;
  std::shared_ptr<Pv3ChartTouch> touch;
};

// The value history: collapsed, a sparkline and the gain; expanded, figures of the day in
// focus, a chart the pointer scrubs, and the range picker.
Gtk::Widget* pv3PerformanceChart(ui::BuildContext& ctx, const Pv3PerformanceChartOptions& options);

}  // namespace veltaro
