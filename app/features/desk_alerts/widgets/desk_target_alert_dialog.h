#pragma once

// The desktop dialog that makes a target or stop-loss alert, or changes the price levels of one.
// It stores nothing: Save checks the levels and hands them to the caller's save step, and the
// dialog closes once that step succeeds; a failure keeps it open with its sentence and the
// entries.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/ui/consumer.h"
#include "app/features/target_alerts/models/target_alert.h"

namespace veltaro {

// "Target" or "Stop loss".
const char* deskTargetTypeLabel(TargetAlertType type);

using DeskTargetAlertSave = std::function<void(
    const std::string& symbol, const std::string& stockName, TargetAlertType type,
    const std::vector<double>& prices, std::function<void(Outcome<void>)> done)>;

// Without `existing` the dialog makes a new alert (stock and type chosen in it).
void showDeskTargetAlertDialog(ui::BuildContext& ctx, DeskTargetAlertSave onSave,
                               std::optional<TargetAlert> existing = std::nullopt,
                               std::function<void()> onClosed = {});

}  // namespace veltaro
