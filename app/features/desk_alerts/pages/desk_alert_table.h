#pragma once

// The table parts the stock and target alert pages share: the LTP and change columns, a row's
// on/off switch and its edit and remove buttons, the row menu, and the table itself (rows 44 high,
// first sorted by its "Distance" column nearest first, a tap that edits and a secondary tap that
// opens the menu, "No alerts match" while the filters hide every row).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_page_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/market_views/widgets/home_cells.h"

namespace veltaro {

// The switch that turns an alert on or off; without `onChanged` (a change still being written)
// it shows the state and takes no clicks.
Gtk::Widget* deskAlertSwitch(bool enabled, std::function<void(bool)> onChanged,
                             const std::string& name);
// A row's pencil and bin buttons.
Gtk::Widget* deskAlertRowButtons(const std::string& editTooltip, std::function<void()> onEdit,
                                 const std::string& removeTooltip, std::function<void()> onRemove);

// The menu of an alert row at the pointer: edit, open the stock, turn on or off, and remove, each
// run while `token` is alive.
struct DeskAlertRowMenu {
  std::string editLabel;
  std::string symbol;
  bool enabled = true;
  std::string removeLabel;
  LifetimeToken token;
  std::function<void()> onEdit;
  std::function<void(bool on)> onToggle;
  std::function<void()> onRemove;
  void show(Gtk::Widget* anchor) const;
};

// "LTP": the row's last price, sorted by it.
template <typename Row>
DeskColumn<Row> deskAlertLtpColumn(double width) {
  return {.label = "LTP",
          .width = width,
          .numeric = true,
          .sortKey = [](const Row& r) -> std::optional<DeskSortKey> {
            if (const auto l = r.ltp()) return DeskSortKey{*l};
            return std::nullopt;
          },
          .cell =
              [](const Row& r) {
                return HomeNum{.text = DeskFormat::price(r.ltp()), .color = DeskPalette::of().text};
              }};
}

// "Change": the day's change as a pill, "-" without one.
template <typename Row>
DeskColumn<Row> deskAlertChangeColumn(double width,
                                      std::function<std::optional<double>(const Row&)> change) {
  return {.label = "Change",
          .width = width,
          .numeric = true,
          .sortKey = [change](const Row& r) -> std::optional<DeskSortKey> {
            if (const auto c = change(r)) return DeskSortKey{*c};
            return std::nullopt;
          },
          .cell = [change](const Row& r) -> DeskCellOneOf<DeskChangePill, HomeNum> {
            if (const auto c = change(r)) return DeskChangePill{.value = *c};
            return HomeNum{.text = "-", .color = DeskPalette::of().textMuted, .small = true};
          }};
}

// The taps and "Show all" run while `token` is alive.
template <typename Row>
struct DeskAlertTable {
  std::vector<DeskColumn<Row>> columns;
  std::vector<Row> rows;
  LifetimeToken token;
  std::function<void(const Row&)> onTap;
  std::function<void(const Row&)> onMenu;
  std::function<void()> onShowAll;
  DeskTablePlace place;
  // The table's name, before its number of columns.
  std::string name;

  Gtk::Widget* build() const {
    int distanceColumn = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (columns[i].label == "Distance") distanceColumn = static_cast<int>(i);
    }
    auto* t =
        DeskTable<Row>{
            .columns = columns,
            .rows = rows,
            .onTap = onTap,
            .onSecondaryTap = onMenu,
            .rowHeight = 44,
            .initialSort = distanceColumn,
            .initialAscending = true,
            .empty = [showAll = onShowAll] { return deskTableNoMatch("No alerts match", showAll); },
            .sortState = place.sort,
            .scrollPlace = place.scroll,
            .hold = place.hold}
            .build();
    ui::named(t, name + std::to_string(columns.size()));
    return t;
  }
};

}  // namespace veltaro
