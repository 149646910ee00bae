#pragma once

// Tabs that cost nothing while hidden.
//
// A tab host keeps every tab's view and shows one. A region in a view that is hidden would
// still build on every change it watches; marked as a hideable slot, the view keeps its regions
// stale instead, and each is built once when the view is shown again.

namespace Gtk {
class Widget;
}

namespace veltaro::ui {

// Marks `slot` as a part its holder shows and hides (a tab of a tab view). While it is hidden in
// a shown page, the regions inside it only mark themselves stale and are built once when it is
// shown again, so a hidden tab costs a live push nothing.
void markHideableSlot(Gtk::Widget& slot);

}  // namespace veltaro::ui
