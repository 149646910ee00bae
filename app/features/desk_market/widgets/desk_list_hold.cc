/*
 * Keeps a list's rows in the order last shown for as long as the pointer is over its area.
 * Prelight changes on the rows set a flag, and a row losing prelight posts a check to the main
 * loop. Each push goes through `order`, which starts, continues or ends the hold, while the posted
 * check can end it between pushes and then bumps `released_`. Both settle the matter by the
 * pointer's real position, so a gap between rows still counts as on the list.
 */
#include "app/features/desk_market/widgets/desk_list_hold.h"

#include <gtkmm/container.h>

#include <numeric>

#include "app/core/state/async.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/desk_market/kit/desk_sector_rules.h"

namespace veltaro {

namespace {

constexpr const char* kFollowedKey = "vx-desk-list-hold";

// Does not descend into a hover surface, so one nested in another is not visited.
void forEachHover(Gtk::Widget& w, const std::function<void(DeskHover&)>& fn) {
  if (auto* hover = dynamic_cast<DeskHover*>(&w)) {
    fn(*hover);
    return;
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&w)) {
    for (Gtk::Widget* child : container->get_children()) forEachHover(*child, fn);
  }
}

}  // namespace

DeskListHold::~DeskListHold() {
  setArea(nullptr);
}

void DeskListHold::setArea(Gtk::Widget* area) {
  // GObject writes null through `&area_` when the widget dies, so the old registration must go
  // before the field changes or, through the destructor, before the hold is freed.
  if (area_ != nullptr)
    g_object_remove_weak_pointer(G_OBJECT(area_), reinterpret_cast<gpointer*>(&area_));
  area_ = area != nullptr ? GTK_WIDGET(area->gobj()) : nullptr;
  if (area_ != nullptr)
    g_object_add_weak_pointer(G_OBJECT(area_), reinterpret_cast<gpointer*>(&area_));
}

void DeskListHold::followRows(Gtk::Widget& rows) {
  LifetimeToken alive = lifetime_.token();
  forEachHover(rows, [this, alive](DeskHover& row) {
    // Once per row: a row changed in place keeps its handler.
    if (g_object_get_data(G_OBJECT(row.gobj()), kFollowedKey) != nullptr) return;
    g_object_set_data(G_OBJECT(row.gobj()), kFollowedKey, GINT_TO_POINTER(1));
    DeskHover* self = &row;
    row.signal_state_flags_changed().connect([this, alive, self](Gtk::StateFlags before) {
      if (!alive.alive()) return;
      const bool now = (self->get_state_flags() & Gtk::STATE_FLAG_PRELIGHT) != 0;
      const bool was = (before & Gtk::STATE_FLAG_PRELIGHT) != 0;
      // The signal also fires for other flags, such as focus or pressed; those leave prelight as
      // it was.
      if (now == was) return;
      if (now) {
        hovering_ = true;
        return;
      }
      // Left for another row, a gap between rows or outside the list: which one is known once
      // the crossings of this move are all handled.
      if (checkPending_) return;
      checkPending_ = true;
      postToMainLoop(alive, [this] {
        checkPending_ = false;
        check();
      });
    });
  });
}

std::vector<std::size_t> DeskListHold::order(const std::vector<std::string>& now) {
  std::vector<std::size_t> natural(now.size());
  std::iota(natural.begin(), natural.end(), 0);
  // Asked of the display only while a row was under the pointer, or while holding.
  const bool over = (held_.has_value() || hovering_) && pointerOver();
  hovering_ = over;
  if (!over) {
    held_.reset();
    shown_ = now;
    return natural;
  }
  // The pointer came to the list before this push: the order shown until now stands.
  if (!held_) held_ = shown_;
  std::vector<std::size_t> out = deskHeldOrder(*held_, now);
  std::vector<std::string> keys;
  keys.reserve(out.size());
  for (std::size_t i : out) keys.push_back(now[i]);
  // Holds the keys just shown, so the next push is compared with what is on screen.
  held_ = keys;
  shown_ = std::move(keys);
  return out;
}

bool DeskListHold::pointerOver() const {
  if (area_ == nullptr || !gtk_widget_get_mapped(area_)) return false;
  GtkWidget* top = gtk_widget_get_toplevel(area_);
  GdkWindow* window = top != nullptr ? gtk_widget_get_window(top) : nullptr;
  if (window == nullptr) return false;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return false;
  int px = 0, py = 0;
  gdk_window_get_device_position(window, pointer, &px, &py, nullptr);
  int ax = 0, ay = 0;
  if (!gtk_widget_translate_coordinates(area_, top, 0, 0, &ax, &ay)) return false;
  // Left and top edges are in, right and bottom out: an area at x 10, 200 wide, takes 10 to 209.
  return px >= ax && py >= ay && px < ax + gtk_widget_get_allocated_width(area_) &&
         py < ay + gtk_widget_get_allocated_height(area_);
}

void DeskListHold::check() {
  const bool over = pointerOver();
  hovering_ = over;
  if (over || !held_) return;
  // Cleared before the bump, so a watcher that calls `order` from it gets the push's own order.
  held_.reset();
  released_.set(released_.value() + 1);
}

}  // namespace veltaro
