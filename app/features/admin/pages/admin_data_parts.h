#pragma once

// The pieces the market-data editors share: the add button, the list states (failed read with
// Retry, empty), the sheet's header, the date boxes, the choice chips, a card's action menu and
// the type badge.

#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/theme/color.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page.h"
#include "app/core/widgets/overlay_access.h"
#include "app/core/widgets_logic/calendar_day.h"

namespace veltaro::admin_data {

inline const Color kGreen = Color::hex(0x009E72);
inline const Color kAmber = Color::hex(0xC98F0A);
inline const Color kPurple = Color::hex(0x7C3AED);

// The round brand-green add button, for the bottom-right corner.
Gtk::Widget* addButton(std::function<void()> onTap);
// The page body over `body` with the add button at its bottom right.
Gtk::Widget* withAddButton(Gtk::Widget* body, std::function<void()> onTap);

// "Error: " and the text, with Retry (a spinner in its place while `retrying`).
Gtk::Widget* loadFailed(const std::string& message, bool retrying, std::function<void()> onRetry);
// The large icon, the title and the hint, centred.
Gtk::Widget* emptyList(const std::string& icon, const std::string& title, const std::string& hint);
Gtk::Widget* centredSpinner();

// The sheet's header: an optional symbol chip, the title and a close button.
Gtk::Widget* sheetHeader(const std::string& title, ui::ModalRef ref, const std::string& chip = "");

// A labelled date box ("yyyy-MM-dd", a calendar icon, a chevron) that opens the date picker
// between `first` and `last`. An optional box shows a dimmed "Not set" with a chevron while no
// date is set, and a close icon that removes the date while one is; `onChange` runs after a
// pick or a removal.
struct DateBoxOptions {
  std::string label;
  std::string note;  // dimmed after the label ("(Optional)")
  ui::Observable<std::optional<std::int64_t>>* micros = nullptr;  // the date, microseconds
  CalendarDay first;
  CalendarDay last;
  bool optional = false;
  std::function<void()> onChange;
  std::string name;
};
Gtk::Widget* dateBox(ui::BuildContext& ctx, DateBoxOptions options);

// Chips in a wrapping row (or side by side of equal width); the chosen one outlined and tinted
// in brand green.
Gtk::Widget* choiceChips(ui::BuildContext& ctx, const std::vector<std::string>& labels,
                         ui::Observable<int>* chosen, bool equalWidths, const std::string& name);

// The small type label of a card: text in the colour on the colour at 15 %.
Gtk::Widget* typeBadge(const std::string& label, Color color);

// A card's menu button: "Edit" and "Delete" (red).
Gtk::Widget* cardMenu(ui::PageHost* host, const std::string& name, LifetimeToken alive,
                      std::function<void()> onEdit, std::function<void()> onDelete);

// The filter action of the app bar: a menu of "All" and `labels`; `onPick` gets -1 for "All".
Gtk::Widget* filterAction(ui::PageHost* host, const std::vector<std::string>& labels,
                          LifetimeToken alive, std::function<void(int)> onPick);

// A record's card: the symbol with its type badge and the menu, the name under them, a strip of
// labelled values, then lines of smaller text; the border in `border` when given.
struct StripValue {
  std::string label;
  std::string value;
  std::optional<Color> color;  // default the primary text colour
};
struct RecordCardParts {
  std::string symbol;
  Gtk::Widget* badge = nullptr;
  std::string name;
  Gtk::Widget* menu = nullptr;
  std::vector<StripValue> strip;
  std::vector<std::string> lines;
  std::optional<Color> border;
};
Gtk::Widget* recordCard(const RecordCardParts& parts);
// The cards in a scrolling column that a pull (or F5) refreshes; `refresh` calls its argument
// when done.
Gtk::Widget* recordList(const std::vector<Gtk::Widget*>& cards,
                        std::function<void(std::function<void()>)> refresh);

// A draggable sheet on the app's background, opening at `initial` of the window's height and
// dragged between half and 95 %; `content` is not built once the page is gone.
void showEditorSheet(ui::PageHost* host, LifetimeToken alive, double initial,
                     std::function<Gtk::Widget*(ui::ModalRef)> content);
// The form's full-width save button, its spinner following `saving`.
Gtk::Widget* saveButton(ui::BuildContext& ctx, const std::string& label,
                        ui::Observable<bool>* saving, std::function<void()> onPressed,
                        const std::string& name);

// What follows a sheet's save: nothing once the sheet is closed; else `saving` ends, and a
// failure shows "Error: " and its text over the sheet, a success closes it and shows `success`.
// `owner` holds `saving` (the sheet's state).
std::function<void(Outcome<void>)> afterSave(std::shared_ptr<void> owner,
                                             ui::Observable<bool>* saving, ui::ModalRef ref,
                                             const MessageAnchor& anchor,
                                             const std::string& success);

// A form's tappable box: an outline around `inner`, laid out in a row.
Gtk::Widget* fieldBox(const std::vector<Gtk::Widget*>& inner, std::function<void()> onTap,
                      const std::string& name);

// Asks "Delete Entry" with `message`; on "Delete" runs `remove` unless one runs for `id`
// already (`busy`, the page's own); a failure shows "Error: " and its text while the page lives.
void confirmDelete(ui::Page& page, std::set<std::string>* busy, const std::string& id,
                   const std::string& message,
                   std::function<void(std::function<void(Outcome<void>)>)> remove);

// "Select Stock": a box with the picked symbol in a chip and its name, or "Tap to select
// stock"; a tap opens the stock picker, whose choice sets `symbol` and `name` (the symbol when
// the company name is empty). `owner` holds the two (the sheet's state) while the picker is open.
Gtk::Widget* stockPickerBox(ui::BuildContext& ctx, std::shared_ptr<void> owner,
                            ui::Observable<std::string>* symbol, ui::Observable<std::string>* name,
                            const std::string& widgetName);

// "yyyy-MM-dd" of a moment's day.
std::string dayText(std::int64_t micros);

}  // namespace veltaro::admin_data
