#pragma once

#include <gtkmm/widget.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/portfolio_v3/models/portfolio_history.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"

namespace veltaro {

// What the card keeps across its rebuilds: the point the user holds the chart at, and the looks
// of the five range pills (a pill's colours change over 180 ms).
struct Pv3ChartTouch {
  std::optional<int> index;
  ui::Observable<int> revision{0};
  std::array<std::shared_ptr<Pv3SwitchMemory>, 5> pillLooks = {
      std::make_shared<Pv3SwitchMemory>(), std::make_shared<Pv3SwitchMemory>(),
      std::make_shared<Pv3SwitchMemory>(), std::make_shared<Pv3SwitchMemory>(),
      std::make_shared<Pv3SwitchMemory>()};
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
