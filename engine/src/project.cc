/*
 * Holds the module path and entry arguments that the view reads when it starts the app. Both
 * fields are filled at construction and stay non-NULL until finalize. The path is fixed from then
 * on; only the arguments can be replaced.
 */
#include "veltaro/engine/project.h"

#include <gio/gio.h>

struct _VeltaroProject {
  GObject parent_instance;
  gchar** entrypoint_arguments;
  gchar* module_path;
};

G_DEFINE_TYPE(VeltaroProject, veltaro_project, G_TYPE_OBJECT)

namespace {

// lib/libappmodule.so in the directory of the running program.
gchar* default_module_path() {
  // The link names the running program whatever the working directory is: /opt/app/run gives
  // /opt/app/lib/libappmodule.so. If it cannot be read, the path returned is relative.
  g_autofree gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
  if (exe == nullptr) return g_strdup("lib/libappmodule.so");
  g_autofree gchar* dir = g_path_get_dirname(exe);
  return g_build_filename(dir, "lib", "libappmodule.so", nullptr);
}

}  // namespace

static void veltaro_project_finalize(GObject* object) {
  VeltaroProject* self = VELTARO_PROJECT(object);
  g_strfreev(self->entrypoint_arguments);
  g_free(self->module_path);
  G_OBJECT_CLASS(veltaro_project_parent_class)->finalize(object);
}

static void veltaro_project_class_init(VeltaroProjectClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = veltaro_project_finalize;
}

static void veltaro_project_init(VeltaroProject* self) {
  // One zeroed slot is just the terminating NULL, so g_strv_length gives 0 for it.
  self->entrypoint_arguments = g_new0(gchar*, 1);
  self->module_path = default_module_path();
}

VeltaroProject* veltaro_project_new(void) {
  return VELTARO_PROJECT(g_object_new(VELTARO_TYPE_PROJECT, nullptr));
}

void veltaro_project_set_entrypoint_arguments(VeltaroProject* self, char** arguments) {
  g_return_if_fail(VELTARO_IS_PROJECT(self));
  g_strfreev(self->entrypoint_arguments);
  self->entrypoint_arguments = arguments != nullptr ? g_strdupv(arguments) : g_new0(gchar*, 1);
}

// Valid until the arguments are next set or the project is finalised; the view takes its own copy
// before running the entry.
gchar** veltaro_project_get_entrypoint_arguments(VeltaroProject* self) {
  g_return_val_if_fail(VELTARO_IS_PROJECT(self), nullptr);
  return self->entrypoint_arguments;
}

const gchar* veltaro_project_get_module_path(VeltaroProject* self) {
  g_return_val_if_fail(VELTARO_IS_PROJECT(self), nullptr);
  return self->module_path;
}
