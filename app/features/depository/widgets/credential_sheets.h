#pragma once

// The vault's add and edit sheets (BOID, MeroShare login, TMS login) and the bank picker of the
// MeroShare sheet. Each sheet saves and reloads the list of logins itself.

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>

#include "app/core/state/provider.h"
#include "app/features/auth/models/stored_credential.h"
#include "app/features/depository/repositories/banks_repository.h"

namespace veltaro {

// `done`: true after a save, false after the close button, nothing when dismissed.
void showBoidSheet(Gtk::Widget* context, ProviderContainer& container,
                   std::shared_ptr<const BoidCredential> existing = nullptr,
                   std::function<void(std::optional<bool>)> done = {});
void showMeroShareSheet(Gtk::Widget* context, ProviderContainer& container,
                        std::shared_ptr<const MeroShareCredential> existing = nullptr,
                        std::function<void()> done = {});
void showTmsSheet(Gtk::Widget* context, ProviderContainer& container,
                  std::shared_ptr<const TmsCredential> existing = nullptr,
                  std::function<void()> done = {});
// The banks linked to `login` (usually an unsaved draft); `done` gets the tapped bank, or
// nothing when the picker is closed.
void showBankPickerSheet(Gtk::Widget* context, ProviderContainer& container,
                         const MeroShareCredential& login, std::optional<long long> chosenId,
                         std::function<void(std::optional<MeroShareBank>)> done);

}  // namespace veltaro
