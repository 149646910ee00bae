// The tray icon and its menu (Ayatana AppIndicator).
//
// Channel "veltaro/tray":
//   setIcon {"icon": name or absolute path, "tooltip": text?} -> null
//   setContextMenu {"items": [{"key": k, "label": text, "disabled": bool?}
//                             | {"separator": true}]}        -> null
//   setToolTip {"tooltip": text} -> null
//   destroy {} -> null (removes the icon)
// A title (the tooltip) given before the first menu is set with that menu: the indicator is on
// the bus only once it has one.
// A click on a menu item calls "onMenuItemClick" {"key": k} on the app's handler of the channel.
#pragma once

#include "veltaro/engine/plugin_registry.h"

G_BEGIN_DECLS

#define VELTARO_TRAY_CHANNEL "veltaro/tray"

void veltaro_tray_manager_plugin_register_with_registrar(VeltaroPluginRegistrar* registrar);

G_END_DECLS
