#include "app/desk_kit/widgets/desk_columns_box.h"

#include <glibmm/main.h>
#include <gtkmm/label.h>

#include "app/core/ui/discard.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/ui_probe.h"
#include "app/core/utils/probe_counters.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

DeskColumnLayout::DeskColumnLayout(std::vector<DeskColumnWidth> columns, bool measured)
    : columns_(std::move(columns)), measured_(measured), contents_(columns_.size()) {}

namespace {

// Where each column of `fit` ends in its row, in whole pixels, as the rows place their cells.
std::vector<long> columnEdges(const DeskColumnFit& fit) {
  std::vector<long> edges;
  edges.reserve(fit.widths.size());
  double x = 0;
  for (double w : fit.widths) edges.push_back(std::lround(x += w));
  return edges;
}

}  // namespace

void DeskColumnLayout::measure(std::size_t column, double natural, double minimum) {
  if (!measured_ || column >= contents_.size()) return;
  DeskColumnContent& c = contents_[column];
  if (natural <= c.natural && minimum <= c.minimum) return;
  c.natural = std::max(c.natural, natural);
  c.minimum = std::max(c.minimum, minimum);
  // A wider text that the columns already hold at the widths laid out (a new price in its
  // column's room) changes no row's widths: nothing is laid out again. The widths are compared
  // where the rows place them, by the pixel each column ends at: columns that each move by less
  // than a pixel can together move a later one, and the rows laid out before would stand out of
  // line with those laid out after.
  bool same = true;
  for (auto& [offered, fit] : fits_) {
    DeskColumnFit next = deskFitColumnWidths(offered, columns_, contents_);
    if (same) same = columnEdges(next) == columnEdges(fit);
    fit = std::move(next);
  }
  if (same && !fits_.empty()) return;
  grew();
}

void DeskColumnLayout::grew() {
  if (growPending_) return;
  growPending_ = true;
  // The rows laid out before the wider cell was seen are laid out again, outside the allocation
  // that measured it.
  Glib::signal_idle().connect_once(
      [weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        self->growPending_ = false;
        for (DeskColumnsBox* box : self->boxes_) box->queue_resize();
        if (self->onGrow) self->onGrow();
      },
      G_PRIORITY_HIGH_IDLE);
}

const DeskColumnFit& DeskColumnLayout::fit(double offered) {
  auto at = fits_.find(offered);
  if (at != fits_.end()) return at->second;
  // The widths the table was laid out at lately (the header's and the rows' are one).
  if (fits_.size() >= 4) fits_.clear();
  return fits_.emplace(offered, deskFitColumnWidths(offered, columns_, contents_)).first->second;
}

double DeskColumnLayout::least() const {
  return deskFitColumnWidths(0, columns_, contents_).total;
}

namespace {

constexpr const char* kSymbolTextKey = "desk-symbol-text";

Gtk::Widget* symbolTextIn(Gtk::Widget& w) {
  if (g_object_get_data(G_OBJECT(w.gobj()), kSymbolTextKey) != nullptr) return &w;
  if (!GTK_IS_CONTAINER(w.gobj())) return nullptr;
  Gtk::Widget* found = nullptr;
  for (Gtk::Widget* child : static_cast<Gtk::Container&>(w).get_children()) {
    if (found == nullptr && child->get_visible()) found = symbolTextIn(*child);
  }
  return found;
}

// The widest text of the figures placed by their place inside `w` (not `w` itself).
int placedTextWidth(Gtk::Widget& w) {
  if (!GTK_IS_CONTAINER(w.gobj())) return 0;
  int widest = 0;
  gtk_container_foreach(
      GTK_CONTAINER(w.gobj()),
      [](GtkWidget* child, gpointer data) {
        int& widest = *static_cast<int*>(data);
        Gtk::Widget* c = Glib::wrap(child);
        if (!c->get_visible()) return;
        if (auto* figure = dynamic_cast<ui::FigureLabel*>(c)) {
          if (figure->sizing() == ui::FigureSizing::byPlace)
            widest = std::max(widest, figure->textWidth());
          return;
        }
        widest = std::max(widest, placedTextWidth(*c));
      },
      &widest);
  return widest;
}

}  // namespace

