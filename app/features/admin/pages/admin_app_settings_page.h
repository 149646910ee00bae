#pragma once

// The app settings editor ("/admin/app-settings"): the app-wide contacts, legal and about
// addresses and the about text, saved through the configuration notifier. The form opens only
// once the configuration has loaded (a failed load is an error with Retry, never an empty form
// that a save would write over the stored values); web addresses are http or https only.

#include <array>
#include <memory>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/admin/models/admin_app_settings.h"

namespace veltaro {

class AdminAppSettingsPage : public ui::Page {
 public:
  AdminAppSettingsPage();
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;

 private:
  Gtk::Widget* body(ui::BuildContext& c);
  Gtk::Widget* form(ui::BuildContext& c);
  void save();

  ProviderContainer* container_ = nullptr;
  std::array<std::shared_ptr<TextController>, kSettingsFieldCount> texts_;
  bool filled_ = false;
  AppForm form_;
  ui::Observable<bool> saving_{false};
};

}  // namespace veltaro
