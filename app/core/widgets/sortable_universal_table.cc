/*
 * Shows rows of strings as a table that sorts by tapped headers, with its rows built either all at
 * once or only near the viewport. The rows stay unsorted in o_.rows; the order in Parts maps each
 * place shown to a row index, and row widgets belong to places. New rows pass through setRows,
 * keepLeft and reorder, which touches only places whose cells changed, while a new sort goes
 * through rebuild. The order must be renewed whenever the rows are replaced, before a row is
 * built. Two plain builders at the end make tables without sorting.
 */
#include "app/core/widgets/sortable_universal_table.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/layout.h>
#include <gtkmm/scrolledwindow.h>

#include <glibmm/main.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/pointer_hold.h"
#include "app/core/ui/scroll_place.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/ui_probe.h"
#include "app/core/utils/ordered_view.h"

namespace veltaro {
namespace {

ui::TextAlign textAlign(CellAlign a) {
  switch (a) {
    case CellAlign::left:
      return ui::TextAlign::start;
    case CellAlign::center:
      return ui::TextAlign::center;
    case CellAlign::right:
      return ui::TextAlign::end;
  }
  // Reached only by a value outside the enumerators.
  return ui::TextAlign::start;
}

// A row of cells whose widths follow the columns' shares: every column spans `flex` equal
// grid columns of a homogeneous grid.
Gtk::Grid* flexRow(const std::vector<Gtk::Widget*>& cells, const std::vector<int>& flex) {
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_column_homogeneous(true);
  int at = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Shares of {2, 1, 1} make four grid columns with cells starting at 0, 2 and 3, so the first
    // takes half the width. A missing share, or one below 1, counts as 1.
    int span = std::max(1, i < flex.size() ? flex[i] : 1);
    cells[i]->set_hexpand(true);
    grid->attach(*cells[i], at, 0, span, 1);
    at += span;
  }
  grid->set_valign(Gtk::ALIGN_CENTER);
  grid->show();
  return grid;
}

// A row of data cells (not the header), as the window probe names it.
Gtk::Grid* tableDataRow(const std::vector<Gtk::Widget*>& cells, const std::vector<int>& flex) {
  Gtk::Grid* grid = flexRow(cells, flex);
  ui::setProbeState(GTK_WIDGET(grid->gobj()), "table-row");
  return grid;
}

Gtk::Widget* cellText(const std::string& text, const AppTextStyle& style, CellAlign align) {
  auto* l = ui::text(text, style, {.maxLines = 1, .align = textAlign(align)});
  // In a homogeneous grid the neediest cell widens every column, so each cell asks for the width
  // of one character only.
  l->set_width_chars(1);
  l->set_valign(Gtk::ALIGN_CENTER);
  return ui::padding(l, Insets::symmetric(6, 0));
}

// The divider is part of the given height. The lazy table places rows at multiples of that height,
// so a row's content has to fit within it.
Gtk::Widget* rowSurface(Gtk::Widget* content, Color background, int height) {
  auto* line = ui::divider();
  auto* col = ui::column({ui::expanded(content), line});
  auto* b = ui::box(col, BoxStyle{.color = background});
  b->set_size_request(-1, height);
  return b;
}

}  // namespace

