#pragma once

// Small Cairo helpers shared by the painters of the components.

#include <cairomm/context.h>

#include <cstdint>

#include "app/core/theme/color.h"

namespace veltaro::paint {

void setColor(const Cairo::RefPtr<Cairo::Context>& cr, Color c, double opacity = 1.0);
// A colour given as 0xAARRGGBB.
void setArgb(const Cairo::RefPtr<Cairo::Context>& cr, std::uint32_t argb, double opacity = 1.0);
void roundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h,
                 double r);
// A quadratic Bézier from the current point.
void quadTo(const Cairo::RefPtr<Cairo::Context>& cr, double cx, double cy, double x, double y);

}  // namespace veltaro::paint
