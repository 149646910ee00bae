// Loading the app module's libraries ahead of the module. The launcher starts it before GTK
// comes up: the libraries the module links (gtkmm, the HTTP client, the SVG renderer, ...) are
// loaded and relocated on a thread of their own while the window is made, and opening the module
// later finds them in place. The module itself, and so its static initialisers, still loads on
// the main loop when the view starts it.
#pragma once

#include <gio/gio.h>
#include <glib.h>

#include "veltaro/engine/project.h"

G_BEGIN_DECLS

// The libraries the ELF file at `path` names as needed (its DT_NEEDED entries), in its order; an
// empty array for a file that cannot be read or is no 64-bit ELF file. Free with g_strfreev.
gchar** veltaro_module_needed_libraries(const gchar* path);

// The libraries to load ahead of the module at `path`: its needed libraries and theirs, each after
// those it needs, as far as their files are found beside the module or in the folders the process
// has loaded libraries from (one not found is listed as named, its own needs then loading with
// it). Loaded in this order, each load relocates one library and holds the dynamic loader's lock
// only briefly: the main thread takes the same lock to start a thread or to open GTK's and GIO's
// modules, and with the module's needs loaded whole (gtkmm and its seven, the HTTP client and its
// twenty) it waited out whole chains of them while GTK started. Free with g_strfreev.
gchar** veltaro_module_libraries_in_load_order(const gchar* path);

// What the environment tells the module's libraries as they load. GnuTLS, which the HTTP
// client's RTMP support brings in (the app speaks TLS through OpenSSL only), sets itself up in
// its library's constructor, its ASN.1 tables and state some 1.5 MB at every start, unless
// GNUTLS_NO_IMPLICIT_INIT is 1; a user of GnuTLS sets it up with gnutls_global_init first. Set
// here when the environment does not name it already. Call first thing in main, before any
// thread starts.
void veltaro_prepare_library_environment(void);

// A launch context for the programs the app opens (the browser of a link, a file's viewer):
// their environment is the app's without what veltaro_prepare_library_environment set.
GAppLaunchContext* veltaro_launch_context_new(void);

// Starts loading the project's module's needed libraries on a thread; returns at once.
void veltaro_project_preload_module_libraries(VeltaroProject* self);

G_END_DECLS
