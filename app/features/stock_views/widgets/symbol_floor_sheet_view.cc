/*
 * Shows the trades of one symbol as a filter bar, a summary, a sortable table and a pager. The
 * last three each watch the same provider, so a new state rebuilds them but leaves the filter bar
 * and its typed text alone. Control runs the other way: Filter, Refresh, the table's headers and
 * the pager call the symbol's notifier, and the result returns through the watched state. Typed
 * brokers and the picked day stay in the view until Filter hands them over.
 */
#include "app/features/stock_views/widgets/symbol_floor_sheet_view.h"

#include <gtkmm/box.h>
#include <gtkmm/entry.h>

#include <cstdio>
#include <memory>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/utils/bikram_sambat.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "app/core/widgets_logic/calendar_day.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"
#include "app/features/brokers/widgets/broker_tool_kit.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

// Position i belongs to table column i + 1, since column 0 is the serial number: column 4, "Qty",
// is entry 3. The order must stay in step with the headers in tradeTable.
constexpr FloorSheetSortField kSortFields[] = {
    FloorSheetSortField::symbol,   FloorSheetSortField::buyer, FloorSheetSortField::seller,
    FloorSheetSortField::quantity, FloorSheetSortField::rate,  FloorSheetSortField::amount};

// Zero-padded year, month and day, such as "2024-03-05". That takes ten characters and the
// terminator, which the buffer holds with room to spare.
std::string dayText(const CalendarDay& d) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buffer;
}

// A blank field becomes no filter at all instead of a filter on an empty text, and surrounding
// spaces are dropped: " 58 " gives "58".
std::optional<std::string> typed(const Gtk::Entry* entry) {
  const std::string text = trimmed(std::string(entry->get_text()));
  if (text.empty()) return std::nullopt;
  return text;
}

// Returns the entry itself and not its box, because the Filter and reset handlers need to read and
// clear the text. The hint doubles as the widget's name.
Gtk::Entry* filterField(const std::string& hint) {
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_placeholder_text(hint);
  entry->set_name(hint);
  entry->set_alignment(0.5);
  entry->set_has_frame(false);
  // Keeps the entry's natural width small, so that it does not push the filter bar wider than its
  // share.
  entry->set_width_chars(4);
  stylePlainLine(entry, AppTextStyle::text12Medium().poppins().color(AppColors::textPrimary()));
  entry->show();
  return entry;
}

// The entries and the date box all pass through here, which gives them one common height; -1
// leaves the width to the row.
Gtk::Widget* fieldBox(Gtk::Widget* child) {
  return ui::sized(ui::box(child, BoxStyle{.color = AppColors::container(),
                                           .radius = 6,
                                           .padding = Insets::symmetric(6, 0),
                                           .border = Border{1, AppColors::border()}}),
                   -1, scaledPx(36));
}

// `leading` puts the icon before the label, so that both arrows point outwards. When disabled, the
// button changes its colours and the tap is switched off as well.
Gtk::Widget* pagerButton(const std::string& label, const std::string& icon, bool leading,
                         bool enabled, std::function<void()> onTap) {
  const Color fg = enabled ? AppColors::textPrimary() : AppColors::textSecondary();
  Gtk::Widget* iconW = ui::icon(icon, 18, fg);
  Gtk::Widget* text = ui::text(label, AppTextStyle::text12Medium().color(fg));
  Gtk::Widget* content =
      leading ? ui::row({iconW, text}, {.spacing = 4}) : ui::row({text, iconW}, {.spacing = 4});
  return ui::tap(
      ui::box(content, BoxStyle{.color = enabled ? AppColors::accent() : AppColors::container(),
                                .radius = 6,
                                .padding = Insets::symmetric(10, 6)}),
      std::move(onTap), {.enabled = enabled, .name = label});
}

