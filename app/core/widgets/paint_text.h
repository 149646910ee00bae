#pragma once

// A painter's text: a Pango layout for a Cairo context in the app's Inter face.

#include <cairomm/context.h>
#include <pangomm/layout.h>

#include <string>

namespace veltaro::paint {

// `text` in Inter of `px` pixels and `weight` (a Pango weight), laid out for `cr`.
Glib::RefPtr<Pango::Layout> interText(const Cairo::RefPtr<Cairo::Context>& cr,
                                      const std::string& text, double px, int weight);

}  // namespace veltaro::paint
