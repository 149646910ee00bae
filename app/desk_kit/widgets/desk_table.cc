#include "app/desk_kit/widgets/desk_table.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/pointer_hold.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/ui_probe.h"
#include "app/core/ui/view_region.h"
#include "app/core/ui/virtual_list.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_columns_box.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_hover.h"

namespace veltaro {

namespace {

std::vector<DeskColumnWidth> widthsOf(const std::vector<DeskTableView::Column>& columns) {
  std::vector<DeskColumnWidth> out;
  for (const auto& c : columns) {
    out.push_back({.width = c.width, .flex = c.flex, .min = c.min, .symbol = c.symbol});
  }
  return out;
}

// Text in a cell stays on one line and is cut with an ellipsis.
void oneLine(Gtk::Widget* w) {
  if (auto* label = dynamic_cast<Gtk::Label*>(w)) {
    label->set_line_wrap(false);
    label->set_single_line_mode(true);
    label->set_ellipsize(Pango::ELLIPSIZE_END);
    label->set_lines(1);
    return;
  }
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) oneLine(child);
  }
}

constexpr const char* kFillsColumnKey = "desk-cell-fills-column";

bool fillsColumn(Gtk::Widget& cell) {
  return g_object_get_data(G_OBJECT(cell.gobj()), kFillsColumnKey) != nullptr;
}

Gtk::Widget* line(Color color) {
  auto* l = Gtk::make_managed<Gtk::Box>();
  l->set_size_request(-1, 1);
  ui::StyleRegistry::instance().apply(l, BoxStyle{.color = color, .minHeight = 1});
  l->show();
  return l;
}

}  // namespace

// One row: 1 px above, the surface, and the hairline (or 1 px of nothing)
// below.
class DeskTableView::Row : public Gtk::Box {
 public:
  Row(const DeskTableView::Options& o, const std::shared_ptr<DeskColumnLayout>& layout)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
        cells(Gtk::make_managed<DeskColumnsBox>(layout)),
        keys(o.columns.size()) {
    hover = deskHover(cells, {});
    // The row's columns start at the table's inset, as the header's do: the surface lies up to
    // 4 px in and the cells the rest. Margins, not the surface's padding: a padding set on a
    // surface already shown eases in with its look, and a row laid out again in the middle of
    // that (its columns widened by a wider cell) would keep its cells that much wider.
    const int inset = deskTableInset(o.hPadding);
    const int surfaceInset = std::min(4, inset);
    hover->set_margin_start(surfaceInset);
    hover->set_margin_end(surfaceInset);
    hover->set_margin_top(1);
    cells->set_margin_start(inset - surfaceInset);
    cells->set_margin_end(inset - surfaceInset);
    pack_start(*hover, true, true);
    const DeskPalette& p = DeskPalette::of();
    hairline = line(p.hairline());
    gapLine = line(Color::transparent());
    pack_start(*hairline, false, false);
    pack_start(*gapLine, false, false);
    set_size_request(-1, static_cast<int>(std::lround(o.rowHeight)));
    ui::setProbeState(GTK_WIDGET(gobj()), "table-row");
    // Its height is fixed and its columns' widths are the table's, so new texts in its cells lay
    // out the row alone, where it is. Rows of a scrolling list are placed by the list itself.
    if (o.shrinkWrap) ui::boundResizes(*this);
    show();
  }
  void showHairline(bool on) {
    hairline->set_visible(on);
    gapLine->set_visible(!on);
  }

  // What the row was last bound to.
  struct Bound {
    std::size_t row = 0;
    std::size_t position = 0;
    std::uint64_t version = 0;
    bool selected = false;
    bool hairline = false;
    bool operator==(const Bound&) const = default;
  };
  std::optional<Bound> bound;
  DeskColumnsBox* cells;
  std::vector<std::optional<std::string>> keys;  // what each shown cell shows, where known
  DeskHover* hover = nullptr;
  Gtk::Widget* hairline = nullptr;
  Gtk::Widget* gapLine = nullptr;
};

