/*
 * Lays the table out as a two-by-two grid: a fixed symbol header, a header strip, a symbol column
 * and the scrolling figures. The symbols and the figures are separate widget lists built in one
 * loop, so entry `i` of both must be the same row with the same height. Shared scroll adjustments
 * keep the parts in step: vertical between symbols and figures, horizontal between header and
 * figures. Those adjustments also drive paging near the end and the place kept in `memory`.
 * Sorting isn't done here; header taps are handed to `onHeader`.
 */
#include "app/features/broker_views/widgets/acc_dist_table_view.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/grid.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <memory>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/ui_probe.h"

namespace veltaro {

namespace {

constexpr Color kAccent = Color::hex(0x009E72);
constexpr int kRowHeight = 40;
constexpr int kHeaderHeight = 38;
constexpr double kNearEnd = 200;

// This order is used for both the header strip and the cells of each row, so the two can't drift
// apart. The symbol is left out because it has its own frozen column.
std::vector<AccDistColumn> dataColumns(bool slow) {
  std::vector<AccDistColumn> out = {
      AccDistColumn::broker,  AccDistColumn::netQty,  AccDistColumn::netAmt,
      AccDistColumn::percent, AccDistColumn::avgRate, AccDistColumn::buyQty,
      AccDistColumn::buyAmt,  AccDistColumn::sellQty, AccDistColumn::sellAmt};
  if (!slow) out.push_back(AccDistColumn::brokerName);
  return out;
}

int widthOf(AccDistColumn column, bool slow) {
  // Header and cells both take their width from here; a width changed in only one of them would
  // shift the figures away from their labels.
  return slow && column == AccDistColumn::broker ? 70 : accDistColumnWidth(column);
}

ui::TextAlign alignOf(AccDistColumn column, bool slow) {
  switch (column) {
    case AccDistColumn::symbol:
    case AccDistColumn::brokerName:
      return ui::TextAlign::start;
    case AccDistColumn::broker:
      return slow ? ui::TextAlign::start : ui::TextAlign::center;
    default:
      return ui::TextAlign::end;
  }
}

float xalignOf(ui::TextAlign a) {
  return a == ui::TextAlign::start ? 0.f : a == ui::TextAlign::center ? 0.5f : 1.f;
}

Gtk::Widget* cell(const std::string& text, int width, ui::TextAlign align,
                  const AppTextStyle& style) {
  auto* label = ui::text(text, style, {.maxLines = 1, .align = align, .wrap = false});
  label->set_xalign(xalignOf(align));
  // The 12 px taken off return as 6 px of padding on each side: a 70 px column holds a 58 px
  // label.
  label->set_size_request(width - 12, -1);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  label->set_max_width_chars(1);  // the column's width, never the text's
  return ui::padding(label, Insets::symmetric(6, 0));
}

Gtk::Widget* headerCell(const AccDistTableSetup& setup, AccDistColumn column) {
  // Without a sort no column is marked and no arrow is drawn.
  const bool sorted = setup.sort && setup.sort->first == column;
  const bool slow = setup.slowAccumulation;
  const std::string label = accDistHeader(setup.side, column);
  const ui::TextAlign align = alignOf(column, slow);
  ui::Children parts;
  // 11-point labels: at 14 points bold "AVG. RATE" or "ACC. QNT" with its arrow no longer fits its
  // 75-80 px column and would be cut to an ellipsis.
  parts.push_back(ui::text(
      label, AppTextStyle::text11SemiBold().color(sorted ? kAccent : AppColors::textSecondary()),
      {.maxLines = 1, .wrap = false}));
  if (sorted) {
    parts.push_back(
        ui::icon(setup.sort->second == AccDistSortOrder::ascending ? "arrow-up" : "arrow-down", 12,
                 kAccent));
  }
  Gtk::Widget* line = ui::row(parts, {.spacing = 2, .cross = ui::CrossAxis::center});
  // The label and its arrow move as one group to the edge the column's figures are aligned to.
  line->set_halign(align == ui::TextAlign::start    ? Gtk::ALIGN_START
                   : align == ui::TextAlign::center ? Gtk::ALIGN_CENTER
                                                    : Gtk::ALIGN_END);
  line->set_hexpand(false);
  Gtk::Widget* content = ui::padding(line, Insets::symmetric(4, 0));
  content = ui::box(
      content, BoxStyle{.color = sorted ? kAccent.withOpacityFactor(0.1) : Color::transparent(),
                        .radius = 4});
  // Copied because the tap can come long after `setup` is gone.
  auto onHeader = setup.onHeader;
  return ui::tap(ui::sized(content, widthOf(column, slow), kHeaderHeight),
                 [onHeader, column] {
                   ui::Haptics::selectionClick();
                   if (onHeader) onHeader(column);
                 },
                 {.name = label});
}

// Takes the row index, so the symbol and the figures of one row get the same shade although they
// sit in different scrollers.
Color stripe(std::size_t i) {
  return i % 2 == 1 ? AppColors::card().withOpacityFactor(0.3) : Color::transparent();
}

std::string cellText(const AccDistTableSetup& setup, AccDistColumn column, const AccDistEntry& r) {
  if (setup.slowAccumulation && column == AccDistColumn::broker) return accDistBrokerLabel(r);
  return accDistCell(setup.side, column, r);
}

AppTextStyle cellStyle(const AccDistTableSetup& setup, AccDistColumn column) {
  // The net figures take their colour from the side, not from the sign of the value.
  const Color net = setup.side == AccDistSide::accumulation ? AppColors::gain() : AppColors::loss();
  switch (column) {
    case AccDistColumn::netQty:
    case AccDistColumn::netAmt:
      return AppTextStyle::text12Medium().color(net);
    case AccDistColumn::broker:
      return setup.slowAccumulation ? AppTextStyle::text12SemiBold().textPrimary()
                                    : AppTextStyle::text12Medium().textPrimary();
    case AccDistColumn::percent:
      return AppTextStyle::text12SemiBold().textPrimary();
    case AccDistColumn::buyQty:
    case AccDistColumn::buyAmt:
    case AccDistColumn::sellQty:
    case AccDistColumn::sellAmt:
      return setup.slowAccumulation ? AppTextStyle::text12SemiBold().textSecondary()
                                    : AppTextStyle::text12Medium().textPrimary();
    default:
      return AppTextStyle::text12Medium().textPrimary();
  }
}

Gtk::ScrolledWindow* scroller(Gtk::Widget* child, Gtk::PolicyType h, Gtk::PolicyType v) {
  auto* s = Gtk::make_managed<Gtk::ScrolledWindow>();
  s->set_policy(h, v);
  s->set_overlay_scrolling(true);
  s->add(*child);
  // `add` wraps a child that can't scroll by itself in a viewport, so the scroller's direct child
  // is that viewport, which must be visible too.
  if (Gtk::Widget* viewport = s->get_child()) viewport->show();
  s->show();
  return s;
}

}  // namespace

AccDistSortChoice nextAccDistSort(const AccDistSortChoice& now, AccDistColumn column,
                                  AccDistSortOrder first) {
  // A second tap on the sorted column flips it: percent descending becomes ascending, then
  // descending again. Another column starts with `first`. No tap leads back to the unsorted order.
  if (now && now->first == column) {
    return std::make_pair(column, now->second == AccDistSortOrder::ascending
                                      ? AccDistSortOrder::descending
                                      : AccDistSortOrder::ascending);
  }
  return std::make_pair(column, first);
}

// Takes the setup by value and lets it go on return, so the callbacks connected below hold their
// own copies of what they need.
Gtk::Widget* accDistTableView(AccDistTableSetup setup) {
  const bool slow = setup.slowAccumulation;
  const auto columns = dataColumns(slow);
  // The closing row is added to the symbols and the lines alike, which keeps both lists equally
  // long.
  const bool extra = setup.trailingRow || setup.moreError.has_value();

  // Header: the frozen symbol cell, then the strip that follows the rows sideways.
  ui::Children headerCells;
  for (AccDistColumn c : columns) headerCells.push_back(headerCell(setup, c));

  ui::Children symbols;
  ui::Children lines;
  for (std::size_t i = 0; i < setup.rows.size(); ++i) {
    const AccDistEntry& r = setup.rows[i];
    // The tap handler needs its own copy, as `r` refers into the setup's rows.
    const std::string symbol = r.symbol;
    symbols.push_back(ui::box(ui::tap(cell(symbol, 70, ui::TextAlign::start,
                                           AppTextStyle::text12SemiBold().textPrimary()),
                                      [symbol] {
                                        if (!symbol.empty())
                                          StockDetailRoute{.symbol = symbol}.push();
                                      },
                                      {.name = setup.name + "-symbol-" + std::to_string(i)}),
                              BoxStyle{.color = stripe(i)}));
    ui::Children cells;
    for (AccDistColumn c : columns) {
      cells.push_back(
          cell(cellText(setup, c, r), widthOf(c, slow), alignOf(c, slow), cellStyle(setup, c)));
    }
    lines.push_back(ui::box(ui::row(cells), BoxStyle{.color = stripe(i)}));
  }
  if (extra) {
    // The error comes first, so a failed page shows its message and retry even when a trailing row
    // was asked for.
    if (setup.moreError) {
      symbols.push_back(ui::center(ui::icon("circle-alert", 18, AppColors::loss())));
      auto retry = setup.onRetryMore;
      lines.push_back(
          ui::row({ui::text(*setup.moreError, AppTextStyle::text12Regular().textSecondary(),
                            {.maxLines = 1, .wrap = false}),
                   ui::tap(ui::text("Retry", AppTextStyle::text12SemiBold().color(kAccent)),
                           [retry] {
                             if (retry) retry();
                           },
                           {.name = setup.name + "-retry-more"})},
                  {.spacing = 12, .cross = ui::CrossAxis::center}));
    } else {
      symbols.push_back(ui::center(ui::spinner(20, kAccent, 2)));
      lines.push_back(
          ui::align(ui::text("Loading more...", AppTextStyle::text12Regular().textSecondary()),
                    ui::Alignment::center));
    }
  }
  // One height on both sides is what lets a single vertical adjustment serve them: 10 rows make
  // 400 px in each. If they differed, symbols would slide away from their figures further down.
  for (auto* w : symbols) w->set_size_request(-1, kRowHeight);
  for (auto* w : lines) w->set_size_request(-1, kRowHeight);

  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_name(setup.name);
  grid->set_hexpand(true);
  grid->set_vexpand(true);
  grid->show();
  Gtk::Widget* symbolHeader = headerCell(setup, AccDistColumn::symbol);
  // The external policy hides the bar without forcing the strip to its full content width; with
  // `POLICY_NEVER` sideways, the header would demand room for all columns at once.
  auto* header = scroller(ui::row(headerCells), Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
  auto* symbolColumn = scroller(ui::column(symbols), Gtk::POLICY_NEVER, Gtk::POLICY_EXTERNAL);
  auto* data = scroller(ui::column(lines), Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  // The header and the symbols scroll along with the figures' view, which has the bars.
  ui::markScrollsWithoutBar(GTK_WIDGET(header->gobj()));
  ui::markScrollsWithoutBar(GTK_WIDGET(symbolColumn->gobj()));
  header->set_hexpand(true);
  data->set_hexpand(true);
  data->set_vexpand(true);
  symbolColumn->set_vexpand(true);
  // The linked pairs: rows with their symbols up and down, rows with their header sideways.
  symbolColumn->set_vadjustment(data->get_vadjustment());
  header->set_hadjustment(data->get_hadjustment());

  grid->attach(*ui::box(symbolHeader, BoxStyle{.color = AppColors::appBarBackground()}), 0, 0);
  grid->attach(*ui::box(header, BoxStyle{.color = AppColors::appBarBackground()}), 1, 0);
  // The same 70 px as the symbol cells above.
  symbolColumn->set_size_request(70, -1);
  grid->attach(
      *ui::row({symbolColumn, ui::divider({.vertical = true})}, {.cross = ui::CrossAxis::stretch}),
      0, 1);
  // Only the figures are wrapped for pulling; the symbol column stays outside and follows through
  // the shared adjustment.
  if (setup.onRefresh) {
    Gtk::Widget* pull = setup.pull != nullptr ? ui::refreshable(data, *setup.pull, setup.onRefresh)
                                              : ui::refreshable(data, setup.onRefresh);
    pull->set_hexpand(true);
    pull->set_vexpand(true);
    grid->attach(*pull, 1, 1);
  } else {
    grid->attach(*data, 1, 1);
  }

  auto vadj = data->get_vadjustment();
  auto hadj = data->get_hadjustment();
  // The handlers capture plain pointers because a reference held inside an adjustment's own signal
  // would keep that adjustment alive for good.
  Gtk::Adjustment* rawV = vadj.get();
  Gtk::Adjustment* rawH = hadj.get();
  auto memory = setup.memory;
  if (memory) {
    // Back to the kept place once the rows have their size.
    auto restored = std::make_shared<bool>(false);
    vadj->signal_changed().connect([rawV, rawH, memory, restored] {
      // While the content still fits the view there is nowhere to scroll to, so the restore waits
      // for a later size change.
      if (*restored || rawV->get_upper() <= rawV->get_page_size()) return;
      *restored = true;
      // Capped at the last reachable offset: a kept 900 with 1200 px of content in a 400 px view
      // becomes 800.
      rawV->set_value(std::min(memory->top, rawV->get_upper() - rawV->get_page_size()));
      rawH->set_value(std::min(memory->left, rawH->get_upper() - rawH->get_page_size()));
    });
    // Moving the header strip sideways is recorded too, since it shares this adjustment.
    hadj->signal_value_changed().connect([rawH, memory] { memory->left = rawH->get_value(); });
  }
  auto onNearEnd = setup.onNearEnd;
  vadj->signal_value_changed().connect([rawV, onNearEnd, memory] {
    if (memory) memory->top = rawV->get_value();
    // The pixels still hidden below: 2000 of content, a 600 px view and an offset of 1250 leave
    // 150, which is within reach.
    const double room = rawV->get_upper() - rawV->get_page_size() - rawV->get_value();
    // This runs at every scroll step inside the reach, so `onNearEnd` has to bear repeated calls.
    // Rows that all fit never trigger it, as the size test fails.
    if (onNearEnd && rawV->get_upper() > rawV->get_page_size() && room <= kNearEnd) onNearEnd();
  });
  return grid;
}

}  // namespace veltaro
