#include "app/core/root/desk_shell_hooks.h"

#include <utility>

namespace veltaro {

namespace {
DeskUpdateDialogOpener& updateDialogOpener() {
  static DeskUpdateDialogOpener opener;
  return opener;
}
}  // namespace

ui::Observable<bool>& deskHomeMounted() {
  static ui::Observable<bool> mounted(false);
  return mounted;
}

void setDeskUpdateDialogOpener(DeskUpdateDialogOpener opener) {
  updateDialogOpener() = std::move(opener);
}

void openDeskUpdateDialog(ui::OverlayLayer& overlay, const DesktopUpdateInfo& info) {
  if (updateDialogOpener()) updateDialogOpener()(overlay, info);
}

}  // namespace veltaro
