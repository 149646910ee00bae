#pragma once

// The desktop kit's dialogs: a titled dialog with a close button and
// right-aligned actions, a yes/no confirmation on top of it and a tall
// sheet-like dialog for forms and editors. All dim the window with black at 35
// % and close with no value on a click outside.

#include <gtkmm/widget.h>

#include <any>
#include <functional>
#include <optional>
#include <string>

#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"

namespace veltaro {

struct DeskDialogOptions {
  // Builds the action buttons (given the dialog, to close it with a value).
  std::function<ui::Children(ui::ModalRef)> actions;
  int maxWidth = 480;
  std::optional<std::string> subtitle;
  // Told the value the dialog closed with (empty when it was dismissed).
  std::function<void(std::any)> onClosed;
  // Builds the dialog again, content and actions, when the theme switches (the overlay's
  // `DialogOptions::followTheme`): for content whose state lives outside its build.
  bool followTheme = false;
};

// The widest content a dialog of `maxWidth` holds: its width less the card's
// border and padding and the 8 px on the content's right (46 in all).
constexpr int deskDialogContentWidth(int maxWidth) {
  return maxWidth - 46;
}

// Opens the dialog in `overlay`. `builder` gets the dialog and returns its
// content.
ui::ModalRef showDeskDialog(ui::OverlayLayer& overlay,
                            const std::function<Gtk::Widget*(ui::ModalRef)>& builder,
                            const std::string& title, DeskDialogOptions options = {});
// The same, in the overlay of the page that shows `context` (nothing when there
// is none).
ui::ModalRef showDeskDialog(Gtk::Widget* context,
                            const std::function<Gtk::Widget*(ui::ModalRef)>& builder,
                            const std::string& title, DeskDialogOptions options = {});

// Asks a question; `done` gets true only when the confirm button was used. It follows a theme
// switch.
ui::ModalRef showDeskConfirm(ui::OverlayLayer& overlay, const std::string& confirmLabel,
                             const std::string& message, const std::string& title,
                             std::function<void(bool)> done, bool destructive = false);
ui::ModalRef showDeskConfirm(Gtk::Widget* context, const std::string& confirmLabel,
                             const std::string& message, const std::string& title,
                             std::function<void(bool)> done, bool destructive = false);

struct DeskSheetDialogOptions {
  bool fixedHeight = false;
  double heightFactor = 0.86;
  int maxWidth = 560;
  std::function<void(std::any)> onClosed;
  // Builds the content again when the theme switches, keeping where it was scrolled to (the
  // overlay's `DialogOptions::followTheme`): for content whose state lives outside its build.
  bool followTheme = false;
};

ui::ModalRef showDeskSheetDialog(ui::OverlayLayer& overlay,
                                 const std::function<Gtk::Widget*(ui::ModalRef)>& builder,
                                 DeskSheetDialogOptions options = {});
ui::ModalRef showDeskSheetDialog(Gtk::Widget* context,
                                 const std::function<Gtk::Widget*(ui::ModalRef)>& builder,
                                 DeskSheetDialogOptions options = {});

}  // namespace veltaro
