/*
 * Builds the table as a header row above a DeskTableView body and turns clicks and key presses
 * into the page's callbacks. A full build discards the child widgets and makes them again from
 * fresh options; an update in place only swaps the options under the existing body, whose
 * callbacks read them at call time. Header and body share one column layout, which keeps their
 * widths aligned. The cursor, the last selection, the scroll offset and the pointer hold sit in
 * the shared memory object, so that a rebuild can pick them up again. Callbacks into the page may
 * replace the options, so the code copies what it needs before calling them.
 */
#include "app/features/market_views/widgets/desk_market_table.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/adjustment.h>

#include <algorithm>
#include <cmath>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/ui_probe.h"
#include "app/core/ui/virtual_list.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_columns_box.h"
#include "app/desk_kit/widgets/desk_hover.h"

namespace veltaro {

// Keypad keys have key values of their own, so each movement key is listed twice. A key not listed
// gives `other` and still reaches pressKey, which reports whether it was handled.
DeskTableKey deskTableKeyOf(unsigned keyval) {
  switch (keyval) {
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return DeskTableKey::down;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return DeskTableKey::up;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return DeskTableKey::pageDown;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return DeskTableKey::pageUp;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return DeskTableKey::home;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return DeskTableKey::end;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      return DeskTableKey::enter;
    default:
      return DeskTableKey::other;
  }
}

namespace {

Gtk::Widget* hairline() {
  auto* l = Gtk::make_managed<Gtk::Box>();
  l->set_size_request(-1, 1);
  ui::StyleRegistry::instance().apply(
      l, BoxStyle{.color = DeskPalette::of().hairline(), .minHeight = 1});
  l->show();
  return l;
}

// The four-iterator form of std::equal also compares the lengths, so 5 columns against 6 gives
// false without reading past the end. A difference in any field compared here makes refresh() drop
// the measured layout and update() refuse.
bool sameColumns(const std::vector<DeskTableView::Column>& a,
                 const std::vector<DeskTableView::Column>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.label == y.label && x.width == y.width && x.flex == y.flex && x.numeric == y.numeric &&
           x.sortable == y.sortable && x.tooltip == y.tooltip && x.min == y.min &&
           x.symbol == y.symbol;
  });
}

// A preview callback alone does not make the rows tappable: onPreview is not looked at here.
bool tappable(const DeskMarketTableView::Options& o) {
  return static_cast<bool>(o.onSelect) || static_cast<bool>(o.onOpen);
}

}  // namespace

DeskMarketTableView::DeskMarketTableView(std::function<Options()> make)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), make_(std::move(make)) {
  set_name("desk-market-table");
  set_can_focus(true);
  set_vexpand(true);
  // The `false` connects the handler ahead of GTK's default one, so a key that pressKey handles
  // stops here and does not also move the focus.
  signal_key_press_event().connect(
      [this](GdkEventKey* event) { return pressKey(deskTableKeyOf(event->keyval)); }, false);
  refresh();
  show();
}

DeskMarketTableView::~DeskMarketTableView() = default;

