/*
 * Carries a moving part's position from one widget to its replacement through a single slot shared
 * by the whole process. leave overwrites that slot, or empties it when the control has no place in
 * a toplevel. take hands the value out once, to a control of the same kind that sits within 1 px
 * of the same spot in the same window. The slot has no lock, so both belong on the main loop's
 * thread.
 */
#include "app/desk_kit/widgets/desk_motion.h"

#include <glib.h>

#include <cstdlib>
#include <string>

namespace veltaro::desk_motion {
namespace {

struct HandOver {
  const void* window = nullptr;  // compared, never used
  std::string kind;
  int x = 0;
  int y = 0;
  double position = 0;
  gint64 at = 0;
};

std::optional<HandOver>& slot() {
  static std::optional<HandOver> s;
  return s;
}

constexpr gint64 kKeepUs = 1'000'000;

// Where `w` sits in its window, or none before it is placed.
std::optional<std::pair<int, int>> placeOf(Gtk::Widget& w) {
  Gtk::Widget* top = w.get_toplevel();
  if (top == nullptr || !top->get_is_toplevel()) return std::nullopt;
  int x = 0, y = 0;
  if (!w.translate_coordinates(*top, 0, 0, x, y)) return std::nullopt;
  return std::pair{x, y};
}

}  // namespace

void leave(Gtk::Widget& control, std::string_view kind, double position) {
  auto place = placeOf(control);
  if (!place) {
    slot().reset();
    return;
  }
  slot() = HandOver{control.get_toplevel(), std::string(kind), place->first,
                    place->second,          position,          g_get_monotonic_time()};
}

std::optional<double> take(Gtk::Widget& control, std::string_view kind) {
  auto& s = slot();
  if (!s || s->kind != kind) return std::nullopt;
  // An entry exactly 1,000,000 µs old still counts; one microsecond later it is dropped.
  if (g_get_monotonic_time() - s->at > kKeepUs) {
    s.reset();
    return std::nullopt;
  }
  auto place = placeOf(control);
  if (!place || s->window != control.get_toplevel() || std::abs(place->first - s->x) > 1 ||
      std::abs(place->second - s->y) > 1) {
    // The entry stays in the slot here, so the control it was left for can still take it.
    return std::nullopt;
  }
  const double position = s->position;
  s.reset();
  return position;
}

}  // namespace veltaro::desk_motion