void deskSymbolText(Gtk::Widget& text) {
  g_object_set_data(G_OBJECT(text.gobj()), kSymbolTextKey, GINT_TO_POINTER(1));
}

DeskColumnContent deskMeasureCell(Gtk::Widget& cell, bool symbolColumn) {
  int minimum = 0, natural = 0;
  cell.get_preferred_width(minimum, natural);
  DeskColumnContent out{static_cast<double>(natural), static_cast<double>(minimum)};
  // The symbol shows whole at the cell's least width: what it gives up to its ellipsis is added.
  Gtk::Widget* symbol = symbolColumn ? symbolTextIn(cell) : nullptr;
  if (symbol != nullptr && symbol != &cell) {
    int sMin = 0, sNat = 0;
    symbol->get_preferred_width(sMin, sNat);
    if (auto* figure = dynamic_cast<ui::FigureLabel*>(symbol);
        figure != nullptr && figure->sizing() == ui::FigureSizing::byPlace) {
      sNat += figure->textWidth();
    }
    out.minimum += std::max(0, sNat - sMin);
    out.natural = std::max(out.natural, out.minimum);
  }
  // A figure placed by its cell asks for its padding alone; its text is what it shows whole.
  if (auto* figure = dynamic_cast<ui::FigureLabel*>(&cell);
      figure != nullptr && figure->sizing() == ui::FigureSizing::byPlace) {
    out.natural += figure->textWidth();
  } else {
    // So does one placed inside the cell (a name under its symbol, beside a badge): the widest
    // such text is what the cell needs besides what it asks for.
    out.natural += placedTextWidth(cell);
  }
  if (symbol == &cell) out.minimum = out.natural;
  return out;
}

DeskColumnsBox::DeskColumnsBox(std::vector<DeskColumnWidth> columns)
    : DeskColumnsBox(std::make_shared<DeskColumnLayout>(std::move(columns), false)) {}

DeskColumnsBox::DeskColumnsBox(std::shared_ptr<DeskColumnLayout> layout)
    : Glib::ObjectBase("VeltaroDeskColumnsBox"),
      layout_(std::move(layout)),
      cells_(layout_->columns().size(), nullptr) {
  set_has_window(false);
  set_redraw_on_allocate(false);
  layout_->boxes_.push_back(this);
  show();
}

DeskColumnsBox::~DeskColumnsBox() {
  auto& boxes = layout_->boxes_;
  boxes.erase(std::remove(boxes.begin(), boxes.end(), this), boxes.end());
}

void DeskColumnsBox::measureCells() const {
  if (!layout_->measured()) return;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    Gtk::Widget* w = cells_[i];
    if (w == nullptr || !w->get_visible()) continue;
    // A shared column may hold a symbol; a fixed one shows its cells whole anyway.
    const DeskColumnContent m = deskMeasureCell(*w, !layout_->columns()[i].width);
    // A column keeps a gap after what it shows, so that its text never runs into the next one.
    if (m.natural > 0) {
      layout_->measure(i, m.natural + kDeskColumnGap, m.minimum + kDeskColumnGap);
    }
  }
}

void DeskColumnsBox::describeRoom(const std::vector<double>& widths) {
  // For the window probe: where each column starts (from the row's left) and the room it has
  // beside the widest of its cells and header ("columns:0/0,212/10,..."): a text cut beside
  // room the fit left unused shows.
  std::string state = "columns:";
  double x = 0;
  const auto& contents = layout_->contents();
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const double natural = i < contents.size() ? contents[i].natural : 0;
    if (i > 0) state += ',';
    state += std::to_string(std::lround(x)) + "/" +
             std::to_string(std::max(0L, std::lround(widths[i] - natural)));
    x += widths[i];
  }
  if (state == probeRoom_) return;
  probeRoom_ = std::move(state);
  ui::setProbeState(GTK_WIDGET(gobj()), probeRoom_.c_str());
}