// Rebuilds everything from make_(). A null body_ marks the first build of this view, which takes
// its scroll offset from the memory; a later build takes it from the list it is about to discard.
void DeskMarketTableView::refresh() {
  double offset = 0;
  // Read before discardChildren, after which the old list can no longer be asked.
  if (body_ != nullptr && body_->list() != nullptr) {
    offset = body_->list()->get_vadjustment()->get_value();
  }
  o_ = make_();
  memory_ = o_.memory ? o_.memory : std::make_shared<DeskMarketTableMemory>();
  if (body_ == nullptr) offset = memory_->scrollOffset;
  generation_ = ++memory_->generation;
  // The cursor follows a new selection of the page.
  if (o_.selected != memory_->lastSelected) {
    memory_->lastSelected = o_.selected;
    if (o_.selected) memory_->cursor = o_.selected;
  }
  if (!memory_->cursor) memory_->cursor = o_.selected;
  ui::discardChildren(*this);
  body_ = nullptr;
  // The columns keep what their cells measured while the page rebuilds the table with the same
  // columns.
  if (!layout_ || !sameColumns(layoutColumns_, o_.columns)) {
    std::vector<DeskColumnWidth> widths;
    for (const auto& c : o_.columns) {
      widths.push_back({.width = c.width, .flex = c.flex, .min = c.min, .symbol = c.symbol});
    }
    layout_ = std::make_shared<DeskColumnLayout>(std::move(widths));
    // A copy of its own is needed because o_ is overwritten before the next comparison.
    layoutColumns_ = o_.columns;
  }
  // Header and rows scroll sideways together when the table is narrower than its columns.
  Gtk::Box* content = deskSidewaysScroller(*this, *layout_, o_.hPadding);
  content->pack_start(*header(), false, false);
  content->pack_start(*hairline(), false, false);

  // The body asks for the options shown now, so an update in place binds it to new rows.
  DeskTableView::Options b;
  b.columns = o_.columns;
  b.cell = [this](std::size_t r, int c) { return o_.cell ? o_.cell(r, c) : nullptr; };
  b.cellKey = [this](std::size_t r, int c) {
    return o_.cellKey ? o_.cellKey(r, c) : std::optional<std::string>();
  };
  b.cellUpdate = [this](Gtk::Widget& shown, std::size_t r, int c) {
    return o_.cellUpdate && o_.cellUpdate(shown, r, c);
  };
  // Set only when the body is made, which is why update() refuses options that turn tapping on or
  // off.
  if (tappable(o_)) b.onTap = [this](std::size_t r) { tapRow(r); };
  b.isSelected = [this](std::size_t r) {
    // The row is checked against the keys first, so a row beyond them counts as not selected.
    return o_.selected && r < o_.keys.size() && o_.keys[r] == *o_.selected;
  };
  b.rowHeight = o_.rowHeight;
  b.empty = [this]() -> Gtk::Widget* { return o_.empty ? o_.empty() : nullptr; };
  // The header is packed above as a separate widget, and the surrounding scroller moves both
  // sideways, so the body does neither itself.
  b.showHeader = false;
  b.hPadding = o_.hPadding;
  b.rowKey = [this](std::size_t r) { return r < o_.keys.size() ? o_.keys[r] : std::string(); };
  b.hold = memory_->hold;
  b.kept = o_.kept;
  b.columnLayout = layout_;
  b.scrollsSideways = false;
  body_ = Gtk::make_managed<DeskTableView>(std::move(b), o_.keys.size());
  content->pack_start(*body_, true, true);
  if (auto* list = body_->list()) {
    // A plain pointer, because a counted reference held by the adjustment's own handler would keep
    // the adjustment alive for ever. The memory is held weakly for a similar reason: the signal
    // must not prolong its life.
    Gtk::Adjustment* adj = list->get_vadjustment().get();
    // The offset is kept for the next build (a live update rebuilds the table).
    adj->signal_value_changed().connect(
        [adj, weak = std::weak_ptr<DeskMarketTableMemory>(memory_)] {
          if (auto m = weak.lock()) m->scrollOffset = adj->get_value();
        });
    // The scroll range is known only once the list has a size, so the offset is restored at the
    // first allocation. The shared flag limits this to one time; otherwise each later resize would
    // throw the user back to the old offset.
    list->signal_size_allocate().connect_notify(
        [adj, offset, done = std::make_shared<bool>(false)](Gtk::Allocation&) {
          if (*done) return;
          *done = true;
          // Clamped to the range: offset 900 with upper 1000 and page size 400 becomes 600. With
          // upper 300 and page size 400 the limit is -100, raised to 0, so the list starts at the
          // top.
          adj->set_value(std::min(offset, std::max(0.0, adj->get_upper() - adj->get_page_size())));
        });
  }
}

