#pragma once

// The swing list's sheets: "What to look for" (the four scan settings), "Order the list" (the
// section's orders) and "How to read Swing Trades" (the learn sheet). The settings sheet's bars
// and sliders are made once and follow the swing state in place, so a drag keeps its slider.

#include <optional>

#include "app/core/ui/consumer.h"
#include "app/features/swing/models/swing_models.h"

namespace veltaro {

void showSwingSettingsSheet(ui::BuildContext& ctx);
void showSwingSortSheet(ui::BuildContext& ctx);
void showSwingLearnSheet(ui::BuildContext& ctx, std::optional<SwingSection> focus);

// The learn sheet's sections: the focus first, then the others in their order.
std::vector<SwingSection> swingLearnOrder(std::optional<SwingSection> focus);

}  // namespace veltaro
