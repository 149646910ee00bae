#pragma once

// The coloured pill of a trade plan's status on the desktop: a dot and the status label in the
// status colour on a soft fill of it. The compact form sits in table cells.

#include "app/features/trading_journal/models/trading_journal_model.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct DeskJournalStatusChip {
  JournalStatus status = JournalStatus::draft;
  bool compact = false;

  Gtk::Widget* build() const;
};

}  // namespace veltaro
