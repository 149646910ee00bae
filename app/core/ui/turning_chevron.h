#pragma once

#include <cairomm/context.h>
#include <gtkmm/widget.h>

#include <map>
#include <memory>
#include <string>

#include "app/core/theme/color.h"
#include "app/core/ui/animation.h"

namespace veltaro::ui {

// The turns the chevrons of one page last showed, by key, kept by the page across rebuilds.
struct ChevronTurns {
  std::map<std::string, std::shared_ptr<CarriedTween>> byKey;
};

// A chevron pointing down, or up (half a turn) while `open`. With `turns`, a rebuilt chevron of
// `key` whose state changed turns from where the last one stood over `durationMs`; the first
// one of a key, and any without `turns`, stands still.
Gtk::Widget* turningChevron(bool open, Color colour, int size,
                            const std::shared_ptr<ChevronTurns>& turns, const std::string& key,
                            int durationMs = 200);

// Draws that rounded downward chevron in a `width` by `height` box, turned by `turn` of a whole
// turn (0.5 points it up).
void paintChevron(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height, double turn,
                  Color colour);

}  // namespace veltaro::ui
