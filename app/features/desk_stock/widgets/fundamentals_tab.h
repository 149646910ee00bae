#pragma once

#include <gtkmm/widget.h>

#include <memory>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"

namespace veltaro {

// What the fundamentals tab keeps across rebuilds: the selected report, 0 being the newest.
struct FundamentalsTabMemory {
  ui::Observable<int> selected{0};
};

// "Fundamentals": one report period at a time with its change against the report before, the
// periods in a bar below. Amounts are shown in thousands of rupees and say so.
Gtk::Widget* fundamentalsTabView(const ui::BuildContext& ctx, const std::string& symbol,
                                 std::shared_ptr<FundamentalsTabMemory> memory);

}  // namespace veltaro
