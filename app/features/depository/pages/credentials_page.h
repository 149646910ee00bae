#pragma once

#include "app/core/ui/page.h"
#include "app/features/auth/models/stored_credential.h"

namespace veltaro {

// The saved logins grouped by kind (BOID, MeroShare, TMS): where they are kept, what leaves the
// device, a notice when logins saved before are missing here, and adding, editing and deleting.
class CredentialsPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  void openAdd(CredentialType type);
  void openTypePicker();
  void edit(const CredentialIndexEntry& entry);
  void remove(const CredentialIndexEntry& entry);
  Gtk::Widget* tile(const CredentialIndexEntry& entry);
  Gtk::Widget* section(CredentialType type, const std::vector<CredentialIndexEntry>& all);
  Gtk::Widget* list(const std::vector<CredentialIndexEntry>& entries, bool lost);

  ProviderContainer* container_ = nullptr;
};

}  // namespace veltaro
