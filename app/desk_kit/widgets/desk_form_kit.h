#pragma once

// The desktop form kit: the small parts desktop editors are built from. A text or number input,
// a labelled row, a titled card of rows, column headings over tabular rows, read-only values and
// figures, an icon toggle, a small add button and a strip of summary figures. Each is built anew
// on every rebuild from what its caller gives it; only the input keeps its caller's controller
// in step with what is typed.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/core/theme/app_text_style.h"
#include "app/core/theme/color.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/kit/desk_number_rule.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct DeskFormField {
  std::shared_ptr<TextController> controller;  // the caller's; none: the field keeps its own
  std::string hint;
  std::optional<std::string> prefix;  // inside the box, before the input ("Rs")
  Gtk::Widget* trailing = nullptr;    // a small action inside the box, after the input
  bool numeric = false;
  bool decimal = true;  // with `numeric`: points may be typed
  // With `numeric`: the kind of figure typed, whose one rule (bounds, decimals) replaces
  // `decimal`'s.
  std::optional<DeskFigure> figure;
  bool alignRight = false;
  std::optional<AppTextStyle> style;
  std::optional<int> minLines;       // set: a multi-line field at least this many lines tall
  std::optional<std::string> error;  // set: invalid; a non-empty text shows under the box
  std::function<void(const std::string&)> onChanged;
  std::function<void(const std::string&)> onSubmitted;
  double height = 34;
  std::string name;          // widget name of the input, for tests
  bool focusOnShow = false;  // the input takes the focus once it is first on screen (a new row)
  Gtk::Widget* build() const;
};

// A square toggle beside a form row. Its surface is patchable (a row built again for new values
// keeps the toggle shown), so its tap must reach only values, never widgets of its build.
struct DeskFormToggle {
  std::string icon;
  std::optional<std::string> activeIcon;
  bool value = false;
  bool enabled = true;
  std::string tooltip;
  std::function<void()> onTap;
  std::string name;
  Gtk::Widget* build() const;
};

struct DeskFormRow {
  std::string label;
  Gtk::Widget* child = nullptr;
  std::optional<DeskFormToggle> toggle;
  double labelWidth = 112;
  bool alignTop = false;
  Gtk::Widget* build() const;
};

struct DeskFormAddButton {
  std::string label;
  std::function<void()> onTap;  // none: muted and inert
  std::string name;
  Gtk::Widget* build() const;
};

struct DeskFormGroup {
  std::optional<std::string> title;
  std::optional<std::string> subtitle;
  std::optional<DeskFormAddButton> action;
  std::vector<Gtk::Widget*> rows;
  Gtk::Widget* build() const;
};

struct DeskFormColumn {
  std::string label;
  std::optional<double> width;  // none: shares the free width
  bool alignRight = false;
};

struct DeskFormColumns {
  std::vector<DeskFormColumn> columns;
  Gtk::Widget* build() const;
};

struct DeskFormValue {
  std::string text;
  std::optional<Color> color;
  bool alignRight = false;
  Gtk::Widget* build() const;
};

struct DeskFormFigure {
  std::string label;
  std::string value;
  std::optional<Color> color;
  std::optional<std::string> note;
  Gtk::Widget* build() const;
};

struct DeskFormStat {
  std::string label;
  std::string value;
  std::optional<Color> color;
  std::optional<std::string> note;
};

struct DeskFormStats {
  std::vector<DeskFormStat> items;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