DeskTableView::DeskTableView(Options options, std::size_t rowCount)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      o_(std::move(options)),
      layout_(o_.columnLayout ? o_.columnLayout
                              : std::make_shared<DeskColumnLayout>(widthsOf(o_.columns))),
      state_(o_.sortState ? o_.sortState
                          : std::make_shared<DeskTableSortState>(
                                DeskTableSortState{o_.initialSort, o_.initialAscending})),
      count_(rowCount),
      kept_(std::min(o_.kept, rowCount)) {
  versions_.assign(count_, version_);
  if (o_.sortState) keepSortedColumn();
  headerSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  body_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  headerSlot_->show();
  body_->show();
  Gtk::Box* content = this;
  if (o_.scrollsSideways) {
    // Narrower than its columns, the table scrolls sideways: its header and rows keep their
    // widths and nothing is cut.
    content = deskSidewaysScroller(*this, *layout_, o_.hPadding);
  }
  content->pack_start(*headerSlot_, false, false);
  // The rows follow the pointer: a push keeps their order while it rests on them.
  hold_ = o_.hold ? o_.hold : std::make_shared<PointerHold>();
  holdListener_ = hold_->released().addListener([this] {
    // The hold has ended: the rows kept for it go.
    if (kept_ > 0 && !hold_->holding()) {
      count_ -= kept_;
      kept_ = 0;
      versions_.resize(count_);
    }
    refresh();
  });
  content->pack_start(*hold_->follow(body_), !o_.shrinkWrap, !o_.shrinkWrap);
  set_vexpand(!o_.shrinkWrap);
  refresh();
  show();
}

DeskTableView::~DeskTableView() {
  hold_->released().removeListener(holdListener_);
}

void DeskTableView::setRowCount(std::size_t count) {
  count_ = count;
  kept_ = 0;
  versions_.assign(count_, ++version_);
  refresh();
}

void DeskTableView::setRowCount(std::size_t count, const std::vector<bool>& same,
                                std::size_t kept) {
  count_ = count;
  kept_ = std::min(kept, count);
  ++version_;
  versions_.resize(count_, version_);
  for (std::size_t r = 0; r < count_; ++r) {
    if (r >= same.size() || !same[r]) versions_[r] = version_;
  }
  refresh();
}

void DeskTableView::keepSortedColumn() {
  DeskTableSortState& s = *state_;
  const auto count = static_cast<int>(o_.columns.size());
  auto at = [&](int i) { return i >= 0 && i < count ? o_.columns[i].label : std::string(); };
  if (s.column && !s.label.empty() && at(*s.column) != s.label) {
    // Built with other columns: the sort stays on its column where that is still shown.
    s.column.reset();
    for (int i = 0; i < count && !s.column; ++i) {
      if (o_.columns[i].label == s.label) s.column = i;
    }
  }
  // A kept sort the person has not chosen yet, or whose column went, is the table's first sort.
  if (!s.column) s = DeskTableSortState{o_.initialSort, o_.initialAscending};
  s.label = s.column ? at(*s.column) : std::string();
}

void DeskTableView::clickHeader(int column) {
  std::vector<DeskSortColumn> cols;
  for (const auto& c : o_.columns) cols.push_back({c.numeric, c.sortable});
  if (!state_->clickHeader(column, cols)) return;
  state_->label = o_.columns[column].label;
  hold_->letGo();  // the order asked for shows at once
  refresh();
}

void DeskTableView::holdOrder() {
  std::function<std::optional<std::string>(std::size_t)> key;
  if (o_.rowKey) {
    key = [this](std::size_t r) { return std::optional<std::string>(o_.rowKey(r)); };
  } else if (!o_.columns.empty()) {
    key = [this](std::size_t r) -> std::optional<std::string> {
      if (o_.columns[0].sortable && o_.sortKey) {
        if (auto k = o_.sortKey(0, r); k && std::holds_alternative<std::string>(*k))
          return std::get<std::string>(*k);
      }
      return o_.cellKey ? o_.cellKey(r, 0) : std::nullopt;
    };
  }
  order_ = hold_->orderRows(order_, key);
}

