/*
 * Builds a modal form for choosing a virtual capital amount, either for a first start or for a
 * reset, and hands the choice to a callback. One shared CapitalForm carries the state: preset
 * chips and the text field both write to it, and rebuildLive then redraws the chips and the
 * buttons from it. The field stays outside that redraw, so typing is not interrupted. Closing the
 * dialog turns the result into an amount, or into nullopt when nothing was confirmed. Storing the
 * capital or clearing holdings is left to the caller.
 */
#include "app/features/paper_trading/widgets/set_capital_dialog.h"

#include <gtkmm/box.h>

#include <any>
#include <memory>
#include <string>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"

namespace veltaro {

namespace {

constexpr Color kViolet = Color::hex(0x7C3AED);
constexpr Color kGreen = Color::hex(0x009E72);

// State shared by the dialog's handlers and by its successive builds. The chips and tail pointers
// belong to the current widget tree and are replaced on each build, while the amount, error and
// text controller carry over.
struct CapitalForm {
  // The last accepted amount, and the value that confirming returns; the field's text is not
  // parsed again at that point.
  double selected = 500000;
  // Empty means the amount can be confirmed. It starts empty, so the confirm button works on
  // opening without any typing.
  std::optional<std::string> error;
  std::shared_ptr<TextController> amount;
  // The chips, and the error with the buttons: rebuilt on every change (the field stays).
  Gtk::Box* chips = nullptr;
  // Holds the limits line and the two buttons. The error's text is not printed here; its presence
  // greys and disables the confirm button.
  Gtk::Box* tail = nullptr;
  bool isReset = false;
  ui::ModalRef ref;
};

// Aligned to the start so that the icon stays beside the first line when the text wraps.
Gtk::Widget* instructionRow(const char* icon, const std::string& line) {
  return ui::row(
      {ui::icon(icon, 14, kGreen), ui::gap(8),
       ui::expanded(ui::text(line, AppTextStyle::text11Regular().textSecondary(), {.wrap = true}))},
      {.cross = ui::CrossAxis::start});
}

// The enabled flag goes to the tap handling alone and does not alter the colours, so a caller has
// to pass a muted background itself for a disabled button.
Gtk::Widget* actionButton(const std::string& label, Color background, Color foreground,
                          std::function<void()> onTap, bool enabled, const std::string& name) {
  return ui::tap(
      ui::box(ui::center(ui::text(label, AppTextStyle::text14Bold().color(foreground))),
              BoxStyle{.color = background, .radius = 12, .padding = Insets::symmetric(12, 12)}),
      std::move(onTap), {.enabled = enabled, .name = name});
}

// Declared ahead because validate calls it before its definition.
void rebuildLive(const std::shared_ptr<CapitalForm>& form);

// Runs on each change of the field. Accepted text replaces the selected amount; refused text sets
// only the error. If 250000 is accepted and the next text is refused, selected remains 250000 but
// cannot be confirmed until the error clears.
void validate(const std::shared_ptr<CapitalForm>& form, const std::string& text) {
  form->error = capitalAmountError(text);
  // The dereference relies on capitalAmountError refusing whatever parseAmount cannot read; keep
  // the two in step when changing either.
  if (!form->error) form->selected = *parseAmount(text);
  rebuildLive(form);
}

// Redraws everything that depends on the selected amount or the error. Both boxes must already
// exist, since they are dereferenced at once.
void rebuildLive(const std::shared_ptr<CapitalForm>& form) {
  // Emptied first, because the new rows are packed into the same boxes and would otherwise pile up
  // below the old ones.
  ui::discardChildren(*form->chips);
  ui::discardChildren(*form->tail);
  // The handlers hold the form weakly, so they do not prolong its life and do nothing once it is
  // gone.
  std::weak_ptr<CapitalForm> weak = form;
  ui::Children chips;
  for (double preset : SetCapitalDialog::kPresets) {
    // While a typed amount is refused, the last amount taken stays chosen.
    const bool on = form->selected == preset;
    Gtk::Widget* chip = ui::box(
        ui::center(ui::text(formatLakhs(preset), on ? AppTextStyle::text13Bold().color(kViolet)
                                                    : AppTextStyle::text13Medium().textPrimary())),
        BoxStyle{.color = on ? kViolet.withOpacityFactor(0.12) : AppColors::card(),
                 .radius = 10,
                 .padding = Insets::symmetric(0, 10),
                 .border = Border{on ? 1.5 : 1.0, on ? kViolet : AppColors::border()}});
    chips.push_back(ui::expanded(ui::tap(chip,
                                         [weak, preset] {
                                           // The locked pointer keeps the form alive to the end of
                                           // the handler, even though rebuildLive discards the
                                           // very chip that was tapped. That call therefore comes
                                           // last.
                                           auto f = weak.lock();
                                           if (!f) return;
                                           ui::Haptics::lightImpact();
                                           f->selected = preset;
                                           // A preset counts as accepted without validation, so an
                                           // error left by earlier typing is dropped here and the
                                           // confirm button becomes active again.
                                           f->error.reset();
                                           // Brings the field in line with the chip, as plain
                                           // digits without decimals: a preset of 500000 is
                                           // written as "500000".
                                           f->amount->setText(fixedDecimals(preset, 0));
                                           rebuildLive(f);
                                         },
                                         {.name = "preset-" + fixedDecimals(preset, 0)})));
  }
  form->chips->pack_start(*ui::row(std::move(chips), {.spacing = 8}), Gtk::PACK_SHRINK);
  Gtk::Widget* tail = ui::column(
      {ui::gap(8),
       ui::text("Min: Rs. 10,000 | Max: Rs. 10,00,000",
                AppTextStyle::text11Regular().textTertiary()),
       ui::gap(20),
       ui::row(
           {ui::expanded(actionButton(
                "Cancel", AppColors::container(), AppColors::textPrimary(),
                [weak] {
                  if (auto f = weak.lock()) f->ref.close();
                },
                true, "capital-cancel")),
            ui::gap(12),
            ui::expanded(actionButton(
                form->isReset ? "Reset" : "Start Trading",
                form->error ? AppColors::textTertiary() : (form->isReset ? kAmberTone : kViolet),
                Color::hex(0xFFFFFF),
                [weak] {
                  auto f = weak.lock();
                  // Checks the error again at tap time, in addition to the button's enabled flag,
                  // so a refused amount cannot be returned.
                  if (!f || f->error) return;
                  ui::Haptics::mediumImpact();
                  // The any must hold exactly a double, because onClosed casts to that type;
                  // another number type would be taken for a cancel.
                  f->ref.close(std::any(f->selected));
                },
                !form->error, "capital-confirm"))})});
  form->tail->pack_start(*tail, Gtk::PACK_SHRINK);
}

}  // namespace

// Without a current capital the form starts at 500000. The isReset flag changes the wording, icon,
// notice and confirm colour, not the way the amount is chosen or returned.
void SetCapitalDialog::show(ui::BuildContext& ctx, std::optional<double> currentCapital,
                            bool isReset, std::function<void(std::optional<double>)> done) {
  auto form = std::make_shared<CapitalForm>();
  form->isReset = isReset;
  form->selected = currentCapital.value_or(500000);
  // Created after selected is set, so the field opens with the same amount as the chips.
  form->amount = std::make_shared<TextController>(fixedDecimals(form->selected, 0));
  ui::DialogOptions options;
  // A tap outside the dialog does not close it.
  options.barrierDismissible = false;
  options.maxWidth = 440;
  // Built again on a theme switch from the form, which keeps the amount typed.
  options.followTheme = true;
  options.onClosed = [done](std::any result) {
    // The pointer form of any_cast gives null instead of throwing when the result is empty, as
    // after Cancel, which closes without a value. The callback then gets nullopt.
    if (const double* amount = std::any_cast<double>(&result)) return done(*amount);
    done(std::nullopt);
  };
  // The builder owns a share of the form, so the state outlasts the widgets of any single build.
  ctx.overlay().showDialog(
      [form](ui::ModalRef ref) -> Gtk::Widget* {
        // Refreshed on each build; the buttons read it when tapped, so they close through the
        // latest reference.
        form->ref = ref;
        std::weak_ptr<CapitalForm> weak = form;
        const bool reset = form->isReset;
        Gtk::Widget* header = ui::row(
            {ui::box(ui::icon(reset ? "rotate-ccw" : "wallet", 22, kViolet),
                     BoxStyle{.color = kViolet.withOpacityFactor(0.12),
                              .radius = 12,
                              .padding = Insets::all(10)}),
             ui::gap(12),
             ui::expanded(ui::column({ui::text(reset ? "Reset Capital" : "Set Virtual Capital",
                                               AppTextStyle::text18SemiBold().textPrimary()),
                                      ui::text(reset ? "This will reset all your holdings"
                                                     : "Choose your starting capital",
                                               AppTextStyle::text12Regular().textSecondary())}))});
        Gtk::Widget* notice =
            reset ? ui::box(ui::row({ui::icon("triangle-alert", 16, kAmberTone), ui::gap(8),
                                     ui::expanded(ui::text(
                                         "All holdings and transaction history will be deleted.",
                                         AppTextStyle::text12Medium().color(kAmberTone),
                                         {.wrap = true}))}),
                            BoxStyle{.color = kAmberTone.withOpacityFactor(0.1),
                                     .radius = 10,
                                     .padding = Insets::all(12)})
                  : ui::box(ui::column(
                                {instructionRow("coins",
                                                "You are provided with up to NPR "
                                                "10,00,000 (10 Lakhs) virtual capital."),
                                 instructionRow("target",
                                                "Set your desired Virtual Capital (maximum 10L)."),
                                 instructionRow(
                                     "clock", "Buy and sell stocks only during live market hours."),
                                 instructionRow("calendar",
                                                "T+2 settlement: Stocks purchased can "
                                                "only be sold after 2 working days.")},
                                {.spacing = 6}),
                            BoxStyle{.color = kGreen.withOpacityFactor(0.08),
                                     .radius = 10,
                                     .padding = Insets::all(12)});
        // The outline check and onChanged both use capitalAmountError, which keeps the field's
        // look and the confirm button's state in agreement.
        Gtk::Widget* field = appTextField(
            {.hint = "Enter amount",
             .controller = form->amount,
             .numeric = true,
             .onChanged =
                 [weak](const std::string& text) {
                   // Kept as typed; the line under the field
                   // names what is wrong with it.
                   if (auto f = weak.lock()) validate(f, text);
                 },
             .prefix = "Rs. ",
             .name = "capital-amount",
             .focusColor = kViolet,
             // The refusal stands under the field, which is
             // outlined in the loss colour meanwhile.
             .check = [](const std::string& text) { return capitalAmountError(text).value_or(""); },
             .outlineRefusal = true});
        // New boxes for each build, replacing pointers into the previous tree. They must be set
        // before rebuildLive fills them, and they are shown explicitly because GTK 3 widgets start
        // hidden.
        form->chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
        form->tail = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
        form->chips->show();
        form->tail->show();
        rebuildLive(form);
        Gtk::Widget* root = ui::padding(
            ui::column(
                {header, ui::gap(16), notice, ui::gap(16),
                 ui::text("Quick Select", AppTextStyle::text13SemiBold().textPrimary()), ui::gap(8),
                 form->chips, ui::gap(16),
                 ui::text("Or enter custom amount", AppTextStyle::text13SemiBold().textPrimary()),
                 ui::gap(8), field, form->tail}),
            Insets::all(20));
        // The form lives as long as the dialog's widgets.
        root->set_data("veltaro-capital-form", new std::shared_ptr<CapitalForm>(form),
                       [](void* p) { delete static_cast<std::shared_ptr<CapitalForm>*>(p); });
        // Each build attaches its own heap-allocated share to its root, and GLib runs the deleter
        // when that root is finalized, so an old tree going away releases just its own share.
        return root;
      },
      options);
}

}  // namespace veltaro
