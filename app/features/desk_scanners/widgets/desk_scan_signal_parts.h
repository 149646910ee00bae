#pragma once

// The parts that show a desktop scan's signals: a coloured word and a tinted signal pill as table
// columns, the app-to-desk colour mapping, the neutral group surface, a stacked share bar with
// its legend, the sort-direction toggle and the results header's sort, the trading-day picker of
// pages that open the calendar themselves, a notice strip with an optional progress bar, the
// results header's information marker and a sub-heading; and the tab strip, fill bar and wide
// button of the desktop swing pages.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/box_style.h"
#include "app/core/theme/color.h"
#include "app/core/widgets_logic/calendar_day.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_table.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

Gtk::Widget* deskWordCell(const std::string& text, const AppTextStyle& style,
                          const std::string& icon, Color iconColor, bool end);
Gtk::Widget* deskScanCellText(const std::string& text, const AppTextStyle& style, bool end);
Gtk::Widget* deskScanSignalPill(const std::string& text, Color color,
                                const std::optional<std::string>& icon);

// The app's gain, loss, secondary and tertiary text colours (their values in the current
// theme) as the palette's gain, loss, secondary and muted text; any other through `fromApp`.
Color deskTone(const DeskPalette& palette, Color color);
// The kit's group surface: the neutral fill in the kit's shape, no border.
BoxStyle deskGroup(const DeskPalette& palette, double radius = 8);
// The card of the desktop broker tools: surface, 1 px border, radius 12, a soft shadow in the
// light theme.
BoxStyle deskBrokerSurface(const DeskPalette& palette);

// A coloured word: weight 600 in `color`, or 500 in the secondary text colour without one.
template <typename T>
DeskColumn<T> deskWordColumn(std::string label, std::function<std::string(const T&)> text,
                             std::optional<double> width,
                             std::function<std::optional<Color>(const T&)> color = {},
                             std::function<std::string(const T&)> icon = {}, bool numeric = false,
                             std::function<std::optional<DeskSortKey>(const T&)> sortKey = {},
                             std::string tooltip = {}) {
  DeskColumn<T> c{.label = std::move(label), .width = width, .numeric = numeric};
  c.sortKey =
      sortKey ? sortKey : [text](const T& row) -> std::optional<DeskSortKey> { return text(row); };
  c.cell = [text, color, icon, numeric](const T& row) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const std::string t = text(row);
    const std::optional<Color> tint = color ? color(row) : std::nullopt;
    const AppTextStyle style = tint ? DeskText::label(p).weight(600).color(*tint)
                                    : DeskText::label(p).weight(500).color(p.textSecondary);
    return deskWordCell(t.empty() ? "-" : t, style, icon ? icon(row) : std::string(),
                        tint.value_or(p.textMuted), numeric);
  };
  c.tooltip = std::move(tooltip);
  return c;
}

// A tinted pill of the text in the row's colour; "-" without a text.
template <typename T>
DeskColumn<T> deskSignalColumn(std::function<Color(const T&)> color, std::string label,
                               std::function<std::string(const T&)> text,
                               std::optional<double> width,
                               std::function<std::string(const T&)> icon = {}) {
  DeskColumn<T> c{.label = std::move(label), .width = width};
  c.sortKey = [text](const T& row) -> std::optional<DeskSortKey> { return text(row); };
  c.cell = [color, text, icon](const T& row) -> Gtk::Widget* {
    const std::string t = text(row);
    if (t.empty()) return deskScanCellText("-", DeskText::label(DeskPalette::of()), false);
    return deskScanSignalPill(t, color(row),
                              icon ? std::optional<std::string>(icon(row)) : std::nullopt);
  };
  return c;
}

struct DeskSharePart {
  std::int64_t count = 0;
  Color color;
  std::string label;
  std::function<void()> onTap;
};
// Parts side by side in proportion to their counts, with a legend chip per part (also those
// at 0); below 640 px the title stands over the bar.
struct DeskShareBar {
  std::string title;
  std::vector<DeskSharePart> parts;
  Gtk::Widget* build() const;
};

// "Highest first" / "Lowest first".
struct DeskSortDirectionButton {
  bool descending = true;
  std::function<void()> onTap;
  Gtk::Widget* build() const;

  // The toggle of a query's direction, "desc" (else ascending): a tap hands the other one,
  // "asc" or "desc", to `set`.
  static DeskSortDirectionButton toggling(const std::string& direction,
                                          std::function<void(const std::string&)> set);
};

// The results header's sort, added to `actions`: a dropdown of `options` on the query's `sort`
// and the toggle of its `direction`, each change handed to the notifier's `setSort` or
// `setDirection`.
template <typename Query, typename Notifier>
void addDeskSortActions(std::vector<Gtk::Widget*>& actions,
                        std::vector<DeskOption<std::string>> options, const Query& q, Notifier* n) {
  actions.push_back(
      DeskDropdown<std::string>{.options = std::move(options),
                                .selected = q.sort,
                                .onChanged = [n](const std::string& k) { n->setSort(k); },
                                .icon = "arrow-up-down"}
          .build());
  actions.push_back(DeskSortDirectionButton::toggling(q.direction, [n](const std::string& d) {
                      n->setDirection(d);
                    }).build());
}

// The trading-day control of a page that opens the calendar itself (on-pick) and returns to
// the latest session (on-clear).
struct DeskTradingDayPicker {
  std::optional<CalendarDay> date;
  bool latest = true;
  bool enabled = true;
  std::function<void()> onPick;
  std::function<void()> onClear;
  Gtk::Widget* build() const;
};

// A one-line notice strip, with an optional progress bar and its label.
struct DeskScanNotice {
  std::string icon;
  std::optional<Color> color;  // none: the palette's warning colour
  std::string text;
  std::optional<double> progress;
  std::optional<std::string> progressLabel;
  Gtk::Widget* build() const;
};

// The results header's information marker; its tooltip is the text.
struct DeskScanHeaderNote {
  std::string text;
  std::string icon = "info";
  Gtk::Widget* build() const;
};

struct DeskSubhead {
  std::string text;
  Gtk::Widget* build() const;
};

// A full-width segmented control over tabs: segment i shows label i; choosing one hands its
// index to `onChanged`.
struct DeskTabStrip {
  std::vector<std::string> labels;
  std::size_t index = 0;
  std::function<void(std::size_t)> onChanged;
  Gtk::Widget* build() const;
};

struct DeskFillBar {
  double value = 0;
  Color color;
  double width = 44;
  Gtk::Widget* build() const;
};

struct DeskWideButton {
  std::string label;
  std::string icon;
  std::function<void()> onTap;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