// The parts of the table that are rebuilt when its state or rows change.
class SortableUniversalTable::Parts {
 public:
  Gtk::Box* hintSlot = nullptr;
  Gtk::Box* headerSlot = nullptr;
  // Rows: either all built in a column (shrink-wrapped) or lazily on a layout.
  Gtk::Box* rowsColumn = nullptr;
  Gtk::ScrolledWindow* scroller = nullptr;
  Gtk::Layout* layout = nullptr;
  // Keyed by place, not by row index, and left empty when the table is shrink-wrapped.
  std::map<std::size_t, Gtk::Widget*> builtRows;
  // order[place] is an index into o_.rows and holds only for the rows it was worked out from.
  std::vector<std::size_t> order;
  std::shared_ptr<PointerHold> hold;
  // Needed to leave the hold, which may be the caller's and outlive the table.
  std::uint64_t holdListener = 0;
  // Of the rows, the last ones: rows the latest push no longer has, kept in their places while
  // the pointer rests on them; they go once the hold ends.
  std::size_t kept = 0;
  // The layout's last allocated width, 0 before the first allocation; size requests made meanwhile
  // use at least 1.
  int width = 0;
  // Goes with the parts. An idle callback keeps a weak pointer to it to learn whether the table is
  // still there.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// The caller does not free the returned table: it belongs to its root widget and goes with it.
SortableUniversalTable* SortableUniversalTable::create(Options options) {
  auto* t = new SortableUniversalTable();
  t->o_ = std::move(options);
  t->state_ = TableSortState::initial(t->o_.initialSortColumn, t->o_.initialSortOrder);
  t->parts_ = new Parts();
  Parts& p = *t->parts_;
  // A hold passed in can be shared with other parts of a screen; otherwise the table makes its
  // own.
  p.hold = t->o_.hold ? t->o_.hold : std::make_shared<PointerHold>();
  p.hintSlot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  p.headerSlot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  p.hintSlot->show();
  p.headerSlot->show();
  Gtk::Widget* rows;
  if (t->o_.shrinkWrap) {
    p.rowsColumn = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    p.rowsColumn->show();
    rows = p.hold->follow(p.rowsColumn);
  } else {
    p.layout = Gtk::make_managed<Gtk::Layout>();
    p.layout->show();
    p.scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    p.scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    p.scroller->add(*p.layout);
    p.scroller->set_vexpand(true);
    p.scroller->show();
    // Scrolling builds the rows that come near the view and drops those left behind.
    p.scroller->get_vadjustment()->signal_value_changed().connect([t] { t->rebuildVisible(); });
    // Sizes cannot change during an allocation: the rows follow the width on the next turn,
    // ahead of the next frame and of the pushes (at the idle priority they would wait behind
    // every push and frame of a busy loop, the rows shown at their least width meanwhile).
    p.layout->signal_size_allocate().connect([t](Gtk::Allocation& a) {
      // The idle callback below resizes the layout, which can bring another allocation; an
      // unchanged width ends that round here.
      if (a.get_width() == t->parts_->width) return;
      t->parts_->width = a.get_width();
      std::weak_ptr<bool> alive = t->parts_->alive;
      Glib::signal_idle().connect_once(
          [t, alive] {
            // The table may have been freed between the allocation and this turn.
            if (alive.expired()) return;
            t->relayoutRows();
            t->rebuildVisible();
          },
          G_PRIORITY_HIGH_IDLE);
    });
    if (t->o_.scrollPlace) ui::keepScroll(*p.scroller, t->o_.scrollPlace);
    rows = ui::expanded(p.hold->follow(p.scroller));
  }
  // The hold has ended with the order shown lagging the rows': the rows take their order.
  p.holdListener = p.hold->released().addListener([t] {
    Parts& parts = *t->parts_;
    // Copied before the rows are cut, because the order can still point at the kept ones.
    std::vector<TableRow> before;
    before.reserve(parts.order.size());
    for (std::size_t i : parts.order) before.push_back(t->o_.rows[i]);
    // The hold has ended: the rows kept for it go.
    if (parts.kept > 0 && !parts.hold->holding()) {
      // The kept rows are the tail of o_.rows, so shortening it drops just them: of 12 rows with 2
      // kept, the first 10 stay.
      t->o_.rows.resize(t->o_.rows.size() - parts.kept);
      parts.kept = 0;
      // The hold is told of the shorter list, in a copy of its own.
      parts.hold->shown(OrderedView<TableRow>(std::make_shared<std::vector<TableRow>>(t->o_.rows)));
    }
    t->reorder(before);
  });
  // Lets the hold know the first rows before anything is ordered through it.
  t->keepLeft();
  t->root_ = ui::named(ui::column({p.hintSlot, p.headerSlot, rows}), "SortableUniversalTable");
  // Ties the table's life to the root widget. The listener is removed first because it holds the
  // table's plain pointer and the hold may live on.
  g_object_set_data_full(G_OBJECT(t->root_->gobj()), "vx-sortable-table", t, [](gpointer d) {
    auto* self = static_cast<SortableUniversalTable*>(d);
    self->parts_->hold->released().removeListener(self->parts_->holdListener);
    delete self->parts_;
    delete self;
  });
  t->rebuild();
  return t;
}

// Finds the table through the data that create put on its root. A widget without that data, such
// as a row inside the table, gives null.
SortableUniversalTable* SortableUniversalTable::of(Gtk::Widget& widget) {
  return static_cast<SortableUniversalTable*>(
      g_object_get_data(G_OBJECT(widget.gobj()), "vx-sortable-table"));
}

void SortableUniversalTable::setRows(std::vector<TableRow> rows) {
  Parts& p = *parts_;
  // What each place showed, to leave the places whose row did not change alone.
  std::vector<TableRow> before;
  // This has to come before the new rows are moved in: the order's indexes belong to the old ones.
  before.reserve(p.order.size());
  for (std::size_t i : p.order) before.push_back(o_.rows[i]);
  o_.rows = std::move(rows);
  keepLeft();
  reorder(before);
}

// Names a row across pushes. Without a rowKey, the first cell that is neither empty nor all digits
// is taken: {"12", "ABC", "34.5"} gives "ABC", and {"12", "34.5"} gives "34.5" because of its
// point. {"7", ""} has no key.
std::optional<std::string> SortableUniversalTable::holdKey(const TableRow& row) const {
  if (o_.rowKey) return o_.rowKey(row);
  // A serial number names a place, not a row.
  for (const std::string& cell : row) {
    if (!cell.empty() &&
        !std::all_of(cell.begin(), cell.end(), [](unsigned char c) { return std::isdigit(c); }))
      return cell;
  }
  return std::nullopt;
}

void SortableUniversalTable::keepLeft() {
  Parts& p = *parts_;
  p.kept = 0;
  // One row without a key is enough to keep no left rows at all in this push, as the rows could
  // not be told apart.
  bool keyed = true;
  for (const TableRow& r : o_.rows) keyed = keyed && holdKey(r).has_value();
  // o_.rows is emptied here and filled again below, so nothing in between may read it.
  auto shown = std::make_shared<std::vector<TableRow>>(std::move(o_.rows));
  if (keyed) {
    std::vector<TableRow> left = p.hold->rowsLeft<TableRow>(
        OrderedView<TableRow>(shown),
        [this](const TableRow& r) { return holdKey(r).value_or(std::string()); });
    p.kept = left.size();
    for (TableRow& r : left) shown->push_back(std::move(r));
  }
  // A copy, so that later changes to o_.rows do not reach the list given to the hold.
  o_.rows = *shown;
  p.hold->shown(OrderedView<TableRow>(std::move(shown)));
}

// Sorts the row indexes by state_, then passes them through the hold, which has the last word on
// the order. The keys are looked up in o_.rows, so the rows must be in place first.
std::vector<std::size_t> SortableUniversalTable::shownOrder() {
  return parts_->hold->orderRows(
      displayedRowOrder(o_.rows, o_.sortableColumns, state_),
      [this](std::size_t r) -> std::optional<std::string> { return holdKey(o_.rows[r]); });
}

// Brings the widgets in line with a new order while keeping as many as it can. `before` lists the
// cells each place showed under the old order, by place.
void SortableUniversalTable::reorder(const std::vector<TableRow>& before) {
  Parts& p = *parts_;
  p.order = shownOrder();
  // A row's new cells go to the row shown at its place; a row with cells of the caller's own
  // (whose handlers may follow the text) is built again.
  auto refresh = [&](std::size_t position, Gtk::Widget* shown) -> Gtk::Widget* {
    // Equal cells at a place need no work even if they come from another row index: the stripe
    // colour and the tap handler follow the place, not the index.
    if (position < before.size() && before[position] == o_.rows[p.order[position]]) return shown;
    Gtk::Widget* fresh = buildRow(position);
    // Gives the row the same size as one built by rebuildVisible.
    if (p.layout) fresh->set_size_request(std::max(1, p.width), o_.rowHeight);
    // On success the shown widget carries the new cells and `fresh` is gone; otherwise the caller
    // of this lambda swaps the two.
    if (o_.cellBuilders.empty() && ui::patchAndFree(*shown, fresh, ui::PatchScope::shaped))
      return shown;
    return fresh;
  };
  if (o_.shrinkWrap) {
    // A copy of the child list, so its indexes hold while the box changes. With 5 rows shown and 3
    // ordered, places 3 and 4 are discarded; with 3 shown and 5 ordered, two are appended.
    std::vector<Gtk::Widget*> shown = p.rowsColumn->get_children();
    for (std::size_t i = 0; i < shown.size() || i < p.order.size(); ++i) {
      if (i >= p.order.size()) {
        ui::discard(shown[i]);
      } else if (i >= shown.size()) {
        p.rowsColumn->pack_start(*buildRow(i), false, false);
      } else if (Gtk::Widget* row = refresh(i, shown[i]); row != shown[i]) {
        ui::discard(shown[i]);
        p.rowsColumn->pack_start(*row, false, false);
        // pack_start adds at the end, so the new row is moved to the place of the one it replaces.
        p.rowsColumn->reorder_child(*row, static_cast<int>(i));
      }
    }
    return;
  }
  // Only places already built are visited; the others are built from the new order when they come
  // near the view.
  for (auto it = p.builtRows.begin(); it != p.builtRows.end();) {
    if (it->first >= p.order.size()) {
      ui::discard(it->second);
      // erase hands back the next entry, so this path must skip the increment below.
      it = p.builtRows.erase(it);
      continue;
    }
    if (Gtk::Widget* row = refresh(it->first, it->second); row != it->second) {
      ui::discard(it->second);
      p.layout->put(*row, 0, static_cast<int>(it->first) * o_.rowHeight);
      it->second = row;
    }
    ++it;
  }
  // The layout is as high as all the rows, built or not, so the scrollbar covers the full list:
  // 1000 rows of 44 make 44000.
  p.layout->set_size(std::max(1, p.width),
                     static_cast<guint>(p.order.size() * static_cast<std::size_t>(o_.rowHeight)));
  // Places that have come into range, as when the list grows, are built here.
  rebuildVisible();
}

void SortableUniversalTable::tapHeader(int column) {
  // The qualifier picks the free function that works out the next state; the member of the same
  // name would hide it.
  auto next = veltaro::tapHeader(state_, column, o_.sortableColumns);
  // No next state means the tap changes nothing: no feedback, no rebuild and no report.
  if (!next) return;
  ui::Haptics::selectionClick();
  // Set before the hold is let go, since the release listener orders the rows by this state.
  state_ = *next;
  parts_->hold->letGo();  // the order asked for shows at once
  rebuild();
  // Reported last, when displayedRows already gives the new order.
  if (o_.onSortChanged) o_.onSortChanged(state_.column, state_.order);
}

void SortableUniversalTable::clearSort() {
  ui::Haptics::selectionClick();
  // An empty state has no sorted column, so the header drops its arrow and the clear button.
  state_ = {};
  parts_->hold->letGo();
  rebuild();
  if (o_.onSortChanged) o_.onSortChanged(std::nullopt, TableSortOrder::none);
}

// Copies in the order shown, including rows kept only for the hold.
std::vector<TableRow> SortableUniversalTable::displayedRows() const {
  std::vector<TableRow> out;
  out.reserve(parts_->order.size());
  for (auto i : parts_->order) out.push_back(o_.rows[i]);
  return out;
}

// Takes a place, not a row index; the place must lie within the current order. The widget comes
// back unplaced, for the caller to pack or put.
Gtk::Widget* SortableUniversalTable::buildRow(std::size_t position) {
  const TableRow& row = o_.rows[parts_->order[position]];
  const auto columns = o_.headers.size();
  auto aligns = effectiveAlignments(columns, o_.columnAlignments);
  std::vector<Gtk::Widget*> cells;
  std::vector<int> flex;
  for (std::size_t c = 0; c < columns; ++c) {
    const std::string& text = displayCell(row, c);
    int ci = static_cast<int>(c);
    Gtk::Widget* cell;
    // An empty function in the map counts as no builder, and the cell falls back to plain text.
    if (auto b = o_.cellBuilders.find(ci); b != o_.cellBuilders.end() && b->second) {
      // The builder is given the place shown, which differs from the row's index in o_.rows once
      // the table is sorted.
      cell = b->second(position, ci, text);
    } else {
      auto color = o_.columnTextColors.find(ci);
      cell = cellText(text,
                      AppTextStyle().size(12).semiBold().color(color != o_.columnTextColors.end()
                                                                   ? color->second
                                                                   : AppColors::textPrimary()),
                      aligns[c]);
    }
    cells.push_back(cell);
    auto f = o_.columnFlex.find(ci);
    flex.push_back(f != o_.columnFlex.end() ? f->second : 1);
  }
  // Stripes go by place, so they keep alternating whatever the sort.
  Color bg =
      o_.rowColor.value_or(position % 2 == 0 ? AppColors::surface() : AppColors::container());
  Gtk::Widget* content = tableDataRow(cells, flex);
  if (o_.onRowTap) {
    // The row shown at this place when it is tapped: new rows reach the rows built in place.
    content = ui::tap(
        content,
        [this, position] {
          // The list may have become shorter since this row was built.
          if (position >= parts_->order.size()) return;
          // The row and the handler are copied because the handler may push new rows or replace
          // the table while it runs, which would leave references dangling.
          const TableRow row = o_.rows[parts_->order[position]];
          const auto tap = o_.onRowTap;
          tap(position, row);
        },
        {.style =
             InteractiveStyle{.hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04),
                              .pressedOverlay = AppColors::textPrimary().withOpacityFactor(0.08)},
         .focusable = false});
  }
  return rowSurface(content, bg, o_.rowHeight);
}

