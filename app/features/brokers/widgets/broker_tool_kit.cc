/*
 * Builds the tiles, choice chips, ranked lists and modal sheets with which the broker screens let
 * a user pick something. Tiles are composed from `customTile` upwards, and the pickers report
 * through callbacks. The two sheets defined here share a pattern: a row or day closes the modal
 * with a typed value, and `onClosed` unpacks it or reports none. Chips keep no memory of their own
 * between rebuilds. The caller holds a `ChoiceChipMemory`, passes it to each chip of a row and
 * updates it with `choiceChipRowBuilt` afterwards.
 */
#include "app/features/brokers/widgets/broker_tool_kit.h"

#include <gtkmm/box.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <memory>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/ui_probe.h"
#include "app/core/utils/clock_run.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/date_picker_sheet.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"

namespace veltaro {

namespace {

constexpr Color kAccent = Color::hex(0x009E72);

// A choice chip's look at `v` (0 unselected, 1 selected).
struct ChipLook {
  // Moves between 0 and 1 during a run. The draw handler reads it directly for fill and border,
  // while the text uses a rounded copy.
  double v = 0;
  Gtk::Box* box = nullptr;
  Gtk::Label* label = nullptr;
  // Lives inside the look it animates, so its callback must not own that look.
  ClockRun run;