bool DeskMarketTableView::update(std::function<Options()> make) {
  if (body_ == nullptr) return false;
  Options next = make();
  // These values are built into the header, the layout or the body, so a change in one needs a new
  // table. The memory is compared by pointer: a DeskMarketTable without a `memory` makes a new one
  // for each maker, so its update always ends here.
  if (!sameColumns(next.columns, o_.columns) || next.sort != o_.sort ||
      next.rowHeight != o_.rowHeight || next.hPadding != o_.hPadding ||
      tappable(next) != tappable(o_) || next.memory != o_.memory) {
    return false;
  }
  // Rows whose data stayed keep their widgets as they are.
  std::vector<bool> same;
  // Must run before o_ is replaced, since it compares the new rows with the old o_.rows. Without
  // sameRows the vector stays empty.
  if (next.sameRows) same = next.sameRows(o_.rows);
  make_ = std::move(make);
  o_ = std::move(next);
  generation_ = ++memory_->generation;
  if (o_.selected != memory_->lastSelected) {
    memory_->lastSelected = o_.selected;
    if (o_.selected) memory_->cursor = o_.selected;
  }
  if (!memory_->cursor) memory_->cursor = o_.selected;
  // Comes last: the body's callbacks read o_ while rows are bound, so the new options have to be
  // in place by then.
  body_->setRowCount(o_.keys.size(), same, o_.kept);
  return true;
}

