// The desktop's look preferences: whether the user prefers a dark theme, and the text scale.
//
// Channel "veltaro/gtk":
//   getSettings {} -> {"darkTheme": bool, "textScaleFactor": number}
// Whenever either changes, the plug-in calls "settingsChanged" with the same object on the app's
// handler of the channel.
#pragma once

#include "veltaro/engine/plugin_registry.h"

G_BEGIN_DECLS

#define VELTARO_GTK_INTEGRATION_CHANNEL "veltaro/gtk"

void veltaro_gtk_integration_plugin_register_with_registrar(VeltaroPluginRegistrar* registrar);

// Whether a theme name and the prefer-dark setting mean a dark look.
gboolean veltaro_gtk_integration_is_dark(const gchar* theme_name, gboolean prefer_dark);

// The text scale from GTK's font resolution in 1024ths of a dot per inch (<= 0: unset).
gdouble veltaro_gtk_integration_text_scale(gint xft_dpi);

G_END_DECLS
