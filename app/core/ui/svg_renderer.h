// librsvg, opened when a picture first needs it. The app draws its icons and the catalogue's
// small pictures itself (app/core/utils/line_icon.h); only a file outside that form goes to the
// full SVG renderer, so the library (and its 1.8 MB kept resident by being loaded) is not part of
// every start. Safe to call from any thread.
#pragma once

#include <librsvg/rsvg.h>

namespace veltaro::ui {

struct SvgRenderer {
  RsvgHandle* (*newFromData)(const guint8* data, gsize size, GError** error);
  RsvgHandle* (*newFromFile)(const gchar* file, GError** error);
  gboolean (*renderDocument)(RsvgHandle* handle, cairo_t* cr, const RsvgRectangle* viewport,
                             GError** error);
  gboolean (*intrinsicSizeInPixels)(RsvgHandle* handle, gdouble* width, gdouble* height);
  gboolean (*geometryForElement)(RsvgHandle* handle, const char* id, RsvgRectangle* ink,
                                 RsvgRectangle* logical, GError** error);
};

// The renderer's functions, or null when the library cannot be opened (the caller then draws its
// placeholder or nothing, as for an unreadable file).
const SvgRenderer* svgRenderer();

}  // namespace veltaro::ui
