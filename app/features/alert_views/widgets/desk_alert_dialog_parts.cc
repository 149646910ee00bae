/*
 * Holds the steps and widgets that alert dialogs share, built around one `DeskAlertDialogState`.
 * The stock line, the error line and the buttons watch the state's observables in regions of their
 * own, so a change rebuilds those and leaves the inputs alone. A save starts in the derived
 * dialog's `save`, and the callback made by `saved` ends it, closing the dialog or freeing Save
 * with an error. That callback also answers a quit question that asked for the save, which is why
 * `stored` is emptied as it is used.
 */
#include "app/features/alert_views/widgets/desk_alert_dialog_parts.h"

#include <gtkmm/entry.h>

#include <utility>

#include "app/core/state/main_loop.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/features/alert_views/kit/desk_alert_rules.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/widgets/desk_stock_autocomplete.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {
// The ring around the stock search that turns red while no stock is picked.
constexpr int kStockRing = 1;
}  // namespace

void DeskAlertDialogState::restyleStock() const {
  if (stockBox == nullptr) return;
  const DeskPalette& p = DeskPalette::of();
  // Without a missing stock the ring is transparent, not absent, so the field does not shift when
  // it turns red.
  ui::restyled(stockBox, {.radius = Corners(10),
                          .border = Border{kStockRing,
                                           stockMissing.value() ? p.loss : Color::transparent()}});
}

void DeskAlertDialogState::pick(const StockModel& stock) {
  picked.set(stock);
  stockMissing.set(false);
  // A pick answers just this message; another error, such as one about the value, stays.
  if (error.value() == std::optional<std::string>(kPickStockFirst)) error.set(std::nullopt);
  restyle();
}

std::optional<StockModel> DeskAlertDialogState::live(ui::BuildContext& b) const {
  // `symbol()` reads the pick without watching it, so it is watched here. Both watches come before
  // the early return, so a region with no stock yet still builds again once one is picked.
  b.watch(picked);
  const auto& stocks = b.watch(stockProvider);
  const std::string sym = symbol();
  if (sym.empty()) return std::nullopt;
  const auto* data = stocks.data();
  return deskFindStock(data != nullptr && *data ? data->get() : nullptr, sym);
}

std::function<void(Outcome<void>)> DeskAlertDialogState::saved(
    std::function<std::string(const std::exception_ptr&)> sentence) {
  // `this` is captured raw, so the token has to be tested before a member is touched.
  return [this, token = lifetime.token(), sentence = std::move(sentence)](Outcome<void> r) {
    if (!token.alive()) return;
    // A save asked for by the quit question is answered even when the dialog closed meanwhile.
    if (auto told = std::exchange(stored, {})) told(r.ok());
    if (!modal.isOpen()) return;
    if (r.ok()) {
      modal.close();
      return;
    }
    saving.set(false);
    error.set(sentence(r.error()));
    restyle();
  };
}

DeskDialogOptions deskAlertDialogOptions(std::shared_ptr<DeskAlertDialogState> state, int maxWidth,
                                         std::function<void()> onClosed, const std::string& what) {
  // Weak, because the state keeps the entry: callbacks that owned the state would hold it for as
  // long as the entry is registered.
  std::weak_ptr<DeskAlertDialogState> weak = state;
  state->unsaved =
      unsavedWork().add({.what = what,
                         .dirty =
                             [weak] {
                               auto s = weak.lock();
                               // A form being saved does not count as unsaved, since its values
                               // have already been handed on.
                               return s && s->modal.isOpen() && !s->saving.value() && s->dirty();
                             },
                         .save =
                             [weak](std::function<void(bool)> done) {
                               auto s = weak.lock();
                               if (!s || !s->modal.isOpen() || s->saving.value())
                                 return done(false);
                               // Stored before `save` runs, because the caller may answer before
                               // `save` returns, and `saved` looks for it here.
                               s->stored = std::move(done);
                               s->save();
                               // A form that refused says why itself; nothing went to be saved.
                               if (!s->saving.value()) {
                                 // `done` is not called twice: if the save failed at once,
                                 // `saving` is false again, but `saved` has already emptied
                                 // `stored`, so `told` is empty.
                                 if (auto told = std::exchange(s->stored, {})) told(false);
                               }
                             }});
  // Owns the state, unlike the callbacks above, so it is still there to be ended. The form leaves
  // the quit list first and the caller hears last.
  return {.maxWidth = maxWidth, .onClosed = [state, onClosed](std::any) {
            state->unsaved.reset();
            state->lifetime.end();
            if (onClosed) onClosed();
          }};
}

