#pragma once

// The desktop dialog in which the user creates a new-style portfolio or edits one: name and
// colour, making it the default, deleting it with all its transactions.

#include <optional>

#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// Edits `portfolio`, or creates a new one without it.
ui::ModalRef showDeskPortfolioEditor(ui::BuildContext& ctx, std::optional<Portfolio> portfolio);

}  // namespace veltaro
