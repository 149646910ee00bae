// The description of the app module that a view runs: where the module is and the arguments
// its entry receives.
#pragma once

#include <glib-object.h>

G_BEGIN_DECLS

#define VELTARO_TYPE_PROJECT (veltaro_project_get_type())
G_DECLARE_FINAL_TYPE(VeltaroProject, veltaro_project, VELTARO, PROJECT, GObject)

// A project with the defaults: the module lib/libappmodule.so beside the running program and
// no entry-point arguments.
VeltaroProject* veltaro_project_new(void);

// Copies `arguments` (a NULL-terminated array, may be NULL for none).
void veltaro_project_set_entrypoint_arguments(VeltaroProject* self, char** arguments);
// The arguments, never NULL (an empty array when none were set). Owned by the project.
gchar** veltaro_project_get_entrypoint_arguments(VeltaroProject* self);

// The path of the app module to load.
const gchar* veltaro_project_get_module_path(VeltaroProject* self);

G_END_DECLS