Gtk::Widget* summaryItem(const std::string& label, const std::string& value) {
  return ui::column(
      {ui::text(label, AppTextStyle::text10Regular().poppins().color(AppColors::textSecondary()),
                {.align = ui::TextAlign::center}),
       ui::gap(2),
       ui::text(value, AppTextStyle::text12SemiBold().poppins().color(AppColors::textPrimary()),
                {.align = ui::TextAlign::center})},
      {.cross = ui::CrossAxis::center});
}

// The table is built afresh from each state, so the page's rows and the sort in force both have to
// be passed in every time.
Gtk::Widget* tradeTable(const FloorSheetState& s,
                        std::function<void(std::optional<int>, TableSortOrder)> onSort) {
  // The fallback of 20 affects only the serial numbers, and only while the state has no
  // pagination.
  const std::int64_t pageSize = s.pagination ? s.pagination->pageSize : 20;
  std::vector<TableRow> rows;
  // Serial numbers run on across pages: with 20 rows a page, the first row of page 3 is (3 - 1) *
  // 20 + 1 = 41. A trade without a buyer or seller broker shows "-" in that cell.
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    const auto& t = s.items[i];
    rows.push_back(
        {std::to_string((s.currentPage - 1) * pageSize + 1 + static_cast<std::int64_t>(i)),
         t.symbol, t.buyerBroker ? t.buyerBroker->id : "-",
         t.sellerBroker ? t.sellerBroker->id : "-", std::to_string(t.quantity), toFixed(t.rate, 2),
         groupedMoney(t.amount)});
  }
  SortableUniversalTable::Options o;
  o.headers = {"SN", "SYM", "BB", "SB", "Qty", "Rate", "Amount"};
  o.rows = std::move(rows);
  // Column 0 is left out because the serial number is a row's place in the list and not a property
  // of the trade.
  o.sortableColumns = {{1, SortType::string},  {2, SortType::numeric}, {3, SortType::numeric},
                       {4, SortType::numeric}, {5, SortType::numeric}, {6, SortType::numeric}};
  o.rowHeight = 44;
  o.shrinkWrap = true;
  o.columnAlignments = {CellAlign::left,  CellAlign::left,  CellAlign::center, CellAlign::center,
                        CellAlign::right, CellAlign::right, CellAlign::right};
  // Translates the state's sort field back into a table column, so that the new table starts out
  // with the sort the user chose. Sorting by quantity matches entry 3 and marks column 4.
  if (s.sort) {
    for (int i = 0; i < 6; ++i) {
      if (kSortFields[i] == s.sort->field) o.initialSortColumn = i + 1;
    }
    o.initialSortOrder =
        s.sort->descending ? TableSortOrder::descending : TableSortOrder::ascending;
  }
  o.onSortChanged = std::move(onSort);
  return SortableUniversalTable::create(std::move(o))->widget();
}

}  // namespace

