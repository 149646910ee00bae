#pragma once

// The two labels of a breakout alert: its status and its risk level, each its text in the
// value's colour on the same colour at 15 %.

#include "app/core/theme/color.h"
#include "app/features/research/models/breakout_alert_model.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// Low: gain; medium: amber; high: loss.
Color riskLevelColor(RiskLevel level);
// Active: brand green; target hit: gain; stopped out: loss; expired: the tertiary text colour.
Color alertStatusColor(AlertStatus status);
Gtk::Widget* riskBadge(RiskLevel level);
Gtk::Widget* alertStatusBadge(AlertStatus status);

}  // namespace veltaro
