#pragma once

// The app's modal message box: a centred card with an animated icon of its kind, a title, a
// message and one or two buttons.

#include <gtkmm/widget.h>

#include <any>
#include <functional>
#include <string>

#include "app/core/theme/app_text_style.h"
#include "app/core/ui/overlay_layer.h"

namespace veltaro {

enum class DialogType { success, error, warning, info };

// A button's action; it gets the dialog so that it can close it (with a result).
using DialogAction = std::function<void(ui::ModalRef dialog)>;

struct AppDialogs {
  // Shows the dialog over the window of `context`; it takes the new colours on a theme switch. A
  // button runs its action and nothing else: an action that should close the dialog closes it.
  // `onClosed` gets the value it was closed with, or an empty value when it was dismissed by a tap
  // outside it. Returns an empty handle when the context is not shown in a window.
  static ui::ModalRef show(Gtk::Widget* context, const std::string& message,
                           DialogAction primaryAction, const std::string& primaryButtonText,
                           const std::string& title, DialogType type,
                           const std::string& secondaryButtonText = {},
                           DialogAction onSecondaryButtonPressed = {},
                           std::function<void(std::any)> onClosed = {});

  // The same with the lines under the title built by `body` (called when the dialog is built,
  // and again when a theme switch builds it anew), for a message whose lines differ in colour.
  static ui::ModalRef showWithBody(Gtk::Widget* context, std::function<Gtk::Widget*()> body,
                                   DialogAction primaryAction, const std::string& primaryButtonText,
                                   const std::string& title, DialogType type,
                                   const std::string& secondaryButtonText = {},
                                   DialogAction onSecondaryButtonPressed = {},
                                   std::function<void(std::any)> onClosed = {});

  // The style of a dialog's message line.
  static AppTextStyle messageStyle();

  // An error notice with one "OK" button that closes it; `onDone` runs when it is gone.
  static ui::ModalRef showError(Gtk::Widget* context, const std::string& message,
                                const std::string& title, std::function<void()> onDone = {});

  // "Delete" (true) or "Cancel" (false); a tap outside also answers false.
  static ui::ModalRef showDeleteConfirmation(Gtk::Widget* context, const std::string& message,
                                             const std::string& title,
                                             std::function<void(bool)> onDone);
};

}  // namespace veltaro
