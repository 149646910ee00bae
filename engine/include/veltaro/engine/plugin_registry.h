// Plug-in registration: a registry hands out a registrar per plug-in name; the plug-in's
// registration entry takes the registrar and sets its channel handlers on its messenger.
#pragma once

#include <gtk/gtk.h>

#include "veltaro/engine/messenger.h"

G_BEGIN_DECLS

#define VELTARO_TYPE_PLUGIN_REGISTRAR (veltaro_plugin_registrar_get_type())
G_DECLARE_FINAL_TYPE(VeltaroPluginRegistrar, veltaro_plugin_registrar, VELTARO, PLUGIN_REGISTRAR,
                     GObject)

// The native end of the message channels.
VeltaroMessenger* veltaro_plugin_registrar_get_messenger(VeltaroPluginRegistrar* self);
// The view the plug-in serves (for its top-level window), may be NULL in tests.
GtkWidget* veltaro_plugin_registrar_get_view(VeltaroPluginRegistrar* self);
const gchar* veltaro_plugin_registrar_get_name(VeltaroPluginRegistrar* self);

// A registrar over a messenger alone, for tests and for hosts without a view.
VeltaroPluginRegistrar* veltaro_plugin_registrar_new(const gchar* name, VeltaroMessenger* messenger,
                                                     GtkWidget* view);

#define VELTARO_TYPE_PLUGIN_REGISTRY (veltaro_plugin_registry_get_type())
G_DECLARE_INTERFACE(VeltaroPluginRegistry, veltaro_plugin_registry, VELTARO, PLUGIN_REGISTRY,
                    GObject)

struct _VeltaroPluginRegistryInterface {
  GTypeInterface g_iface;
  VeltaroPluginRegistrar* (*get_registrar_for_plugin)(VeltaroPluginRegistry* registry,
                                                      const gchar* name);
};

// Transfer full: the caller releases the registrar after use.
VeltaroPluginRegistrar* veltaro_plugin_registry_get_registrar_for_plugin(
    VeltaroPluginRegistry* registry, const gchar* name);

G_END_DECLS
