#pragma once

#include <functional>

#include "app/core/ui/overlay_layer.h"
#include "app/features/portfolio/models/portfolio_style.h"

namespace veltaro {

class ProviderContainer;

// The label of the sheet's button: "Switching...", "Keep New", "Switch to Classic", ...
std::string portfolioStyleButtonLabel(
    PortfolioStyle current, PortfolioStyle selected, bool switching,
    PortfolioStyleSheetReason reason = PortfolioStyleSheetReason::settings);

// The style sheet: the new and the classic style side by side and one button that keeps the
// current style or switches (the sheet closes only once the switch was stored). After a
// switch, `context` (while shown) gets the message "Switched to the classic portfolio" or
// "Switched to the new portfolio". `done` gets the style in force when the sheet closed. The
// check-in asks "How is the new portfolio?"; keeping the style there also ends the check-in.
void showPortfolioStyleSheet(
    ui::OverlayLayer& overlay, ProviderContainer& container, Gtk::Widget* context,
    std::function<void(PortfolioStyle)> done = {},
    PortfolioStyleSheetReason reason = PortfolioStyleSheetReason::settings);

}  // namespace veltaro
