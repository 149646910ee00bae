#include "app/core/ui/pointer_hold.h"

#include "app/core/ui/pointer_probe.h"
#include "app/core/ui/ui_probe.h"

#include <gtkmm/eventbox.h>

#include <memory>
#include <vector>

namespace veltaro {

namespace {

std::function<bool(Gtk::Widget&)>& pointerProbe() {
  static std::function<bool(Gtk::Widget&)> probe;
  return probe;
}

// Whether the pointer is over `area` now, by the display (a round trip), not by the events come.
bool pointerOver(Gtk::Widget& area) {
  if (pointerProbe()) return pointerProbe()(area);
  GdkWindow* own = gtk_widget_get_window(area.gobj());
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (own == nullptr || pointer == nullptr) return false;
  int x = 0, y = 0;
  for (GdkWindow* w = gdk_device_get_window_at_position(pointer, &x, &y); w != nullptr;
       w = gdk_window_get_parent(w)) {
    if (w == own) return true;
  }
  return false;
}

}  // namespace

void PointerHold::setIn(Gtk::Widget& area, Inside& in, Inside to) {
  in = to;
  // For the window probe: a test waits for it before it counts the pushes under the pointer.
  ui::setProbeState(GTK_WIDGET(area.gobj()), to == Inside::no ? nullptr : "pointer-held");
}

Gtk::Widget* PointerHold::follow(Gtk::Widget* area) {
  // A window of its own, the rows' windows inside it: the pointer going onto a row is still on
  // the list (an input-only window would lie beside them and miss it).
  auto* box = Gtk::make_managed<Gtk::EventBox>();
  box->add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
  auto in = std::make_shared<Inside>(Inside::no);
  LifetimeToken alive = lifetime_.token();
  box->signal_enter_notify_event().connect(
      [this, alive, box, in](GdkEventCrossing*) {
        if (!alive.alive()) return false;
        if (*in == Inside::no) entered();
        setIn(*box, *in, Inside::crossed);
        return false;
      },
      false);
  box->signal_leave_notify_event().connect(
      [this, alive, box, in](GdkEventCrossing* e) {
        // Onto a row or a chip inside is still on the list.
        if (e->detail == GDK_NOTIFY_INFERIOR) return false;
        if (alive.alive() && *in != Inside::no) {
          setIn(*box, *in, Inside::no);
          left();
        }
        return false;
      },
      false);
  box->signal_map().connect([this, alive, box, in] {
    if (!alive.alive()) return;
    mapped_.push_back({box, in});
    // An area shown again under a resting pointer (a table moved into a page's new build, one
    // built anew in the place of the one shown) may get no crossing: the pointer was there
    // before it. The display says whether it is on it now.
    if (*in == Inside::no && pointerOver(*box)) {
      setIn(*box, *in, Inside::seen);
      entered();
      confirmLater();
    }
  });
  box->signal_unmap().connect([this, alive, box, in] {
    if (!alive.alive()) return;
    std::erase_if(mapped_, [box](const Followed& f) { return f.area == box; });
    if (*in != Inside::no) {
      setIn(*box, *in, Inside::no);
      left();
    }
  });
  if (area != nullptr) box->add(*area);
  box->show();
  return box;
}

std::vector<std::size_t> PointerHold::order(const std::vector<std::string>& keys, int list) {
  catchPointer();
  return rest_.arrange(keys, TimerSource::app()->now(), list);
}

void setPointerProbe(std::function<bool(Gtk::Widget& area)> over) {
  pointerProbe() = std::move(over);
}

// The pointer's crossing onto a list comes as an event that may wait behind a push: with no
// crossing yet, a push asks the display where the pointer is, and an area it is over is held as
// if entered (and left once the pointer is seen elsewhere).
void PointerHold::catchPointer() {
  // The pointer's crossing onto a list reaches the program as an event, which may wait behind
  // the push being handled now: the person has the list under the pointer already.
  if (inside_ > 0) return;
  bool caught = false;
  for (const Followed& f : std::vector<Followed>(mapped_)) {
    if (*f.in != Inside::no || !pointerOver(*f.area)) continue;
    setIn(*f.area, *f.in, Inside::seen);
    entered();
    caught = true;
  }
  if (caught) confirmLater();
}

void PointerHold::confirmLater() {
  // An area seen under the pointer whose crossing never comes (the pointer went on before the
  // display's events were read) is left once the pointer is seen elsewhere.
  LifetimeToken alive = lifetime_.token();
  confirm_.start(kConfirmEvery, [this, alive] {
    if (!alive.alive()) return;
    bool waiting = false;
    for (const Followed& f : std::vector<Followed>(mapped_)) {
      if (*f.in != Inside::seen) continue;
      if (pointerOver(*f.area)) {
        waiting = true;
        continue;
      }
      setIn(*f.area, *f.in, Inside::no);
      left();
    }
    if (waiting) confirmLater();
  });
}

std::vector<std::size_t> PointerHold::orderRows(
    const std::vector<std::size_t>& rows,
    const std::function<std::optional<std::string>(std::size_t row)>& key) {
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  for (std::size_t r : rows) {
    auto k = key ? key(r) : std::nullopt;
    if (!k) return rows;
    keys.push_back(std::move(*k));
  }
  std::vector<std::size_t> out;
  out.reserve(rows.size());
  for (std::size_t i : order(keys)) out.push_back(rows[i]);
  return out;
}

bool PointerHold::holding() const {
  return rest_.holding(TimerSource::app()->now());
}

void PointerHold::entered() {
  if (inside_++ > 0) return;
  after_.cancel();
  rest_.enter(TimerSource::app()->now());
}

void PointerHold::left() {
  if (inside_ == 0 || --inside_ > 0) return;
  rest_.leave(TimerSource::app()->now());
  LifetimeToken alive = lifetime_.token();
  after_.start(RestHold::kAfterLeave, [this, alive] {
    if (!alive.alive()) return;
    if (rest_.catchUpDue(TimerSource::app()->now())) released_.set(released_.value() + 1);
  });
}

}  // namespace veltaro
