#pragma once

// A painter's text: a Pango layout for a Cairo context in the app's Inter face.

#include <cairomm/context.h>
#include <pangomm/layout.h>

#include <string>

namespace veltaro::paint {

// `text` in Inter of `px` pixels and `weight` (a Pango weight), laid out for `cr`.
Glib::RefPtr<Pango::Layout> interText(const Cairo::RefPtr<Cairo::Context>& cr,
                                      const std::string& text, double px, int weight);
// A laid-out line's size in whole pixels (its advance and its full line height).
struct TextExtent {
  double width = 0;
  double height = 0;
};
TextExtent textExtent(const Glib::RefPtr<Pango::Layout>& layout);
// Draws `layout` in the context's source with its top-left corner at (x, top).
void drawText(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Pango::Layout>& layout,
              double x, double top);

}  // namespace veltaro::paint