Gtk::Widget* DeskTableView::buildHeaderCell(int i) {
  const DeskPalette& p = DeskPalette::of();
  const Column& c = o_.columns[i];
  const bool active = state_->column == i;
  auto* label = ui::text(
      c.label,
      DeskText::overline(p).color(active ? p.text : p.textMuted).weight(active ? 600 : 500),
      {.maxLines = 1, .align = c.numeric ? ui::TextAlign::end : ui::TextAlign::start});
  // A column's title shows whole: its column holds it at least, and a table too narrow for
  // its titles scrolls sideways.
  if (auto* l = dynamic_cast<Gtk::Label*>(label)) l->set_ellipsize(Pango::ELLIPSIZE_NONE);
  ui::Children parts;
  if (active && c.sortable) {
    auto* arrow =
        ui::icon(state_->ascending ? desk_icons::kSortAscending : desk_icons::kSortDescending, 12,
                 p.textSecondary);
    if (c.numeric) {
      parts = {arrow, ui::gap(2), label};
    } else {
      parts = {label, ui::gap(2), arrow};
    }
  } else if (c.sortable) {
    // The room of the sort arrow, so that sorting by the column does not widen it.
    parts = c.numeric ? ui::Children{deskSortArrowRoom(), label}
                      : ui::Children{label, deskSortArrowRoom()};
  } else {
    parts = {label};
  }
  Gtk::Widget* content = ui::row(parts);
  Gtk::Widget* cell = content;
  if (c.sortable) {
    cell = deskHover(content, {.onTap = [this, i] { clickHeader(i); },
                               .borderRadius = 4,
                               .padding = Insets::symmetric(2, 4),
                               .tooltip = c.tooltip,
                               .name = "desk-table-header-" + std::to_string(i)});
    if (active) {
      ui::setProbeState(cell->gobj(), state_->ascending ? "sort:ascending" : "sort:descending");
    }
  } else if (!c.tooltip.empty()) {
    cell->set_tooltip_text(c.tooltip);
  }
  cell->set_halign(c.numeric ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  cell->set_valign(Gtk::ALIGN_CENTER);
  return cell;
}

void DeskTableView::buildHeader() {
  ui::discardChildren(*headerSlot_);
  if (!o_.showHeader) return;
  auto* cells = Gtk::make_managed<DeskColumnsBox>(layout_);
  for (std::size_t i = 0; i < o_.columns.size(); ++i) {
    cells->setCell(i, buildHeaderCell(static_cast<int>(i)));
  }
  deskInsetHeader(*cells, o_.hPadding);
  cells->set_size_request(-1, 31);
  headerSlot_->pack_start(*cells, false, false);
  headerSlot_->pack_start(*line(DeskPalette::of().hairline()), false, false);
}

void DeskTableView::bindRow(Row& row, std::size_t position) {
  if (position >= order_.size()) return;
  const std::size_t r = order_[position];
  const bool selected = o_.isSelected && o_.isSelected(r);
  const Row::Bound bound{.row = r,
                         .position = position,
                         .version = r < versions_.size() ? versions_[r] : version_,
                         .selected = selected,
                         .hairline = position + 1 < order_.size() && !selected};
  if (row.bound == bound) return;
  const bool sameHover = row.bound && row.bound->selected == selected;
  row.bound = bound;
  // A click goes to the row bound at the time, so the hover surface changes only with the
  // selection.
  if (!sameHover) {
    DeskHoverOptions h;
    Row* shown = &row;
    if (o_.onTap) h.onTap = [fn = o_.onTap, shown] { fn(shown->bound->row); };
    if (o_.onSecondaryTap) {
      h.onSecondaryTap = [fn = o_.onSecondaryTap, shown] { fn(shown->bound->row); };
    }
    h.borderRadius = 6;
    h.selected = selected;
    row.hover->update(std::move(h));
  }
  // Whether a cell shown took a new value in place: a figure placed by its column redraws
  // without asking for a size, so the row measures its cells into the columns again (a wider
  // price, a longer name of a row that came in its place widens its column).
  bool changedInPlace = false;
  for (std::size_t c = 0; c < o_.columns.size(); ++c) {
    // A cell that shows what it showed is not built again.
    const int column = static_cast<int>(c);
    std::optional<std::string> key = o_.cellKey ? o_.cellKey(r, column) : std::nullopt;
    Gtk::Widget* shown = row.cells->cell(c);
    if (key && shown != nullptr && row.keys[c] == key) continue;
    row.keys[c] = std::move(key);
    // A cell that can show its new value in the widgets shown does so: no cell is built.
    if (shown != nullptr && o_.cellUpdate && o_.cellUpdate(*shown, r, column)) {
      changedInPlace = true;
      continue;
    }
    Gtk::Widget* cell = o_.cell ? o_.cell(r, column) : nullptr;
    if (cell == nullptr) cell = ui::column({});
    oneLine(cell);
    cell->set_halign(fillsColumn(*cell)      ? Gtk::ALIGN_FILL
                     : o_.columns[c].numeric ? Gtk::ALIGN_END
                                             : Gtk::ALIGN_START);
    cell->set_valign(Gtk::ALIGN_CENTER);
    // A cell of the same make as the one shown changes in place: a new price changes the shown
    // label's text, and the row is not realised or styled again.
    if (shown != nullptr && ui::patchAndFree(*shown, cell)) {
      changedInPlace = true;
      continue;
    }
    row.cells->setCell(c, cell);
  }
  if (changedInPlace) row.cells->measure();
  row.showHairline(bound.hairline);
}

void DeskTableView::refresh() {
  order_ = deskRowOrder(
      count_, *state_, o_.columns.size(),
      [this](int c) {
        return c >= 0 && c < static_cast<int>(o_.columns.size()) && o_.columns[c].sortable;
      },
      [this](int c, std::size_t r) { return o_.sortKey ? o_.sortKey(c, r) : std::nullopt; },
      std::nullopt);
  holdOrder();
  if (o_.maxRows && *o_.maxRows < static_cast<int>(order_.size()))
    order_.resize(static_cast<std::size_t>(std::max(*o_.maxRows, 0)));
  // The header changes with the sort only (a new list of rows keeps it).
  if (!headerShown_ || headerSort_ != std::make_pair(state_->column, state_->ascending)) {
    buildHeader();
    headerShown_ = true;
    headerSort_ = {state_->column, state_->ascending};
  }

  const bool empty = order_.empty();
  if (empty) {
    if (!showingEmpty_ || !built_) {
      ui::discardChildren(*body_);
      list_ = nullptr;
      rows_.clear();
      Gtk::Widget* content = o_.empty ? o_.empty() : nullptr;
      if (content == nullptr) {
        content = ui::text("Nothing to show", DeskText::bodyMuted(DeskPalette::of()),
                           {.align = ui::TextAlign::center});
        content->set_halign(Gtk::ALIGN_CENTER);
      }
      content->set_margin_top(28);
      content->set_margin_bottom(28);
      body_->pack_start(*content, false, false);
    }
    showingEmpty_ = true;
    built_ = true;
    return;
  }

  if (o_.shrinkWrap) {
    // The rows shown are bound again to the new list; only a change of their number adds or
    // frees rows.
    if (showingEmpty_) {
      ui::discardChildren(*body_);
      rows_.clear();
    }
    while (rows_.size() > order_.size()) {
      ui::discard(rows_.back());
      rows_.pop_back();
    }
    for (std::size_t i = 0; i < order_.size(); ++i) {
      if (i == rows_.size()) {
        rows_.push_back(Gtk::make_managed<Row>(o_, layout_));
        body_->pack_start(*rows_.back(), false, false);
      }
      bindRow(*rows_[i], i);
    }
  } else {
    if (list_ == nullptr) {
      ui::discardChildren(*body_);
      rows_.clear();
      const int h = static_cast<int>(std::lround(o_.rowHeight));
      list_ = ui::virtualList(
          h, [this] { return Gtk::make_managed<Row>(o_, layout_); },
          [this](Gtk::Widget& w, std::size_t i) { bindRow(static_cast<Row&>(w), i); });
      list_->set_vexpand(true);
      if (o_.scrollPlace) ui::keepScroll(*list_, o_.scrollPlace);
      body_->pack_start(*list_, true, true);
    }
    list_->setCount(order_.size());
    list_->rebind();
  }
  showingEmpty_ = false;
  built_ = true;
}

namespace {

constexpr const char* kLookKey = "desk-cell-look";

}  // namespace

Gtk::Widget* deskSortArrowRoom() {
  return ui::gap(14);
}

int deskTableInset(double hPadding) {
  return static_cast<int>(std::lround(std::max(0.0, hPadding)));
}

void deskInsetHeader(Gtk::Widget& header, double hPadding) {
  header.set_margin_start(deskTableInset(hPadding));
  header.set_margin_end(deskTableInset(hPadding));
}

Gtk::Box* deskSidewaysScroller(Gtk::Box& into, DeskColumnLayout& layout, double hPadding) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  scroller->set_shadow_type(Gtk::SHADOW_NONE);
  scroller->set_propagate_natural_width(true);
  scroller->set_propagate_natural_height(true);
  scroller->set_name("desk-table-sideways");
  // A bar of its own under the rows, shown only while the table is wider than its place: an
  // overlaid one fades in and out over the rows and lays the whole table out each time.
  scroller->set_overlay_scrolling(false);
  scroller->add(*content);
  if (auto* viewport = dynamic_cast<Gtk::Viewport*>(scroller->get_child())) {
    viewport->set_shadow_type(Gtk::SHADOW_NONE);
  }
  // The content is as wide as the columns need at least (a table without a header row has no
  // row that asks for it), counted as a row counts it: its cells' least width in whole pixels and
  // the inset at either side. Wider than a row asks, the rows would be laid out at the
  // content's width; narrower, at their own.
  const int inset = deskTableInset(hPadding);
  auto least = [content, &layout, inset] {
    content->set_size_request(static_cast<int>(std::ceil(layout.least())) + 2 * inset, -1);
  };
  least();
  layout.onGrow = least;
  content->show();
  scroller->show_all_children();
  scroller->show();
  into.pack_start(*scroller, true, true);
  return content;
}

