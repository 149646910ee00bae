#pragma once

// The volume-spike alert's one screen: how big a jump counts, the days that make the normal
// volume, the price direction, the whole market or picked stocks, then save or turn the alert
// off. Its settings are a working copy taken from the saved alert (or the defaults) when they
// first arrive; the provider is loaded afresh each time the sheet opens and let go when it
// closes. A phone opens it as a bottom sheet; the desktop page hosts the same content in its
// own dialog.

#include <functional>

#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// The sheet's content; `close` closes whatever hosts it. `headerEnd` (a dialog's close button)
// ends the header row.
Gtk::Widget* volumeSpikeAlertSheet(ui::BuildContext& ctx, std::function<void()> close,
                                   Gtk::Widget* headerEnd = nullptr);

// Opens the sheet as a bottom sheet over the page of `ctx`.
void showVolumeSpikeAlertSheet(ui::BuildContext& ctx);

}  // namespace veltaro
