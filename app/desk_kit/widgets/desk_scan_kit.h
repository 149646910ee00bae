#pragma once

// The desktop scanner pages' small kit: the results table's column factories, tags, the
// inspector's callout, why stack and facts table, the filter pane's number row, switch row,
// sub-label, trading-day selector with its calendar and loading skeleton, and the position
// meter.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/widgets_logic/calendar_day.h"
#include "app/desk_kit/kit/desk_scan_debounce.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct DeskScanTag {
  std::string text;
  Color color;  // an app colour
  std::string icon;
  Gtk::Widget* build() const;
};

struct DeskScanCallout {
  std::string title;
  std::optional<std::string> body;
  std::string icon;
  std::optional<Color> color;  // none: brand green
  Gtk::Widget* build() const;
};

// The inspector's reason blocks stacked full width 10 px apart; null children ("nothing to
// show") are left out.
struct DeskScanWhy {
  std::vector<Gtk::Widget*> children;
  Gtk::Widget* build() const;
};

struct DeskScanFact {
  std::string label;
  std::string value;
  std::optional<Color> color;
};
// Nothing at all without facts.
struct DeskScanFacts {
  std::vector<DeskScanFact> facts;
  Gtk::Widget* build() const;
};

struct DeskScanSubLabel {
  std::string text;
  Gtk::Widget* trailing = nullptr;
  Gtk::Widget* build() const;
};

struct DeskScanMeter {
  double value = 0;
  double min = 0;
  double max = 100;
  std::string label;
  Color color;
  std::optional<std::pair<double, double>> band;
  double width = 46;
  Gtk::Widget* build() const;
};

struct DeskScanNumber {
  std::string label;
  std::optional<double> value;
  std::optional<std::string> hint;
  std::optional<std::string> suffix;
  bool decimal = false;
  std::function<void(std::optional<double>)> onChanged;
  // The rest of the field's rule (DeskNumberRule): a text it refuses stays as typed, named
  // under the field, and reports none.
  bool negative = false;
  std::optional<double> min;
  std::optional<double> max;
  bool clamp = false;
  bool required = false;        // an emptied field is refused too
  std::optional<double> above;  // an exclusive least bound ("above 0")
  // Every edit, at once: the whole reading, refused or not (a page that says more about the
  // field's text than the line under it).
  std::function<void(const DeskNumberRead&)> onRead;
  // An emptied field reports nothing and, once left, shows `value` again (DeskNumberField).
  bool emptyKeeps = false;
};
// What a number row keeps between builds: each field's text and the pending reports. Dropping
// it cancels the reports not yet made.
struct DeskScanNumberRowState {
  DeskScanDebounce debounce;
  std::vector<std::shared_ptr<DeskNumberFieldState>> fields;
};
// Fields side by side in equal shares, 8 px apart; each reports its value 650 ms after its last
// change (a text its rule refuses reports nothing).
struct DeskScanNumberRow {
  std::vector<DeskScanNumber> fields;
  std::shared_ptr<DeskScanNumberRowState> state;  // none: the row keeps its own
  std::string name = "scan-number";               // field i's input is named name + "-" + i
  Gtk::Widget* build() const;
};

// A labelled switch: a click on the row flips it, the switch reports its new value.
struct DeskScanSwitchRow {
  std::string label;
  bool value = false;
  std::function<void(bool)> onChanged;
  Gtk::Widget* build() const;
};

// The filter pane's placeholder while its options load: sections of 4, 4 and 6 bars, the first
// `groups` of them (all three by default).
Gtk::Widget* deskScanFilterSkeleton(int groups = 3);

// Cells of the column factories.
Gtk::Widget* deskScanStockCell(const std::string& symbol, const std::string& name,
                               Gtk::Widget* trailing);
Gtk::Widget* deskScanNumberCell(const std::string& text, bool small, std::optional<Color> color);
Gtk::Widget* deskScanChangeCell(std::optional<double> percent);
Gtk::Widget* deskScanTextCell(const std::string& text);
// The same number and change cells as cell kinds: a new value shows in the cell shown.
DeskFigureCell deskScanNumber(const std::string& text, bool small, std::optional<Color> color);
using DeskScanChangeKind = DeskCellOneOf<DeskFigureCell, DeskChangePill>;
DeskScanChangeKind deskScanChange(std::optional<double> percent);

// The results table's column factories; every argument that reads a row is a function of it.
template <typename T>
struct DeskScanCols {
  using Text = std::function<std::string(const T&)>;
  using Number = std::function<std::optional<double>(const T&)>;
  using Tint = std::function<std::optional<Color>(const T&)>;

  static std::optional<DeskSortKey> key(std::optional<double> v) {
    if (!v) return std::nullopt;
    return *v;
  }

