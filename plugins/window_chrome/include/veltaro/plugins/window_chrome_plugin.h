// Window requests the toolkit does not offer the app, carried out on the window that holds the
// registrar's view.
//
// Channel "veltaro/window" (no arguments; each answers null):
//   focus       brings the window forward: shown, out of the minimised state, raised and focused
//   zoom        maximises the window, or restores it when it is maximised
//   startDrag   starts moving the window with the pointer (under a pressed primary button)
//   hideSplash  nothing to hide: this launcher shows no splash of its own
// Any other method answers "not-implemented"; with no window (the view gone or not in one) the
// requests answer the error "no-window".
#pragma once

#include "veltaro/engine/plugin_registry.h"

G_BEGIN_DECLS

#define VELTARO_WINDOW_CHROME_CHANNEL "veltaro/window"

void veltaro_window_chrome_plugin_register_with_registrar(VeltaroPluginRegistrar* registrar);

G_END_DECLS
