// Loading the app module's libraries ahead of the module. The launcher starts it before GTK
// comes up: the libraries the module links (gtkmm, the HTTP client, the SVG renderer, ...) are
// loaded and relocated on a thread of their own while the window is made, and opening the module
// later finds them in place. The module itself, and so its static initialisers, still loads on
// the main loop when the view starts it.
#pragma once

#include <glib.h>

#include "veltaro/engine/project.h"

G_BEGIN_DECLS

// The libraries the ELF file at `path` names as needed (its DT_NEEDED entries), in its order; an
// empty array for a file that cannot be read or is no 64-bit ELF file. Free with g_strfreev.
gchar** veltaro_module_needed_libraries(const gchar* path);

// Starts loading the project's module's needed libraries on a thread; returns at once.
void veltaro_project_preload_module_libraries(VeltaroProject* self);

G_END_DECLS
