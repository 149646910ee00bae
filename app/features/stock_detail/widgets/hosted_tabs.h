#pragma once

// The stock screen's tabs that other parts of the app supply: the technical signals (a
// placeholder until they are in place) and the figures the comparison tab reads from the detail
// record.

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/features/brokers/models/compare_facts.h"

namespace veltaro {

// "Technical Edge": the stock's technical signals; `openSeasonality` opens the seasonality tool
// for the symbol.
Gtk::Widget* technicalEdgeTabView(const ui::BuildContext& ctx, const std::string& symbol,
                                  std::function<void()> openSeasonality);

// The comparison's fallback figures from `symbol`'s detail record, watched by the build; none
// while the record loads, when it failed or when the backend has none.
std::optional<CompareDetailFigures> compareDetailFigures(ui::BuildContext& ctx,
                                                         const std::string& symbol);

}  // namespace veltaro
