/*
 * Lists tradable stocks as cards and gives admins the controls to add, edit and delete them. The
 * body watches the stock list and the admin flag, and rebuilds when either changes. Changes go
 * through the notifier, whose callbacks close the sheet or dialog on success and leave it open on
 * failure. Those callbacks run later, so they hold copies of the stock's data and shared editor
 * state, and they check that the sheet or dialog is still open before closing it.
 */
#include "app/features/market_lists/pages/tradeable_stocks_page.h"

#include <memory>

#include "app/core/errors/app_exception.h"
#include "app/core/services/app_logger.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/sheet_extent.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/market_lists/notifiers/is_admin_notifier.h"
#include "app/features/market_lists/notifiers/tradeable_stocks_notifier.h"

namespace veltaro {

namespace {

// Gives the text for the log; the user gets safeErrorMessage instead. An exception_ptr can be read
// only by rethrowing it. A null pointer, or a thrown object not derived from std::exception, ends
// in the fallback text.
std::string errorText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

// The padding lies inside the tap, so an 18 px icon gets a target of 30 by 30 before any scaling
// (18 + 2 * 6).
Gtk::Widget* iconAction(const std::string& icon, Color color, const std::string& tooltip,
                        const std::string& name, std::function<void()> onTap) {
  return ui::tap(ui::padding(ui::icon(icon, 18, color), Insets::all(6)), std::move(onTap),
                 {.tooltip = tooltip, .name = name});
}

// The two callbacks are used for admins alone; for others the head row ends after the spacer. The
// stock's id in the button names tells the buttons of different cards apart.
Gtk::Widget* stockCard(const TradeableStock& s, bool admin, std::function<void()> edit,
                       std::function<void()> remove) {
  ui::Children head = {
      ui::box(ui::text(s.symbol, AppTextStyle::text14Bold().white()),
              BoxStyle{.color = kBrandGreen, .radius = 6, .padding = Insets::symmetric(10, 4)}),
      ui::spacer()};
  if (admin) {
    head.push_back(iconAction("pencil", AppColors::textSecondary(), "Edit",
                              "tradeable-edit-" + s.id, std::move(edit)));
    head.push_back(iconAction("trash-2", AppColors::loss(), "Delete", "tradeable-delete-" + s.id,
                              std::move(remove)));
  }
  return ui::card(
      ui::column({ui::row(head, {.spacing = 4}),
                  ui::text(s.note, AppTextStyle::text14Regular().textPrimary()),
                  ui::row({ui::icon("clock", 14, AppColors::textTertiary()),
                           ui::text(tradeableAddedLine(s), AppTextStyle::text12Regular().color(
                                                               AppColors::textTertiary()))},
                          {.spacing = 6})},
                 {.spacing = 10}),
      {.radius = 12,
       .color = AppColors::card(),
       .padding = Insets::all(14),
       .border = Border{1, AppColors::border()}});
}

// What one open editor shares between its builder, its save button and the pending result. It is
// held by shared_ptr, so a result that arrives after the sheet has closed still has a valid object
// to write to. The controllers live here rather than in the fields, so the typed text outlasts a
// rebuild of the sheet.
struct EditorState {
  std::shared_ptr<TextController> symbol;
  std::shared_ptr<TextController> note;
  // True from the call to the notifier until its result: it drives the button's loading look and
  // blocks a second submit.
  ui::Observable<bool> saving{false};
  AppForm form;
};

}  // namespace

void TradeableStocksPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
}

// Returns false until the container is stored, by start or by a build.
bool TradeableStocksPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(tradeableStocksProvider).refresh();
  return true;
}

