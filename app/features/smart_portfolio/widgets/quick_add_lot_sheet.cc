/*
 * Shows a sheet that takes a quantity and a price for one symbol and saves them as a single
 * transaction. Both entries, their errors and the submitting flag live in one shared form: typing
 * writes into it, Save checks it, and each rebuild of the sheet draws from it again. A valid save
 * goes to the symbol's transactions notifier, whose result either closes the sheet with a message
 * or hands the form back for another try.
 */
#include "app/features/smart_portfolio/widgets/quick_add_lot_sheet.h"

#include <gtkmm/grid.h>

#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/sheet_body.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"
#include "app/features/smart_portfolio/models/quick_add_lot.h"

namespace veltaro {

namespace {

// Held by shared pointer, since the sheet's builder and the save's result callback both use it and
// may run long after show() has returned.
struct LotForm {
  std::string quantity, price;
  std::optional<std::string> quantityError, priceError;
  // True from a valid Save until that save fails. A success leaves it set, because the sheet
  // closes.
  bool submitting = false;
};

// Keeps the address of `value` beyond the call, so the string must live, and stay in place, as
// long as the input does. The error is only read here, so a new one appears at the next rebuild.
Gtk::Widget* field(const std::string& label, const std::string& hint, std::string& value,
                   const std::optional<std::string>& error, const std::string& name,
                   const std::string& prefix = {}) {
  std::string* target = &value;
  // What is typed stays as typed; Save checks it against the fields' rule.
  Gtk::Widget* input =
      appTextField({.hint = hint,
                    .controller = std::make_shared<TextController>(value),
                    .numeric = true,
                    .onChanged = [target](const std::string& text) { *target = text; },
                    .prefix = prefix,
                    .name = name});
  ui::Children col = {ui::text(label, AppTextStyle::text12Medium().textSecondary()), ui::gap(4),
                      input};
  if (error) col.push_back(ui::text(*error, AppTextStyle::text12Regular().loss()));
  return ui::column(std::move(col));
}

// The quantity and the price side by side, 3 : 4 of the width less the 10 px between them.
Gtk::Widget* fieldPair(Gtk::Widget* quantity, Gtk::Widget* price) {
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  // Equal columns make the spans of 3 and 4 give the ratio, whatever the fields' own widths. At
  // 220 px a column is about 31.4 px, so the quantity gets 94.3 - 4 = 90.3 px and the price 125.7
  // - 6 = 119.7 px, close to the exact 90 and 120.
  grid->set_column_homogeneous(true);
  // Seven equal columns; the gap is taken from each side in the fields' shares (30/7 and 40/7).
  quantity->set_margin_end(4);
  price->set_margin_start(6);
  // Aligned to the top so that an error under one field, which makes it taller, doesn't push the
  // other input out of line.
  quantity->set_valign(Gtk::ALIGN_START);
  price->set_valign(Gtk::ALIGN_START);
  grid->attach(*quantity, 0, 0, 3, 1);
  grid->attach(*price, 3, 0, 4, 1);
  grid->set_hexpand(true);
  grid->show();
  return grid;
}

}  // namespace

void QuickAddLotSheet::show(ui::BuildContext& ctx, const std::string& portfolioId,
                            const std::string& symbol) {
  // Made once, outside the builder, so that rebuilding the sheet keeps what was typed.
  auto form = std::make_shared<LotForm>();
  // Messages hang on the caller's host, not on a widget of the sheet, because the success message
  // is shown after the sheet has closed.
  Gtk::Widget* anchor = ctx.host();
  showPv3Sheet(
      ctx,
      [ctx, form, portfolioId, symbol, anchor](ui::ModalRef modal,
                                               SheetBody& sheet) mutable -> Gtk::Widget* {
        SheetBody* body = &sheet;
        {
          auto submit = [ctx, form, body, portfolioId, symbol, modal, anchor]() mutable {
            if (form->submitting) return;
            // Both fields are checked before returning, so two bad entries show two errors at
            // once. Assigning the results also clears errors left from an earlier try.
            form->quantityError = QuickAddLot::validate(form->quantity);
            form->priceError = QuickAddLot::validate(form->price);
            if (form->quantityError || form->priceError) return body->rebuild();
            // Set before the rebuild, which then draws the spinner and a disabled button without a
            // handler.
            form->submitting = true;
            body->rebuild();
            // Both reads are dereferenced unchecked, which rests on validate() having refused any
            // text this rule can't read.
            const double units = *deskNumberRead(form->quantity, QuickAddLot::rule()).value;
            const double price = *deskNumberRead(form->price, QuickAddLot::rule()).value;
            const StockTransaction t =
                QuickAddLot::transaction(portfolioId, symbol, units, price, DateTime::now());
            // Taken before the save starts, because the sheet may be dismissed while it runs.
            // `body` is a plain pointer, so the callback tests the token before touching it; a
            // result arriving after dismissal is dropped without a message.
            const LifetimeToken open = body->token();
            ctx.container()
                .notifier(transactionsProvider(symbol))
                .addTransaction(t, [form, body, modal, anchor, open, units,
                                    symbol](Outcome<StockTransaction> r) {
                  if (!open.alive()) return;
                  if (r.ok()) {
                    modal.close();
                    SnackBarExtension::showSuccessSnackBar(
                        MessageAnchor(anchor), QuickAddLot::confirmation(units, symbol));
                    return;
                  }
                  // Cleared before the rebuild so that Save comes back enabled, with the entries
                  // still in the form.
                  form->submitting = false;
                  body->rebuild();
                  SnackBarExtension::showErrorSnackBar(
                      MessageAnchor(anchor), "Failed to add lot: " + describeError(r.error()));
                });
          };
          // 44 px high whatever it shows, the text or the spinner.
          Gtk::Widget* save = ui::tap(
              ui::sized(
                  ui::box(
                      ui::center(
                          form->submitting
                              ? static_cast<Gtk::Widget*>(ui::spinner(16, Color::hex(0xFFFFFF)))
                              : ui::text("Save", AppTextStyle::text14SemiBold().color(
                                                     Color::hex(0xFFFFFF)))),
                      BoxStyle{
                          .color = kBrandGreen, .radius = 10, .padding = Insets::symmetric(16, 0)}),
                  -1, 44),
              form->submitting ? std::function<void()>() : std::function<void()>(submit),
              {.enabled = !form->submitting, .name = "save-lot"});
          // The fields are built anew on each rebuild and take their text from the form, so an
          // entry stands unchanged beside its new error.
          ui::Children col = {
              ui::row({ui::expanded(ui::text("Add Lot - " + symbol,
                                             AppTextStyle::text16SemiBold().textPrimary())),
                       ui::tap(ui::icon("x", 18, AppColors::textSecondary()),
                               [modal] { modal.close(); }, {.name = "close-lot"})}),
              ui::gap(12),
              ui::row({ui::expanded(fieldPair(field("Quantity", "e.g. 10", form->quantity,
                                                    form->quantityError, "lot-quantity"),
                                              field("Buy Price", "e.g. 500", form->price,
                                                    form->priceError, "lot-price", "Rs "))),
                       ui::gap(10), ui::padding(save, Insets::only(18, 0, 0, 0))},
                      {.cross = ui::CrossAxis::start}),
              ui::gap(10),
              ui::text("Commission auto-calculated. For dividend / sell / IPO, use full "
                       "transaction form.",
                       AppTextStyle::text12Regular().textTertiary(), {.wrap = true})};
          return ui::padding(ui::column(std::move(col)), Insets::all(20));
        }
      });
}

}  // namespace veltaro
