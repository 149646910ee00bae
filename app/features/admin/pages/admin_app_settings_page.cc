/*
 * Builds the settings editor from the `settingsFields()` table and saves it through the
 * configuration notifier. One index ties everything together: row i of the table, `texts_[i]` and
 * slot i of the array handed to `settingsFromFields`. The first loaded configuration passes
 * through `phaseOf` into the text controllers, `form` binds fields to them, and `save` reads them
 * back. `filled_` marks that hand-over and is not reset here.
 */
#include "app/features/admin/pages/admin_app_settings_page.h"

#include "app/core/notifiers/app_config_notifier.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/overlay_access.h"
#include "app/features/admin/widgets/admin_console_widgets.h"

namespace veltaro {

namespace {

Gtk::Widget* settingsHeading(const SettingsField& f) {
  return ui::padding(ui::row({ui::box(ui::icon(f.sectionIcon, 18, kConsoleGreen),
                                      BoxStyle{.color = kConsoleGreen.withOpacityFactor(0.12),
                                               .radius = 8,
                                               .padding = Insets::all(8)}),
                              ui::text(f.section, AppTextStyle::text16SemiBold().textPrimary())},
                             {.spacing = 10}),
                     Insets::only(12, 0, 0, 0));
}

}  // namespace

// The controllers exist before the first build, because `phaseOf` writes into them before `form`
// attaches any field.
AdminAppSettingsPage::AdminAppSettingsPage() {
  for (auto& t : texts_) t = std::make_shared<TextController>("");
}

Gtk::Widget* AdminAppSettingsPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // The form is built once, when the configuration has loaded: what is typed is the truth from
  // then on, so a later change of the configuration (a save under way, its answer) keeps the
  // fields, their focus and the place the form is scrolled to.
  auto* body = ui::viewRegion(
      ctx, [this](ui::BuildContext& c) { return phaseOf(c.watch(appConfigProvider)); },
      [this, ctx](const SettingsPhase& phase) -> Gtk::Widget* {
        if (phase.kind == SettingsPhase::loading) return ui::center(ui::spinner(32, kConsoleGreen));
        if (phase.kind == SettingsPhase::failed) {
          // Nothing loaded: an empty form saved now would wipe the stored settings.
          return consoleErrorView("Could not load the settings.\nError: " + phase.error, false,
                                  [this] {
                                    if (container_)
                                      container_->notifier(appConfigProvider).fetchConfig();
                                  });
        }
        return form(ctx);
      });
  return ui::box(ui::column({customAppBar({.title = "App Settings"}), ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

// More than a query: the first call that sees a loaded configuration also fills the controllers.
// `filled_` is tested before the state, so a later loading or failed state, such as one during a
// save, still gives the form phase and does not overwrite what was typed.
AdminAppSettingsPage::SettingsPhase AdminAppSettingsPage::phaseOf(const AppConfigState& state) {
  if (filled_) return {SettingsPhase::form};
  if (state.isLoading) return {SettingsPhase::loading};
  // An error counts as failed even when a configuration is present. A state with neither error nor
  // configuration fails too, under the text "no configuration".
  if (state.error || !state.config) {
    return {SettingsPhase::failed, state.error.value_or("no configuration")};
  }
  // Each table row holds a pointer to a member of the configuration, so a new row needs no change
  // in this loop.
  for (std::size_t i = 0; i < kSettingsFieldCount; ++i)
    texts_[i]->setText((*state.config).*(settingsFields()[i].member));
  filled_ = true;
  return {SettingsPhase::form};
}

Gtk::Widget* AdminAppSettingsPage::form(const ui::BuildContext& c) {
  // Starts from an empty form, so that validation covers the fields created below and none from an
  // earlier build.
  form_ = AppForm();
  ui::Children parts;
  for (std::size_t i = 0; i < kSettingsFieldCount; ++i) {
    const SettingsField& f = settingsFields()[i];
    // Only a row with a section name gets a heading; rows with an empty one fall under the heading
    // above them.
    if (!f.section.empty()) parts.push_back(settingsHeading(f));
    CustomFormFieldOptions o;
    o.label = f.label;
    o.hint = f.hint;
    o.controller = texts_[i];
    o.prefixIcon = ui::icon(f.icon, 18, AppColors::textSecondary());
    o.name = "settings-" + f.label;
    if (f.kind == SettingsFieldKind::email) o.type = CustomFieldType::email;
    if (f.kind == SettingsFieldKind::about) {
      o.type = CustomFieldType::multiline;
      o.lines = 6;
    }
    if (f.kind == SettingsFieldKind::web) o.validators = {settingsAddressCheck};
    // Checks wait for `validate` in `save`, so a half-typed address shows no error.
    o.checkWhileTyping = false;
    auto field = CustomFormField::create(o);
    form_.add(field);
    parts.push_back(field->widget());
  }
  parts.push_back(ui::gap(8));
  // The button alone watches `saving_`, so its loading state changes without building the fields
  // again.
  parts.push_back(ui::consumer(c, [this](ui::BuildContext& b) {
    return customButton({.label = "Save Settings",
                         .onPressed = [this] { save(); },
                         .height = 50,
                         .width = kFullWidth,
                         .labelStyle = AppTextStyle().text16().semiBold().white(),
                         .loading = b.watch(saving_),
                         .name = "settings-save"});
  }));
  return ui::scroll(ui::padding(ui::column(parts, {.spacing = 14}), Insets::only(12, 16, 32, 16)));
}

void AdminAppSettingsPage::save() {
  // Ignores a second press while a save is under way.
  if (saving_.value() || container_ == nullptr) return;
  if (!form_.validate()) return;
  std::array<std::string, kSettingsFieldCount> typed;
  for (std::size_t i = 0; i < kSettingsFieldCount; ++i) typed[i] = texts_[i]->text();
  // Set before the update is requested: if the callback ran at once, setting it afterwards would
  // leave the button loading for good.
  saving_.set(true);
  MessageAnchor anchor(static_cast<const ui::Page&>(*this));
  auto alive = lifetime();
  container_->notifier(appConfigProvider)
      .updateConfig(settingsFromFields(typed), [this, alive, anchor](bool saved) {
        if (!alive.alive()) return;
        // Cleared for both results, so a failed save can be tried again with the fields as typed.
        saving_.set(false);
        if (saved) {
          SnackBarExtension::showSuccessSnackBar(anchor, "Settings saved successfully");
        } else {
          SnackBarExtension::showErrorSnackBar(anchor, "Failed to save settings");
        }
      });
}

}  // namespace veltaro