// Opens the sheet for adding when editing is null, otherwise for changing that stock. Without a
// host or a container it does nothing.
void TradeableStocksPage::openEditor(const TradeableStock* editing) {
  ui::PageHost* h = host();
  if (h == nullptr || container_ == nullptr) return;
  ProviderContainer* container = container_;
  auto state = std::make_shared<EditorState>();
  state->symbol = std::make_shared<TextController>(editing ? editing->symbol : "");
  state->note = std::make_shared<TextController>(editing ? editing->note : "");
  // A copy, because the pointer is good for this call only: the card that passed it may be rebuilt
  // while the sheet is open.
  std::optional<TradeableStock> original;
  if (editing != nullptr) original = *editing;
  ui::SheetOptions options;
  // Initial, minimum and maximum are the same, so the sheet keeps one height of 0.6 and cannot be
  // dragged to another.
  options.drag = SheetDrag{.initial = 0.6, .min = 0.6, .max = 0.6};
  options.color = AppColors::background();
  options.showDragHandle = true;
  h->overlay().showSheet(
      [h, container, state, original](ui::ModalRef ref) -> Gtk::Widget* {
        const bool edit = original.has_value();
        auto symbol = CustomFormField::create({
            .label = "Stock Symbol",
            .hint = "e.g. NABIL, NTC",
            .controller = state->symbol,
            .validators = {[](const std::string& t) { return tradeableSymbolProblem(t); }},
            .textCapitalization = FieldCapitalization::characters,
            .name = "tradeable-symbol",
        });
        auto note = CustomFormField::create({
            .label = "Note",
            .hint = "Why is this stock tradable?",
            .lines = 4,
            .controller = state->note,
            .validators = {[](const std::string& t) -> std::optional<std::string> {
              if (t.empty()) return "Please enter a note";
              return std::nullopt;
            }},
            .type = CustomFieldType::multiline,
            .name = "tradeable-note",
        });
        // The builder can run again with the same state; a new form drops the fields of the
        // earlier run, which would otherwise be validated as well.
        state->form = AppForm();
        state->form.add(symbol);
        state->form.add(note);
        auto submit = [h, container, state, original, ref] {
          // The saving test comes first, so a second press during a save neither validates again
          // nor sends the stock twice.
          if (state->saving.value() || !state->form.validate()) return;
          TradeableStock stock;
          // A new stock goes out with an empty id and the current time; an edited one keeps its id
          // and its creation time, so an edit does not change when it was added. In both cases
          // isActive is set to true.
          stock.id = original ? original->id : "";
          stock.symbol = tradeableSymbol(state->symbol->text());
          stock.note = state->note->text();
          stock.createdAt = original ? original->createdAt : DateTime::now();
          stock.isActive = true;
          // Set before the notifier is called. If the result came back within that call, setting
          // it afterwards would leave the button loading for good.
          state->saving.set(true);
          const bool edit = original.has_value();
          auto done = [h, state, ref, edit](Outcome<void> result) {
            // Reset for both outcomes, so after a failure the button can be pressed again.
            state->saving.set(false);
            if (!result.ok()) {
              // The sheet stays open with what was typed; the user reads why.
              AppLogger::e(std::string("TradeableStocksPage: ") + (edit ? "update" : "add") +
                           " failed: " + errorText(result.error()));
              SnackBarExtension::showErrorSnackBar(MessageAnchor(h),
                                                   safeErrorMessage(result.error()));
              return;
            }
            // If the user has closed the sheet meanwhile, there is nothing to close and the
            // success message is skipped. A failure was handled above and is reported even then.
            if (!ref.isOpen()) return;
            ref.close();
            SnackBarExtension::showSuccessSnackBar(
                MessageAnchor(h), edit ? "Stock updated successfully" : "Stock added successfully");
          };
          auto& notifier = container->notifier(tradeableStocksProvider);
          if (edit) {
            notifier.updateStock(stock, done);
          } else {
            notifier.addStock(stock, done);
          }
        };
        // The sheet's builder receives nothing but its ModalRef, so the context that the consumer
        // needs is made here from the captured container and host.
        ui::BuildContext ctx(container, h, nullptr, nullptr);
        // The button alone watches saving, so the start and end of a save rebuild it and leave the
        // fields as they are.
        auto* button = ui::consumer(ctx, [state, submit, edit](ui::BuildContext& c) {
          return customButton({.label = edit ? "Update Stock" : "Add Stock",
                               .onPressed = submit,
                               .height = 48,
                               .width = kFullWidth,
                               .labelStyle = AppTextStyle().text16().semiBold().white(),
                               .color = kBrandGreen,
                               .loading = c.watch(state->saving),
                               .name = "tradeable-save"});
        });
        auto* title = ui::row({ui::expanded(ui::text(edit ? "Edit Stock" : "Add Tradable Stock",
                                                     AppTextStyle::text18SemiBold().textPrimary())),
                               iconAction("x", AppColors::textSecondary(), "Close",
                                          "tradeable-close", [ref] { ref.close(); })});
        return ui::padding(
            ui::column({title, symbol->widget(), note->widget(), button}, {.spacing = 16}),
            Insets::only(8, 20, 24, 20));
      },
      options);
}

