/*
 * Gives each plug-in an object carrying its name, one end of the messenger and a view, and defines
 * the interface through which such objects are requested. A registrar owns its name and a
 * reference on the messenger but only watches the view, so holding one does not keep the view
 * alive. A request goes through the interface's function table to the implementing object;
 * VeltaroView answers with a new registrar over the peer of its own messenger end.
 */
#include "veltaro/engine/plugin_registry.h"

struct _VeltaroPluginRegistrar {
  GObject parent_instance;
  gchar* name;
  VeltaroMessenger* messenger;
  GtkWidget* view;  // weak
};

G_DEFINE_TYPE(VeltaroPluginRegistrar, veltaro_plugin_registrar, G_TYPE_OBJECT)

static void veltaro_plugin_registrar_dispose(GObject* object) {
  VeltaroPluginRegistrar* self = VELTARO_PLUGIN_REGISTRAR(object);
  // Dispose can run more than once, so each field is cleared as it is let go. The weak pointer is
  // withdrawn while the view lives, or GObject would later write NULL into this freed registrar.
  if (self->view != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(self->view), reinterpret_cast<gpointer*>(&self->view));
    self->view = nullptr;
  }
  if (self->messenger != nullptr) {
    veltaro_messenger_unref(self->messenger);
    self->messenger = nullptr;
  }
  G_OBJECT_CLASS(veltaro_plugin_registrar_parent_class)->dispose(object);
}

static void veltaro_plugin_registrar_finalize(GObject* object) {
  g_free(VELTARO_PLUGIN_REGISTRAR(object)->name);
  G_OBJECT_CLASS(veltaro_plugin_registrar_parent_class)->finalize(object);
}

static void veltaro_plugin_registrar_class_init(VeltaroPluginRegistrarClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = veltaro_plugin_registrar_dispose;
  G_OBJECT_CLASS(klass)->finalize = veltaro_plugin_registrar_finalize;
}

static void veltaro_plugin_registrar_init(VeltaroPluginRegistrar*) {}

VeltaroPluginRegistrar* veltaro_plugin_registrar_new(const gchar* name, VeltaroMessenger* messenger,
                                                     GtkWidget* view) {
  g_return_val_if_fail(messenger != nullptr, nullptr);
  auto* self =
      VELTARO_PLUGIN_REGISTRAR(g_object_new(VELTARO_TYPE_PLUGIN_REGISTRAR, nullptr));
  self->name = g_strdup(name);
  // Both ends of the pair share one count, so this reference keeps the channels and their handlers
  // alive after the view drops its own.
  self->messenger = veltaro_messenger_ref(messenger);
  self->view = view;
  if (view != nullptr) {
    g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&self->view));
  }
  return self;
}

VeltaroMessenger* veltaro_plugin_registrar_get_messenger(VeltaroPluginRegistrar* self) {
  g_return_val_if_fail(VELTARO_IS_PLUGIN_REGISTRAR(self), nullptr);
  return self->messenger;
}

// Borrowed, and NULL once the view is disposed, so ask again rather than keep the pointer.
GtkWidget* veltaro_plugin_registrar_get_view(VeltaroPluginRegistrar* self) {
  g_return_val_if_fail(VELTARO_IS_PLUGIN_REGISTRAR(self), nullptr);
  return self->view;
}

const gchar* veltaro_plugin_registrar_get_name(VeltaroPluginRegistrar* self) {
  g_return_val_if_fail(VELTARO_IS_PLUGIN_REGISTRAR(self), nullptr);
  return self->name;
}

G_DEFINE_INTERFACE(VeltaroPluginRegistry, veltaro_plugin_registry, G_TYPE_OBJECT)

static void veltaro_plugin_registry_default_init(VeltaroPluginRegistryInterface*) {}

VeltaroPluginRegistrar* veltaro_plugin_registry_get_registrar_for_plugin(
    VeltaroPluginRegistry* registry, const gchar* name) {
  g_return_val_if_fail(VELTARO_IS_PLUGIN_REGISTRY(registry), nullptr);
  return VELTARO_PLUGIN_REGISTRY_GET_IFACE(registry)->get_registrar_for_plugin(registry, name);
}
