#pragma once

// What the price and target alert dialogs are built from alike: the state both keep (the dialog,
// the stock a new alert picks, the form's error line, whether a stock is missing, whether Save is
// running, the lifetime of what the dialog started) with the steps on it, and the parts both
// show: the stock search, the stock line, the section labels, the number inputs, the error line
// and the Cancel and Save buttons.

#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/root/unsaved_work.h"
#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/features/stock/models/stock_model.h"

namespace Gtk {
class Entry;
}

namespace veltaro {

struct DeskAlertDialogState {
  ui::ModalRef modal;
  ui::Observable<std::optional<StockModel>> picked;  // the stock a new alert is for
  ui::Observable<std::optional<std::string>> error;  // the form's error line
  ui::Observable<bool> stockMissing{false};
  ui::Observable<bool> saving{false};
  // Why Save waits: a box refuses its text (said under the box too); none while it may save.
  ui::Observable<std::optional<std::string>> refusal;
  Gtk::Widget* stockBox = nullptr;  // the stock search's box, for a new alert
  Lifetime lifetime;

  virtual ~DeskAlertDialogState() = default;
  // The alert's stock: the edited one's, else the one picked; "" before a pick.
  virtual std::string symbol() const = 0;
  // Outlines each box as its state says.
  virtual void restyle() = 0;
  // Checks the form and hands it to the caller's save step.
  virtual void save() = 0;
  // Whether the form holds typing not saved yet (quitting asks first while it does).
  virtual bool dirty() const = 0;
  // While the dialog is open: on the list of forms quitting asks about.
  UnsavedWork::Entry unsaved;
  // A save the quit question asked for, told whether the alert was saved.
  std::function<void(bool)> stored;

  // The stock search's outline: red while a stock is missing.
  void restyleStock() const;
  // `stock` picked: the missing stock's outline and "Pick a stock first" go.
  void pick(const StockModel& stock);
  // The live row of the alert's stock, watching the pick and the prices in `b`.
  std::optional<StockModel> live(ui::BuildContext& b) const;
  // The step the caller's save reports to: the dialog closes once the save succeeded; a failure
  // frees Save again and shows `sentence` of it.
  std::function<void(Outcome<void>)> saved(
      std::function<std::string(const std::exception_ptr&)> sentence);
};

// The dialog's options: at most `maxWidth` wide; once it has gone `state`'s lifetime ends, then
// `onClosed` runs. While it is open, quitting with typing not saved asks first (`what` names it),
// and the question's Save runs the dialog's Save.
DeskDialogOptions deskAlertDialogOptions(std::shared_ptr<DeskAlertDialogState> state, int maxWidth,
                                         std::function<void()> onClosed,
                                         const std::string& what = "This alert is not saved.");

// A new alert's stock search named `name`, its list `width` wide, kept as `state`'s stock box: a
// pick goes to `pick`, then `afterPick` runs once the field has taken its focus back.
Gtk::Widget* deskAlertStockSearch(ui::BuildContext& root,
                                  std::shared_ptr<DeskAlertDialogState> state,
                                  const std::string& name, double width,
                                  std::function<void()> afterPick);

// The stock line over a gap, in a region of its own, once the alert's stock is known: `line`
// builds it from the symbol and the stock's live row.
Gtk::Widget* deskAlertStockRegion(
    ui::BuildContext& root, std::shared_ptr<DeskAlertDialogState> state,
    std::function<Gtk::Widget*(const std::string& symbol, const std::optional<StockModel>& live)>
        line);

// A section's label in capitals.
Gtk::Widget* deskAlertSectionLabel(const std::string& text);

// A frameless number input named `name` showing `text`: each change hands the new text to
// `onChanged`, Enter saves, and taking or losing the focus runs `onFocus`.
Gtk::Entry* deskAlertNumberInput(std::shared_ptr<DeskAlertDialogState> state,
                                 const std::string& name, const std::string& text,
                                 std::function<void(const std::string&)> onChanged,
                                 std::function<void()> onFocus);

// The form's error line, in a region of its own.
Gtk::Widget* deskAlertErrorLine(ui::BuildContext& root,
                                std::shared_ptr<DeskAlertDialogState> state);

// Cancel and Save ("Saving", and no clicks, while Save runs; disabled with the reason while a box
// refuses its text) at the end of a row that starts with
// what `leading` builds (none: nothing), in a region of its own.
Gtk::Widget* deskAlertDialogButtons(ui::BuildContext& root,
                                    std::shared_ptr<DeskAlertDialogState> state,
                                    std::function<Gtk::Widget*(bool saving)> leading = {});

}  // namespace veltaro
