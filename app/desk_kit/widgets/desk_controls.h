#pragma once

// The desktop kit's choice and input controls. None keeps the chosen value: the
// page passes the current value in, receives the user's choice through the
// callback and builds the control again with the new value.

#include <gtkmm/widget.h>

namespace Gtk {
class Entry;
class Label;
}  // namespace Gtk

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/theme/color.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/kit/desk_kit_rules.h"

namespace veltaro {

// A count shown after an option: a number, or a text shown as it is.
using DeskOptionCount = std::variant<long long, std::string>;

template <typename T>
struct DeskOption {
  T value;
  std::string label;
  std::optional<std::string> subtitle;
  std::optional<DeskOptionCount> count;
  std::string icon;  // Lucide name; empty: none
  std::optional<Color> color;
  bool operator==(const DeskOption&) const = default;
};

class AppTextStyle;

// Takes the toolkit's frame off a text input: text and caret in the kit's look.
void deskPlainEntry(Gtk::Entry* entry, const AppTextStyle& text);

// What the untyped controls need of an option.
struct DeskOptionView {
  std::string label;
  std::optional<std::string> subtitle;
  std::optional<DeskOptionCount> count;
  std::string icon;
  std::optional<Color> color;
  bool selected = false;
};

namespace desk_detail {
Gtk::Widget* optionList(const std::vector<DeskOptionView>& options,
                        std::function<void(std::size_t)> onSelect, bool dense);
// Shows `options` in the option list built by `optionList` (`shown` or the one list inside it)
// when its rows are of the same make (icon, dot, subtitle, count present or not); rows leave or
// join at the end for another number of options, and the rows' clicks then reach `onSelect`.
// Returns false, the list left to be built again, otherwise.
bool updateOptionList(Gtk::Widget& shown, const std::vector<DeskOptionView>& options,
                      std::function<void(std::size_t)> onSelect);
Gtk::Widget* chipWrap(const std::vector<DeskOptionView>& options,
                      std::function<void(std::size_t)> onToggle);
Gtk::Widget* dropdown(const std::vector<DeskOptionView>& options,
                      std::function<void(std::size_t)> onChanged, const std::string& icon,
                      bool expand);
Gtk::Widget* segmented(const std::vector<std::string>& labels, std::optional<std::size_t> selected,
                       std::function<void(std::size_t)> onChanged, bool dense,
                       bool fullWidth = false);

template <typename T>
std::vector<DeskOptionView> views(const std::vector<DeskOption<T>>& options,
                                  const std::function<bool(const T&)>& isSelected) {
  std::vector<DeskOptionView> out;
  for (const auto& o : options) {
    out.push_back({o.label, o.subtitle, o.count, o.icon, o.color, isSelected(o.value)});
  }
  return out;
}
}  // namespace desk_detail

// A vertical single-choice list. A row's click picks the option shown in that row when it is
// clicked: `update` shows other options (a new order, figures or selection) in the same rows.
template <typename T>
struct DeskOptionList {
  std::vector<DeskOption<T>> options;
  T selected{};
  std::function<void(const T&)> onSelect;
  bool dense = false;
  Gtk::Widget* build() const { return desk_detail::optionList(views(), handler(), dense); }
  // Shows these options in `shown` (a list `build` made, or a widget holding one) in place;
  // rows leave or join at the end; false when a row's make differs (build again then).
  bool update(Gtk::Widget& shown) const {
    return desk_detail::updateOptionList(shown, views(), handler());
  }

