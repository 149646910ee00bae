/*
 * Carries focus, caret and scroll offset across rebuilds of a scanner page, and supplies its
 * freshness pill and price index. A rebuild reads the focus path, the caret and the offset from
 * the old widgets first, then patches the column block by block or swaps it, and finally puts the
 * three back. Paths are child indices, so they stay usable after the widgets they were read from
 * are gone. The scroll hold outlives the call that starts it and ends itself after a few frames.
 */
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"

#include <gtkmm/box.h>
#include <gtkmm/container.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <memory>

#include "app/core/ui/discard.h"
#include "app/core/ui/patch.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

// An unknown market state counts as closed, so a live scan shows as live only once the market is
// known to be open. The caller must accept null.
Gtk::Widget* deskScanStatusPill(const DeskScanFreshness& freshness) {
  const auto label = freshness.label();
  const bool live = freshness.live && freshness.marketOpen.value_or(false);
  if (!label && !live) return nullptr;
  return DeskFreshness{.live = live, .label = label.value_or("")}.build();
}

// Climbs from the focused widget to `root`, noting each place among its siblings. An empty path
// means `root` itself has the focus; {2, 0} means the first child of its third child.
std::optional<std::vector<int>> deskFocusPathIn(Gtk::Widget& root) {
  auto* window = dynamic_cast<Gtk::Window*>(root.get_toplevel());
  Gtk::Widget* focus = window != nullptr ? window->get_focus() : nullptr;
  if (focus == nullptr || (focus != &root && !focus->is_ancestor(root))) return std::nullopt;
  std::vector<int> path;
  for (Gtk::Widget* w = focus; w != &root; w = w->get_parent()) {
    auto* parent = dynamic_cast<Gtk::Container*>(w->get_parent());
    if (parent == nullptr) return std::nullopt;
    const auto children = parent->get_children();
    const auto at = std::find(children.begin(), children.end(), w);
    if (at == children.end()) return std::nullopt;  // a part of its parent's own
    path.push_back(static_cast<int>(at - children.begin()));
  }
  // The climb noted the deepest index first; deskFocusAt walks down from the root.
  std::reverse(path.begin(), path.end());
  return path;
}

std::optional<DeskFocusCaret> deskFocusCaretIn(Gtk::Widget& root) {
  auto* window = dynamic_cast<Gtk::Window*>(root.get_toplevel());
  auto* entry = dynamic_cast<Gtk::Entry*>(window != nullptr ? window->get_focus() : nullptr);
  if (entry == nullptr || !entry->is_ancestor(root)) return std::nullopt;
  return DeskFocusCaret{.position = entry->get_position(), .text = entry->get_text()};
}

// Leaves the focus alone when the path no longer fits the tree, for instance index 3 in a
// container that now has three children.
void deskFocusAt(Gtk::Widget& root, const std::vector<int>& path,
                 const std::optional<DeskFocusCaret>& caret) {
  Gtk::Widget* w = &root;
  for (int index : path) {
    auto* container = dynamic_cast<Gtk::Container*>(w);
    if (container == nullptr) return;
    const auto children = container->get_children();
    if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return;
    w = children[static_cast<std::size_t>(index)];
  }
  if (!w->get_can_focus() || !w->is_visible()) return;
  if (auto* entry = dynamic_cast<Gtk::Entry*>(w)) {
    // A plain grab_focus would select the entry's text, and the next key typed would replace it.
    entry->grab_focus_without_selecting();
    const bool same = caret && caret->text == entry->get_text();
    // -1 puts the caret after the last character.
    entry->set_position(same ? caret->position : -1);
    return;
  }
  w->grab_focus();
}

// Both child lists are copied before the loop, so taking blocks out of either box does not shift
// the indices.
std::optional<std::vector<int>> deskPatchBlocks(Gtk::Widget& shown, Gtk::Widget& fresh) {
  auto* to = dynamic_cast<Gtk::Box*>(&shown);
  auto* from = dynamic_cast<Gtk::Box*>(&fresh);
  if (to == nullptr || from == nullptr) return std::nullopt;
  const std::vector<Gtk::Widget*> had = to->get_children();
  const std::vector<Gtk::Widget*> wants = from->get_children();
  if (had.size() != wants.size()) return std::nullopt;
  std::vector<int> replaced;
  for (std::size_t i = 0; i < had.size(); ++i) {
    if (ui::patch(*had[i], *wants[i])) continue;
    gboolean expand = FALSE, fill = FALSE;
    guint padding = 0;
    GtkPackType type = GTK_PACK_START;
    // The packing has to be read while the old block is still a child of the box.
    gtk_box_query_child_packing(to->gobj(), had[i]->gobj(), &expand, &fill, &padding, &type);
    from->remove(*wants[i]);  // kept alive for the pack below
    ui::discard(had[i]);
    to->pack_start(*wants[i], expand != FALSE, fill != FALSE, padding);
    // pack_start appends at the end, so the block is moved back to place i.
    to->reorder_child(*wants[i], static_cast<int>(i));
    replaced.push_back(static_cast<int>(i));
  }
  return replaced;
}

