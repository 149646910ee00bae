#include "app/core/ui/scroll_place.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include <sigc++/adaptors/track_obj.h>

#include <algorithm>

namespace veltaro::ui {

void keepScroll(Gtk::ScrolledWindow& scroller, std::shared_ptr<ScrollPlace> place) {
  struct Keep {
    bool restoring = true;
    bool setting = false;
  };
  auto keep = std::make_shared<Keep>();
  Glib::RefPtr<Gtk::Adjustment> adj =
      place->sideways ? scroller.get_hadjustment() : scroller.get_vadjustment();
  Gtk::Adjustment* a = adj.get();
  Gtk::ScrolledWindow* s = &scroller;
  // Both handlers go with the scroller (its adjustment can outlive it).
  a->signal_changed().connect(sigc::track_obj(
      [a, place, keep] {
        if (!keep->restoring || a->get_page_size() <= 0) return;
        const double room = std::max(0.0, a->get_upper() - a->get_page_size());
        keep->setting = true;
        a->set_value(std::min(place->offset, room));
        keep->setting = false;
        if (room >= place->offset) keep->restoring = false;
      },
      scroller));
  a->signal_value_changed().connect(sigc::track_obj(
      [a, s, place, keep] {
        // A scroller on its way out, or not laid out yet, moves nothing the user made.
        if (keep->setting || !s->get_mapped() || a->get_page_size() <= 0) return;
        keep->restoring = false;
        place->offset = a->get_value();
      },
      scroller));
}

}  // namespace veltaro::ui
