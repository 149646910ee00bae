// Opens web and mail links with the desktop's default handler.
//
// Channel "veltaro/url_launcher":
//   canLaunch {"url": u} -> bool
//   launch {"url": u}    -> true, or an error reply: "refused" for a link that is not http, https
//                          or mailto (or is malformed), "failed" when the desktop could not open it
#pragma once

#include "veltaro/engine/plugin_registry.h"

G_BEGIN_DECLS

#define VELTARO_URL_LAUNCHER_CHANNEL "veltaro/url_launcher"

void veltaro_url_launcher_plugin_register_with_registrar(VeltaroPluginRegistrar* registrar);

// Whether `url` may be opened: a well-formed http or https link with a host, or a mailto link.
gboolean veltaro_url_launcher_is_allowed(const gchar* url);

G_END_DECLS
