#pragma once

// One concept's tab of the phone hub: its tagline with "Learn", the sector pills, the direction
// filter, the bucket chips with their counts, and the results with their loading, error and
// empty states. Everything it shows is the concept's notifier state; every change goes to it.

#include <memory>

#include "app/core/ui/consumer.h"
#include "app/features/smc/models/smc_models.h"

namespace Gtk {
class ScrolledWindow;
}

namespace veltaro {

namespace ui {
struct ScrollPlace;
struct SwitchMemory;
}  // namespace ui
struct BIPillRowMemory;

// What a concept's tab keeps across rebuilds and tab switches.
struct SmcConceptViewMemory {
  std::shared_ptr<ui::ScrollPlace> scroll;
  std::shared_ptr<BIPillRowMemory> pills;
  std::shared_ptr<ui::SwitchMemory> results;
  static SmcConceptViewMemory make();
};

// The tab's scrolling, refreshable body. `overlap`, when given, is put at the top of the scrolled
// content, for a header drawn over the list (the hub's introduction and tab bar) to leave room
// for; `scroller`, when given, is told the body's scroller.
Gtk::Widget* smcConceptView(ui::BuildContext& ctx, SmcConcept concept_,
                            const SmcConceptViewMemory& memory, Gtk::Widget* overlap = nullptr,
                            Gtk::ScrolledWindow** scroller = nullptr);

}  // namespace veltaro