void deskFillsColumn(Gtk::Widget& cell) {
  g_object_set_data(G_OBJECT(cell.gobj()), kFillsColumnKey, GINT_TO_POINTER(1));
}

// ----- Cell kinds (desk_cells.h) -----

Gtk::Widget* DeskFigureCell::build() const {
  return ui::text(text, style, options);
}

std::string DeskFigureCell::shows() const {
  return text + "|" + deskLookKey(style.style());
}

bool DeskFigureCell::update(Gtk::Widget& shown) const {
  return deskShowFigure(shown, text, style);
}

std::string deskLookKey(const TextStyle& s) {
  // Every field, exactly, in a short text: a changed row's cells compare it with the one shown.
  char buf[192];
  char* at = buf;
  char* const end = buf + sizeof buf;
  auto put = [&](auto value) {
    at = std::to_chars(at, end, value).ptr;
    *at++ = '/';
  };
  put(s.color ? s.color->rgb : 0u);
  put(s.color ? s.color->alpha : -1.0);
  put(s.size.value_or(-1));
  put(s.weight.value_or(-1));
  put(s.height.value_or(-1));
  put(s.letterSpacing.value_or(-1));
  *at++ = s.italic ? '1' : '0';
  *at++ = s.tabularFigures ? '1' : '0';
  *at++ = '/';
  std::string key(buf, at);
  if (s.family) key += *s.family;
  return key;
}

