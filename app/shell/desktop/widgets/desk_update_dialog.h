#pragma once

#include "app/core/services/app_update_service.h"

namespace veltaro {

namespace ui {
class OverlayLayer;
}

// Shows the desktop update dialog over a black barrier at 35 %: the new and installed versions,
// the release notes, and the download of the Linux package into the Downloads folder over
// https, checked against the manifest's SHA-256 before anything opens it.
void showDeskUpdateDialog(ui::OverlayLayer& overlay, const DesktopUpdateInfo& info);

}  // namespace veltaro
