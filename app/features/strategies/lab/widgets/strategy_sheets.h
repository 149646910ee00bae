#pragma once

// The strategy lab's sheets: a pick's stock sheet (how to trade it, a three-month chart with the
// pick's own levels for the plans that have them, every figure sent), the explainer of a pick-list
// plan and the explainer of the flagship plan. None loads anything but the chart, none navigates.

#include "app/features/strategies/lab/models/strategies_models.h"
#include "app/features/strategies/lab/utils/strategy_row_spec.h"

namespace veltaro {

namespace ui {
class BuildContext;
}

void showStrategyStockSheet(ui::BuildContext& ctx, StrategyKind kind, const StrategyRow& row,
                            const StrategyRowSpec& spec);
void showStrategyDetailExplainer(ui::BuildContext& ctx, StrategyKind kind);
void showStrategyAlphaExplainer(ui::BuildContext& ctx);

}  // namespace veltaro