bool deskNewLook(Gtk::Widget& widget, const std::string& key) {
  auto* object = G_OBJECT(widget.gobj());
  const auto* had = static_cast<const char*>(g_object_get_data(object, kLookKey));
  if (had != nullptr && key == had) return false;
  g_object_set_data_full(object, kLookKey, g_strdup(key.c_str()), g_free);
  return true;
}

bool deskShowFigure(Gtk::Widget& shown, const std::string& text, const AppTextStyle& style) {
  if (auto* figure = dynamic_cast<ui::FigureLabel*>(&shown)) {
    if (deskNewLook(*figure, deskLookKey(style.style())))
      ui::setLook(*figure, ui::StyleRegistry::instance().classFor(style.style()));
    figure->setText(text);
    return true;
  }
  if (auto* label = dynamic_cast<Gtk::Label*>(&shown)) {
    ui::setTextStyle(label, style);
    ui::setText(label, text);
    return true;
  }
  return false;
}

bool deskSetTexts(Gtk::Widget& box, const std::vector<std::string>& texts) {
  std::vector<Gtk::Widget*> shown;
  for (Gtk::Widget* w : deskChildren(box)) {
    if (ui::shownText(w->gobj()) != nullptr) shown.push_back(w);
  }
  if (shown.size() != texts.size()) return false;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (auto* figure = dynamic_cast<ui::FigureLabel*>(shown[i])) {
      figure->setText(texts[i]);
    } else if (auto* fit = dynamic_cast<DeskFitText*>(shown[i])) {
      fit->setText(texts[i]);
    } else if (auto* label = dynamic_cast<Gtk::Label*>(shown[i])) {
      ui::setText(label, texts[i]);
    }
  }
  return true;
}

bool deskSetPainter(Gtk::Widget& shown, ui::PaintFn draw) {
  auto* fn = static_cast<ui::PaintFn*>(g_object_get_data(G_OBJECT(shown.gobj()), ui::kPainterKey));
  if (fn == nullptr) return false;
  *fn = std::move(draw);
  shown.queue_draw();
  return true;
}

std::vector<Gtk::Widget*> deskChildren(Gtk::Widget& widget) {
  std::vector<Gtk::Widget*> out;
  if (!GTK_IS_CONTAINER(widget.gobj())) return out;
  // The children's own wrappers, without the list the toolkit would copy them into: a live
  // update reads the parts of every changed cell.
  gtk_container_foreach(
      GTK_CONTAINER(widget.gobj()),
      [](GtkWidget* child, gpointer data) {
        static_cast<std::vector<Gtk::Widget*>*>(data)->push_back(Glib::wrap(child));
      },
      &out);
  return out;
}

}  // namespace veltaro
