/*
 * Connects features to the desktop shell through function-local statics, which are created on
 * first use and so do not depend on initialisation order between source files.
 */
#include "app/core/root/desk_shell_hooks.h"

#include <utility>

namespace veltaro {

namespace {
DeskUpdateDialogOpener& updateDialogOpener() {
  static DeskUpdateDialogOpener opener;
  return opener;
}
int& homesMounted() {
  static int count = 0;
  return count;
}
}  // namespace

void deskHomeAdded() {
  // Counted, not flagged: with two homes the count is 2, and removing one leaves 1, so the value
  // stays true.
  deskHomeMounted().set(++homesMounted() > 0);
}

void deskHomeRemoved() {
  if (homesMounted() > 0) --homesMounted();
  deskHomeMounted().set(homesMounted() > 0);
}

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
