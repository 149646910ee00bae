#pragma once

// The trade tools' form-and-summary kit: a form beside its result card on a wide pane (one
// above the other on a narrow one), titled sections of labelled rows, the number field of those
// rows, and the result card with its lines. In `trade_desk`, apart from the alerts kit's form
// parts of the same names.

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/ui/builders.h"
#include "app/desk_kit/kit/desk_kit_rules.h"

namespace veltaro::trade_desk {

// Form and summary side by side from `breakWidth`, the form `formWidth` wide; stacked below it.
// At most `maxWidth` wide, centred at the top, scrolling vertically.
struct DeskFormLayout {
  Gtk::Widget* form = nullptr;
  Gtk::Widget* summary = nullptr;
  double breakWidth = 760;
  double formWidth = 400;
  double maxWidth = 1040;
  Gtk::Widget* build() const;
};

// A titled card of rows; `trailing` stands at the right of the title.
struct DeskFormSection {
  std::string title;
  Gtk::Widget* trailing = nullptr;
  ui::Children rows;
  Gtk::Widget* build() const;
};

// A labelled row with its field at the right and an optional note under the label.
struct DeskFormRow {
  std::string label;
  Gtk::Widget* field = nullptr;
  Gtk::Widget* note = nullptr;
  Gtk::Widget* build() const;
};

// The text a field shows, kept by the owner across rebuilds so the text stays as typed.
struct DeskFormFieldState {
  std::string text;
  std::optional<double> value;
  DeskNumberRead read;  // what the text reads as (`deskFieldRule`)
  bool started = false;
};

// The number box of the rows: a number of 0 or more (whole unless `decimal`); reports every edit
// as the number typed, none when empty or refused. A refused text stays as typed and one line
// under the box names the rule. The owner keeps the value and passes it back.
struct DeskFormField {
  std::optional<double> value;
  std::function<void(std::optional<double>)> onChanged;
  std::optional<std::string> suffix;
  std::string hint = "0";
  bool decimal = false;
  double width = 156;
  std::shared_ptr<DeskFormFieldState> state;  // none: the field keeps its own
  // The kind of figure typed, whose one rule the field applies in place of `decimal`'s.
  std::optional<DeskFigure> figure;
  std::string name;  // widget name of the input, for tests
  Gtk::Widget* build() const;
};

struct DeskSummaryLine {
  std::string label;
  std::string value;
  std::optional<Color> color;
  std::optional<std::string> note;
  bool strong = false;
};

// The lines of a result; `show` false prints every value as "-".
struct DeskSummaryLines {
  std::vector<DeskSummaryLine> lines;
  bool show = true;
  bool firstDivider = true;
  Gtk::Widget* build() const;
};

// The result card: caption, large value (the placeholder, muted, without a result), note,
// lines and footer.
struct DeskSummary {
  std::string title;
  std::string value;
  std::optional<Color> valueColor;
  Gtk::Widget* badge = nullptr;
  Gtk::Widget* note = nullptr;
  std::vector<DeskSummaryLine> lines;
  Gtk::Widget* footer = nullptr;
  bool hasResult = false;
  std::string placeholder = "Rs 0.00";
  Gtk::Widget* build() const;
};

}  // namespace veltaro::trade_desk