// Builds the header and rows anew, for changes that touch the header too; reorder is the lighter
// way when only rows changed.
void SortableUniversalTable::rebuild() {
  Parts& p = *parts_;
  p.order = shownOrder();
  rebuildHeader();
  if (o_.shrinkWrap) {
    ui::discardChildren(*p.rowsColumn);
    for (std::size_t i = 0; i < p.order.size(); ++i) {
      p.rowsColumn->pack_start(*buildRow(i), false, false);
    }
  } else {
    for (auto& [pos, w] : p.builtRows) ui::discard(w);
    // Emptied so that rebuildVisible does not take the discarded widgets for built rows.
    p.builtRows.clear();
    p.layout->set_size(std::max(1, p.width),
                       static_cast<guint>(p.order.size() * static_cast<std::size_t>(o_.rowHeight)));
    rebuildVisible();
  }
}

void SortableUniversalTable::rebuildHeader() {
  Parts& p = *parts_;
  const Color headerBg = o_.headerColor.value_or(AppColors::card());

  // Without sortable columns the slot is left empty and the hint line takes no room.
  ui::discardChildren(*p.hintSlot);
  if (!o_.sortableColumns.empty()) {
    ui::Children kids = {
        ui::expanded(ui::text("Tap column header to sort",
                              AppTextStyle::text10Regular().textSecondary(), {.maxLines = 1}))};
    if (state_.column) {
      auto* chip = ui::tap(
          ui::row({ui::named(ui::icon("x", scaledPx(12), AppColors::textSecondary()),
                             "clear-sort-icon"),
                   ui::gap(4),
                   ui::text("Clear Sort", AppTextStyle::text10Medium().textSecondary(),
                            {.maxLines = 1})}),
          [this] { clearSort(); },
          {.style =
               InteractiveStyle{.box = BoxStyle{.color = AppColors::surface(),
                                                .radius = Corners(scaled(4)),
                                                .padding = Insets::symmetric(6, 2),
                                                .border = Border{1, AppColors::divider()}},
                                .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.05),
                                .pressedOverlay = AppColors::textPrimary().withOpacityFactor(0.1)},
           .name = "Clear Sort"});
      kids.push_back(chip);
    }
    p.hintSlot->pack_start(
        *ui::box(ui::row(kids), BoxStyle{.color = headerBg, .padding = Insets::symmetric(12, 6)}),
        false, false);
  }

  ui::discardChildren(*p.headerSlot);
  std::vector<Gtk::Widget*> heads;
  std::vector<int> flex;
  for (std::size_t c = 0; c < o_.headers.size(); ++c) {
    int ci = static_cast<int>(c);
    // An empty column compares unequal to every index, so without a sort no header is active.
    const bool active = state_.column == ci && state_.order != TableSortOrder::none;
    AppTextStyle style =
        AppTextStyle::text12Bold().color(active ? kBrandGreen : AppColors::textSecondary());
    auto* label = ui::text(o_.headers[c], style, {.maxLines = 1, .align = ui::TextAlign::center});
    // As with the data cells, a long heading must not widen the columns.
    label->set_width_chars(1);
    Gtk::Widget* content = label;
    if (active) {
      content = ui::box(
          ui::row({label, ui::gap(2),
                   ui::named(ui::icon(state_.order == TableSortOrder::ascending ? "arrow-up"
                                                                                : "arrow-down",
                                      scaledPx(10), kBrandGreen),
                             "sort-arrow")}),
          BoxStyle{.color = kBrandGreen.withOpacityFactor(0.1),
                   .radius = Corners(scaled(4)),
                   .padding = Insets::symmetric(4, 2)});
      content->set_halign(Gtk::ALIGN_CENTER);
    }
    content->set_valign(Gtk::ALIGN_CENTER);
    // Only columns with a sort type react to taps; the others stay plain labels.
    if (sortTypeOf(o_.sortableColumns, ci)) {
      content = ui::tap(
          content, [this, ci] { tapHeader(ci); },
          {.style =
               InteractiveStyle{.hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04),
                                .pressedOverlay = AppColors::textPrimary().withOpacityFactor(0.08)},
           .name = "header:" + o_.headers[c]});
      if (active) {
        ui::setProbeState(content->gobj(), state_.order == TableSortOrder::ascending
                                               ? "sort:ascending"
                                               : "sort:descending");
      }
    }
    heads.push_back(content);
    // The same fallback share as in buildRow, or the headings would not line up with their cells.
    auto f = o_.columnFlex.find(ci);
    flex.push_back(f != o_.columnFlex.end() ? f->second : 1);
  }
  auto* header = ui::column(
      {ui::expanded(ui::padding(flexRow(heads, flex), Insets::symmetric(0, 6))), ui::divider()});
  p.headerSlot->pack_start(*ui::box(header, BoxStyle{.color = headerBg}), false, false);
}

