/*
 * Merges the enter and leave events of several widgets into one inside-or-outside state and
 * reports only its changes. An enter counts at once and cancels a waiting leave; a leave waits for
 * an idle call before it is reported. The enter handlers hold the group strongly, while the leave
 * handlers and the idle call hold it weakly, so a waiting leave does not keep it alive.
 */
#include "app/desk_kit/widgets/desk_pointer_stay.h"

#include <glibmm/main.h>

namespace veltaro {

DeskPointerStay::DeskPointerStay(std::function<void(bool)> onChange)
    : onChange_(std::move(onChange)) {}

DeskPointerStay::~DeskPointerStay() {
  // A group that goes while the pointer is inside sends no last `false`.
  leaving_.disconnect();
}

void DeskPointerStay::entered() {
  leaving_.disconnect();
  // On a move from card to button, inside_ is still true because the leave was cancelled above, so
  // onChange_ hears nothing.
  if (inside_) return;
  inside_ = true;
  if (onChange_) onChange_(true);
}

void DeskPointerStay::left(std::weak_ptr<DeskPointerStay> self) {
  leaving_.disconnect();
  // The crossing events of one move are queued together, ahead of any idle work: an enter on
  // another part comes before this runs and cancels it.
  leaving_ = Glib::signal_idle().connect([self] {
    if (auto stay = self.lock(); stay && stay->inside_) {
      stay->inside_ = false;
      if (stay->onChange_) stay->onChange_(false);
    }
    // Returning false removes the idle handler after its one run.
    return false;
  });
}

std::shared_ptr<DeskPointerStay> deskPointerStay(const std::vector<Gtk::Widget*>& parts,
                                                 std::function<void(bool)> onChange) {
  auto stay = std::make_shared<DeskPointerStay>(std::move(onChange));
  for (Gtk::Widget* part : parts) {
    part->add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
    // Connected ahead of the default handler and returning false, so the part's own handling still
    // sees the event.
    part->signal_enter_notify_event().connect(
        [stay](GdkEventCrossing*) {
          stay->entered();
          return false;
        },
        false);
    std::weak_ptr<DeskPointerStay> weak = stay;
    part->signal_leave_notify_event().connect(
        [weak](GdkEventCrossing* e) {
          // The pointer went into a child window of this same part, so it has not left the part.
          if (e->detail == GDK_NOTIFY_INFERIOR) return false;
          if (auto s = weak.lock()) s->left(weak);
          return false;
        },
        false);
  }
  return stay;
}

}  // namespace veltaro
