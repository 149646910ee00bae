#pragma once

// A row of cells laid out as table columns. The header and every row of a table share one
// `DeskColumnLayout`: each row measures its cells into it, and all of them are laid out by the
// one fit of the columns to the table's width (`deskFitColumnWidths`), so their cells line up, no
// cell paints over its neighbour, and the table knows how wide it must be before it scrolls
// sideways.

#include <gtkmm/container.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desk_kit/kit/desk_kit_rules.h"

namespace veltaro {

class DeskColumnsBox;

// The room a measured column keeps after its cells' content.
inline constexpr double kDeskColumnGap = 12;

class DeskColumnLayout : public std::enable_shared_from_this<DeskColumnLayout> {
 public:
  // `measured` false: the cells are not measured, and the columns are the page's widths alone.
  explicit DeskColumnLayout(std::vector<DeskColumnWidth> columns, bool measured = true);

  const std::vector<DeskColumnWidth>& columns() const { return columns_; }
  bool measured() const { return measured_; }
  // A cell of `column` shows whole in `natural` and takes at least `minimum`. A wider content
  // than the column had lays out every row of the table again (from the main loop).
  void measure(std::size_t column, double natural, double minimum);
  const std::vector<DeskColumnContent>& contents() const { return contents_; }
  // The columns in `offered` pixels.
  const DeskColumnFit& fit(double offered);
  // The least width of the columns: narrower, the table scrolls sideways.
  double least() const;
  // Called after a measure widened the columns (once per main-loop turn).
  std::function<void()> onGrow;

 private:
  friend class DeskColumnsBox;
  void grew();

  std::vector<DeskColumnWidth> columns_;
  bool measured_ = true;
  std::vector<DeskColumnContent> contents_;
  std::map<double, DeskColumnFit> fits_;  // by width offered
  std::vector<DeskColumnsBox*> boxes_;
  bool growPending_ = false;
};

class DeskColumnsBox : public Gtk::Container {
 public:
  // Columns of their own, laid out by the page's widths (not measured).
  explicit DeskColumnsBox(std::vector<DeskColumnWidth> columns);
  // One row of a table whose rows share `layout`.
  explicit DeskColumnsBox(std::shared_ptr<DeskColumnLayout> layout);
  ~DeskColumnsBox() override;

  // Puts `cell` in column `index` (replacing what was there; null empties it).
  void setCell(std::size_t index, Gtk::Widget* cell);
  Gtk::Widget* cell(std::size_t index) const { return cells_.at(index); }
  const std::shared_ptr<DeskColumnLayout>& layout() const { return layout_; }
  // Measures the cells into the layout again (after their texts changed in place).
  void measure() { measureCells(); }

 protected:
  void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
  void on_add(Gtk::Widget* child) override;
  void on_remove(Gtk::Widget* child) override;
  GType child_type_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void measureCells() const;
  void describeRoom(const std::vector<double>& widths);

  std::shared_ptr<DeskColumnLayout> layout_;
  std::vector<Gtk::Widget*> cells_;
  std::string probeRoom_;  // the probe's words for the room of the columns
};

// Marks the text of a cell's symbol (a label or figure): its column's least width holds it whole,
// so a symbol is not cut while the table can scroll sideways instead.
void deskSymbolText(Gtk::Widget& text);

// The width `cell` shows whole in and the least it takes, as a table column measures it (a
// figure placed by its cell counts its text; in a shared column (`symbolColumn`), a symbol text
// marked in it counts whole in its least width).
DeskColumnContent deskMeasureCell(Gtk::Widget& cell, bool symbolColumn = false);

}  // namespace veltaro