Gtk::Widget* DeskMarketTableView::headerCell(int i) {
  const DeskPalette& p = DeskPalette::of();
  const auto& c = o_.columns[i];
  const bool active = o_.sort && o_.sort->column == i;
  auto* label = ui::text(
      c.label,
      DeskText::overline(p).color(active ? p.text : p.textMuted).weight(active ? 600 : 500),
      {.maxLines = 1, .align = c.numeric ? ui::TextAlign::end : ui::TextAlign::start});
  // Numeric titles are aligned to the end, so their arrow goes in front and the label keeps its
  // right edge; other titles have it behind. A sorted column that is not sortable by tap gets the
  // heavier label but no arrow.
  ui::Children parts{label};
  if (c.sortable && !active) {
    // The room of the sort arrow, so that sorting by the column does not widen it.
    parts = c.numeric ? ui::Children{deskSortArrowRoom(), label}
                      : ui::Children{label, deskSortArrowRoom()};
  }
  if (active && c.sortable) {
    auto* arrow =
        ui::icon(o_.sort->ascending ? desk_icons::kSortAscending : desk_icons::kSortDescending, 12,
                 p.textSecondary);
    parts =
        c.numeric ? ui::Children{arrow, ui::gap(2), label} : ui::Children{label, ui::gap(2), arrow};
  }
  Gtk::Widget* cell = ui::row(parts);
  if (c.sortable) {
    cell = deskHover(cell, {.onTap =
                                [this, i] {
                                  if (!o_.onHeaderTap) return;
                                  // The callback is copied and ownSort read beforehand, because
                                  // the page may replace o_ while the callback runs. The view is
                                  // touched afterwards only when the table owns its sort; its
                                  // callback then just records the new order and refresh() applies
                                  // it.
                                  auto fn = o_.onHeaderTap;
                                  const bool own = o_.ownSort;
                                  // The order asked for shows at once.
                                  memory_->hold->letGo();
                                  fn(i);
                                  if (own) refresh();
                                },
                            .borderRadius = 4,
                            .padding = Insets::symmetric(2, 4),
                            .tooltip = c.tooltip,
                            .name = "desk-market-header-" + std::to_string(i)});
    if (active) {
      ui::setProbeState(cell->gobj(), o_.sort->ascending ? "sort:ascending" : "sort:descending");
    }
  } else if (!c.tooltip.empty()) {
    cell->set_tooltip_text(c.tooltip);
  }
  cell->set_halign(c.numeric ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  cell->set_valign(Gtk::ALIGN_CENTER);
  return cell;
}

Gtk::Widget* DeskMarketTableView::header() {
  auto* cells = Gtk::make_managed<DeskColumnsBox>(layout_);
  for (std::size_t i = 0; i < o_.columns.size(); ++i) {
    cells->setCell(i, headerCell(static_cast<int>(i)));
  }
  deskInsetHeader(*cells, o_.hPadding);
  cells->set_size_request(-1, 32);
  cells->show();
  return cells;
}

// `row` is an index into o_.keys. The local copies of the key and the memory keep the click state
// and the timer alive even if a callback frees this view. The memory is also the preview's owner,
// so a pending preview lapses once the memory is gone.
void DeskMarketTableView::tapRow(std::size_t row) {
  if (row >= o_.keys.size()) return;
  // Takes the focus so that key presses after a click reach this table.
  grab_focus();
  const std::string key = o_.keys[row];
  auto mem = memory_;
  mem->cursor = key;
  deskRunClick<std::size_t>(mem->clicks, mem->previewTimer, mem, key, row,
                            o_.openOnTap || !o_.onSelect, o_.onSelect, o_.onOpen, o_.onPreview);
}

// The body gives row indices in display order: keys A, B, C with shown rows 2, 0, 1 give C, A, B.
// An index beyond the keys adds an empty string, which keeps positions in step with the rows.
std::vector<std::string> DeskMarketTableView::shownKeys() const {
  if (body_ == nullptr) return o_.keys;
  std::vector<std::string> out;
  for (std::size_t r : body_->shownRows()) out.push_back(r < o_.keys.size() ? o_.keys[r] : "");
  return out;
}

// Works with positions as shown and converts to option rows only for the callbacks. With shown
// rows 2, 0, 1, moving to position 0 puts the cursor on keys[0] and calls onSelect with row 2. An
// empty table returns false, which leaves the key to other handlers.
bool DeskMarketTableView::pressKey(DeskTableKey key) {
  if (o_.keys.empty()) return false;
  // The keys move through the rows as shown (held under a resting pointer, maybe).
  const std::vector<std::size_t> rows =
      body_ != nullptr ? body_->shownRows() : std::vector<std::size_t>();
  auto rowAt = [&rows](std::size_t position) {
    return position < rows.size() ? rows[position] : position;
  };
  const std::vector<std::string> keys = shownKeys();
  if (keys.empty()) return false;
  std::optional<std::size_t> b;
  const std::optional<std::string> cursor = memory_->cursor ? memory_->cursor : o_.selected;
  if (cursor) {
    const auto it = std::find(keys.begin(), keys.end(), *cursor);
    // A cursor whose row is no longer shown leaves `b` empty, and the key rule then works without
    // a starting position.
    if (it != keys.end()) b = static_cast<std::size_t>(it - keys.begin());
  }
  std::optional<double> viewport;
  if (body_ != nullptr && body_->list() != nullptr) {
    viewport = body_->list()->get_vadjustment()->get_page_size();
    // Before the list has a size its page size is 0, which is passed on as unknown.
    if (*viewport <= 0) viewport.reset();
  }
  const auto out = deskMarketKey(key, b, keys.size(), deskMarketPageSize(viewport, o_.rowHeight));
  if (!out.handled) return false;
  if (out.open) {
    if (auto onOpen = o_.onOpen) onOpen(rowAt(*b));
    return true;
  }
  if (out.moveTo) {
    // The cursor and the scroll offset are stored before onSelect runs, because the page may
    // rebuild the table there and the new build reads both from the memory.
    memory_->cursor = keys[*out.moveTo];
    reveal(*out.moveTo);
    if (auto onSelect = o_.onSelect) onSelect(rowAt(*out.moveTo));
  }
  return true;
}

// `row` is a position as shown, not an option row, and rows are taken to be of equal height.
// Without a target from deskMarketReveal the list stays where it is.
void DeskMarketTableView::reveal(std::size_t row) {
  if (body_ == nullptr || body_->list() == nullptr) return;
  auto adj = body_->list()->get_vadjustment();
  const auto to = deskMarketReveal(row, o_.rowHeight, adj->get_value(), adj->get_page_size(),
                                   adj->get_upper() - adj->get_page_size());
  if (to) adj->set_value(*to);
  memory_->scrollOffset = adj->get_value();
}

}  // namespace veltaro
