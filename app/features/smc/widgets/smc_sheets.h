#pragma once

// The phone hub's sheets: a result's detail (chart with the concept's overlay, its levels or
// events, how to read it, and a way to the stock page), a concept's lesson, and the sort and
// filter sheet with the results toolbar that opens it.

#include "app/core/ui/consumer.h"
#include "app/features/smc/models/smc_models.h"
#include "app/features/smc/notifiers/smc_notifier.h"

namespace veltaro {

void showSmcDetailSheet(ui::BuildContext& ctx, const SmcRow& row);
void showSmcInfoSheet(ui::BuildContext& ctx, SmcConcept concept_);
void showSmcFiltersSheet(ui::BuildContext& ctx, SmcConcept concept_);

// The pill at the end of the results header: the sort, its direction, and a dot while a
// descending order or the fresh filter is on.
struct SmcResultsToolbar {
  SmcConcept concept_;
  const SmcState* state = nullptr;
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};
// Whether the toolbar is highlighted.
bool smcToolbarHighlighted(const SmcQuery& query);

}  // namespace veltaro
