/*
 * Builds a modal sheet that edits a watchlist item's alert on a shared `SheetState`. Taps on the
 * switch or on a condition change that state and ask for a rebuild, which replaces the whole
 * content on a later turn of the main loop; an error in the value changes just the line under the
 * field. Saving checks the state, hands the result to the caller's callback and closes the sheet
 * when the caller reports back. Widget handlers hold the state weakly, while the sheet's builder
 * and close handler own it.
 */
#include "app/features/alert_views/widgets/alert_settings_bottom_sheet.h"
#include "app/core/ui/discard.h"

#include <gtkmm/box.h>

#include <memory>

#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/overlay_access.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/alert_views/widgets/watchlist_parts.h"
#include "app/features/watchlist/utils/watchlist_view.h"

namespace veltaro {

namespace {

// One open sheet's state, shared by its handlers. `holder` and `message` point at widgets they do
// not own, so both are set to null when the sheet closes, and `message` also before a rebuild
// destroys its label.
struct SheetState {
  WatchlistItem item;
  bool enabled = false;
  AlertType type = AlertType::none;
  // Kept outside the widgets, so the typed text outlives a rebuild that replaces the field.
  std::shared_ptr<TextController> value;
  std::optional<std::string> error;
  bool saving = false;
  bool rebuildPending = false;
  AlertSettingsBottomSheet::OnSave onSave;
  ui::ModalRef modal;
  Gtk::Box* holder = nullptr;
  // The line under the value field (its description or the error), in the content shown.
  Gtk::Label* message = nullptr;
  // Ended when the sheet closes; a queued rebuild and the answer to a save both carry its token.
  Lifetime alive;
};

// Declared ahead because the rows below ask for it, while its definition leads back to them
// through `content`.
void rebuild(const std::shared_ptr<SheetState>& state);

// An error takes the place of the description, so the line holds one or the other.
std::string alertMessageText(const SheetState& state) {
  return state.error ? *state.error : alertValueDescription(state.type);
}

AppTextStyle alertMessageStyle(const SheetState& state) {
  return AppTextStyle::text12Regular().color(state.error ? AppColors::loss()
                                                         : AppColors::textSecondary());
}

// The error comes and goes on the line shown: the value field the person types in stays, with
// its focus and caret.
void showAlertMessage(SheetState& state) {
  // Content built with alerts off or with type `none` has no such line, nor does a closed sheet.
  if (state.message == nullptr) return;
  ui::setText(state.message, alertMessageText(state));
  ui::setTextStyle(state.message, alertMessageStyle(state));
}

Gtk::Widget* radioRow(const std::shared_ptr<SheetState>& state, AlertType type) {
  const bool selected = state->type == type;
  // An unselected row keeps an empty 10 by 10 square where the dot would be, so both looks take
  // the same room.
  auto* dot = ui::box(
      ui::center(selected ? ui::box(ui::sized(ui::gap(0), 10, 10),
                                    BoxStyle{.color = kBrandGreen, .radius = Corners(5)})
                          : ui::sized(ui::gap(0), 10, 10)),
      BoxStyle{.radius = Corners(10),
               .padding = Insets::all(3),
               .border = Border{.width = 2,
                                .color = selected ? kBrandGreen : AppColors::textTertiary()}});
  std::weak_ptr<SheetState> weak = state;
  return ui::tap(
      ui::padding(ui::row({dot, ui::gap(12),
                           ui::text(alertTypeLabel(type),
                                    AppTextStyle::text14Medium().color(AppColors::textPrimary()))}),
                  Insets::symmetric(4, 8)),
      [weak, type] {
        auto s = weak.lock();
        // The choice is frozen during a save, since the caller already has its values.
        if (!s || s->saving) return;
        s->type = type;
        // The dots and the value field's hint, prefix and description all follow from the type, so
        // the content is built anew.
        rebuild(s);
      },
      {.name = alertTypeLabel(type)});
}

void save(const std::shared_ptr<SheetState>& state) {
  if (state->saving) return;
  // The check yields either a message or a choice. A message returns before `saving` is set, so
  // the form stays usable.
  auto checked = checkAlertSettings(state->enabled, state->type, state->value->text());
  if (auto* message = std::get_if<std::string>(&checked)) {
    state->error = *message;
    showAlertMessage(*state);
    return;
  }
  const AlertSettingsChoice choice = std::get<AlertSettingsChoice>(checked);
  state->error.reset();
  state->saving = true;
  // Shows the button as loading and the field as disabled. The rebuild comes on a later turn and
  // reads `saving` then.
  rebuild(state);
  auto token = state->alive.token();
  std::weak_ptr<SheetState> weak = state;
  // The answer may come after the user has closed the sheet; the weak pointer and the token then
  // make it do nothing. It carries no result, so the sheet closes whether or not the caller's work
  // succeeded.
  state->onSave(choice.enabled, choice.type, choice.value, [weak, token] {
    auto s = weak.lock();
    if (!s || !token.alive()) return;
    s->saving = false;
    s->modal.close();
  });
}

// Builds the widgets from the state as it is now. Nothing here watches the state, so a later
// change shows through `rebuild`, or through `showAlertMessage` for the line under the field.
Gtk::Widget* content(const std::shared_ptr<SheetState>& state) {
  std::weak_ptr<SheetState> weak = state;
  ui::Children body;
  body.push_back(
      switchRow("Enable Alerts", "Get notified when conditions are met", state->enabled, [weak] {
        auto s = weak.lock();
        if (!s || s->saving) return;
        s->enabled = !s->enabled;
        rebuild(s);
      }));
  // Switching alerts off hides these parts but leaves type and value in the state, so switching
  // back on shows them again.
  if (state->enabled) {
    body.push_back(ui::gap(16));
    body.push_back(
        ui::text("Alert Type", AppTextStyle::text14SemiBold().color(AppColors::textPrimary())));
    body.push_back(ui::gap(4));
    for (AlertType type : {AlertType::priceAbove, AlertType::priceBelow,
                           AlertType::percentageChange, AlertType::volumeChange, AlertType::none}) {
      body.push_back(radioRow(state, type));
    }
    if (state->type != AlertType::none) {
      body.push_back(ui::gap(16));
      body.push_back(
          ui::text("Alert Value", AppTextStyle::text14SemiBold().color(AppColors::textPrimary())));
      body.push_back(ui::gap(8));
      body.push_back(appTextField({.hint = alertValueHint(state->type),
                                   .controller = state->value,
                                   .numeric = true,
                                   .enabled = !state->saving,
                                   .onChanged =
                                       [weak](const std::string&) {
                                         auto s = weak.lock();
                                         // The first edit after a refusal takes the error away;
                                         // with no error there is nothing to restyle.
                                         if (!s || !s->error) return;
                                         s->error.reset();
                                         showAlertMessage(*s);
                                       },
                                   .prefix = alertValuePrefix(state->type),
                                   .name = "alert-value"}));
      body.push_back(ui::gap(6));
      // Kept so that `showAlertMessage` can change the label in place.
      state->message = ui::text(alertMessageText(*state), alertMessageStyle(*state));
      body.push_back(state->message);
    }
  }
  auto* header = ui::row(
      {ui::expanded(ui::text("Alert Settings for " + state->item.symbol,
                             AppTextStyle().size(18).weight(700).color(AppColors::textPrimary()),
                             {.maxLines = 1})),
       ui::tap(ui::icon("x", 20, AppColors::textSecondary()),
               [weak] {
                 if (auto s = weak.lock()) s->modal.close();
               },
               {.tooltip = "Close", .name = "close-alert-settings"})});
  return ui::column({
      ui::padding(header, Insets::only(4, 20, 12, 16)),
      ui::divider(),
      ui::expanded(
          ui::scroll(ui::padding(ui::column(body), Insets::symmetric(20, 16)), {.maxHeight = 420})),
      ui::padding(customButton({.label = "Save Alert Settings",
                                .onPressed =
                                    [weak] {
                                      if (auto s = weak.lock()) save(s);
                                    },
                                .height = 48,
                                .width = kFullWidth,
                                .color = kBrandGreen,
                                .loading = state->saving,
                                .name = "save-alert-settings"}),
                  Insets::only(8, 20, 20, 20)),
  });
}

void rebuildNow(const std::shared_ptr<SheetState>& state) {
  // Cleared first, so that a change made from here on can queue another rebuild.
  state->rebuildPending = false;
  if (state->holder == nullptr) return;
  // Must come before the discard, which destroys this label; `content` sets the pointer again if
  // it builds a new one.
  state->message = nullptr;
  ui::discardChildren(*state->holder);
  state->holder->pack_start(*content(state), Gtk::PACK_EXPAND_WIDGET);
  state->holder->show_all();
}

// On the next turn: the tap that asked must not be destroyed inside its own handler.
void rebuild(const std::shared_ptr<SheetState>& state) {
  // Several changes before the queued turn share one rebuild, which reads the state as it is by
  // then.
  if (state->rebuildPending) return;
  state->rebuildPending = true;
  std::weak_ptr<SheetState> weak = state;
  postToMainLoop(state->alive.token(), [weak] {
    if (auto s = weak.lock()) rebuildNow(s);
  });
}

}  // namespace

void AlertSettingsBottomSheet::show(Gtk::Widget* context, const WatchlistItem& item, OnSave onSave,
                                    std::function<void()> closed) {
  ui::OverlayLayer* overlay = overlayLayerOf(context);
  if (overlay == nullptr) {
    if (closed) closed();
    return;
  }
  auto state = std::make_shared<SheetState>();
  state->item = item;
  state->enabled = item.alertEnabled;
  state->type = item.alertType;
  state->value = std::make_shared<TextController>(alertValueText(item.alertValue));
  state->onSave = std::move(onSave);
  ui::SheetOptions options;
  options.scrollControlled = true;
  options.maxHeightFactor = 0.72;
  options.color = AppColors::card();
  options.radius = Corners::top(16);
  options.onClosed = [state, closed](std::any) {
    // The lifetime ends and the pointers are cleared before the caller is told, so `closed` runs
    // when the sheet's own work is over.
    state->alive.end();
    state->holder = nullptr;
    state->message = nullptr;
    if (closed) closed();
  };
  state->modal = overlay->showSheet(
      [state](ui::ModalRef) {
        auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
        // Set before `rebuildNow`, which returns at once without a holder. The first build can be
        // direct, as there are no old widgets whose handler might be running.
        state->holder = holder;
        rebuildNow(state);
        return holder;
      },
      options);
}

}  // namespace veltaro