// Asks first and deletes on confirmation. The dialog stays open while the delete runs and after a
// failure, so the user can try again or cancel.
void TradeableStocksPage::confirmDelete(const TradeableStock& stock) {
  ui::PageHost* h = host();
  if (h == nullptr || container_ == nullptr) return;
  ProviderContainer* container = container_;
  // Copied, because the reference may be gone by the time the user confirms.
  const std::string id = stock.id;
  AppDialogs::show(
      h, "Are you sure you want to remove " + stock.symbol + " from tradable stocks?",
      [h, container, id](ui::ModalRef dialog) {
        container->notifier(tradeableStocksProvider)
            .deleteStock(id, [h, dialog](Outcome<void> result) {
              if (!result.ok()) {
                AppLogger::e("TradeableStocksPage: delete failed: " + errorText(result.error()));
                SnackBarExtension::showErrorSnackBar(MessageAnchor(h),
                                                     safeErrorMessage(result.error()));
                return;
              }
              // The user may have cancelled the dialog while the delete was running; then there is
              // no dialog to close and no message is shown.
              if (!dialog.isOpen()) return;
              dialog.close();
              SnackBarExtension::showSuccessSnackBar(MessageAnchor(h),
                                                     "Stock removed successfully");
            });
      },
      // The error kind draws "Delete" in the loss colour.
      "Delete", "Delete Stock", DialogType::error, "Cancel",
      [](ui::ModalRef dialog) { dialog.close(); });
}

Gtk::Widget* TradeableStocksPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(tradeableStocksProvider);
    // While the admin flag has no value it counts as false, so the controls stay hidden until it
    // is known to be true.
    const bool admin = c.watch(isAdminProvider).value_or(false);
    const auto* list = state.value();
    Gtk::Widget* content = nullptr;
    // The error view needs an error and no list. If a refresh fails while a list is held, the
    // cards stay.
    if (state.hasError() && list == nullptr) {
      ui::Children parts = {
          ui::icon("circle-alert", 48, AppColors::loss()),
          ui::text("Failed to load stocks", AppTextStyle::text16Medium().textPrimary())};
      // During a retry the spinner takes the button's place, so Retry cannot be pressed again
      // until that attempt ends.
      if (state.isRetrying()) {
        parts.push_back(ui::spinner(24, kBrandGreen));
      } else {
        parts.push_back(customButton({.label = "Retry",
                                      .onPressed = [this] { refresh(); },
                                      .color = kBrandGreen,
                                      .name = "Retry"}));
      }
      content = ui::center(ui::column(parts, {.spacing = 12, .cross = ui::CrossAxis::center}));
    } else if (list == nullptr) {
      content = ui::center(ui::spinner(32, kBrandGreen));
    } else if (list->empty()) {
      content = ui::center(ui::column(
          {ui::icon("trending-up", 56, AppColors::textTertiary()),
           ui::text("No tradable stocks yet", AppTextStyle::text16SemiBold().textPrimary()),
           ui::text("Hot trading opportunities will appear here.\nCheck back soon!",
                    AppTextStyle::text13Regular().textSecondary(),
                    {.align = ui::TextAlign::center})},
          {.spacing = 10, .cross = ui::CrossAxis::center}));
    } else {
      ui::Children cards;
      for (const auto& s : *list) {
        cards.push_back(stockCard(
            s, admin, [this, s] { openEditor(&s); }, [this, s] { confirmDelete(s); }));
      }
      content = ui::refreshable(
          ui::scroll(ui::padding(ui::column(cards, {.spacing = 12}), Insets::all(16))),
          [this](std::function<void()> done) {
            ui::Haptics::mediumImpact();
            // The indicator is released by the notifier's callback, so it lasts as long as the
            // refresh does.
            container_->notifier(tradeableStocksProvider).refresh([done] {
              ui::Haptics::lightImpact();
              if (done) done();
            });
          });
    }
    // Others get the bare content. For admins the add button lies over whatever state the body
    // shows, so a stock can be added to an empty list or while the list is loading.
    if (!admin) return content;
    auto* fab = ui::padding(customButton({.label = "ADD STOCK",
                                          .onPressed = [this] { openEditor(nullptr); },
                                          .icon = "plus",
                                          .height = 48,
                                          .labelStyle = AppTextStyle().text14().semiBold().white(),
                                          .color = kBrandGreen,
                                          .radius = 16,
                                          .name = "tradeable-add"}),
                            Insets::all(16));
    return ui::stack({content, ui::align(fab, ui::Alignment::bottomRight)});
  });
  return ui::box(ui::column({customAppBar({.title = "Tradable Stocks"}), ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