// Fits the rows already built to a new width. Their places depend on the row height alone, so none
// has to move.
void SortableUniversalTable::relayoutRows() {
  Parts& p = *parts_;
  if (!p.layout) return;
  p.layout->set_size(std::max(1, p.width),
                     static_cast<guint>(p.order.size() * static_cast<std::size_t>(o_.rowHeight)));
  for (auto& [pos, w] : p.builtRows) w->set_size_request(p.width, o_.rowHeight);
}

// Keeps widgets only for the places in view and a few around them, so the cost follows the
// window's height and not the number of rows. Places already built are left as they are.
void SortableUniversalTable::rebuildVisible() {
  Parts& p = *parts_;
  if (!p.layout || p.order.empty()) return;
  auto adj = p.scroller->get_vadjustment();
  double top = adj->get_value();
  double height =
      std::max(adj->get_page_size(), static_cast<double>(p.scroller->get_allocated_height()));
  if (height <= 1) height = 600;  // not laid out yet: build a first screenful
  const auto rh = static_cast<double>(o_.rowHeight);
  // With rows of 44, a top of 440 and a height of 600, first is 10 - 2 = 8 and last is 23.6 + 3
  // cut to 26, so places 8 to 25 are built. The floor of 0 comes before the cast because a
  // negative double has no defined unsigned value.
  std::size_t first = static_cast<std::size_t>(std::max(0.0, top / rh - 2));
  std::size_t last = std::min(p.order.size(), static_cast<std::size_t>((top + height) / rh + 3));
  for (auto it = p.builtRows.begin(); it != p.builtRows.end();) {
    // If the list has shrunk and the scroll value still lies far past its end, every built row
    // falls outside the range and is dropped here.
    if (it->first < first || it->first >= last) {
      ui::discard(it->second);
      it = p.builtRows.erase(it);
    } else {
      ++it;
    }
  }
  for (std::size_t i = first; i < last; ++i) {
    if (p.builtRows.count(i)) continue;
    Gtk::Widget* row = buildRow(i);
    row->set_size_request(std::max(1, p.width), o_.rowHeight);
    p.layout->put(*row, 0, static_cast<int>(i) * o_.rowHeight);
    p.builtRows[i] = row;
  }
}