Gtk::Widget* deskAlertStockSearch(ui::BuildContext& root,
                                  std::shared_ptr<DeskAlertDialogState> state,
                                  const std::string& name, double width,
                                  std::function<void()> afterPick) {
  // The list is narrower than `width` by the ring on both sides: 400 gives 398.
  auto* search = DeskStockAutocomplete{.onSelected =
                                           [state, afterPick](const StockModel& s) {
                                             state->pick(s);
                                             // After the field has taken its focus back.
                                             postToMainLoop(state->lifetime.token(), afterPick);
                                           },
                                       .hint = "Symbol",
                                       .autofocus = true,
                                       // The matches lie under the field, inside its ring.
                                       .width = width - 2 * kStockRing,
                                       .height = 36,
                                       .clearOnSelect = false,
                                       .name = name}
                     .build(root);
  // Starts without a style; the ring appears with the first `restyleStock`, so the dialog has to
  // restyle once its content is built.
  state->stockBox = ui::box(search, {});
  return state->stockBox;
}

Gtk::Widget* deskAlertStockRegion(
    ui::BuildContext& root, std::shared_ptr<DeskAlertDialogState> state,
    std::function<Gtk::Widget*(const std::string& symbol, const std::optional<StockModel>& live)>
        line) {
  return ui::consumer(root, [state, line](ui::BuildContext& b) -> Gtk::Widget* {
    // The value is not used: the watch ties the region to the summary stream, besides the pick and
    // the stock list that `live` watches.
    b.watch(marketSummaryStreamProvider);
    const auto live = state->live(b);
    const std::string symbol = state->symbol();
    // A region has to return a widget, so an empty column stands for no line, and the gap goes
    // with it.
    if (symbol.empty()) return ui::column({});
    return ui::column({line(symbol, live), ui::gap(14)});
  });
}

Gtk::Widget* deskAlertSectionLabel(const std::string& text) {
  const DeskPalette& p = DeskPalette::of();
  return ui::text(text, DeskText::overline(p).weight(600).color(p.textSecondary));
}

Gtk::Entry* deskAlertNumberInput(std::shared_ptr<DeskAlertDialogState> state,
                                 const std::string& name, const std::string& text,
                                 std::function<void(const std::string&)> onChanged,
                                 std::function<void()> onFocus) {
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_has_frame(false);
  entry->set_name(name);
  entry->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  entry->set_hexpand(true);
  // Its box gives the height (34 for a level row, 40 for the value box); the input fills it.
  stylePlainLine(entry, DeskText::number(DeskPalette::of()));
  // Set before the change handler is connected, so the first text does not reach `onChanged`; a
  // dialog that needs it reads it from the entry.
  entry->set_text(text);
  entry->signal_changed().connect([entry, onChanged] { onChanged(entry->get_text()); });
  // Enter does not pass through the Save button, so its disabled state stops nothing here: `save`
  // itself has to refuse while a save runs or a box refuses its text.
  entry->signal_activate().connect([state] { state->save(); });
  entry->signal_focus_in_event().connect([onFocus](GdkEventFocus*) {
    onFocus();
    // False lets the event go on to other handlers; this one just looks on.
    return false;
  });
  entry->signal_focus_out_event().connect([onFocus](GdkEventFocus*) {
    onFocus();
    return false;
  });
  entry->show();
  return entry;
}

Gtk::Widget* deskAlertErrorLine(ui::BuildContext& root,
                                std::shared_ptr<DeskAlertDialogState> state) {
  return ui::consumer(root, [state](ui::BuildContext& b) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const auto& error = b.watch(state->error);
    if (!error) return ui::column({});
    return ui::padding(
        ui::row({ui::icon("circle-alert", 14, p.loss), ui::gap(6),
                 ui::expanded(ui::text(*error, DeskText::caption(p).color(p.loss)))}),
        Insets::only(10, 0, 0, 0));
  });
}

Gtk::Widget* deskAlertDialogButtons(ui::BuildContext& root,
                                    std::shared_ptr<DeskAlertDialogState> state,
                                    std::function<Gtk::Widget*(bool saving)> leading) {
  return ui::consumer(root, [state, leading](ui::BuildContext& b) -> Gtk::Widget* {
    const bool saving = b.watch(state->saving);
    const auto& refusal = b.watch(state->refusal);
    ui::Children row;
    // An empty `leading` and one that returns null both leave the row without a first widget.
    if (Gtk::Widget* first = leading ? leading(saving) : nullptr) row.push_back(first);
    row.push_back(ui::spacer());
    // Cancel works during a save too. Closing does not stop the caller's work, and `saved` then
    // leaves the form alone.
    row.push_back(
        DeskButton{.label = "Cancel", .onPressed = [state] { state->modal.close(); }}.build());
    row.push_back(ui::gap(8));
    // Left empty while a save runs or a box refuses its text, which is what disables the button.
    std::function<void()> save;
    if (!saving && !refusal) save = [state] { state->save(); };
    Gtk::Widget* button =
        DeskButton{.label = saving ? "Saving" : "Save", .onPressed = save, .primary = true}.build();
    button->set_name("alert-save");
    // During a save the label already says why the button waits, so the reason is left off.
    if (refusal && !saving) button->set_tooltip_text(*refusal);
    row.push_back(button);
    return ui::row(row);
  });
}

}  // namespace veltaro
