#pragma once

// A painter's text: a Pango layout for a Cairo context in the app's Inter face, and the drawing
// of texts that the window probe sees (app/core/ui/drawn_text.h).

#include <cairomm/context.h>
#include <pangomm/layout.h>

#include <string>

#include "app/core/ui/drawn_text.h"

namespace veltaro::paint {

// `text` in Inter of `px` pixels and `weight` (a Pango weight), laid out for `cr`, with
// `letterSpacing` logical pixels added after each character.
Glib::RefPtr<Pango::Layout> interText(const Cairo::RefPtr<Cairo::Context>& cr,
                                      const std::string& text, double px, int weight,
                                      double letterSpacing = 0);
// A laid-out line's size in whole pixels (its advance and its full line height).
struct TextExtent {
  double width = 0;
  double height = 0;
};
TextExtent textExtent(const Glib::RefPtr<Pango::Layout>& layout);

// The room a drawn text is meant to fit in, in the painter's user space.
using Room = ui::DrawnRect;

// Draws `layout` with its top left at the current point and notes its glyphs for the probe,
// with `room` (a tile, an axis band, the plot) where it has to fit in one.
void showLayout(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Pango::Layout>& layout,
                const Room* room = nullptr);
// The same with `layout` placed at (x, y).
void showLayoutAt(const Cairo::RefPtr<Cairo::Context>& cr,
                  const Glib::RefPtr<Pango::Layout>& layout, double x, double y,
                  const Room* room = nullptr);
// The same with `layout`'s line box centred on (cx, cy) both ways.
void showLayoutCentredAt(const Cairo::RefPtr<Cairo::Context>& cr,
                         const Glib::RefPtr<Pango::Layout>& layout, double cx, double cy,
                         const Room* room = nullptr);

}  // namespace veltaro::paint