 private:
  std::vector<DeskOptionView> views() const {
    return desk_detail::views<T>(options, [this](const T& v) { return v == selected; });
  }
  std::function<void(std::size_t)> handler() const {
    return [opts = options, fn = onSelect](std::size_t i) {
      if (fn && i < opts.size()) fn(opts[i].value);
    };
  }
};

// Multi-select chips that wrap; the page adds or removes the toggled value.
template <typename T>
struct DeskChipWrap {
  std::vector<DeskOption<T>> options;
  std::set<T> selected;
  std::function<void(const T&)> onToggle;
  Gtk::Widget* build() const {
    auto opts = options;
    return desk_detail::chipWrap(
        desk_detail::views<T>(options, [this](const T& v) { return selected.count(v) > 0; }),
        [opts, fn = onToggle](std::size_t i) {
          if (fn && i < opts.size()) fn(opts[i].value);
        });
  }
};

// A menu button showing the current option.
template <typename T>
struct DeskDropdown {
  std::vector<DeskOption<T>> options;
  T selected{};
  std::function<void(const T&)> onChanged;
  std::string icon;
  bool expand = false;
  Gtk::Widget* build() const {
    auto opts = options;
    // The current option is the first that matches.
    bool found = false;
    auto views = desk_detail::views<T>(options, [this, &found](const T& v) {
      if (found || !(v == selected)) return false;
      found = true;
      return true;
    });
    return desk_detail::dropdown(
        views,
        [opts, fn = onChanged](std::size_t i) {
          if (fn && i < opts.size()) fn(opts[i].value);
        },
        icon, expand);
  }
};

// Segments with the selected one raised; scales down as a whole when it does
// not fit.
template <typename T>
struct DeskSegmented {
  std::vector<T> values;
  T selected{};
  std::function<std::string(const T&)> labelOf;
  std::function<void(const T&)> onChanged;
  bool dense = true;
  bool fullWidth = false;  // the segments share the width offered
  Gtk::Widget* build() const {
    std::vector<std::string> labels;
    std::optional<std::size_t> sel;
    for (std::size_t i = 0; i < values.size(); ++i) {
      labels.push_back(labelOf ? labelOf(values[i]) : std::string());
      if (!sel && values[i] == selected) sel = i;
    }
    auto vals = values;
    return desk_detail::segmented(
        labels, sel,
        [vals, fn = onChanged](std::size_t i) {
          if (fn && i < vals.size()) fn(vals[i]);
        },
        dense, fullWidth);
  }
};

struct DeskSwitch {
  bool value = false;
  std::function<void(bool)> onChanged;  // none: shows its state, does not react
  std::string tooltip;
  Gtk::Widget* build() const;
};

// Calls `onChange` on each change of `controller` until `input` is destroyed; the returned token
// dies with the input, so the input's own handlers stop writing into the controller then too. A
// controller kept across rebuilds is never reached by an input that a rebuild took away.
LifetimeToken deskFollowController(Gtk::Widget* input,
                                   const std::shared_ptr<TextController>& controller,
                                   std::function<void()> onChange);

struct DeskSearchField {
  std::shared_ptr<TextController> controller;
  std::string hint = "Search";
  std::function<void(const std::string&)> onChanged;
  std::function<void(const std::string&)> onSubmitted;
  bool readOnly = false;
  Gtk::Widget* trailing = nullptr;
  bool autofocus = false;
  double height = 32;
  std::string name;  // widget name of the text input, for tests
  Gtk::Widget* build() const;
};

// The line under a number field. It holds the room of the longest line the field can show (its
// rule's lines and `more`, the page's own refusals), so nothing below moves as a line comes and
// goes; it wraps in the field's width and is never cut.
struct DeskFieldNote {
  Gtk::Widget* widget = nullptr;  // to place under the field
  Gtk::Label* line = nullptr;     // what `deskShowFieldNote` writes
};
DeskFieldNote deskFieldNote(const DeskNumberRule& rule, const std::string& name = "",
                            const std::vector<std::string>& more = {});
// Shows `read` on the line: its message, in the loss colour when the text is refused.
void deskShowFieldNote(Gtk::Label* line, const DeskNumberRead& read);
// Shows a page's own refusal (or none) on the line, in the loss colour.
void deskShowFieldNote(Gtk::Label* line, const std::optional<std::string>& refusal);

// The text state of a number field, created from the first value. A page that
// builds its layout again keeps it (a member) and passes it back, so the text
// stays as typed while the page echoes each reported number back as `value`.
// `read` is what the text reads as (a page asks `read.valid` to keep its Apply
// disabled while the text is refused).
struct DeskNumberFieldState {
  std::string text;
  std::optional<double> value;
  DeskNumberRead read;
  bool started = false;
  // Where the caret stood in `text`: a field built anew (a pane that takes another make) puts
  // it back there, so a rebuild never sends it to the start of the text.
  int caret = -1;  // none yet: after the text
};

// A field for one number. It keeps what is typed or pasted; a text its rule
// does not take (a sign where none is allowed, letters, "1e99", a number
// beyond `min`/`max`) reads as no number, and one line under the field names
// the rule ("Enter a whole number between 1 and 500"), whole, in the room of a
// `deskFieldNote`. With `clamp`, a number beyond the bounds is taken at the
// bound and the line says so.
struct DeskNumberField {
  std::optional<std::string> label;
  std::optional<std::string> hint;
  std::optional<double> value;
  // Every edit: the number taken, or none (empty or refused).
  std::function<void(std::optional<double>)> onChanged;
  bool decimal = false;
  std::optional<std::string> suffix;
  std::shared_ptr<DeskNumberFieldState> state;  // none: the field keeps its own
  std::string name;                             // widget name of the text input, for tests
  // The rule beyond `decimal` (see DeskNumberRule).
  bool negative = false;
  std::optional<double> min;
  std::optional<double> max;
  bool clamp = false;
  bool required = false;
  std::optional<double> above;  // an exclusive least bound ("above 0")
  // Every edit, before `onChanged`: the whole reading, with whether it is refused.
  std::function<void(const DeskNumberRead&)> onRead;
  // An emptied field changes nothing (the value in force stays): once the focus leaves it, it
  // shows that value again (a whole one as digits), so it never stands empty while a value runs.
  bool emptyKeeps = false;
  DeskNumberRule rule() const {
    return {.decimal = decimal,
            .negative = negative,
            .min = min,
            .max = max,
            .clamp = clamp,
            .required = required,
            .above = above};
  }
  Gtk::Widget* build() const;
};

}  // namespace veltaro