Gtk::Widget* floorsheetTabView(ui::BuildContext& ctx, const std::string& symbol) {
  // The day picked, in Bikram Sambat as the picker and the box show it.
  auto selectedDate = std::make_shared<ui::Observable<std::optional<BsDate>>>();
  ProviderContainer* container = &ctx.container();
  const auto& provider = symbolFloorSheetProvider(symbol);
  // The notifier is looked up at each use, so the handlers do not hold on to one instance.
  auto notifier = [container, &provider]() -> SymbolFloorSheetNotifier& {
    return container->notifier(provider);
  };

  Gtk::Entry* buyer = filterField("BB");
  Gtk::Entry* seller = filterField("SB");
  // The date box has a consumer of its own, so picking a day redraws this box and leaves the two
  // entries beside it untouched.
  Gtk::Widget* dateRegion = ui::consumer(ctx, [selectedDate](ui::BuildContext& c) {
    const auto& picked = c.watch(*selectedDate);
    Gtk::Widget* content =
        ui::row({ui::icon("calendar", 14, AppColors::textSecondary()),
                 ui::expanded(ui::text(
                     picked ? formatBsDate(*picked) : "Date",
                     AppTextStyle::text12Medium().poppins().color(AppColors::textSecondary()),
                     {.maxLines = 1}))},
                {.spacing = 4});
    Gtk::Widget* box = fieldBox(content);
    // The tap comes after the build has finished, so the handler carries its own copy of the
    // context instead of the reference.
    ui::BuildContext context = c;
    return ui::tap(box,
                   [selectedDate, context]() mutable {
                     const BsDate today = bsToday();
                     // The picker opens on the day already chosen, or on today, and runs from the
                     // first day of the first supported year up to today, so a future day cannot
                     // be chosen.
                     showBsDatePicker(context, selectedDate->value().value_or(today),
                                      BsDate{kBsFirstYear, 1, 1}, today,
                                      [selectedDate](std::optional<BsDate> day) {
                                        // A picker that returns no day leaves the earlier choice
                                        // in place; only starting over clears it.
                                        if (day) selectedDate->set(*day);
                                      });
                   },
                   {.name = "Date"});
  });
  Gtk::Widget* filterButton = ui::tap(
      ui::box(
          ui::text("Filter",
                   AppTextStyle::text12SemiBold().poppins().color(AppColors::textPrimary())),
          BoxStyle{.color = AppColors::accent(), .radius = 6, .padding = Insets::symmetric(12, 9)}),
      [notifier, buyer, seller, selectedDate] {
        std::optional<std::string> date;
        // The picked day is in Bikram Sambat but the filter takes a Gregorian text, so it is
        // converted here. If the conversion yields nothing, the filter goes out without a date.
        if (selectedDate->value()) {
          if (const auto day = bsToGregorian(*selectedDate->value())) date = dayText(*day);
        }
        // The arguments go buyer, date, seller, which differs from the order on screen. All three
        // are passed each time, so a field the user has emptied is sent as none.
        notifier().applyFilters(typed(buyer), date, typed(seller));
      },
      {.name = "Filter"});
  // The refresh button and "Tap to retry" start over alike: the typed brokers, the date and the
  // sort are dropped and page 1 loads.
  auto startOver = [notifier, buyer, seller, selectedDate] {
    // The view's own inputs are cleared along with the notifier's state; otherwise the old brokers
    // and day would stay visible and go out again with the next Filter tap.
    buyer->set_text("");
    seller->set_text("");
    selectedDate->set(std::nullopt);
    notifier().refresh();
  };
  Gtk::Widget* refreshButton =
      ui::tap(ui::box(ui::icon("refresh-cw", 18, AppColors::textSecondary()),
                      BoxStyle{.color = AppColors::container(),
                               .radius = 6,
                               .padding = Insets::all(8),
                               .border = Border{1, AppColors::border()}}),
              startOver, {.tooltip = "Refresh", .name = "Refresh"});
  // The two fields and the date box take one equal share each, whatever text they hold: an
  // expanded child of a plain row would widen by the length of the picked date.
  Gtk::Widget* fields = ui::row({fieldBox(buyer), fieldBox(seller), dateRegion}, {.spacing = 8});
  // The cast relies on ui::row returning a Gtk::Box; with another widget type behind the pointer,
  // this call would be undefined behaviour.
  static_cast<Gtk::Box*>(fields)->set_homogeneous(true);
  Gtk::Widget* filterBar =
      ui::box(ui::row({ui::expanded(fields), filterButton, refreshButton}, {.spacing = 8}),
              BoxStyle{.color = AppColors::appBarBackground(), .padding = Insets::all(scaled(8))});

  Gtk::Widget* summary = ui::consumer(ctx, [&provider](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& s = c.watch(provider);
    // Without totals there is nothing to show, so the builder returns no widget in place of a row
    // of zeros.
    if (!s.summary) return nullptr;
    return ui::box(
        ui::row({ui::expanded(summaryItem("Trades", std::to_string(s.summary->totalTrades))),
                 ui::expanded(summaryItem("Qty", floorSheetNumber(s.summary->totalQuantity))),
                 ui::expanded(summaryItem("Amount", floorSheetAmount(s.summary->totalAmount)))}),
        BoxStyle{.color = AppColors::surface(), .padding = Insets::symmetric(8, 8)});
  });

  Gtk::Widget* content =
      ui::consumer(ctx, [&provider, notifier, startOver](ui::BuildContext& c) -> Gtk::Widget* {
        const auto& s = c.watch(provider);
        // The order of the tests decides what is seen: loading hides earlier rows and an earlier
        // error, an error hides the rows, and the table is reached only with at least one trade.
        if (s.isLoading) return ui::center(ui::spinner(28, AppColors::accent()));
        if (s.error) {
          return ui::center(ui::column(
              {ui::text("Error loading floor sheet",
                        AppTextStyle::text14Medium().poppins().color(AppColors::textSecondary()),
                        {.align = ui::TextAlign::center}),
               ui::gap(8),
               ui::center(ui::tap(ui::text("Tap to retry",
                                           AppTextStyle::text14Medium().color(AppColors::accent())),
                                  startOver))},
              {.cross = ui::CrossAxis::center}));
        }
        if (s.items.empty()) {
          return ui::center(
              ui::text("No floor sheet data available",
                       AppTextStyle::text14Medium().poppins().color(AppColors::textSecondary())));
        }
        return ui::scroll(
            tradeTable(s, [notifier](std::optional<int> column, TableSortOrder order) {
              // A header click can also end the sorting. Either a missing column or the order
              // `none` counts as that and clears the sort in the notifier.
              if (!column || order == TableSortOrder::none) {
                notifier().setSort(std::nullopt);
                return;
              }
              // Keeps the lookup inside the array: column 0 would read entry -1 and column 7 would
              // read past the end.
              if (*column < 1 || *column > 6) return;
              notifier().setSort(
                  FloorSheetSort{kSortFields[*column - 1], order == TableSortOrder::descending});
            }));
      });

  Gtk::Widget* pager = ui::consumer(ctx, [&provider, notifier](ui::BuildContext& c) {
    const auto& s = c.watch(provider);
    // Until pagination is known, the caption falls back to one page and 0 items.
    const std::int64_t totalPages = s.pagination ? s.pagination->totalPages : 1;
    const std::int64_t totalItems = s.pagination ? s.pagination->totalItems : 0;
    // Both buttons are off while a page loads, so repeated taps cannot step on before the current
    // one has arrived. On page 1 of 5 only Next works, and on page 5 only Prev.
    const bool canPrev = s.currentPage > 1 && !s.isLoading;
    const bool canNext = s.pagination && s.currentPage < totalPages && !s.isLoading;
    Gtk::Widget* caption = ui::column(
        {ui::text("Page " + std::to_string(s.currentPage) + " of " + std::to_string(totalPages),
                  AppTextStyle::text12SemiBold().poppins().color(AppColors::textPrimary()),
                  {.align = ui::TextAlign::center}),
         ui::text(std::to_string(totalItems) + " items",
                  AppTextStyle::text10Regular().poppins().color(AppColors::textSecondary()),
                  {.align = ui::TextAlign::center})},
        {.cross = ui::CrossAxis::center});
    return ui::box(
        ui::row({pagerButton("Prev", "chevron-left", true, canPrev,
                             [notifier] { notifier().previousPage(); }),
                 ui::expanded(caption),
                 pagerButton("Next", "chevron-right", false, canNext,
                             [notifier] { notifier().nextPage(); })}),
        BoxStyle{.color = AppColors::appBarBackground(), .padding = Insets::symmetric(12, 8)});
  });
  // Only the content expands, so it takes the height left over and the pager keeps its place at
  // the bottom even when the table is short or absent.
  return ui::column({filterBar, summary, ui::expanded(content), pager});
}

}  // namespace veltaro
