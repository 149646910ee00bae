#pragma once

#include <functional>
#include <memory>

#include "app/core/ui/overlay_layer.h"

namespace veltaro {

class AuthRepository;
class ProviderContainer;

// The account-deletion request form, built inside `modal`: two notes, the acknowledgement,
// "Cancel" (closes with false) and "Delete account", which asks once more and then sends the
// request; a sent request closes the modal with true, a failure stays with its message.
Gtk::Widget* dataDeletionRequestForm(ui::OverlayLayer& overlay,
                                     std::shared_ptr<AuthRepository> repository,
                                     ui::ModalRef modal);

// The form as a bottom sheet. `done(true)` only after a sent request; a dismissed sheet
// answers nothing.
void showDataDeletionRequestSheet(ui::OverlayLayer& overlay, ProviderContainer& container,
                                  std::function<void(bool)> done);

// A question with "Cancel" and one confirming button; `done(true)` only for that button.
void showProfileConfirmDialog(ui::OverlayLayer& overlay, const std::string& title,
                              const std::string& message, const std::string& confirmLabel,
                              Color confirmColor, std::function<void(bool)> done);

}  // namespace veltaro