  // Call it after each change of `v`. With `v` at 0.53, 0.53 * 12 = 6.36 rounds to 6, so the text
  // is mixed at 0.5.
  void apply() const {
    // The text moves in twelfths, so a run makes only a few text styles.
    const double steps = std::round(v * 12) / 12;
    ui::setTextStyle(label, AppTextStyle::text12Medium().color(
                                AppColors::textSecondary().mix(Color::hex(0xFFFFFF), steps)));
    // The fill and border are not widget properties but painted from `v`, so a new value shows
    // only after a redraw.
    box->queue_draw();
  }
};

// The close mark closes the modal without a value, which the sheets' `onClosed` handlers report as
// none.
Gtk::Widget* sheetHeader(const std::string& title, ui::ModalRef ref) {
  return ui::padding(
      ui::row({ui::expanded(ui::text(title, AppTextStyle::text16Bold().textPrimary())),
               ui::tap(ui::padding(ui::icon("x", 20, AppColors::textSecondary()), Insets::all(8)),
                       [ref] { ref.close(); }, {.tooltip = "Close", .name = "Close"})}),
      Insets::symmetric(16, 4));
}

// The mark is both the accent text and the check icon. The label doubles as the tap's name.
Gtk::Widget* choiceRow(const std::string& label, bool marked, std::function<void()> onTap) {
  ui::Children parts = {ui::expanded(ui::text(
      label, AppTextStyle::text14Medium().color(marked ? kAccent : AppColors::textPrimary())))};
  if (marked) parts.push_back(ui::icon("circle-check", 20, kAccent));
  return ui::tap(ui::padding(ui::row(parts), Insets::symmetric(16, 14)),
                 [onTap] {
                   ui::Haptics::selectionClick();
                   onTap();
                 },
                 {.name = label});
}

}  // namespace

Gtk::Widget* customTile(Gtk::Widget* leading, const std::string& label, Gtk::Widget* trailing) {
  auto* text = ui::text(label, AppTextStyle::text12Bold().color(AppColors::textTertiary()),
                        {.maxLines = 1, .wrap = false});
  // The container's own colour and shadow, 40 design units high.
  auto* tile = customContainer(
      ui::row({ui::sized(leading, scaledPx(14), scaledPx(14)), ui::expanded(text), trailing},
              {.spacing = scaledPx(8), .cross = ui::CrossAxis::center}),
      {.padding = Insets::symmetric(scaled(12), 0),
       .radius = scaled(8),
       .border = Border{1, Color::transparent()},
       .height = scaledPx(40)});
  tile->set_name("custom-tile");
  return tile;
}

Gtk::Widget* pickerTile(const std::string& icon, const std::string& label,
                        std::function<void()> onTap, std::function<void()> onClear,
                        const std::string& name) {
  // An empty `onClear` tests false and selects the arrow, so callers pass `{}` for a tile that
  // cannot be cleared. The casts give both branches of the conditional one common type.
  Gtk::Widget* trailing =
      onClear ? static_cast<Gtk::Widget*>(ui::tap(ui::icon("x", 16, AppColors::textSecondary()),
                                                  [onClear] {
                                                    ui::Haptics::selectionClick();
                                                    onClear();
                                                  },
                                                  {.tooltip = "Clear", .name = name + "-clear"}))
              : static_cast<Gtk::Widget*>(ui::icon("chevron-down", 16, AppColors::textSecondary()));
  return ui::tap(customTile(ui::icon(icon, 14, AppColors::textSecondary()), label, trailing),
                 std::move(onTap), {.name = name});
}

Gtk::Widget* partsRow(const std::vector<std::pair<Gtk::Widget*, int>>& cells, int spacing) {
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  // Equal columns are what make the parts hold: a cell spans as many columns as it has parts. A
  // spanning cell also takes the gaps between its columns. With parts 2 and 1, spacing 8 and a
  // width of 316, a column is (316 - 16) / 3 = 100, so the cells get 208 and 100.
  grid->set_column_homogeneous(true);
  grid->set_column_spacing(spacing);
  grid->set_hexpand(true);
  // The next free column. For parts 2 and 1 the cells start at columns 0 and 2.
  int at = 0;
  for (const auto& [cell, parts] : cells) {
    cell->set_hexpand(true);
    grid->attach(*cell, at, 0, parts, 1);
    at += parts;
  }
  grid->show();
  return grid;
}

Gtk::Widget* twoToOneTiles(Gtk::Widget* wide, Gtk::Widget* narrow) {
  return partsRow({{wide, 2}, {narrow, 1}}, 8);
}

Gtk::Widget* evenRow(std::vector<Gtk::Widget*> cells, int spacing) {
  Gtk::Widget* row = ui::row(std::move(cells), {.spacing = spacing});
  // Equal widths are a property of `Gtk::Box`; if the row were another kind of widget, the cells
  // would keep their usual widths.
  if (auto* box = dynamic_cast<Gtk::Box*>(row)) box->set_homogeneous(true);
  return row;
}

Gtk::Widget* timespanPickerTile(AccDistTimeframe current, LifetimeToken alive, bool onlyChanges,
                                std::function<void(AccDistTimeframe)> onPicked,
                                const std::string& name) {
  // The tap handler needs the tile it belongs to, which does not exist while the handler is being
  // made. The shared slot is filled in once the tile is built, before a tap can reach it.
  auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
  Gtk::Widget* tile = pickerTile(
      "calendar-range", std::string(accDistTimeframeLabel(current)),
      [anchor, current, alive, onlyChanges, onPicked] {
        ui::Haptics::selectionClick();
        TimespanSelectionSheet::show(
            *anchor, current,
            [current, alive, onlyChanges, onPicked](std::optional<AccDistTimeframe> picked) {
              // The token is checked first, so nothing is passed on once the owner is gone. A
              // sheet closed without a choice gives none. `current` is the period at the time the
              // tile was built, so `onlyChanges` compares with that one and relies on the tile
              // being rebuilt after a change.
              if (!alive.alive() || !picked || (onlyChanges && *picked == current)) return;
              onPicked(*picked);
            });
      },
      {}, name);
  *anchor = tile;
  return tile;
}

void showSectorSelectionSheet(ui::BuildContext& ctx, std::optional<std::string> selectedSlug,
                              std::function<void(std::optional<SectorPickResult>)> done) {
  // The sheet's builder keeps its own copy of the context, because the reference passed in need
  // not outlive this call.
  ui::BuildContext context = ctx;
  // Requested before the sheet opens; until the list arrives the consumer in the sheet shows a
  // spinner.
  ctx.container().notifier(brokerSectorsProvider).ensureLoaded();
  ctx.overlay().showSheet(
      [context, selectedSlug](ui::ModalRef ref) mutable -> Gtk::Widget* {
        Gtk::Widget* body = ui::consumer(context, [ref, selectedSlug](ui::BuildContext& c) {
          const auto& sectors = c.watch(brokerSectorsProvider);
          // Tested before the value, because a failed load without a list would otherwise look
          // like one still running and spin on.
          if (sectors.hasError()) {
            return ui::padding(ui::center(ui::text("Failed to load sectors. Please try again.",
                                                   AppTextStyle::text14Medium().textSecondary(),
                                                   {.align = ui::TextAlign::center})),
                               Insets::all(24));
          }
          const auto* list = sectors.value();
          if (list == nullptr) {
            return ui::padding(ui::center(ui::spinner(28, kAccent)), Insets::all(24));
          }
          ui::Children rows = {
              choiceRow("All Sectors", !selectedSlug, [ref] { ref.close(SectorPickResult{}); })};
          for (const BrokerSector& s : *list) {
            // An empty `selectedSlug` equals no slug, so then "All Sectors" alone is marked. The
            // tap holds its own copy of the sector and does not depend on the watched list staying
            // in place.
            rows.push_back(choiceRow(s.displayName, selectedSlug == s.slug,
                                     [ref, s] { ref.close(SectorPickResult{s}); }));
          }
          return ui::column(rows);
        });
        // The list takes the height it needs; only what the window cannot hold scrolls, under
        // the header.
        return ui::column({body, ui::gap(16)});
      },
      {.scrollControlled = true,
       .color = AppColors::background(),
       .radius = Corners::top(16),
       .onClosed =
           [done](std::any result) {
             // The pointer form of `any_cast` gives null for an empty or different value instead
             // of throwing. It matches the exact type only, so the rows must close with a
             // `SectorPickResult`, not with a bare `BrokerSector`.
             if (auto* r = std::any_cast<SectorPickResult>(&result)) {
               done(*r);
             } else {
               done(std::nullopt);
             }
           },
       .header = [](ui::ModalRef ref) -> Gtk::Widget* {
         return ui::column({sheetHeader("Select Sector", ref), ui::divider()});
       }});
}

void showBsDatePicker(ui::BuildContext& ctx, BsDate initial, BsDate first, BsDate last,
                      std::function<void(std::optional<BsDate>)> done) {
  // `std::clamp` requires `first` not to be after `last`. The clamped day is also the one marked
  // below, so an `initial` before the range opens the calendar on `first` with that day
  // highlighted.
  initial = std::clamp(initial, first, last);
  // The month on show, as year * 12 + month - 1.
  auto shown = std::make_shared<ui::Observable<int>>(initial.year * 12 + initial.month - 1);
  ui::BuildContext context = ctx;
  ctx.overlay().showSheet(
      [context, shown, initial, first, last](ui::ModalRef ref) mutable -> Gtk::Widget* {
        Gtk::Widget* body = ui::consumer(
            context, [ref, shown, initial, first, last](ui::BuildContext& c) -> Gtk::Widget* {
              // Watching the month index makes an arrow tap redraw the navigation and the grid
              // while the sheet stays open.
              const int at = c.watch(*shown);
              // One running index lets a step cross the year without special cases. Month 12 of
              // 2081 is 2081 * 12 + 11 = 24983; one step on, 24984 / 12 = 2082 with remainder 0,
              // which is month 1 of 2082.
              const int year = at / 12;
              const int month = at % 12 + 1;
              // The arrows stop at the months of `first` and `last`, so the index stays between
              // them.
              const bool canBack = at > first.year * 12 + first.month - 1;
              const bool canNext = at < last.year * 12 + last.month - 1;
              auto arrow = [shown](const std::string& icon, bool enabled, int step,
                                   const std::string& name) -> Gtk::Widget* {
                return ui::tap(
                    ui::padding(
                        ui::icon(icon, 20,
                                 enabled ? AppColors::textPrimary()
                                         : AppColors::textTertiary().withOpacityFactor(0.4)),
                        Insets::all(8)),
                    [shown, step] { shown->set(shown->value() + step); },
                    {.enabled = enabled, .name = name});
              };
              Gtk::Widget* nav =
                  ui::row({arrow("chevron-left", canBack, -1, "bs-previous-month"),
                           ui::expanded(ui::text(bsMonthName(month) + " " + std::to_string(year),
                                                 AppTextStyle::text14SemiBold().textPrimary(),
                                                 {.align = ui::TextAlign::center})),
                           arrow("chevron-right", canNext, 1, "bs-next-month")});
              auto* grid = Gtk::make_managed<Gtk::Grid>();
              grid->set_column_homogeneous(true);
              grid->set_row_spacing(4);
              grid->show();
              const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
              for (int d = 0; d < 7; ++d) {
                grid->attach(*ui::text(kDays[d], AppTextStyle::text12Medium().textSecondary(),
                                       {.align = ui::TextAlign::center}),
                             d, 0);
              }
              // The number of empty cells before day 1, from the weekday of its Gregorian date
              // with Sunday as 0. This must agree with the order of `kDays`.
              const int lead =
                  bsToGregorian({year, month, 1}).value_or(CalendarDay{}).weekdayFromSunday();
              // Taken from the calendar for this very year and month, since Bikram Sambat month
              // lengths vary from year to year.
              const int count = bsDaysInMonth(year, month);
              for (int day = 1; day <= count; ++day) {
                const BsDate date{year, month, day};
                // A day outside the range is still drawn, faded and with its tap disabled, so the
                // weeks keep their shape.
                const bool enabled = date >= first && date <= last;
                const bool marked = date == initial;
                // Position counted from the first cell of the first week. With a lead of 3, day 5
                // has slot 7, so it goes to column 0 and row 1 + 7 / 7 = 2; row 0 holds the
                // weekday names.
                const int slot = lead + day - 1;
                Gtk::Widget* label =
                    ui::box(ui::center(ui::text(
                                std::to_string(day),
                                AppTextStyle::text13Medium().color(
                                    marked    ? Color::hex(0xFFFFFF)
                                    : enabled ? AppColors::textPrimary()
                                              : AppColors::textTertiary().withOpacityFactor(0.4)))),
                            BoxStyle{.color = marked ? kAccent : Color::transparent(),
                                     .radius = 16,
                                     .minHeight = 32});
                grid->attach(
                    *ui::tap(label, [ref, date] { ref.close(date); },
                             {.enabled = enabled, .name = "bs-day-" + std::to_string(day)}),
                    slot % 7, 1 + slot / 7);
              }
              return ui::padding(ui::column({nav, ui::gap(8), grid}), Insets::symmetric(16, 8));
            });
        return ui::column({sheetHeader("Select Date", ref), ui::divider(), body, ui::gap(16)});
      },
      {.scrollControlled = true,
       .color = AppColors::background(),
       .radius = Corners::top(16),
       .onClosed = [done](std::any result) {
         // The days close the modal with a `BsDate`, and this cast must name the same type. The
         // header's close mark ends in the other branch.
         if (auto* d = std::any_cast<BsDate>(&result)) {
           done(*d);
         } else {
           done(std::nullopt);
         }
       }});
}

Gtk::Widget* brokerRankedColumn(
    const std::string& title, const std::vector<BrokerStockEntry>& rows,
    const std::function<Gtk::Widget*(const BrokerStockEntry&, int rank)>& row) {
  ui::Children list = {
      ui::box(ui::text(title, AppTextStyle::text13Bold().textPrimary()),
              BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(10)})};
  // The rows come out in the order given: the rank is the position in `rows`, and nothing is
  // sorted here. An empty list leaves the heading alone.
  for (std::size_t i = 0; i < rows.size(); ++i)
    list.push_back(row(rows[i], static_cast<int>(i) + 1));
  return ui::padding(ui::column(list, {.spacing = 10}), Insets::all(12));
}

