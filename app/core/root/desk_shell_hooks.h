#pragma once

// What a feature asks of the desktop shell. The hooks are declared here, below the features, and
// the composition layer fills them when it installs the shell; a feature never includes the
// shell itself.

#include <functional>

#include "app/core/ui/observable.h"

namespace veltaro {

namespace ui {
class OverlayLayer;
}
struct DesktopUpdateInfo;

// True while a desktop home page exists, and the shell shows its chrome over the home. Each home
// page says when it comes and goes: a home opened over the home (a link to it) leaving again
// does not take the frame away from the one beneath.
ui::Observable<bool>& deskHomeMounted();
void deskHomeAdded();
void deskHomeRemoved();

// Shows the shell's update dialog (which downloads and checks the package itself) over
// `overlay`. Until the shell sets its opener, a request shows nothing.
using DeskUpdateDialogOpener =
    std::function<void(ui::OverlayLayer& overlay, const DesktopUpdateInfo& info)>;
void setDeskUpdateDialogOpener(DeskUpdateDialogOpener opener);
void openDeskUpdateDialog(ui::OverlayLayer& overlay, const DesktopUpdateInfo& info);

}  // namespace veltaro