Gtk::Widget* deskScrollerAbove(Gtk::Widget& w) {
  for (Gtk::Widget* up = w.get_parent(); up != nullptr; up = up->get_parent()) {
    if (dynamic_cast<Gtk::ScrolledWindow*>(up) != nullptr) return up;
  }
  return nullptr;
}

double deskScrollOffset(Gtk::Widget& scroller) {
  auto* s = dynamic_cast<Gtk::ScrolledWindow*>(&scroller);
  return s != nullptr ? s->get_vadjustment()->get_value() : 0;
}

namespace {

constexpr const char* kScrollHoldKey = "vx-desk-scroll-hold";

// A held offset, owned by the scroller's tick callback: put back whenever the content or the
// offset moves, until a few frames went by (or the scroller goes, or a newer hold takes over).
struct ScrollHold {
  GtkAdjustment* adjustment = nullptr;
  GtkWidget* scroller = nullptr;
  double offset = 0;
  gulong changed = 0;
  gulong moved = 0;
  guint tick = 0;
  int frames = 0;
  // Setting the value emits "value-changed", which calls put() again; this flag stops that
  // recursion.
  bool putting = false;

  void put() {
    if (putting) return;
    const double upper = gtk_adjustment_get_upper(adjustment);
    const double page = gtk_adjustment_get_page_size(adjustment);
    // With offset 500, upper 900 and page 600 the value becomes 300. `offset` itself stays 500, so
    // once upper grows to 1200 the full offset is reached.
    const double want = std::min(offset, std::max(0.0, upper - page));
    if (gtk_adjustment_get_value(adjustment) == want) return;
    putting = true;
    gtk_adjustment_set_value(adjustment, want);
    putting = false;
  }
  ~ScrollHold() {
    if (changed != 0) g_signal_handler_disconnect(adjustment, changed);
    if (moved != 0) g_signal_handler_disconnect(adjustment, moved);
    g_object_unref(adjustment);
    // A newer hold may already be registered under the key; only this hold's own entry is cleared.
    if (g_object_get_data(G_OBJECT(scroller), kScrollHoldKey) == this)
      g_object_set_data(G_OBJECT(scroller), kScrollHoldKey, nullptr);
  }
};

void onAdjustment(GtkAdjustment*, gpointer data) {
  static_cast<ScrollHold*>(data)->put();
}

// Ticks one and two keep the callback; the third removes it, and its destroy notify deletes the
// hold.
gboolean onTick(GtkWidget*, GdkFrameClock*, gpointer data) {
  auto* hold = static_cast<ScrollHold*>(data);
  hold->put();
  // The first tick comes before the layout of its frame; the hold lasts past the next one.
  return ++hold->frames < 3 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

}  // namespace

// Removing the old tick callback also deletes the old hold through its destroy notify.
void deskHoldScroll(Gtk::Widget& scroller, double offset) {
  auto* s = dynamic_cast<Gtk::ScrolledWindow*>(&scroller);
  if (s == nullptr) return;
  GtkWidget* widget = GTK_WIDGET(s->gobj());
  // A hold of the build before gives way to this one.
  if (auto* old = static_cast<ScrollHold*>(g_object_get_data(G_OBJECT(widget), kScrollHoldKey)))
    gtk_widget_remove_tick_callback(widget, old->tick);
  auto* hold = new ScrollHold();
  hold->adjustment = gtk_scrolled_window_get_vadjustment(s->gobj());
  // The hold's own reference keeps the adjustment valid until the destructor has disconnected its
  // handlers.
  g_object_ref(hold->adjustment);
  hold->scroller = widget;
  hold->offset = offset;
  hold->put();
  // An unmapped scroller gets the offset once, without handlers or ticks.
  if (!gtk_widget_get_mapped(widget)) {
    delete hold;
    return;
  }
  hold->changed = g_signal_connect(hold->adjustment, "changed", G_CALLBACK(onAdjustment), hold);
  hold->moved = g_signal_connect(hold->adjustment, "value-changed", G_CALLBACK(onAdjustment), hold);
  hold->tick = gtk_widget_add_tick_callback(widget, onTick, hold,
                                            [](gpointer p) { delete static_cast<ScrollHold*>(p); });
  g_object_set_data(G_OBJECT(widget), kScrollHoldKey, hold);
}

// Watching the provider makes the calling region follow later changes of the stock list.
StockIndex deskScanPrices(ui::BuildContext& ctx) {
  const StockListPtr* list = ctx.watch(stockProvider).data();
  return list != nullptr && *list ? StockIndex(*list) : StockIndex();
}

}  // namespace veltaro