void DeskColumnsBox::setCell(std::size_t index, Gtk::Widget* cell) {
  if (index >= cells_.size()) return;
  if (Gtk::Widget* old = cells_[index]; old != nullptr && old != cell) ui::discard(old);
  if (cell == nullptr) return;
  // A cell that is one line of text is shown as a figure: its column fixes its size, so a new
  // text redraws it without laying out the row, the table or the page again.
  if (auto* label = dynamic_cast<Gtk::Label*>(cell);
      label != nullptr && ui::FigureLabel::suits(*label)) {
    const bool symbol = symbolTextIn(*label) != nullptr;
    cell = Gtk::make_managed<ui::FigureLabel>(*label);
    if (symbol) deskSymbolText(*cell);
    ui::discard(label);
  }
  cells_[index] = cell;
  cell->set_parent(*this);
  if (get_visible()) queue_resize();
}

void DeskColumnsBox::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  std::vector<Gtk::Widget*> copy = cells_;
  for (Gtk::Widget* w : copy) {
    if (w != nullptr) callback(w->gobj(), data);
  }
}

void DeskColumnsBox::on_add(Gtk::Widget* child) {
  // Plain add() fills the first empty column.
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (cells_[i] == nullptr) {
      setCell(i, child);
      return;
    }
  }
}

void DeskColumnsBox::on_remove(Gtk::Widget* child) {
  auto it = std::find(cells_.begin(), cells_.end(), child);
  if (it == cells_.end()) return;
  const bool wasVisible = child->get_visible();
  child->unparent();
  *it = nullptr;
  if (wasVisible && get_visible()) queue_resize();
}

GType DeskColumnsBox::child_type_vfunc() const {
  return Gtk::Widget::get_type();
}

void DeskColumnsBox::get_preferred_width_vfunc(int& minimum, int& natural) const {
  measureCells();
  minimum = natural = static_cast<int>(std::ceil(layout_->least()));
}

void DeskColumnsBox::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  for (Gtk::Widget* w : cells_) {
    if (w == nullptr || !w->get_visible()) continue;
    int min = 0, nat = 0;
    w->get_preferred_height(min, nat);
    minimum = std::max(minimum, min);
    natural = std::max(natural, nat);
  }
}

void DeskColumnsBox::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  measureCells();
  const auto widths = layout_->fit(allocation.get_width()).widths;
  const auto& columns = layout_->columns();
  if (probeCountsEnabled() && layout_->measured()) describeRoom(widths);
  double x = allocation.get_x();
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const double left = std::round(x);
    x += widths[i];
    Gtk::Widget* w = cells_[i];
    if (w == nullptr || !w->get_visible()) continue;
    int width = std::max(1, static_cast<int>(std::round(x) - left));
    // A measured column's gap lies after its cell, so a right-aligned figure keeps it from the
    // text that starts the next column.
    if (layout_->measured() && i + 1 < cells_.size() && width > 2 * kDeskColumnGap) {
      width -= static_cast<int>(kDeskColumnGap);
    }
    // A shared column gets what the fixed ones leave, which may be less than its cell needs (a
    // row narrower than its fixed columns, laid out before the table has its own width): the
    // cell is not shown then, rather than pressed below its padding. A fixed column is made for
    // its cell, and a text cell's width is never shaped for nothing.
    if (!columns[i].width) {
      int minW = 0, natW = 0;
      w->get_preferred_width(minW, natW);
      const bool fits = width >= minW;
      if (w->get_child_visible() != fits) w->set_child_visible(fits);
      width = std::max(width, minW);
    }
    // Measured before it is placed, as the toolkit asks; its width is the column's, so only
    // one measure is taken.
    int minH = 0, natH = 0;
    w->get_preferred_height(minH, natH);
    Gtk::Allocation a(static_cast<int>(left), allocation.get_y(), width, allocation.get_height());
    w->size_allocate(a);
  }
}

}  // namespace veltaro
