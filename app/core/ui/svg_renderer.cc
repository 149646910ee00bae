#include "app/core/ui/svg_renderer.h"

#include <dlfcn.h>
#include <glib.h>

#include <mutex>

namespace veltaro::ui {

namespace {

template <typename F>
bool find(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}

}  // namespace

const SvgRenderer* svgRenderer() {
  static SvgRenderer renderer;
  static bool opened = false;
  static std::once_flag once;
  std::call_once(once, [] {
    // The library's run-time name; its functions are those of librsvg 2.52 and later.
    void* library = dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      g_warning("The SVG renderer could not be opened: %s", dlerror());
      return;
    }
    opened =
        find(library, "rsvg_handle_new_from_data", renderer.newFromData) &&
        find(library, "rsvg_handle_new_from_file", renderer.newFromFile) &&
        find(library, "rsvg_handle_render_document", renderer.renderDocument) &&
        find(library, "rsvg_handle_get_intrinsic_size_in_pixels", renderer.intrinsicSizeInPixels) &&
        find(library, "rsvg_handle_get_geometry_for_element", renderer.geometryForElement);
    if (!opened) g_warning("The SVG renderer lacks a function this program draws with");
  });
  return opened ? &renderer : nullptr;
}

}  // namespace veltaro::ui
