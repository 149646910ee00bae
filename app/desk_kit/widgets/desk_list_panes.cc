/*
 * Lays a list and its detail side by side, and builds the page frame that holds such a body with
 * its header, side pane, keys and refresh. The container measures both panes, passes their least
 * widths to deskListPanesLayout() and allocates from the result. The list pane is the box made by
 * withDivider(), so the divider counts towards the list's width. A rebuilt list gets its scroll
 * offset back through a one-time handler.
 */
#include "app/desk_kit/widgets/desk_list_panes.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/core/ui/builders.h"
#include "app/core/ui/focus_guard.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_refresh_target.h"

namespace veltaro {
namespace {

Gtk::Widget* withDivider(Gtk::Widget* list) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
  box->pack_start(*list, true, true);
  box->pack_start(*ui::divider({.color = DeskPalette::of().border, .vertical = true}), false,
                  false);
  box->show_all();
  return box;
}

}  // namespace

DeskListPanes::DeskListPanes(Gtk::Widget* list, Gtk::Widget* detail,
                             std::function<int(int total)> listWidth)
    : Glib::ObjectBase("VeltaroDeskListPanes"),
      list_(withDivider(list)),
      detail_(detail),
      listWidth_(std::move(listWidth)) {
  set_has_window(false);
  set_redraw_on_allocate(false);
  list_->set_parent(*this);
  detail_->set_parent(*this);
  show();
}

void DeskListPanes::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  for (Gtk::Widget* w : {list_, detail_}) {
    if (w != nullptr) callback(w->gobj(), data);
  }
}

// The pointer is cleared before unparenting, so that later measuring, allocation and child walks
// skip the removed pane.
void DeskListPanes::on_remove(Gtk::Widget* child) {
  if (child == list_) list_ = nullptr;
  if (child == detail_) detail_ = nullptr;
  child->unparent();
}

// The larger of the caller's floor and the list's own need: listWidth_(0) of 240 with a list
// needing 260 gives 260.
int DeskListPanes::listLeast() const {
  int m = 0, n = 0;
  if (list_ != nullptr) list_->get_preferred_width(m, n);
  return std::max(listWidth_(0), m);
}

DeskListPanesLayout DeskListPanes::layoutFor(int width) const {
  int readerMin = 0, readerNatural = 0;
  // A hidden detail asks for no width, so it takes nothing from the list.
  if (detail_ != nullptr && detail_->get_visible())
    detail_->get_preferred_width(readerMin, readerNatural);
  return deskListPanesLayout(width, {.listWidth = static_cast<double>(listWidth_(width)),
                                     .listLeast = static_cast<double>(listLeast()),
                                     .readerMinWidth = static_cast<double>(readerMin)});
}

void DeskListPanes::get_preferred_width_vfunc(int& minimum, int& natural) const {
  // Both panes at their least: a split view around the panes narrows its side pane for them.
  int readerMin = 0, readerNatural = 0;
  if (detail_ != nullptr && detail_->get_visible())
    detail_->get_preferred_width(readerMin, readerNatural);
  minimum = listLeast() + readerMin;
  // Asking with a total of 1048576 px gets the list width for a practically unlimited space. The
  // detail's natural width is not added.
  natural = std::max(minimum, listWidth_(1 << 20));
}

void DeskListPanes::get_preferred_height_vfunc(int& minimum, int& natural) const {
  // The panes ask for no height and fill what they are given, so the parent must expand them.
  minimum = natural = 0;
}

void DeskListPanes::on_size_allocate(Gtk::Allocation& a) {
  set_allocation(a);
  const DeskListPanesLayout layout = layoutFor(a.get_width());
  // The detail starts at the rounded list width and takes the remainder, so no gap opens: of 1000
  // px, a list of 333.6 becomes 334 and the detail 666.
  const int lw = static_cast<int>(std::lround(layout.list));
  if (list_ != nullptr) {
    Gtk::Allocation la(a.get_x(), a.get_y(), std::max(1, lw), a.get_height());
    list_->size_allocate(la);
  }
  if (detail_ != nullptr) {
    Gtk::Allocation da(a.get_x() + lw, a.get_y(), std::max(1, a.get_width() - lw), a.get_height());
    detail_->size_allocate(da);
  }
}

void deskKeepScrollOffset(Gtk::ScrolledWindow* fresh, Gtk::ScrolledWindow* old) {
  if (fresh == nullptr || old == nullptr) return;
  const double at = old->get_vadjustment()->get_value();
  // A new adjustment has no range yet and would clamp the offset to its bounds, so the value waits
  // for the first change of them. The flag keeps later changes from undoing the user's scrolling.
  fresh->get_vadjustment()->signal_changed().connect_notify(
      [fresh, at, done = std::make_shared<bool>(false)] {
        if (*done) return;
        *done = true;
        fresh->get_vadjustment()->set_value(at);
      });
}

DeskListPage::Built DeskListPage::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto* events = Gtk::make_managed<Gtk::EventBox>();
  events->set_vexpand(true);
  events->set_hexpand(true);
  events->set_can_focus(true);
  ui::letTabReachInside(*events);
  events->set_visible_window(false);
  events->add(*body);
  events->show_all();
  // The handler holds its own copy of onKey, which outlives this struct. onKey must be set, since
  // calling an empty std::function throws.
  events->signal_key_press_event().connect([key = onKey](GdkEventKey* e) { return key(e); }, false);
  ui::focusWhenShown(*events, {.everyTime = true, .allow = focusOnMap});
  Gtk::Widget* main = events;
  if (side != nullptr) {
    main = Gtk::make_managed<DeskSplitView>(DeskSplitView::Options{.side = side,
                                                                   .body = events,
                                                                   .sideWidth = 236,
                                                                   .minSide = 210,
                                                                   .maxSide = 320,
                                                                   .sideMinWidth = sideMinWidth});
    main->show();
  }
  main->set_vexpand(true);
  Gtk::Widget* page = deskRefreshTarget(
      onRefresh, ui::box(ui::column({header, ui::expanded(main)}), BoxStyle{.color = p.canvas}));
  page->set_vexpand(true);
  page->set_hexpand(true);
  // The key target is the event box even when a split view wraps it, because that box holds the
  // key handler and the focus.
  return {.page = page, .keyTarget = events};
}

}  // namespace veltaro