// Builds every row at once, in the order given and with columns of equal width; later changes to
// the options do not reach it.
Gtk::Widget* universalTable(const UniversalTableOptions& o) {
  auto aligns = effectiveAlignments(o.headers.size(), o.columnAlignments);
  std::vector<int> flex(o.headers.size(), 1);
  std::vector<Gtk::Widget*> heads;
  for (std::size_t c = 0; c < o.headers.size(); ++c) {
    heads.push_back(
        cellText(o.headers[c], AppTextStyle().size(12).bold().textPrimary(), aligns[c]));
  }
  ui::Children kids = {rowSurface(flexRow(heads, flex), o.headerColor, 44)};
  for (const auto& row : o.rows) {
    std::vector<Gtk::Widget*> cells;
    // The headers set the number of columns, so cells beyond them are not shown.
    for (std::size_t c = 0; c < o.headers.size(); ++c) {
      cells.push_back(cellText(displayCell(row, c), AppTextStyle().size(12).regular().textPrimary(),
                               aligns[c]));
    }
    kids.push_back(rowSurface(tableDataRow(cells, flex), o.rowColor, 44));
  }
  return ui::named(ui::column(kids), "UniversalTable");
}

// Also builds every row at once, but stripes them, can take taps, and colours the chosen columns
// by the sign of their text.
Gtk::Widget* marketDataTable(const MarketDataTableOptions& o) {
  auto aligns = effectiveAlignments(o.headers.size(), o.columnAlignments);
  std::vector<int> flex(o.headers.size(), 1);
  std::vector<Gtk::Widget*> heads;
  for (std::size_t c = 0; c < o.headers.size(); ++c) {
    heads.push_back(
        cellText(o.headers[c], AppTextStyle().size(12).bold().textSecondary(), aligns[c]));
  }
  ui::Children kids = {rowSurface(flexRow(heads, flex), AppColors::appBarBackground(), 44),
                       ui::named(ui::gap(scaledPx(6)), "market-table-gap")};
  for (std::size_t r = 0; r < o.rows.size(); ++r) {
    const auto& row = o.rows[r];
    std::vector<Gtk::Widget*> cells;
    for (std::size_t c = 0; c < o.headers.size(); ++c) {
      bool colored = std::find(o.coloredColumns.begin(), o.coloredColumns.end(),
                               static_cast<int>(c)) != o.coloredColumns.end();
      // The length check comes first because a row may have fewer cells than there are headers; a
      // missing cell has no sign and takes the plain style.
      CellSign sign = colored && c < row.size() ? cellSign(row[c]) : CellSign::none;
      AppTextStyle style =
          sign == CellSign::none
              ? AppTextStyle::text12Regular().textPrimary()
              : AppTextStyle().size(12).medium().poppins().color(
                    sign == CellSign::positive ? AppColors::gain() : AppColors::loss());
      cells.push_back(cellText(displayCell(row, c), style, aligns[c]));
    }
    Gtk::Widget* content = tableDataRow(cells, flex);
    if (o.onRowTap) {
      // The options are only borrowed for this call, so the tap keeps its own copy of the handler.
      // Nothing is sorted here, so r is the row's index in the caller's list.
      auto tap = o.onRowTap;
      content = ui::tap(
          content, [tap, r] { tap(r); },
          {.style =
               InteractiveStyle{.hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04),
                                .pressedOverlay = AppColors::textPrimary().withOpacityFactor(0.1)},
           .focusable = false});
    }
    kids.push_back(
        rowSurface(content, r % 2 == 0 ? AppColors::surface() : AppColors::container(), 44));
  }
  return ui::named(ui::column(kids), "MarketDataTable");
}

}  // namespace veltaro
