#pragma once

// A row whose children take widths worked out from the row's own width, at every pixel.

#include <gtkmm/widget.h>

#include <functional>
#include <vector>

#include "app/core/ui/builders.h"

namespace veltaro {

// Children left to right, child i `widths(width)[i]` pixels wide (never below its own minimum)
// for the width the row is given, all as high as the row; the row is as high as its highest
// child at those widths. A new width places the children again: nothing is built anew, so a
// share of the width is exact at every pixel without a band of rebuilds.
Gtk::Widget* deskPlacedRow(ui::Children children,
                           std::function<std::vector<int>(int width)> widths);

}  // namespace veltaro
