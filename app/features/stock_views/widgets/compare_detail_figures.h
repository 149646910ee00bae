#pragma once

// The figures a two-stock comparison reads from a stock's detail record where its list row has
// none: the stock page's Compare tab and the compare-stocks tool fill their sides from it.

#include <optional>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/features/brokers/models/compare_facts.h"

namespace veltaro {

// The comparison's fallback figures from `symbol`'s detail record, watched by the build; none
// while the record loads, when it failed or when the backend has none.
std::optional<CompareDetailFigures> compareDetailFigures(ui::BuildContext& ctx,
                                                         const std::string& symbol);

}  // namespace veltaro
