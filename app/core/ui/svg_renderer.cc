/*
 * Opens librsvg on the first call and hands out one shared table of its functions, or null when
 * the library or one of the functions cannot be had. The outcome is kept in a static either way,
 * so after a failure later calls return null without trying or warning again.
 */
#include "app/core/ui/svg_renderer.h"

#include <dlfcn.h>
#include <glib.h>

#include "app/core/platform/library_calls.h"

namespace veltaro::ui {

const SvgRenderer* svgRenderer() {
  static const SvgRenderer* renderer = []() -> const SvgRenderer* {
    // The library's run-time name; its functions are those of librsvg 2.52 and later.
    void* library = dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      g_warning("The SVG renderer could not be opened: %s", dlerror());
      return nullptr;
    }
    static SvgRenderer found;
    // The chain stops at the first function that fails to bind; the partly filled table then stays
    // private and callers get null.
    const bool all =
        bindLibraryCall(library, "rsvg_handle_new_from_data", found.newFromData) &&
        bindLibraryCall(library, "rsvg_handle_new_from_file", found.newFromFile) &&
        bindLibraryCall(library, "rsvg_handle_render_document", found.renderDocument) &&
        bindLibraryCall(library, "rsvg_handle_get_intrinsic_size_in_pixels",
                        found.intrinsicSizeInPixels) &&
        bindLibraryCall(library, "rsvg_handle_get_geometry_for_element", found.geometryForElement);
    if (!all) g_warning("The SVG renderer lacks a function this program draws with");
    return all ? &found : nullptr;
  }();
  return renderer;
}

}  // namespace veltaro::ui
