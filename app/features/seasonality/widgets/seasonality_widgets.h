#pragma once

// The seasonality screens' parts: the target chips and era switch, the Month view's report
// (narrative, substitution notice, month bars, focused month, drift, best runs, coverage,
// disclaimer), the month detail sheet, and the Grid and Ahead views with their heat grid.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/features/seasonality/models/seasonality_models.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

Gtk::Widget* seasonTargetChips(const SeasonalityCatalogue& catalogue, const std::string& selected,
                               std::function<void(const std::string&)> onPick);
Gtk::Widget* seasonEraToggle(bool recentOnly, std::function<void(bool)> onChanged);
Gtk::Widget* seasonMonthReport(ui::BuildContext& ctx, const SeasonalityReport& report,
                               std::optional<std::int64_t> focusMonth,
                               std::function<void(std::int64_t)> onMonth);
void showMonthDetailSheet(ui::BuildContext& ctx, std::optional<MonthDrift> drift,
                          const SeasonalMonth& month, const std::string& subtitle);
Gtk::Widget* seasonGridView(ui::BuildContext& ctx, const SeasonalityGrid& grid);
Gtk::Widget* seasonAheadView(const SeasonalityGrid& grid);

}  // namespace veltaro