Gtk::Widget* brokerRankedList(
    const std::string& title, const std::vector<BrokerStockEntry>& rows,
    const std::function<Gtk::Widget*(const BrokerStockEntry&, int rank)>& row) {
  return ui::scroll(brokerRankedColumn(title, rows, row));
}

Gtk::Widget* choiceChip(const std::string& label, std::int64_t id, std::int64_t selected,
                        const ChoiceChipMemory& memory, std::function<void()> onTap,
                        const std::string& name) {
  const double to = id == selected ? 1 : 0;
  // The start look comes from the previous row and the end look from the new selection. If the
  // memory holds 2 and 5 is now selected, chip 2 runs from 1 to 0, chip 5 from 0 to 1, and the
  // others stay at 0. With an empty memory the start equals the end, so a first build does not
  // animate.
  const double from = memory.shown ? (id == *memory.shown ? 1 : 0) : to;
  auto look = std::make_shared<ChipLook>();
  look->v = from;
  Gtk::Label* text = ui::text(label, AppTextStyle::text12Medium(), {.maxLines = 1, .wrap = false});
  auto* box = Gtk::make_managed<Gtk::Box>();
  // The margins sit on the inner box, so they become padding inside the shape painted on the outer
  // holder.
  box->set_margin_start(12);
  box->set_margin_end(12);
  box->set_margin_top(6);
  box->set_margin_bottom(6);
  box->pack_start(*text, true, true);
  box->show();
  auto* holder = Gtk::make_managed<Gtk::Box>();
  holder->pack_start(*box, true, true);
  holder->show();
  look->box = holder;
  look->label = text;
  // The fill and border are painted under the label; the handler owns the chip's look.
  holder->signal_draw().connect(
      [look, holder](const Cairo::RefPtr<Cairo::Context>& cr) {
        const double w = holder->get_allocated_width(), h = holder->get_allocated_height();
        // The half-pixel inset centres the one-pixel border on whole pixels, which keeps it sharp
        // and inside the widget. A radius of half the height makes the ends round.
        paint::roundedRect(cr, 0.5, 0.5, w - 1, h - 1, (h - 1) / 2);
        paint::setColor(cr, AppColors::surface().mix(kAccent, look->v));
        // Keeps the path, so the border below is stroked along the same outline.
        cr->fill_preserve();
        paint::setColor(cr, AppColors::divider().mix(kAccent, look->v));
        cr->set_line_width(1);
        cr->stroke();
        // Returning false lets GTK go on to draw the label; true would end the drawing with the
        // bare shape.
        return false;
      },
      false);
  // Sets the text colour for the start look before the first frame, also for a chip that does not
  // animate.
  look->apply();
  if (from != to) {
    // The run is a member of the look, so a shared pointer in its callback would make the look
    // keep itself alive. The draw handler is the owner.
    ChipLook* raw = look.get();
    look->run.start(kChoiceChipMs, [raw, from, to](double t) {
      // A straight blend: from 1 to 0, `t` = 0.25 gives 0.75.
      raw->v = from + (to - from) * t;
      raw->apply();
    });
  }
  Gtk::Widget* chip = ui::tap(holder, std::move(onTap), {.name = name});
  // Follows the new selection at once, without waiting for the run to end.
  if (id == selected) ui::setProbeState(chip->gobj(), "selected");
  return chip;
}

void choiceChipRowBuilt(ChoiceChipMemory& memory, std::int64_t selected) {
  // Call it after the whole row is made. Stored earlier, the new selection would be both start and
  // end for the remaining chips, and they would jump instead of moving.
  memory.shown = selected;
}

}  // namespace veltaro
