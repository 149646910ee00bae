#pragma once

#include <gtkmm/widget.h>

#include <functional>

#include "app/core/theme/color.h"
#include "app/features/trading_journal/models/trading_journal_model.h"

namespace veltaro {

// One plan in full: its position, its stage with a selector, entries, exits, risk levels,
// strategy and note. It writes nothing: `onEdit` runs after the sheet has closed,
// `onStatusChanged` just before it closes.
struct JournalDetailBottomSheet {
  static void show(Gtk::Widget* context, const TradingJournalModel& journal,
                   std::function<void()> onEdit,
                   std::function<void(JournalStatus)> onStatusChanged);
};

// The colour of a stage: muted, info, gain, loss.
Color journalStatusColor(JournalStatus status);

}  // namespace veltaro
