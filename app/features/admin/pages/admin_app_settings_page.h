#pragma once

// The app settings editor ("/admin/app-settings"): the app-wide contacts, legal and about
// addresses and the about text, saved through the configuration notifier. The form opens only
// once the configuration has loaded (a failed load is an error with Retry, never an empty form
// that a save would write over the stored values) and is built once: a save keeps its fields as
// they are; web addresses are http or https only.

#include <array>
#include <memory>
#include <string>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/admin/models/admin_app_settings.h"

namespace veltaro {

struct AppConfigState;

class AdminAppSettingsPage : public ui::Page {
 public:
  AdminAppSettingsPage();
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;

 private:
  // What the page shows: the configuration loading, its failure, or the form.
  struct SettingsPhase {
    enum Kind { loading, failed, form } kind = loading;
    std::string error;
    bool operator==(const SettingsPhase&) const = default;
  };
  // The phase for `state`; the first loaded configuration fills the fields.
  SettingsPhase phaseOf(const AppConfigState& state);
  Gtk::Widget* form(const ui::BuildContext& c);
  void save();

  ProviderContainer* container_ = nullptr;
  std::array<std::shared_ptr<TextController>, kSettingsFieldCount> texts_;
  bool filled_ = false;
  AppForm form_;
  ui::Observable<bool> saving_{false};
};

}  // namespace veltaro