  static DeskColumn<T> stock(Text name, Text symbol,
                             std::function<Gtk::Widget*(const T&)> trailing = {}) {
    DeskColumn<T> c{
        .label = "Stock",
        .flex = 3,
        .sortKey = [symbol](const T& r) -> std::optional<DeskSortKey> { return symbol(r); },
        .cell =
            [name, symbol, trailing](const T& r) {
              return deskScanStockCell(symbol(r), name(r), trailing ? trailing(r) : nullptr);
            },
        .symbol = true};
    // A new price leaves the symbol's cell alone (one with a trailing widget is built again).
    if (!trailing) c.shows = [name, symbol](const T& r) { return symbol(r) + "\n" + name(r); };
    return c;
  }
  static DeskColumn<T> ltp(Number value, std::string label = "LTP", double width = 92) {
    return number([](double v) { return DeskFormat::price(v); }, std::move(label), value, width);
  }
  static DeskColumn<T> change(Number value, double width = 92) {
    return {.label = "Change",
            .width = width,
            .numeric = true,
            .sortKey = [value](const T& r) { return key(value(r)); },
            .cell = [value](const T& r) { return deskScanChange(value(r)); }};
  }
  static DeskColumn<T> number(std::function<std::string(double)> format, std::string label,
                              Number value, double width, Tint color = {}, bool small = false,
                              std::string tooltip = {}) {
    return {.label = std::move(label),
            .width = width,
            .numeric = true,
            .sortKey = [value](const T& r) { return key(value(r)); },
            .cell =
                [format, value, color, small](const T& r) {
                  const auto v = value(r);
                  return deskScanNumber(v ? format(*v) : "-", small,
                                        color ? color(r) : std::nullopt);
                },
            .tooltip = std::move(tooltip)};
  }
  static DeskColumn<T> volume(Number value, std::string label = "Vol") {
    return number([](double v) { return v == 0 ? std::string("-") : DeskFormat::compact(v); },
                  std::move(label), value, 92, {}, true);
  }
  static DeskColumn<T> turnover(Number value) {
    return number([](double v) { return v == 0 ? std::string("-") : DeskFormat::rupees(v); },
                  "Turnover", value, 104, {}, true);
  }
  static DeskColumn<T> text(std::string label, Text value,
                            std::optional<double> width = std::nullopt) {
    return {.label = std::move(label),
            .width = width,
            .flex = 2,
            .sortKey = [value](const T& r) -> std::optional<DeskSortKey> { return value(r); },
            .cell = [value](const T& r) { return deskScanTextCell(value(r)); },
            .shows = value};
  }
  static DeskColumn<T> tag(std::function<Color(const T&)> color, std::string label,
                           std::function<std::optional<std::string>(const T&)> text, double width,
                           Text icon = {},
                           std::function<std::optional<DeskSortKey>(const T&)> sortKey = {}) {
    DeskColumn<T> c{.label = std::move(label), .width = width, .numeric = true};
    c.sortKey = sortKey ? sortKey : [text](const T& r) -> std::optional<DeskSortKey> {
      const auto t = text(r);
      if (!t) return std::nullopt;
      return *t;
    };
    c.cell = [color, text, icon](const T& r) -> Gtk::Widget* {
      const auto t = text(r);
      if (!t || t->empty()) return deskScanTextCell("");
      return DeskScanTag{.text = *t, .color = color(r), .icon = icon ? icon(r) : std::string()}
          .build();
    };
    c.shows = [color, text, icon](const T& r) {
      const auto t = text(r);
      if (!t || t->empty()) return std::string("-");
      return *t + "|" + std::to_string(color(r).rgb) + "|" + (icon ? icon(r) : std::string());
    };
    return c;
  }
};

// The columns that fit `width`, in their order: the highest drop priority (the later on a tie)
// goes first while the fixed widths plus `minFlexWidth` per flexible column do not fit.
template <typename T>
std::vector<DeskColumn<T>> deskFitColumns(const std::vector<std::pair<DeskColumn<T>, int>>& columns,
                                          double width, double minFlexWidth = 190) {
  std::vector<DeskFitColumn> fit;
  for (const auto& [column, priority] : columns) fit.push_back({column.width, priority});
  std::vector<DeskColumn<T>> out;
  for (std::size_t i : deskFitColumnIndices(fit, width, minFlexWidth)) {
    out.push_back(columns[i].first);
  }
  return out;
}

// The "Trading day" calendar over the window of `context`: two years back up to today,
// Saturdays excluded, opening on the nearest day it offers to `initial`.
void deskPickTradingDay(Gtk::Widget* context, std::optional<CalendarDay> initial,
                        std::function<void(std::optional<CalendarDay>)> done);

// The "Trading day" filter: the latest session or a picked day, and "Latest" to go back.
struct DeskScanTradingDay {
  std::optional<CalendarDay> date;
  bool latest = true;
  std::function<void(CalendarDay)> onPick;
  std::function<void()> onClear;
  bool enabled = true;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
