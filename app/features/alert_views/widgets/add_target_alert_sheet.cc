/*
 * Shows the sheet that creates or edits a target alert and hands the checked result to the
 * caller's save callback. One shared state object holds the form, the saving flag and the sheet's
 * body; the widgets are built from it and thrown away freely. A handler changes the form and then
 * asks for a rebuild, which runs the content builder again. While a save is running the flag
 * blocks further edits, and the answer either closes the sheet or unlocks it with an error
 * message. Widget handlers hold the state weakly and check it before use.
 */
#include "app/features/alert_views/widgets/add_target_alert_sheet.h"

#include <gtkmm/box.h>

#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/overlay_access.h"
#include "app/core/widgets/sheet_body.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/target_alerts/models/add_target_alert_form.h"

namespace veltaro {

namespace {

// One open sheet: the form, the saving flag and the box its content is rebuilt into.
struct SheetState {
  // The form takes the edited alert, the stock and the starting prices at construction; `onSave`
  // and `modal` are filled in later by `show`.
  SheetState(ui::BuildContext context, std::optional<TargetAlert> existing,
             std::optional<StockModel> stock, const std::vector<double>& prices)
      : ctx(context), form(std::move(existing), std::move(stock), prices) {}
  ui::BuildContext ctx;  // the page's providers and host, for the stock search
  AddTargetAlertForm form;
  AddTargetAlertSheet::OnSave onSave;
  // True from just before `onSave` is called until its answer arrives; the handlers that change
  // the form return early while it is set.
  bool saving = false;
  ui::ModalRef modal;
  SheetBody body;
};

void rebuild(const std::shared_ptr<SheetState>& state) {
  // Needed after each change to the form or the flag, since the widgets take their colours, texts
  // and enabled state once, when they are built.
  state->body.rebuild();
}

Gtk::Widget* typeChoice(const std::shared_ptr<SheetState>& state, TargetAlertType type,
                        const char* label) {
  const bool selected = state->form.alertType() == type;
  const Color color = type == TargetAlertType::target ? AppColors::gain() : AppColors::loss();
  // A strong reference in the handler would let a widget keep the state alive, so each handler
  // takes a weak one and locks it when it runs.
  std::weak_ptr<SheetState> weak = state;
  return ui::named(
      ui::pill(label,
               AppTextStyle::text14SemiBold().color(selected ? color : AppColors::textSecondary()),
               {.color = selected ? color.withOpacityFactor(0.12) : AppColors::surface(),
                .padding = Insets::symmetric(14, 8),
                .onTap =
                    [weak, type] {
                      auto s = weak.lock();
                      // The pill has no disabled look of its own during a save, so the tap is
                      // dropped here.
                      if (!s || s->saving) return;
                      s->form.setAlertType(type);
                      rebuild(s);
                    }}),
      label);
}

// Opens the stock search; the stock picked becomes the new alert's. Closed without a pick, the
// earlier choice stays.
void chooseStock(const std::shared_ptr<SheetState>& state) {
  // The search answers later, and this sheet may be gone by then; the weak reference turns such an
  // answer into a no-op.
  std::weak_ptr<SheetState> weak = state;
  showStockSearchSheet(state->ctx, [weak](std::optional<StockModel> picked) {
    if (auto s = weak.lock(); s && picked) {
      s->form.selectStock(std::move(*picked));
      rebuild(s);
    }
  });
}

// The stock: a chip with the edited alert's own, or for a new alert the selector that opens the
// stock search and shows the stock chosen.
Gtk::Widget* stockSelector(const std::shared_ptr<SheetState>& state) {
  const AddTargetAlertForm& form = state->form;
  std::string symbol;
  std::string name;
  // An edited alert wins over a selected stock, so its stored symbol and name are what the sheet
  // shows.
  if (form.existing()) {
    symbol = form.existing()->symbol;
    name = form.existing()->stockName;
  } else if (form.selectedStock()) {
    symbol = form.selectedStock()->symbol;
    // The security name is preferred; the company name stands in only when it is empty.
    name = form.selectedStock()->securityName.empty() ? form.selectedStock()->companyName
                                                      : form.selectedStock()->securityName;
  }
  ui::Children line;
  if (!symbol.empty()) {
    line = {
        ui::pill(
            symbol, AppTextStyle::text14Bold().color(kBrandGreen),
            {.color = kBrandGreen.withOpacityFactor(0.12), .padding = Insets::symmetric(10, 5)}),
        ui::gap(10),
        ui::expanded(ui::text(name, AppTextStyle::text12Regular().color(AppColors::textTertiary()),
                              {.maxLines = 1}))};
  } else {
    line = {ui::icon("search", 16, AppColors::textSecondary()), ui::gap(10),
            ui::expanded(ui::text("Select a stock", AppTextStyle::text14Regular().color(
                                                        AppColors::textSecondary())))};
  }
  // While editing, the row is returned without a tap handler or chevron, so the alert's stock
  // cannot be changed from here.
  if (form.editing()) return ui::row(line);
  line.push_back(ui::icon("chevron-down", 18, AppColors::textSecondary()));
  std::weak_ptr<SheetState> weak = state;
  return ui::tap(
      ui::row(line),
      [weak] {
        if (auto s = weak.lock(); s && !s->saving) chooseStock(s);
      },
      {.style = InteractiveStyle{.box = BoxStyle{.color = AppColors::surface(),
                                                 .radius = 10,
                                                 .padding = Insets::symmetric(12, 10),
                                                 .border = Border{1, AppColors::border()}}},
       .tooltip = symbol.empty() ? "" : "Change stock",
       .name = "select-stock"});
}

void save(const std::shared_ptr<SheetState>& state) {
  // Stops a second request when the button is pressed again before the first answer.
  if (state->saving) return;
  // Validation comes before the flag is set, so a refused form stays editable and there is nothing
  // to undo.
  auto checked = state->form.validate();
  if (auto* message = std::get_if<std::string>(&checked)) {
    SnackBarExtension::showErrorSnackBar(MessageAnchor(state->body.holder()), *message);
    return;
  }
  const auto request = std::get<AddTargetAlertForm::Save>(checked);
  // Set, and the sheet redrawn as locked, before `onSave` runs: a callback that answers at once
  // then clears the flag after it was set, not before, and the sheet does not stay locked.
  state->saving = true;
  rebuild(state);
  // Tied to the sheet's body; together with the weak reference it lets the answer tell whether
  // there is still a sheet to update.
  auto token = state->body.token();
  std::weak_ptr<SheetState> weak = state;
  // `onSave` must be a set function, since calling an empty std::function throws. It must also
  // call back on success and on failure alike, because only that answer clears the saving flag.
  state->onSave(request.symbol, request.stockName, request.alertType, request.prices,
                [weak, token](Outcome<void> result) {
                  auto s = weak.lock();
                  // Both checks matter: the state can still be held by another owner after the
                  // body has closed, and then neither a message nor a rebuild has a place to go.
                  if (!s || !token.alive()) return;
                  // Cleared on both outcomes, before the sheet closes or is redrawn.
                  s->saving = false;
                  if (result.ok()) {
                    s->modal.close();
                    return;
                  }
                  SnackBarExtension::showErrorSnackBar(MessageAnchor(s->body.holder()),
                                                       "Failed to save alert");
                  // Redraws the fields and button as enabled. The form was not touched, so the
                  // user can press save again with the same levels.
                  rebuild(s);
                });
}

Gtk::Widget* content(const std::shared_ptr<SheetState>& state) {
  // A reference, not a copy: the fields below attach to the form's own controllers, which outlast
  // the widgets of a single rebuild.
  AddTargetAlertForm& form = state->form;
  const bool target = form.alertType() == TargetAlertType::target;
  std::weak_ptr<SheetState> weak = state;
  ui::Children col;
  col.push_back(ui::text(form.editing() ? "Edit Alert" : "New Target Alert",
                         AppTextStyle::text18SemiBold().color(AppColors::textPrimary())));
  col.push_back(ui::gap(16));

  col.push_back(stockSelector(state));
  col.push_back(ui::gap(16));

  // The type can be chosen only for a new alert; when editing, the headings below still follow the
  // alert's type.
  if (!form.editing()) {
    col.push_back(ui::text("Alert Type", AppTextStyle::text14SemiBold()));
    col.push_back(ui::gap(8));
    col.push_back(ui::row({typeChoice(state, TargetAlertType::target, "Target"), ui::gap(8),
                           typeChoice(state, TargetAlertType::stoploss, "Stoploss")}));
    col.push_back(ui::gap(16));
  }

  col.push_back(ui::text(target ? "Target Price Levels" : "Stoploss Price Levels",
                         AppTextStyle::text14SemiBold()));
  col.push_back(ui::gap(4));
  col.push_back(ui::text(target ? "Get notified when price goes above these levels"
                                : "Get notified when price falls below these levels",
                         AppTextStyle::text12Regular().color(AppColors::textSecondary())));
  col.push_back(ui::gap(10));
  // One row per level, built from the form's current list, so adding or removing a level shows
  // after the rebuild. Names count from 1: index 0 is "level-1".
  for (std::size_t i = 0; i < form.fields().size(); ++i) {
    ui::Children line{ui::expanded(appTextField({.hint = "Price",
                                                 .controller = form.fields()[i],
                                                 .numeric = true,
                                                 .enabled = !state->saving,
                                                 .prefix = "Rs ",
                                                 .name = "level-" + std::to_string(i + 1)}))};
    // With a single level there is no remove button, so the user cannot empty the list.
    if (form.fields().size() > 1) {
      line.push_back(ui::gap(8));
      line.push_back(ui::tap(ui::icon("x", 18, AppColors::textSecondary()),
                             [weak, i] {
                               auto s = weak.lock();
                               if (!s || s->saving) return;
                               s->form.removeLevel(i);
                               rebuild(s);
                             },
                             {.tooltip = "Remove level", .name = "remove-level"}));
    }
    col.push_back(ui::row(line));
    col.push_back(ui::gap(8));
  }
  // The form decides whether another level fits; the link disappears once it says no.
  if (form.canAddLevel()) {
    col.push_back(
        ui::align(ui::tap(ui::text("Add Level", AppTextStyle::text14Medium().color(kBrandGreen)),
                          [weak] {
                            auto s = weak.lock();
                            if (!s || s->saving) return;
                            ui::Haptics::selectionClick();
                            s->form.addLevel();
                            rebuild(s);
                          },
                          {.name = "Add Level"}),
                  ui::Alignment::centerLeft));
  }
  col.push_back(ui::gap(20));
  // During a save the button gets an empty handler and the loading look, in addition to the check
  // inside `save`.
  col.push_back(customButton({.label = form.editing() ? "UPDATE ALERT" : "CREATE ALERT",
                              .onPressed = state->saving ? std::function<void()>()
                                                         : [weak] {
                                                             if (auto s = weak.lock()) save(s);
                                                           },
                              .height = 48,
                              .color = kBrandGreen,
                              .loading = state->saving,
                              .name = "save-alert"}));
  return ui::padding(ui::column(col), Insets::only(8, 20, 24, 20));
}

}  // namespace

void AddTargetAlertSheet::show(ProviderContainer& container, Gtk::Widget* context, OnSave onSave,
                               std::optional<TargetAlert> existingAlert,
                               std::optional<StockModel> initialStock,
                               std::vector<double> initialPrices, std::function<void()> closed) {
  // The sheet needs a page host to be shown on. Without one `closed` is still called, so a caller
  // waiting for the end is not left hanging.
  ui::PageHost* host = pageHostOf(context);
  if (host == nullptr) {
    if (closed) closed();
    return;
  }
  ui::OverlayLayer* overlay = &host->overlay();
  // The context is built from the container's address and used again when the stock search opens,
  // so the container has to outlive the sheet.
  auto state = std::make_shared<SheetState>(ui::BuildContext(&container, host, nullptr, nullptr),
                                            std::move(existingAlert), std::move(initialStock),
                                            initialPrices);
  // Stored before the sheet is shown, so it is in place by the time the save button exists.
  state->onSave = std::move(onSave);
  ui::SheetOptions options;
  options.scrollControlled = true;
  options.color = AppColors::card();
  options.radius = Corners::top(16);
  // The body is told first, so it is already closed when the caller's `closed` runs. The value
  // handed over is ignored: results travel through `onSave` alone.
  options.onClosed = [state, closed](std::any) {
    state->body.closed();
    if (closed) closed();
  };
  std::weak_ptr<SheetState> weak = state;
  // The handle is kept so that a successful save can close the sheet.
  state->modal = overlay->showSheet(
      [state, weak](ui::ModalRef) {
        // The outer function holds the state strongly, while the builder passed to the body holds
        // it weakly: the body is a member of the state, and a strong reference stored there would
        // make the state own itself.
        return state->body.create([weak]() -> Gtk::Widget* {
          auto s = weak.lock();
          // A builder has to return a widget, so an expired state yields an empty gap.
          return s ? content(s) : ui::gap(0);
        });
      },
      options);
}

}  // namespace veltaro
