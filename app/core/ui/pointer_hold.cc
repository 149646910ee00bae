#include "app/core/ui/pointer_hold.h"

#include <gtkmm/eventbox.h>

#include <memory>

namespace veltaro {

Gtk::Widget* PointerHold::follow(Gtk::Widget* area) {
  // A window of its own, the rows' windows inside it: the pointer going onto a row is still on
  // the list (an input-only window would lie beside them and miss it).
  auto* box = Gtk::make_managed<Gtk::EventBox>();
  box->add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
  auto in = std::make_shared<bool>(false);
  LifetimeToken alive = lifetime_.token();
  box->signal_enter_notify_event().connect(
      [this, alive, in](GdkEventCrossing*) {
        if (alive.alive() && !*in) {
          *in = true;
          entered();
        }
        return false;
      },
      false);
  box->signal_leave_notify_event().connect(
      [this, alive, in](GdkEventCrossing* e) {
        // Onto a row or a chip inside is still on the list.
        if (e->detail == GDK_NOTIFY_INFERIOR) return false;
        if (alive.alive() && *in) {
          *in = false;
          left();
        }
        return false;
      },
      false);
  box->signal_unmap().connect([this, alive, in] {
    if (alive.alive() && *in) {
      *in = false;
      left();
    }
  });
  if (area != nullptr) box->add(*area);
  box->show();
  return box;
}

std::vector<std::size_t> PointerHold::order(const std::vector<std::string>& keys, int list) {
  return rest_.arrange(keys, TimerSource::app()->now(), list);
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
