// The one entry point an app module exports.
#pragma once

#include "veltaro/engine/view.h"

G_BEGIN_DECLS

#define VELTARO_APP_ENTRY_SYMBOL "veltaro_app_main"

// Runs on the main loop after the view is realised. `argv` holds `argc` strings followed by NULL
// and lives as long as the view. The app hands its root widget to veltaro_view_set_root().
typedef void (*VeltaroAppEntry)(VeltaroView* view, int argc, char** argv);

G_END_DECLS
